// The player's settings: sound and vibration on or off, remembered in the preference store
// under keys of their own ("settings.sound", "settings.vibration"; absent reads as on) and
// applied to the sound and vibration switches whenever a scene has loaded.
#pragma once

namespace widgets::settings {

inline constexpr const char* kSoundKey = "settings.sound";
inline constexpr const char* kVibrationKey = "settings.vibration";

bool soundOn();
bool vibrationOn();
// Stores the setting and applies it at once.
void setSoundOn(bool on);
void setVibrationOn(bool on);
// Applies the stored settings to the sound mute switch and the vibration switch.
void apply();

} // namespace widgets::settings

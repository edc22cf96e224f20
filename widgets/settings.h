// The player's settings: sound, music and vibration on or off, remembered in the preference
// store under keys of their own ("settings.sound", "settings.music", "settings.vibration";
// absent reads as on) and applied to the sound, music and vibration switches whenever a scene
// has loaded. Sound off silences everything; music off only the music.
#pragma once
#include <memory>

#include "platform/core/system.h"

namespace widgets::settings {

inline constexpr const char* kSoundKey = "settings.sound";
inline constexpr const char* kMusicKey = "settings.music";
inline constexpr const char* kVibrationKey = "settings.vibration";

bool soundOn();
bool musicOn();
bool vibrationOn();
// Stores the setting and applies it at once.
void setSoundOn(bool on);
void setMusicOn(bool on);
void setVibrationOn(bool on);
// Applies the stored settings to the sound and music mute switches and the vibration switch.
void apply();
// The engine system that applies them whenever a scene has loaded (the game hands it to the
// engine at start-up).
std::unique_ptr<hr::EngineSystem> makeApplier();

} // namespace widgets::settings

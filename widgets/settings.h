// The player's settings: sound and vibration on or off, remembered in the preference store
// under keys of their own ("settings.sound", "settings.vibration"; absent reads as on) and
// applied to the sound and vibration switches whenever a scene has loaded.
#pragma once
#include <memory>

#include "platform/core/system.h"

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
// The engine system that applies them whenever a scene has loaded (the game hands it to the
// engine at start-up).
std::unique_ptr<hr::EngineSystem> makeApplier();

} // namespace widgets::settings

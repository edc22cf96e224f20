// Device vibration: one default short vibration.
#pragma once
#include <functional>

namespace hr::device {

// Vibrates the device once (a short default pulse) when vibration is on.
void vibrate();
// The window build routes vibration to controllers; headless it is only logged.
void setVibrationHandler(std::function<void()> handler);
void setVibrationEnabled(bool on);
bool vibrationEnabled();
long long vibrationCount();

} // namespace hr::device

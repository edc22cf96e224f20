// The screen: the drawable size in pixels (window or headless), and its density.
#pragma once

namespace hr::screen {

int width();
int height();
void setSize(int width, int height);
// Dots per inch reported by the platform; 0 where unknown.
float dpi();
void setDpi(float dpi);

} // namespace hr::screen

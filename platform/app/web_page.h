// What the window run asks of the page when the game runs in a browser (the WebAssembly build):
// a frame at the browser's pace, a hidden page handled at once, and the page told when the game
// has stopped or cannot start.
#pragma once
#include <functional>
#include <string>

namespace hr::web {

// Suspends the window's loop until the browser's next animation frame: the page shows what was
// drawn and delivers its events meanwhile. A hidden page gets no animation frames, so the loop
// waits there until the page is shown again.
void nextFrame();

// Called at once when the page is hidden (a tab switched, the phone locked, the tab closing)
// or shown again: the loop itself stands still while the page is hidden, so it would only hear
// of it once the page is back.
void onVisibility(std::function<void(bool visible)> handler);

// The game has stopped, or cannot start: the page says so over the canvas.
void showStopped(const std::string& title, const std::string& text);

} // namespace hr::web

// The back action: Escape, Android's Back key and a script's "key down escape" all reach it in
// the input phase, by the same road. The engine only routes it; what it does is registered by
// the layers above (the game's scenes say which panel closes and where back leads). When no
// handler takes it, the player is asked whether to quit.
#pragma once
#include <functional>
#include <string_view>

namespace hr::input {

// True when the handler used the press.
using BackHandler = std::function<bool()>;

// The newest handler is asked first; an owner has at most one.
void addBackHandler(const void* owner, BackHandler handler);
void removeBackHandler(const void* owner);
bool hasBackHandler(const void* owner);

bool isBackKey(std::string_view key); // "escape", "ac back"

// Something outside the game that covers it (an ad being shown) takes the back key while this
// answers true: nothing in the game happens then.
void setBackCover(std::function<bool()> covered);

// Runs the back action now (the input phase does it for each press of a back key).
void back();

// Asking the player whether to quit: the window shows its question; without one (headless) the
// question is written to the debug log.
void setQuitQuestion(std::function<void()> ask);
void askQuit();

} // namespace hr::input

// What a game hands the engine at start-up besides its content: its name, the sounds it makes
// by code, what it draws with, and what its saved progress is in the player's words. The engine
// names none of them itself.
#pragma once
#include <string>

#include "platform/app/game_art.h"
#include "platform/audio/clip_book.h"

namespace hr {

struct GameAssets {
    std::string name; // the program's: its window's title, its messages, its store's folder
    audio::ClipBook clips;
    present::GameArt art;
    // What a new store starts without when a damaged one is moved aside ("coins, purchases and
    // choices"); empty: "the saved progress".
    std::string progress;
};

} // namespace hr

// What a game hands the engine at start-up besides its content: the sounds it makes by code
// and what it draws with. The engine names none of them itself.
#pragma once
#include "platform/app/game_art.h"
#include "platform/audio/clip_book.h"

namespace hr {

struct GameAssets {
    audio::ClipBook clips;
    present::GameArt art;
};

} // namespace hr

// Everything the game hands the engine at start-up: its sounds, its interface sprites, its icon
// rule and the clip the engine's cards click with.
#pragma once
#include "platform/app/startup_assets.h"

namespace hr::assets {

GameAssets gameAssets();
// The game's art alone (for a presenter built outside the app).
present::GameArt gameArt();

} // namespace hr::assets

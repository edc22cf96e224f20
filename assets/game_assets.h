// Everything the game hands the engine at start-up: its name, its sounds, its interface
// sprites, icon rule and window icon, the words and clip of the engine's cards, and what its
// saved progress is.
#pragma once
#include <string_view>

#include "platform/app/startup_assets.h"

namespace hr::assets {

inline constexpr std::string_view programName = "hitroom";

GameAssets gameAssets();
// The game's art alone (for a presenter built outside the app).
present::GameArt gameArt();

} // namespace hr::assets

// The executable's entry: options, logging, the store, the engine, and a headless or window run.
#pragma once
#include <string>
#include <vector>

#include "platform/app/game_assets.h"

namespace hr {
int runApp(const std::vector<std::string>& args, const GameAssets& assets);
} // namespace hr

// The executable's entry: options, logging, the store, the engine, and a headless or window run.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/app/startup_assets.h"

namespace hr {
class Engine;
// gameSystems: the game's own engine systems, added to the engine after the engine's own.
int runApp(const std::vector<std::string>& args, const GameAssets& assets,
           const std::function<void(Engine&)>& gameSystems);
} // namespace hr

// The executable's entry: options, logging, the store, the engine, and a headless or window run.
#pragma once
#include <string>
#include <vector>

#include "platform/app/engine.h"
#include "platform/app/startup_assets.h"

namespace hr {
// game: what every engine of the game starts from (its own systems, added after the engine's,
// and its physics rules); the command line sets the rest.
int runApp(const std::vector<std::string>& args, const GameAssets& assets, const EngineOptions& game);
} // namespace hr

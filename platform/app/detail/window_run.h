// The windowed run: SDL window, drawing, real input, and scripts in the window.
#pragma once
#include <vector>

#include "platform/app/engine.h"
#include "platform/app/options.h"
#include "platform/app/script.h"
#include "platform/app/startup_assets.h"

namespace hr {
int runWindow(Engine& engine, const Options& options, const std::vector<ScriptCommand>& commands, const GameAssets& game);
} // namespace hr

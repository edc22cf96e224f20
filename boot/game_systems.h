// The game's own engine systems and physics rules, handed to every engine that runs the game
// (the executable's start-up, and tests and tools that run the game's scenes).
#pragma once
#include "platform/app/engine.h"

namespace boot {

// Adds them after the engine's own systems.
void addGameSystems(hr::Engine& engine);
// Engine options that carry them, and the pairs of physics layers that never meet.
hr::EngineOptions gameEngineOptions(hr::EngineOptions options = {});

} // namespace boot

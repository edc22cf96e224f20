#include "boot/game_systems.h"

#include "widgets/settings.h"

namespace boot {

void addGameSystems(hr::Engine& engine)
{
    // The stored sound and vibration settings hold from the first frame of every scene.
    engine.addSystem(widgets::settings::makeApplier());
}

hr::EngineOptions gameEngineOptions(hr::EngineOptions options)
{
    options.gameSystems = &addGameSystems;
    return options;
}

} // namespace boot

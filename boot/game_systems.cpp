#include "boot/game_systems.h"

#include "weapons/names.h"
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
    // Projectiles pass through weapons, each other, casings and coins; coins through each other
    // and the casings.
    using namespace layers;
    options.layersApart = {{projectiles, weapons}, {projectiles, projectiles}, {projectiles, casings},
                           {projectiles, coins},   {coins, coins},             {casings, coins}};
    return options;
}

} // namespace boot

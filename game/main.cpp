/*
 * Registers the game's content types before anything runs, then starts the app on the arguments
 * after the program name and returns its exit code.
 */
#include <string>
#include <vector>

#include "assets/game_assets.h"
#include "boot/game_systems.h"
#include "game/game_types.h"
#include "platform/app/app.h"
#include "platform/app/engine_types.h"

int main(int argc, char** argv)
{
    hr::useContentTypes(registerGameTypes);
    std::vector<std::string> args(argv + 1, argv + argc);
    return hr::runApp(args, hr::assets::gameAssets(), boot::gameEngineOptions());
}

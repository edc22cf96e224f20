/*
 * Runs the game on its assets, with runApp's result as exit code.
 */
#include <string>
#include <vector>

#include "assets/game_assets.h"
#include "platform/app/app.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return hr::runApp(args, hr::assets::gameAssets());
}

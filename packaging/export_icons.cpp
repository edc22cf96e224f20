// Writes the game's icon (the one its window shows) as PNGs for a desktop icon theme:
//   hitroom_icons DIR SIZE...   ->   DIR/SIZExSIZE/apps/hitroom.png for each size
// The install step runs it at build time; the picture is drawn by code, like every other.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "assets/game_icon.h"
#include "platform/graphics/bitmap.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: hitroom_icons DIR SIZE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "hitroom_icons: a size from 16 to 1024 pixels, not \"%s\"\n", argv[i]);
            return 2;
        }
        const std::string n = std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / (n + "x" + n) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        const std::string file = (dir / "hitroom.png").string();
        if (ec || !hr::gfx::writePng(hr::assets::paintGameIcon(size), file)) {
            std::fprintf(stderr, "hitroom_icons: cannot write \"%s\"\n", file.c_str());
            return 1;
        }
    }
    return 0;
}

// hitroom_greedy: the greedy player of tools/economy/greedy_player.h, on the game's own content.
//
//   hitroom_greedy [--seed N] [--minutes M] [--frame-step S] [--size WxH]
//
// Plays from a fresh store until everything is bought or M minutes of game time have passed
// (default 240) and prints the timeline of its purchases. Frames are S seconds long (default
// 1/30): the physics steps at the game's own fixed step whatever S is, so a longer frame only
// saves the per-frame work of a headless run. Exits with 1 if the runner refused a command.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game_types.h"
#include "platform/app/engine_types.h"
#include "tools/economy/greedy_player.h"

namespace {

bool number(const char* s, double& out)
{
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end && *end == '\0' && end != s && out > 0;
}

int usage()
{
    std::fprintf(stderr, "usage: hitroom_greedy [--seed N] [--minutes M] [--frame-step S] [--size WxH]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    hr::useContentTypes(registerGameTypes);
    economy::Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            return usage();
        const char* v = argv[++i];
        double x = 0;
        if (a == "--seed" && number(v, x)) {
            o.seed = static_cast<std::uint64_t>(x);
        } else if (a == "--minutes" && number(v, x)) {
            o.gameSeconds = x * 60;
        } else if (a == "--frame-step" && number(v, x)) {
            o.frameStep = x;
        } else if (a == "--size" && std::sscanf(v, "%dx%d", &o.width, &o.height) == 2 && o.width > 0 && o.height > 0) {
        } else {
            return usage();
        }
    }
    const economy::Timeline t = economy::play(o);
    std::fputs(economy::describe(t).c_str(), stdout);
    return t.problems.empty() ? 0 : 1;
}

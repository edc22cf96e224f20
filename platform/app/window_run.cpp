#include "platform/app/window_run.h"

#include <cstdio>

namespace hr {

int runWindow(Engine&, const Options&, const std::vector<ScriptCommand>&)
{
    std::fprintf(stderr, "hitroom: the window build is not wired in yet; use --headless\n");
    return 2;
}

} // namespace hr

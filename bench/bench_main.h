// The start of a benchmark program that loads the game's content: its types are named first.
#pragma once
#include <benchmark/benchmark.h>

#include "game/game_types.h"
#include "platform/app/engine_types.h"

inline int runGameBenchmarks(int argc, char** argv)
{
    hr::useContentTypes(registerGameTypes);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// hitroom_soak: plays seeded sessions of the whole game headless and checks them all along.
//
//   hitroom_soak [--seed N] [--seeds K] [--minutes M] [--prefs PATH] [--record FILE] [--scene NAME]
//                [--stay]
//
// Plays K sessions (seeds N, N+1, ...) of M minutes of game time each, prints the figures of
// each and of the whole, and exits with 1 if anything went wrong. --record writes the runner
// script of a session (with the seed in its name when there are several); --stay keeps every
// session in its starting scene.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/soak/soak_session.h"
#include "game/game_types.h"
#include "platform/app/engine_types.h"

namespace {

bool number(const char* s, double& out)
{
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end && *end == '\0' && end != s && out >= 0;
}

int usage()
{
    std::fprintf(stderr, "usage: hitroom_soak [--seed N] [--seeds K] [--minutes M] [--prefs PATH] [--record FILE] "
                         "[--scene NAME] [--stay]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    hr::useContentTypes(registerGameTypes);
    soak::Options o;
    double seeds = 1, minutes = 2, seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--stay") {
            o.stay = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage();
        const char* v = argv[++i];
        if (a == "--seed" && number(v, seed)) {
        } else if (a == "--seeds" && number(v, seeds) && seeds >= 1) {
        } else if (a == "--minutes" && number(v, minutes)) {
        } else if (a == "--prefs") {
            o.prefsPath = v;
        } else if (a == "--record") {
            o.recordPath = v;
        } else if (a == "--scene") {
            o.scene = v;
        } else {
            return usage();
        }
    }
    o.gameSeconds = minutes * 60;
    const std::string record = o.recordPath;
    soak::Figures total;
    long long violations = 0;
    for (int k = 0; k < int(seeds); ++k) {
        o.seed = static_cast<std::uint64_t>(seed) + static_cast<std::uint64_t>(k);
        if (!record.empty() && seeds > 1)
            o.recordPath = record + "." + std::to_string(o.seed);
        const auto began = std::chrono::steady_clock::now();
        const soak::Figures f = soak::run(o);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::printf("== seed %llu (%.1f s of real time, %.1f s of game a second)\n%s",
                    static_cast<unsigned long long>(o.seed), took, took > 0 ? f.gameSeconds / took : 0.0,
                    soak::describe(f).c_str());
        std::fflush(stdout);
        total.gameSeconds += f.gameSeconds;
        total.frames += f.frames;
        total.commands += f.commands;
        total.taps += f.taps;
        total.clicks += f.clicks;
        total.purchases += f.purchases;
        total.adsCompleted += f.adsCompleted;
        total.adsSkipped += f.adsSkipped;
        total.fullscreenAds += f.fullscreenAds;
        total.sceneLoads += f.sceneLoads;
        total.focusLosses += f.focusLosses;
        total.saves += f.saves;
        total.rests += f.rests;
        total.coinsEarned += f.coinsEarned;
        for (const auto& [name, n] : f.scenes)
            total.scenes[name] += n;
        total.maxLiveObjects = std::max(total.maxLiveObjects, f.maxLiveObjects);
        total.maxRoutines = std::max(total.maxRoutines, f.maxRoutines);
        total.rssStartKb = k == 0 ? f.rssStartKb : total.rssStartKb;
        total.rssMaxKb = std::max(total.rssMaxKb, f.rssMaxKb);
        total.rssEndKb = f.rssEndKb;
        violations += static_cast<long long>(f.violations.size());
    }
    if (seeds > 1)
        std::printf("== all %d sessions\n%s", int(seeds), soak::describe(total).c_str());
    std::printf("violations in all: %lld\n", violations);
    return violations == 0 ? 0 : 1;
}

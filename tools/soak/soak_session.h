// A seeded soak: plays whole sessions of the game headless as a restless player would (taps over
// the room and the interface, weapons, unlocks, auto-fire, the shop, ads watched and skipped,
// scene switches, focus lost and regained) and checks after every frame that no coin and no
// purchase is lost, that nothing logs an error, and that objects do not pile up.
//
// Every input goes through the headless runner's own commands, and the session is written out as
// a runner script, so that a failure replays with `hitroom --headless --seed N --script FILE`.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace soak {

struct Options {
    std::uint64_t seed = 1;
    double gameSeconds = 120;   // game time to play
    std::string prefsPath;      // the store; empty: a fresh one in a temporary folder
    std::string scene = "boot"; // where the session starts
    std::string recordPath;     // the runner script of the session (empty: not written)
    double frameStep = 1.0 / 60;
    double restSeconds = 40;    // a rest outlasts every timed weapon, effect and cooldown
    bool stay = false;          // never leave the starting scene (soak one scene)
    double shortestVisit = 40;  // a scene is left after a random time between these (game seconds)
    double longestVisit = 200;
    int width = 1280;
    int height = 720;
};

struct Figures {
    double gameSeconds = 0;
    long long frames = 0;
    long long commands = 0;
    long long taps = 0;       // taps and drags over the room or anywhere
    long long clicks = 0;     // interface elements pressed
    long long purchases = 0;  // items, characters, rooms and weapons bought
    long long adsCompleted = 0;
    long long adsSkipped = 0;
    long long fullscreenAds = 0;
    long long sceneLoads = 0;
    long long focusLosses = 0;
    long long saves = 0;      // periodic saves of the battle seen and checked
    long long rests = 0;      // quiet spells after which the object count was checked
    long long coinsEarned = 0; // rises of the live battle total
    std::map<std::string, long long> scenes; // visits per scene
    std::size_t maxLiveObjects = 0;
    std::size_t maxRoutines = 0;
    long rssStartKb = 0;
    long rssEndKb = 0;
    long rssMaxKb = 0;
    std::vector<std::string> violations; // each names the game time and the script line
    std::vector<std::string> warnings;   // warning lines of the log, once each
};

// Plays one session. The caller's log sink, preference backend and engine are left as found.
Figures run(const Options& options);

// The figures as a few lines of text.
std::string describe(const Figures& f);

} // namespace soak

// The greedy player: plays the whole game headless from a fresh store as a player who wants
// everything as soon as it can be had. In the battle it always holds the best weapon it owns (a
// thrown knife twice a second, a turret held down, the tank called whenever none is in the
// room), re-arms auto-fire with its best idle weapons whenever a point is free, and buys the next
// weapon on the bar the moment it can pay for it; once every weapon is its own it goes to the
// shop whenever the cheapest item left can be paid for and buys in price order.
//
// Every input goes through the headless runner's own commands (click, down, up, tap), as a
// player's taps would, so what it measures is the game as played: its purchases, when they came
// and what the battle paid meanwhile.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace economy {

struct Options {
    std::uint64_t seed = 1;
    double gameSeconds = 4 * 3600; // the longest it plays; it stops once everything is bought
    double frameStep = 1.0 / 30;   // headless frame length; the physics step stays the game's own
    int width = 1280;
    int height = 720;
};

struct Purchase {
    double time = 0;       // game seconds since the start
    std::string what;      // "Pistol", "cap", "policeman", "office"
    std::string shelf;     // "weapon", "item", "character", "room"
    int price = 0;
    int coinsAfter = 0;
    double income = 0;     // coins per second over the minute before it
};

struct Timeline {
    std::vector<Purchase> purchases; // times count from the start of the first battle
    double firstBattle = 0;          // game seconds from the boot to the first battle
    double gameSeconds = 0;
    long long frames = 0;
    bool everything = false; // every weapon, item, character and room bought
    int weapons = 0, shopItems = 0; // what there was to buy
    std::vector<std::string> problems; // a command the runner refused, a scene that would not load
};

Timeline play(const Options& options);

// The timeline as text: one line per purchase, then the figures the economy is judged by.
std::string describe(const Timeline& t);

} // namespace economy

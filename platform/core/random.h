// The one shared, seedable generator of the game. Visual-only randomness uses its own.
#pragma once
#include <cstdint>
#include <random>

namespace hr {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }
    // Uniform integer in [low, high); low when the range is empty.
    int range(int low, int high);
    // Uniform float in [low, high] (both ends included).
    float range(float low, float high);
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 engine_;
};

// The game's shared generator.
Random& random();
// A generator for purely visual effects (particles), so drawing never changes the game.
Random& visualRandom();

} // namespace hr

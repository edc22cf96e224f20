// How a push given to a rigid body changes its velocity in the next physics step.
#pragma once
#include <cstdint>

namespace hr {

enum class ForceMode : std::uint8_t {
    force,          // a continuous force: velocity change = force × step ÷ mass
    impulse,        // velocity change = force ÷ mass
    velocityChange, // velocity change = force, whatever the mass
};

} // namespace hr

// Evaluates every active animator in the animation phase.
#pragma once
#include "platform/core/system.h"

namespace hr {
class AnimationSystem : public EngineSystem {
public:
    void animate(double dt) override;
};
} // namespace hr

// Particle systems: emission, lifetime, speed, size and colour over lifetime.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/system.h"
#include "platform/core/types.h"

namespace hr {

class ParticleSystem : public Component {
public:
    float rate = 20;            // particles per second
    int burst = 0;              // particles emitted at once when the system starts
    float lifetime = 1;
    float speed = 2;
    float spread = 25;          // cone half-angle in degrees around the forward axis
    float startSize = 0.2f;
    float endSize = 0.05f;
    float gravity = 0;
    bool additive = true;
    bool colorOverLifetimeEnabled = true;
    Gradient colorOverLifetime;
    float duration = 0;         // emission stops after this long (0: forever)
    bool worldSpace = true;

    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float life;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    void simulate(float dt);
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem&) = default;
    ~ParticleSystem() override;
    void onAttach() override;
    void onDetach() override;

private:
    std::vector<Particle> particles_;
    float emitDebt_ = 0;
    float time_ = 0;
    bool burstDone_ = false;
};

// Steps every active particle system of the world in the animation phase.
class ParticleStepSystem : public EngineSystem {
public:
    void animate(double dt) override;
};

} // namespace hr

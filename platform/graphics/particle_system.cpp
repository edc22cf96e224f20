/*
 * Emits, moves and retires particles for each ParticleSystem component. Components enter a shared
 * list when attached and leave it when detached or destroyed; animate walks that list and calls
 * simulate on the active ones in the current world.
 */
#include "platform/graphics/particle_system.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/component_list.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace hr {

ParticleSystem::~ParticleSystem() { ComponentList<ParticleSystem>::remove(this); }
void ParticleSystem::onAttach() { ComponentList<ParticleSystem>::add(this); }
void ParticleSystem::onDetach() { ComponentList<ParticleSystem>::remove(this); }

void ParticleSystem::simulate(float dt)
{
    const GameObject& o = gameObject();
    time_ += dt;
    auto emit = [&] {
        Random& r = visualRandom();
        // Tilts by up to spread degrees away from local +z, then turns by any angle around it,
        // which gives a cone.
        const float a = glm::radians(r.range(0.0f, spread));
        const float b = r.range(0.0f, glm::two_pi<float>());
        const glm::vec3 local(std::sin(a) * std::cos(b), std::sin(a) * std::sin(b), std::cos(a));
        Particle p;
        p.position = worldSpace ? o.position() : glm::vec3(0.0f);
        p.velocity = (worldSpace ? o.rotation() * local : local) * speed * r.range(0.7f, 1.0f);
        p.age = 0;
        p.life = lifetime * r.range(0.8f, 1.0f);
        particles_.push_back(p);
    };
    if (!burstDone_) {
        burstDone_ = true;
        for (int i = 0; i < burst; ++i)
            emit();
    }
    // A duration of zero or less emits without end.
    if (duration <= 0 || time_ <= duration) {
        // Fractions carry over between frames: at rate 30 and dt 0.05 the debt is 1.5, so one
        // particle leaves and 0.5 remains; the next frame reaches 2 and sends two.
        emitDebt_ += rate * dt;
        while (emitDebt_ >= 1) {
            emitDebt_ -= 1;
            emit();
        }
    }
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleStepSystem::animate(double dt)
{
    World& w = World::current();
    // A copy, so changes to the shared list during the loop cannot disturb it.
    const std::vector<ParticleSystem*> systems = ComponentList<ParticleSystem>::items();
    for (ParticleSystem* p : systems)
        if (!p->removalPending() && p->gameObject().world() == &w && p->gameObject().activeInHierarchy() &&
            !p->gameObject().removalPending())
            p->simulate(float(dt));
}

} // namespace hr

// The engine's systems in frame order: the one place that says what runs before what.
//
// A frame (see the engine contract) runs its phases in a fixed order — fixed steps, input,
// per-frame hooks, routines, animation, late hooks, draw, end of frame — and the world calls
// every system's hook of a phase in the order the systems are listed here. Within a phase only
// the systems that take part in it matter; the comment on each entry says where it does.
#include <memory>

#include "platform/ads/ads.h"
#include "platform/anim/animation_system.h"
#include "platform/app/engine.h"
#include "platform/audio/scene_sound.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/event_system.h"
#include "platform/ui/immediate.h"

namespace hr {
namespace {

// Outside events: the advertising service's notifications, after the pointer's.
class AdDelivery : public EngineSystem {
public:
    void input() override { AdService::instance().deliver(); }
};

} // namespace

void addEngineSystems(Engine& engine, const EngineOptions& options)
{
    // Input phase, first: applies the queued pointer, key and gamepad events and moves the
    // virtual cursor, so that everything after it sees this frame's input.
    engine.addSystem(std::make_unique<input::InputSystem>());
    // Fixed steps: one simulation step of h after the fixed-step hooks, then the contact and
    // trigger notifications; lays new scenes' bodies into the simulation when they load.
    // Pure-logic tests run without it.
    if (options.physics)
        engine.addSystem(std::make_unique<PhysicsSystem>());
    // Input phase, after the devices: pointer pressed / released / clicked events and the
    // operations bound to them. Draw phase: the retained interface's layout. Lays out a scene
    // as soon as it loads.
    engine.addSystem(std::make_unique<ui::EventSystem>());
    // Draw phase, after the retained interface: the immediate-mode interface's passes.
    engine.addSystem(std::make_unique<imgui::ImmediateSystem>());
    // Input phase, last: the advertising service's notifications.
    engine.addSystem(std::make_unique<AdDelivery>());
    // Animation phase: evaluates animators and consumes their triggers.
    engine.addSystem(std::make_unique<AnimationSystem>());
    // Once a scene has loaded: the music and ambience its settings name.
    engine.addSystem(std::make_unique<audio::SceneSound>());
    // The game's own systems, which it hands over at start-up (the stored settings applied
    // once a scene has loaded).
    if (options.gameSystems)
        options.gameSystems(engine);
    // Added later by whoever runs the engine, and so after all of these: the window's
    // presenter (draw phase: the scene, the interface, the overlay) and the offline sound
    // recorder.
}

} // namespace hr

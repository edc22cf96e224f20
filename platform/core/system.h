// Engine services plug into the frame at fixed phases.
#pragma once

namespace hr {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Fixed step, after the fixed-step hooks: one simulation step of h.
    virtual void physicsStep(double /*h*/) {}
    // Fixed step, after the simulation: notifications for pairs that began touching.
    virtual void physicsNotify() {}
    // Input phase: poll devices, then deliver interface and outside events.
    virtual void input() {}
    // Animation phase.
    virtual void animate(double /*dt*/) {}
    // Draw phase.
    virtual void draw() {}
    // After removals at the end of the frame.
    virtual void endOfFrame() {}
    // The current scene is about to be replaced.
    virtual void sceneUnloading() {}
    // A new scene has been built and its behaviours told "created"/"enabled".
    virtual void sceneLoaded() {}
};

} // namespace hr

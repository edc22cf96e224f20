// Behaviours: the game's logic, called by the engine at fixed moments of the frame.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/routine.h"

namespace hr {

class Behaviour : public Component {
public:
    Behaviour() { isBehaviour_ = true; }
    Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_), drawsImmediateGui_(o.drawsImmediateGui_)
    {
        isBehaviour_ = true;
    }
    ~Behaviour() override;
    void onAttach() override;
    void onDetach() override;
    // Whether onImmediateGui is worth calling (set by behaviours that draw in that pass).
    bool drawsImmediateGui() const { return drawsImmediateGui_; }

    bool isEnabled() const { return enabled_; }
    // Enabling or disabling tells the behaviour at once (when its object is active).
    void setEnabled(bool enabled);
    bool started() const { return started_; }
    // Enabled and on an object active in the hierarchy, not being removed.
    bool isActiveAndEnabled() const;

    // Called once, when the object is built into the scene (all other objects of the same
    // scene or copy exist; references are resolved).
    virtual void onCreated() {}
    // Called when the behaviour becomes enabled on an active object.
    virtual void onEnabled() {}
    // Called when it stops being enabled or its object stops being active.
    virtual void onDisabled() {}
    // Called once, before its first per-frame or fixed-step hook.
    virtual void onStart() {}
    // Called every frame.
    virtual void onFrame() { unusedHooks_ |= hookFrame; }
    // Called every frame after every per-frame hook, routine and animation.
    virtual void onLateFrame() { unusedHooks_ |= hookLateFrame; }
    // Called every fixed physics step, before the simulation step.
    virtual void onFixedStep() { unusedHooks_ |= hookFixedStep; }
    // Called after a physics step when one of our colliders began touching another.
    virtual void onCollisionBegan(const Collision&) {}
    // Called after a physics step when another collider entered one of our triggers.
    virtual void onTriggerEntered(const TriggerContact&) {}
    // Interface pointer events on this object's interface element.
    virtual void onPointerPressed(const PointerEvent&) {}
    virtual void onPointerReleased(const PointerEvent&) {}
    virtual void onPointerEntered(const PointerEvent&) {}
    virtual void onPointerLeft(const PointerEvent&) {}
    virtual void onPointerClicked(const PointerEvent&) {}
    virtual void onDragged(const PointerEvent&) {}
    // Called in each immediate-mode interface pass of the draw phase.
    virtual void onImmediateGui() {}
    // Called at the end of the frame in which the object was removed, after onDisabled.
    virtual void onRemoved() {}
    // Called when the application loses (false) or regains (true) focus or the foreground;
    // after losing it the process may be ended by the system without further notice.
    virtual void onApplicationFocus(bool /*focused*/) {}
    // Called once when the application is about to quit (window closed, quit requested).
    virtual void onApplicationQuit() {}

    // A behaviour that draws with the immediate-mode interface says so in its constructor,
    // so that the pass visits only such behaviours.
    void drawImmediateGui() { drawsImmediateGui_ = true; }

    // Starts a timed routine owned by this behaviour; its first part runs at once.
    void startRoutine(Routine routine);
    // Runs fn after `delay` seconds of game time, then every `repeat` seconds if repeat > 0.
    void invoke(std::function<void()> fn, double delay, double repeat = 0);
    // Same, for a public operation of this behaviour by name.
    void invoke(std::string_view operation, double delay, double repeat = 0);

    // The per-frame and per-step hooks. Only these defaults ever set their bit: a behaviour
    // whose type leaves a hook alone is not called for it again (thousands of effects and
    // projectiles would otherwise be visited for nothing every frame and step).
    enum Hook : unsigned char { hookFrame = 1, hookLateFrame = 2, hookFixedStep = 4 };
    bool usesHook(Hook h) const { return (unusedHooks_ & h) == 0; }

private:
    friend class World;
    unsigned char unusedHooks_ = 0;
    bool enabled_ = true;
    bool started_ = false;
    bool created_ = false;
    bool enabledNotified_ = false; // onEnabled told and not yet undone by onDisabled
    bool drawsImmediateGui_ = false;
};

} // namespace hr

/*
 * Keeps a behaviour's immediate-mode listing and enabled flag in step with its place in the scene,
 * and hands its routines and timed calls to the World.
 */
#include "platform/core/behaviour.h"

#include "platform/core/component_list.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace hr {

// Covers a behaviour freed while still listed; after onDetach this removal finds nothing.
Behaviour::~Behaviour()
{
    if (drawsImmediateGui_)
        ComponentList<Behaviour>::remove(this);
}

void Behaviour::onAttach()
{
    if (drawsImmediateGui_)
        ComponentList<Behaviour>::add(this);
}

void Behaviour::onDetach()
{
    if (drawsImmediateGui_)
        ComponentList<Behaviour>::remove(this);
}

void Behaviour::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    // Set before the world is told, so isActiveAndEnabled sees the new flag during the
    // notification. A detached behaviour only stores it.
    enabled_ = enabled;
    if (attached())
        gameObject().world()->notifyEnabled(*this, enabled);
}

bool Behaviour::isActiveAndEnabled() const
{
    return enabled_ && !removalPending() && gameObject().activeInHierarchy() && !gameObject().removalPending();
}

void Behaviour::startRoutine(Routine routine)
{
    // A detached behaviour falls back on the current world, and throws when there is none.
    World* w = attached() ? gameObject().world() : (World::hasCurrent() ? &World::current() : nullptr);
    if (!w)
        throw std::logic_error("a routine needs a live object");
    w->startRoutine(*this, std::move(routine));
}

void Behaviour::invoke(std::function<void()> fn, double delay, double repeat)
{
    if (!attached())
        throw std::logic_error("an invocation needs a live object");
    gameObject().world()->invoke(*this, std::move(fn), delay, repeat);
}

void Behaviour::invoke(std::string_view operation, double delay, double repeat)
{
    const TypeInfo* t = type();
    const OperationInfo* op = t ? t->operation(operation) : nullptr;
    if (!op)
        throw MissingReference("no operation \"" + std::string(operation) + "\" to invoke");
    // The name was looked up above, so a misspelt operation throws at once and not when the delay
    // ends.
    invoke([this, op] { op->call(*this, Arg{}); }, delay, repeat);
}

} // namespace hr

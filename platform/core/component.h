// Components are what an object carries: engine parts (bodies, colliders, labels, animators)
// and the game's behaviours.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/entity.h"

namespace hr {

class GameObject;
class World;
struct TypeInfo;

class Component : public Entity {
public:
    static const char* kindName() { return "component"; }
    Component() = default;
    Component(const Component& other) : Entity(other) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    // The registered type (name, fields, operations); null for unregistered test types.
    const TypeInfo* type() const;
    std::string typeName() const;

    // Engine-level moments, for engine components (physics, interface, audio):
    // the object entered the live scene (scene load or copy), before any behaviour hears of it.
    virtual void onAttach() {}
    // the object left the scene or this component was removed; the component is freed later.
    virtual void onDetach() {}
    // the object's activity in the hierarchy changed.
    virtual void onActiveInHierarchyChanged(bool /*active*/) {}
    // the object's transform changed: `own` when it was set on this object (a teleport), false
    // when an ancestor moved; for components that mirror the transform. Only this default
    // marks a component as deaf to moves: it is not told again (most components are, and
    // thousands of effects and projectiles move every step).
    virtual void onTransformChanged(bool /*own*/) { ignoresTransform_ = true; }
    // the content loader has written this component's fields and added it to its object.
    virtual void onLoaded() {}
    // a message (an operation called by name on the object's behaviours) reached the object.
    virtual void onMessage(std::string_view /*operation*/) {}

    bool isBehaviour() const { return isBehaviour_; }
    bool attached() const { return attached_; }

protected:
    bool isBehaviour_ = false;

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    bool attached_ = false;
    bool ignoresTransform_ = false;
};

} // namespace hr

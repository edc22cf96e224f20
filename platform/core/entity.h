// Entities (scene objects and components) live in their engine's slot table; handles name a slot and its
// generation, so a handle to a freed entity tests false and never dangles.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/errors.h"

namespace hr {

struct EntitySlots;

class Entity {
public:
    Entity();
    Entity(const Entity&);            // a copy is a new entity with a slot of its own
    Entity& operator=(const Entity&) { return *this; }
    virtual ~Entity();

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }
    // Removal has been requested: the entity fails existence tests from now on.
    bool removalPending() const { return removalPending_; }
    void markRemovalPending() { removalPending_ = true; }
    // Creation order within the engine; used for stable orderings.
    std::uint64_t serial() const { return serial_; }

    static Entity* lookup(std::uint32_t slot, std::uint32_t generation);
    template <class H>
    static bool lookupAny(const H& h) { return h.rawEntity() != nullptr; }

private:
    EntitySlots* table_;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    std::uint64_t serial_ = 0;
    bool removalPending_ = false;
};

// A reference to an entity of type T. Tests false once the entity is removed (or its removal is
// pending); dereferencing a missing one throws MissingReference, a contained fault.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p)
    {
        if (p) {
            slot_ = p->slot();
            gen_ = p->generation();
        }
    }
    template <class U>
    Handle(const Handle<U>& other) requires std::is_base_of_v<T, U>
        : Handle(other.get()) {}

    // The entity while it is still in memory (also while its removal is pending), else null.
    T* get() const { return gen_ ? static_cast<T*>(Entity::lookup(slot_, gen_)) : nullptr; }
    // The existence test: false once removal was requested.
    bool alive() const
    {
        T* p = get();
        return p && !p->removalPending();
    }
    explicit operator bool() const { return alive(); }
    T* operator->() const { return require(); }
    T& operator*() const { return *require(); }
    T* require() const
    {
        T* p = get();
        if (!p)
            throw MissingReference(std::string("missing reference to ") + T::kindName());
        return p;
    }
    bool operator==(const Handle& o) const { return slot_ == o.slot_ && gen_ == o.gen_; }
    bool operator==(const T* p) const { return get() == p; }
    bool isSet() const { return gen_ != 0; }
    Entity* rawEntity() const { return gen_ ? Entity::lookup(slot_, gen_) : nullptr; }
    void reset() { slot_ = gen_ = 0; }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t gen_ = 0;
};

} // namespace hr

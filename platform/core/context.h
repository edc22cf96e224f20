// The engine context: every piece of state the engine keeps between calls (the clock, the
// generators, the entity slots, and each subsystem's state: input, screen, the stored
// templates, the bridges...) lives in one of these. Two engines alive at once never share one,
// and its state goes when the context does.
//
// Whoever hosts engines (the app, a test) may make a context and make it current before it
// makes its engine, and plug its services in (the saved-progress store, the sound service):
// the first engine made in a context runs in it. An engine made while another runs in the
// current context makes a context of its own. Code with no context of its own (a test that
// builds objects by hand) uses the host context of the process.
//
// One context is current at a time; behaviours reach it through the free functions of each
// subsystem (Time::game(), input::pointerIsDown()...), as they reach their world. An engine
// makes its context current while it is created, runs frames or is destroyed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/current.h"
#include "platform/core/random.h"
#include "platform/core/time.h"

namespace hr {

// The slot table behind entity handles (see entity.h).
struct EntitySlots {
    struct Slot {
        class Entity* ptr = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used
    std::vector<std::uint32_t> freeList;
    std::uint64_t nextSerial = 1;
};

class EngineContext {
public:
    // host: the context whose engine was running when this one was made for another engine.
    explicit EngineContext(EngineContext* host = nullptr);
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The current context: the one made current last, else the process's host context.
    static EngineContext& current();
    // The current context, or null when no engine is running.
    static EngineContext* active();
    // Makes a context current (null: none) and returns the one that was.
    static EngineContext* makeCurrent(EngineContext* context);
    // An engine starts or stops running in a context: it becomes current, and when it stops
    // the newest context still running an engine (or held current by a scope) becomes
    // current again, whatever order engines end in.
    static void enter(EngineContext& context);
    static void leave(EngineContext& context);

    // The context this one's host runs in: what a host keeps for all its engines (the
    // saved-progress store, one per device) lives there.
    EngineContext& host() { return host_ ? *host_ : *this; }

    // Each subsystem's state, made on first use in this context and destroyed with it (the
    // most recently made first). T is the subsystem's own type, private to its file.
    template <class T>
    T& get()
    {
        const std::size_t id = slotId<T>();
        if (id < slots_.size() && slots_[id].object)
            return *static_cast<T*>(slots_[id].object);
        T* made = new T(); // may itself reach other state of this context
        if (id >= slots_.size())
            slots_.resize(id + 1);
        slots_[id] = {made, [](void* p) { delete static_cast<T*>(p); }};
        madeOrder_.push_back(id);
        return *made;
    }

    // Entities live in the slot table of the context they were made in; it outlives every
    // other piece of state here (stored templates are entities).
    EntitySlots entities;
    Clock clock;
    Random random{1};
    Random visualRandom{12345};

private:
    friend class ContextScope;
    struct Slot {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    static std::size_t nextSlotId();
    template <class T>
    static std::size_t slotId()
    {
        static const std::size_t id = nextSlotId(); // a number per type, the same in every context
        return id;
    }

    EngineContext* host_;
    std::vector<Slot> slots_;
    std::vector<std::size_t> madeOrder_;
};

// Makes a context current while it lives, then puts back the one that was.
class ContextScope {
public:
    explicit ContextScope(EngineContext& context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    EngineContext* context_;
    EngineContext* previous_;
};

// Shorthand for the current context's state of one subsystem.
template <class T>
T& engineState()
{
    return EngineContext::current().get<T>();
}

} // namespace hr

/*
 * Drives a tree of game objects through each frame: it advances the clocks, catches up on fixed
 * steps, starts new behaviours, calls their hooks, resumes routines, fires delayed calls and lets
 * the engine systems animate and draw. Objects enter through activateSubtree, which registers
 * them, announces them and queues their behaviours for onStart. They leave in two stages: destroy
 * marks and detaches at once, and flushRemovals runs the last hooks and frees the memory, normally
 * at the end of the frame. Raw pointers held during a frame rely on that delay. Scene changes wait
 * for the end of the frame too.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_list.h"
#include "platform/core/context.h"
#include "platform/core/log.h"

namespace hr {

namespace {
Current<World>& currentWorld() { return engineState<Current<World>>(); }
// Tolerance in seconds, so that a time meant to fall exactly on a boundary still counts as reached
// when double rounding leaves it a hair short.
constexpr double kEpsilon = 1e-9;

// Visits a parent before its children, which activateSubtree depends on. The child list is indexed
// and its size read again each round, so f may append children without breaking the walk.
template <class F>
void depthFirst(GameObject* o, F&& f)
{
    f(o);
    for (std::size_t i = 0; i < o->children().size(); ++i)
        depthFirst(o->children()[i], f);
}
} // namespace

// The owner of a routine or invocation while it may still run: present, and on an object that
// is active and not being removed.
static Behaviour* liveOwner(const Handle<Behaviour>& owner)
{
    Behaviour* b = owner.get();
    if (!b || b->removalPending() || !b->gameObject().activeInHierarchy() || b->gameObject().removalPending())
        return nullptr;
    return b;
}

// One started coroutine, whose frame this entry owns through h. While running is set the coroutine
// is on the call stack and its frame must not be destroyed; a stop request then only sets dead,
// and whoever resumed it destroys the frame afterwards.
struct World::RoutineEntry {
    Handle<Behaviour> owner;
    Routine::Handle h;
    bool dead = false;
    bool running = false;
};

// One delayed call. due is in game time, a repeat of zero or less means it fires once, and order
// settles ties between calls due at the same moment.
struct World::InvokeEntry {
    Handle<Behaviour> owner;
    std::function<void()> fn;
    double due = 0;
    double repeat = 0;
    unsigned long long order = 0;
    bool dead = false;
};

// The new world becomes the current one of the present context and remembers the one it replaced,
// so worlds can be nested.
World::World()
{
    context_ = &EngineContext::current();
    previous_ = currentWorld().set(this);
}

World::~World()
{
    {
        // Its objects leave the context they were made in.
        ContextScope scope(*context_);
        // Routines first: their frames may hold references into objects.
        for (auto& r : routines_)
            if (r->h)
                r->h.destroy();
        routines_.clear();
        invokes_.clear();
        // Only parentless objects are listed here. This path runs no onDisabled or onRemoved of
        // its own, unlike flushRemovals.
        for (GameObject* root : ownedRoots_)
            delete root;
        ownedRoots_.clear();
        objects_.clear();
        // If another world has become current in the meantime it stays so; only the current world
        // hands back to its predecessor.
        if (currentWorld().get() == this)
            currentWorld().set(previous_);
    }
}

// Throws when no world is set; hasCurrent is the way to ask first.
World& World::current()
{
    if (!currentWorld())
        throw std::logic_error("no world");
    return *currentWorld().get();
}

bool World::hasCurrent() { return bool(currentWorld()); }

void World::addSystem(EngineSystem* s) { systems_.push_back(s); }
void World::removeSystem(EngineSystem* s) { systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end()); }

// ---------------------------------------------------------------------------- the frame
void World::frame(double realDelta)
{
    ContextScope scope(*context_);
    Clock& c = engineClock();
    ++c.frame;
    c.real += realDelta;
    c.realDelta = realDelta;
    // The cap applies after scaling: a real delta of 0.25 at scale 2 would be 0.5 but is cut to
    // 1/3 by default. Under a pause game time stands still while c.real, advanced above, goes on.
    const double dt = c.pauseCount > 0 ? 0.0 : std::min(realDelta * c.scale, c.maxFrameDelta);
    c.game += dt;
    c.frameDelta = dt;

    // Runs as many steps as fit and leaves the rest for later frames. With a step of 0.02 and game
    // time going from 0 to 0.05, steps end at 0.02 and 0.04, and the remaining 0.01 carries over.
    while (c.fixed + c.fixedStep <= c.game + kEpsilon)
        runFixedStep();

    // Events reach only started behaviours: in a frame without a fixed step (a short frame, a
    // paused game) a scene loaded at the end of the last frame has not started yet.
    startPending();
    // The loop walks a copy because a system may add or remove systems while it is called. One
    // added now joins at the next phase, which takes a fresh copy.
    for (EngineSystem* s : std::vector<EngineSystem*>(systems_))
        s->input();

    // Input handling may have created behaviours; starting them here lets them receive onFrame in
    // this same frame.
    startPending();
    // A behaviour made after the start point (by another one starting) waits for its own start.
    forEachActiveBehaviour(Behaviour::hookFrame, [this](Behaviour& b) {
        if (b.started_)
            guarded(b, "onFrame", [&] { b.onFrame(); });
    });

    // Both run after every onFrame, so a call queued there with zero delay still fires in this
    // frame, and what they move is seen by the animation and the late hooks.
    runRoutines();
    runInvokes();

    for (EngineSystem* s : std::vector<EngineSystem*>(systems_))
        s->animate(dt);

    forEachActiveBehaviour(Behaviour::hookLateFrame, [this](Behaviour& b) {
        if (b.started_)
            guarded(b, "onLateFrame", [&] { b.onLateFrame(); });
    });

    for (EngineSystem* s : std::vector<EngineSystem*>(systems_))
        s->draw();

    endOfFrame();
}

void World::runFixedStep()
{
    Clock& c = engineClock();
    // The k-th step of a length reads origin + k * h exactly, not a sum that drifts with k.
    if (c.fixedStepCounted != c.fixedStep) {
        // A new step length begins a new count from the present reading. After 50 steps of 0.02
        // the clock reads 1.0; changing to 0.01 makes 1.0 the origin and the next step reads 1.01.
        // The first step ever also comes here, since fixedStepCounted begins at 0.
        c.fixedOrigin = c.fixed;
        c.fixedSteps = 0;
        c.fixedStepCounted = c.fixedStep;
    }
    ++c.fixedSteps;
    c.fixed = c.fixedOrigin + double(c.fixedSteps) * c.fixedStep;
    // While this is set Time::game reads the fixed clock, so a delay requested from a step hook
    // counts from the step's time and not the frame's.
    c.inFixedStep = true;
    startPending();
    forEachActiveBehaviour(Behaviour::hookFixedStep, [this](Behaviour& b) {
        if (b.started_)
            guarded(b, "onFixedStep", [&] { b.onFixedStep(); });
    });
    // Every system finishes its step before the first one sends notifications, so contact handlers
    // see all systems already moved.
    for (EngineSystem* s : std::vector<EngineSystem*>(systems_))
        s->physicsStep(c.fixedStep);
    for (EngineSystem* s : std::vector<EngineSystem*>(systems_))
        s->physicsNotify();
    c.inFixedStep = false;
}

void World::startPending()
{
    if (startQueue_.empty())
        return;
    // onStart may create behaviours and so grow startQueue_, which would invalidate a loop over
    // it. The raw pointers in the copy hold because destroyed objects are not freed until removals
    // are flushed.
    const std::vector<Behaviour*> snapshot = startQueue_;
    std::vector<Behaviour*> keep;
    for (Behaviour* b : snapshot) {
        // A behaviour can be queued twice, for example when it is added while its object is being
        // attached; this check lets onStart run once.
        if (b->started_)
            continue;
        // Behaviours on inactive objects, or disabled ones, keep their place in the queue until a
        // start point finds them active.
        if (!b->isActiveAndEnabled()) {
            keep.push_back(b);
            continue;
        }
        // Set before the call, so a start point reached from inside onStart, or a failure in it,
        // cannot lead to a second onStart.
        b->started_ = true;
        guarded(*b, "onStart", [&] { b->onStart(); });
    }
    // Behaviours queued while starting others stay queued for the next start point.
    for (Behaviour* b : startQueue_)
        if (!b->started_ && std::find(snapshot.begin(), snapshot.end(), b) == snapshot.end())
            keep.push_back(b);
    startQueue_ = std::move(keep);
}

void World::broadcastFocus(bool focused)
{
    forEachActiveBehaviour([&](Behaviour& b) { guarded(b, "onApplicationFocus", [&] { b.onApplicationFocus(focused); }); });
}

void World::broadcastQuit()
{
    forEachActiveBehaviour([&](Behaviour& b) { guarded(b, "onApplicationQuit", [&] { b.onApplicationQuit(); }); });
}

void World::immediateGuiPass()
{
    // Only the behaviours that draw in this pass, in the order they entered the scene.
    const std::vector<Behaviour*> users = ComponentList<Behaviour>::items();
    // The component list is not tied to one world, hence the test for this one.
    for (Behaviour* b : users)
        if (b->attached() && b->gameObject().world() == this && b->isActiveAndEnabled())
            guarded(*b, "onImmediateGui", [&] { b->onImmediateGui(); });
}

// The enabled behaviours of one object, for notifications addressed to it.
template <class F>
static void forEachEnabledOn(GameObject& object, F&& f)
{
    if (object.removalPending() || !object.activeInHierarchy())
        return;
    // The count is taken once, so components added by a handler miss this event. Removing one
    // during the loop does not shift the others, because componentRemoved only queues it.
    const std::size_t n = object.components().size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = object.components()[i].get();
        // The object is tested again each round: if a handler destroys it, its remaining
        // behaviours are not told.
        if (!c->isBehaviour() || c->removalPending() || object.removalPending())
            continue;
        auto* b = static_cast<Behaviour*>(c);
        if (b->isEnabled())
            f(*b);
    }
}

void World::deliverCollision(GameObject& object, const Collision& col)
{
    forEachEnabledOn(object, [&](Behaviour& b) { guarded(b, "onCollisionBegan", [&] { b.onCollisionBegan(col); }); });
}

void World::deliverTrigger(GameObject& object, const TriggerContact& t)
{
    forEachEnabledOn(object, [&](Behaviour& b) { guarded(b, "onTriggerEntered", [&] { b.onTriggerEntered(t); }); });
}

// ---------------------------------------------------------------------------- routines
void World::startRoutine(Behaviour& owner, Routine routine)
{
    // Takes over the coroutine frame and runs it at once, up to its first wait or its end, before
    // returning to the caller.
    Routine::Handle h = routine.release();
    if (!h)
        return;
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner = Handle<Behaviour>(&owner);
    entry->h = h;
    // This pointer stays valid if the routine starts others during resume, since growing routines_
    // moves the unique_ptrs and not the entries.
    RoutineEntry* e = entry.get();
    routines_.push_back(std::move(entry));
    e->running = true;
    h.resume();
    e->running = false;
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& ex) {
            reportFault(owner, "routine", ex.what());
        }
        e->dead = true;
    }
    if (h.done())
        e->dead = true;
    // Reached when the routine ended, failed, or was stopped from within its own first run. The
    // empty entry stays in the list until runRoutines or freeObjects sweeps it out.
    if (e->dead) {
        h.destroy();
        e->h = {};
    }
}

void World::runRoutines()
{
    if (routines_.empty())
        return;
    const long long frameNow = engineClock().frame;
    std::vector<RoutineEntry*> due;
    for (auto& r : routines_)
        if (!r->dead && r->h && r->h.promise().wait.beganInFrame < frameNow)
            due.push_back(r.get());
    // The list is sorted before anything resumes, because resuming replaces the wait data that the
    // comparison reads.
    std::sort(due.begin(), due.end(),
              [](RoutineEntry* a, RoutineEntry* b) { return a->h.promise().wait.order < b->h.promise().wait.order; });
    for (RoutineEntry* e : due) {
        // An earlier routine in this pass may have stopped this one.
        if (e->dead)
            continue;
        // An inactive or removed owner ends the routine for good; it is not held until the object
        // becomes active again.
        Behaviour* b = liveOwner(e->owner);
        if (!b) {
            e->dead = true;
            continue;
        }
        const WaitState& w = e->h.promise().wait;
        // A wait on the real clock goes on while the game is paused or slowed; one on the game
        // clock does not.
        const double now = w.clock == WaitClock::game ? Time::game() : Time::real();
        // A wait begun at 1.0 for 0.5 seconds resumes once the clock reads 1.5, or less than that
        // by no more than the tolerance.
        if (now + kEpsilon < w.start + w.seconds)
            continue;
        e->running = true;
        e->h.resume();
        e->running = false;
        if (e->h.promise().error) {
            try {
                std::rethrow_exception(e->h.promise().error);
            } catch (const std::exception& ex) {
                reportFault(*b, "routine", ex.what());
            }
            e->dead = true;
        }
        if (e->h.done())
            e->dead = true;
    }
    // Frames are destroyed only after the loop, when no resume from this pass is active. Entries
    // whose frames were already destroyed by startRoutine or stopRoutines are swept out with them.
    for (auto& r : routines_)
        if (r->dead && r->h && !r->running) {
            r->h.destroy();
            r->h = {};
        }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->h; }),
                    routines_.end());
}

void World::stopRoutines(const Behaviour& owner)
{
    // Entries are marked and never erased here, because runRoutines may be walking pointers to
    // them; its dead check then skips them.
    for (auto& r : routines_) {
        if (r->dead || r->owner.get() != &owner)
            continue;
        r->dead = true;
        // A routine that stops its owner's routines is itself running. Its frame is left for the
        // code that resumed it, as destroying it here would pull it out from under its own
        // execution.
        if (r->h && !r->running) {
            r->h.destroy();
            r->h = {};
        }
    }
}

std::size_t World::routineCount() const
{
    std::size_t n = 0;
    for (const auto& r : routines_)
        n += !r->dead && r->h;
    return n;
}

void World::invoke(Behaviour& owner, std::function<void()> fn, double delay, double repeat)
{
    auto e = std::make_unique<InvokeEntry>();
    e->owner = Handle<Behaviour>(&owner);
    e->fn = std::move(fn);
    // A call queued from a callback in runInvokes waits for the next frame even with zero delay,
    // because the list of due calls has already been gathered there.
    e->due = Time::game() + delay;
    e->repeat = repeat;
    e->order = ++invokeOrder_;
    invokes_.push_back(std::move(e));
}

// Only marks the entries, since a callback may cancel while runInvokes still holds pointers to
// them; that method erases them at its end.
void World::cancelInvokes(const Behaviour& owner)
{
    for (auto& e : invokes_)
        if (e->owner.get() == &owner)
            e->dead = true;
}

void World::runInvokes()
{
    if (invokes_.empty())
        return;
    const double now = Time::game();
    std::vector<InvokeEntry*> due;
    for (auto& e : invokes_)
        if (!e->dead && e->due <= now + kEpsilon)
            due.push_back(e.get());
    // Calls fire in order of due time, and those due at the same time in the order they were
    // requested.
    std::sort(due.begin(), due.end(), [](InvokeEntry* a, InvokeEntry* b) {
        return a->due != b->due ? a->due < b->due : a->order < b->order;
    });
    for (InvokeEntry* e : due) {
        if (e->dead)
            continue;
        Behaviour* b = liveOwner(e->owner);
        if (!b) {
            e->dead = true;
            continue;
        }
        auto fn = e->fn; // the call may cancel this very entry
        // The next time counts from the planned one, so lateness does not add up: a call due at
        // 1.0 with repeat 0.5 that fires at 1.02 is next due at 1.5. Each entry fires at most once
        // per pass, so after a long frame a short repeat catches up by one call per frame.
        if (e->repeat > 0)
            e->due += e->repeat;
        else
            e->dead = true;
        guarded(*b, "invoke", [&] { fn(); });
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const auto& e) { return e->dead; }),
                   invokes_.end());
}

void World::killOwned(const Behaviour& owner)
{
    stopRoutines(owner);
    cancelInvokes(owner);
}

// ---------------------------------------------------------------------------- faults
void World::reportFault(const Component& c, const char* hook, const std::string& what) const
{
    // A message reads like "Player/Gun Weapon.onFrame: text", with pathOf telling apart roots of
    // the same name.
    const std::string objectName = pathOf(&c.gameObject());
    log::error(objectName + " " + c.typeName() + "." + hook + ": " + what);
}

// ---------------------------------------------------------------------------- objects
void World::registerLive(GameObject* root)
{
    // The order of objects_ follows from here, parents before children, and it decides what roots
    // and the tag searches return first.
    depthFirst(root, [this](GameObject* o) {
        o->world_ = this;
        o->inScene_ = true;
        objects_.push_back(o);
    });
}

void World::tellCreatedAndEnabled(GameObject* root)
{
    // The subtree is listed before any hook runs. Objects that a hook creates below it go through
    // their own activation and need no visit here.
    std::vector<GameObject*> order;
    depthFirst(root, [&](GameObject* o) { order.push_back(o); });
    // Engine components first, so behaviours find bodies and labels in place.
    for (GameObject* o : order)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // The whole subtree is attached before the first onCreated. Components that a hook
            // added meanwhile were attached by componentAdded and are passed over.
            if (!c->attached_) {
                c->attached_ = true;
                c->onAttach();
            }
        }
    for (GameObject* o : order) {
        const std::size_t n = o->components_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = o->components_[i].get();
            if (!c->isBehaviour() || c->removalPending())
                continue;
            auto* b = static_cast<Behaviour*>(c);
            // onCreated runs even for disabled behaviours and inactive objects, while onEnabled
            // below needs both enabled and active. Each flag is set before its call so that a
            // nested notification cannot repeat the hook.
            if (!b->created_) {
                b->created_ = true;
                guarded(*b, "onCreated", [&] { b->onCreated(); });
            }
            if (b->enabled_ && o->activeInHierarchy() && !o->removalPending() && !b->enabledNotified_) {
                b->enabledNotified_ = true;
                guarded(*b, "onEnabled", [&] { b->onEnabled(); });
            }
            // Queued whether active or not; startPending holds back those that cannot start yet.
            if (!b->started_)
                startQueue_.push_back(b);
        }
    }
}

void World::activateSubtree(GameObject* root)
{
    // A parentless object is owned by the world and deleted through this list, so it must stand
    // there once only; a second entry would make the destructor delete it twice.
    if (!root->parentPtr() && std::find(ownedRoots_.begin(), ownedRoots_.end(), root) == ownedRoots_.end())
        ownedRoots_.push_back(root);
    // Activity flags of a subtree built off-line are brought up to date first.
    depthFirst(root, [](GameObject* o) {
        // Each object reads its parent's finished flag, which works because parents come first. An
        // inactive parent makes its whole subtree inactive, whatever the children's own flags say.
        // This must precede the announcements, which decide on onEnabled by this flag.
        o->activeInHierarchy_ = o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
    });
    registerLive(root);
    tellCreatedAndEnabled(root);
}

GameObject* World::createObject(std::string name, GameObject* parent)
{
    auto* o = new GameObject(std::move(name));
    o->world_ = this;
    if (parent) {
        // The link to the parent comes before activation, so that the object takes on the parent's
        // activity and is not listed as an owned root.
        o->parent_ = parent;
        parent->children_.push_back(o);
    }
    activateSubtree(o);
    return o;
}

GameObject* World::spawn(std::unique_ptr<GameObject> root, GameObject* parent)
{
    // Ownership of a tree built off-line passes to the world here, through the parent or the list
    // of owned roots.
    GameObject* o = root.release();
    o->world_ = this;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    }
    activateSubtree(o);
    return o;
}

std::unique_ptr<GameObject> World::cloneDetached(const GameObject& src)
{
    // Copying takes two passes: cloneTree copies everything and records old and new addresses,
    // then the fields are remapped. One pass would not do, as a field may refer to an object
    // copied later in the walk.
    RemapTable table;
    std::unique_ptr<GameObject> copy(cloneTree(src, table));
    depthFirst(copy.get(), [&](GameObject* o) {
        for (auto& c : o->components_)
            if (const TypeInfo* t = c->type())
                for (const auto& f : t->fields)
                    f.remap(*c, table);
    });
    return copy;
}

GameObject* World::cloneTree(const GameObject& src, RemapTable& table)
{
    auto* o = new GameObject(src.name);
    table.map[&src] = o;
    o->tag = src.tag;
    o->layer = src.layer;
    o->activeSelf_ = src.activeSelf_;
    // Provisional, as the future parent is not known yet; activateSubtree works out the real
    // value.
    o->activeInHierarchy_ = src.activeSelf_;
    o->localPosition_ = src.localPosition_;
    o->localRotation_ = src.localRotation_;
    o->localScale_ = src.localScale_;
    for (const auto& c : src.components_) {
        if (c->removalPending())
            continue;
        const TypeInfo* t = c->type();
        // Such a component is logged and left out, and the rest of the object is still copied.
        if (!t) {
            log::error("cannot copy a component of an unregistered type on \"" + src.name + "\"");
            continue;
        }
        std::unique_ptr<Component> cc = t->clone(*c);
        // The copy begins a life of its own. Without clearing these flags, tellCreatedAndEnabled
        // would take it for attached and created and skip its hooks.
        cc->owner_ = o;
        cc->attached_ = false;
        if (cc->isBehaviour()) {
            auto* b = static_cast<Behaviour*>(cc.get());
            b->started_ = b->created_ = b->enabledNotified_ = false;
        }
        table.map[c.get()] = cc.get();
        o->components_.push_back(std::move(cc));
    }
    for (const GameObject* ch : src.children_) {
        if (ch->removalPending())
            continue;
        GameObject* cc = cloneTree(*ch, table);
        cc->parent_ = o;
        o->children_.push_back(cc);
    }
    return o;
}

GameObject* World::instantiate(const GameObject& original)
{
    std::unique_ptr<GameObject> copy = cloneDetached(original);
    // The copy has no parent, so the original's world pose becomes its local one: a child at local
    // (1,0,0) under an unrotated, unscaled parent at (5,0,0) yields a copy at (6,0,0). The scale
    // stays the original's local scale.
    copy->localPosition_ = original.position();
    copy->localRotation_ = original.rotation();
    GameObject* o = copy.release();
    o->world_ = this;
    activateSubtree(o);
    return o;
}

GameObject* World::instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation)
{
    std::unique_ptr<GameObject> copy = cloneDetached(original);
    copy->localPosition_ = position;
    copy->localRotation_ = glm::normalize(rotation);
    GameObject* o = copy.release();
    o->world_ = this;
    activateSubtree(o);
    return o;
}

GameObject* World::instantiate(const GameObject& original, GameObject* parent, bool keepWorld)
{
    std::unique_ptr<GameObject> copy = cloneDetached(original);
    GameObject* o = copy.release();
    o->world_ = this;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        // Without keepWorld the copied local pose and scale simply apply under the new parent.
        // With it the copy keeps the original's place and size in the world.
        if (keepWorld) {
            const glm::vec3 ps = parent->lossyScale();
            o->setPositionAndRotation(original.position(), original.rotation());
            const glm::vec3 ws = original.lossyScale();
            // A world scale of 1 under a parent scaled by 2 becomes a local scale of 0.5. An axis
            // where the parent's scale is zero takes the world scale as it is, to avoid dividing
            // by zero.
            o->localScale_ = glm::vec3(ps.x ? ws.x / ps.x : ws.x, ps.y ? ws.y / ps.y : ws.y, ps.z ? ws.z / ps.z : ws.z);
        }
    } else {
        o->localPosition_ = original.position();
        o->localRotation_ = original.rotation();
    }
    activateSubtree(o);
    return o;
}

GameObject* World::instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                               GameObject* parent)
{
    std::unique_ptr<GameObject> copy = cloneDetached(original);
    GameObject* o = copy.release();
    o->world_ = this;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    }
    // Must follow the linking above, since the given pose is turned into a local one relative to
    // the parent.
    o->setPositionAndRotation(position, rotation);
    activateSubtree(o);
    return o;
}

void World::destroy(GameObject* object, double delay)
{
    if (!object || object->removalPending())
        return;
    if (delay > 0) {
        const double due = Time::game() + delay;
        // The earliest request wins. With removal set for 6.0, a request for 8.0 is ignored and
        // one for 4.0 replaces it. The old heap entry stays behind and endOfFrame recognises it by
        // its time.
        if (due >= object->removeAt_)
            return; // an earlier request stands
        object->removeAt_ = due;
        delayedRemovals_.push_back({due, ++removalOrder_, Handle<GameObject>(object)});
        std::push_heap(delayedRemovals_.begin(), delayedRemovals_.end(), std::greater<>());
        return;
    }
    // The whole subtree is marked before the first onDetach, so those hooks already see every
    // object in it as going.
    depthFirst(object, [](GameObject* o) {
        o->markRemovalPending();
        for (auto& c : o->components_)
            c->markRemovalPending();
    });
    // Out of the physics world and the interface at once.
    depthFirst(object, [](GameObject* o) {
        for (auto& c : o->components_)
            if (c->attached_) {
                c->attached_ = false;
                c->onDetach();
            }
    });
    // Only the root is queued. The memory stays valid until flushRemovals, so code further up the
    // call stack can still touch the object.
    removalQueue_.push_back(object);
}

void World::componentAdded(GameObject& object, Component& c)
{
    c.attached_ = true;
    c.onAttach();
    if (!c.isBehaviour())
        return;
    auto& b = static_cast<Behaviour&>(c);
    b.created_ = true;
    guarded(b, "onCreated", [&] { b.onCreated(); });
    // onCreated may have disabled or removed the behaviour or deactivated the object, so all of
    // this is read after it. On an inactive object onEnabled waits for notifyActivity.
    if (b.enabled_ && object.activeInHierarchy() && !b.enabledNotified_ && !b.removalPending()) {
        b.enabledNotified_ = true;
        guarded(b, "onEnabled", [&] { b.onEnabled(); });
    }
    startQueue_.push_back(&b);
}

void World::componentRemoved(GameObject& object, Component& c)
{
    c.markRemovalPending();
    if (c.attached_) {
        c.attached_ = false;
        c.onDetach();
    }
    // Detached now but destroyed in flushRemovals, because callers may be looping over this
    // object's component list.
    componentRemovals_.emplace_back(&object, &c);
}

void World::notifyActivity(GameObject& object, bool nowActive)
{
    const std::size_t n = object.components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = object.components_[i].get();
        if (c->removalPending())
            continue;
        if (c->attached_)
            c->onActiveInHierarchyChanged(nowActive);
        if (!c->isBehaviour())
            continue;
        auto* b = static_cast<Behaviour*>(c);
        if (nowActive) {
            // onEnabled must not come before onCreated, hence the created_ test. enabledNotified_
            // keeps onEnabled and onDisabled in strict alternation.
            if (b->enabled_ && b->created_ && !b->enabledNotified_) {
                b->enabledNotified_ = true;
                guarded(*b, "onEnabled", [&] { b->onEnabled(); });
            }
        } else {
            if (b->enabledNotified_) {
                b->enabledNotified_ = false;
                guarded(*b, "onDisabled", [&] { b->onDisabled(); });
            }
            // Deactivating an object ends its routines and delayed calls, also for behaviours that
            // were disabled; reactivating does not bring them back.
            killOwned(*b);
        }
    }
}

void World::notifyEnabled(Behaviour& b, bool enabled)
{
    // On an inactive object the change needs no hook now, as notifyActivity reads the enabled
    // state when the object is activated.
    if (!b.gameObject().activeInHierarchy() || b.removalPending())
        return;
    if (enabled && !b.enabledNotified_ && b.created_) {
        b.enabledNotified_ = true;
        guarded(b, "onEnabled", [&] { b.onEnabled(); });
        if (!b.started_ && std::find(startQueue_.begin(), startQueue_.end(), &b) == startQueue_.end())
            startQueue_.push_back(&b);
    } else if (!enabled && b.enabledNotified_) {
        // Unlike deactivating the object, disabling a behaviour leaves its routines and delayed
        // calls running.
        b.enabledNotified_ = false;
        guarded(b, "onDisabled", [&] { b.onDisabled(); });
    }
}

void World::notifyReparent(GameObject& object, GameObject* oldParent, GameObject* newParent)
{
    // Keeps ownedRoots_ equal to the parentless objects, as a child left in it would be deleted
    // both there and along with its parent.
    if (!oldParent && newParent)
        ownedRoots_.erase(std::remove(ownedRoots_.begin(), ownedRoots_.end(), &object), ownedRoots_.end());
    else if (oldParent && !newParent)
        ownedRoots_.push_back(&object);
}

std::vector<GameObject*> World::objects() const
{
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (GameObject* o : objects_)
        if (!o->removalPending())
            out.push_back(o);
    return out;
}

std::vector<GameObject*> World::roots() const
{
    std::vector<GameObject*> out;
    for (GameObject* o : objects_)
        if (!o->parentPtr() && !o->removalPending())
            out.push_back(o);
    return out;
}

Handle<GameObject> World::findWithTag(std::string_view tag) const
{
    // Returns the first match in registration order, or an unset handle when no active object
    // carries the tag.
    for (GameObject* o : objects_)
        if (o->tag == tag && o->activeInHierarchy() && !o->removalPending())
            return Handle<GameObject>(o);
    return {};
}

std::vector<Handle<GameObject>> World::findAllWithTag(std::string_view tag) const
{
    std::vector<Handle<GameObject>> out;
    for (GameObject* o : objects_)
        if (o->tag == tag && o->activeInHierarchy() && !o->removalPending())
            out.emplace_back(o);
    return out;
}

Handle<GameObject> World::findPath(std::string_view path) const { return findPathIn(roots(), path); }

std::string World::pathOf(const GameObject* object) const
{
    if (!object)
        return "none";
    // Only the last segment of the object's own path is used, so the parent part can carry its
    // root's number. With no slash, rfind gives npos, and adding 1 wraps to 0, which keeps the
    // whole string.
    if (object->parentPtr())
        return pathOf(object->parentPtr()) + "/" + object->path().substr(object->path().rfind('/') + 1);
    int index = 0, total = 0;
    for (GameObject* r : roots()) {
        if (r->name != object->name)
            continue;
        if (r == object)
            index = total;
        ++total;
    }
    // Two roots named "Coin" become "Coin#0" and "Coin#1", while a single one stays "Coin".
    return total > 1 ? object->name + "#" + std::to_string(index) : object->name;
}

void World::sendMessage(GameObject& object, std::string_view operation, const Arg& arg)
{
    if (object.removalPending())
        return;
    const std::size_t n = object.components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = object.components_[i].get();
        if (c->removalPending())
            continue;
        // Engine components receive just the operation's name, without the argument. Behaviours
        // run a registered operation of that name, and one that has none is passed over silently.
        // Neither needs to be enabled or active.
        if (!c->isBehaviour()) {
            if (c->attached())
                c->onMessage(operation);
            continue;
        }
        const TypeInfo* t = c->type();
        const OperationInfo* op = t ? t->operation(operation) : nullptr;
        if (op)
            guarded(*c, op->name.c_str(), [&] { op->call(*c, arg); });
    }
}

// ---------------------------------------------------------------------------- end of frame
void World::endOfFrame()
{
    const double now = Time::game();
    while (!delayedRemovals_.empty() && delayedRemovals_.front().due <= now + kEpsilon) {
        std::pop_heap(delayedRemovals_.begin(), delayedRemovals_.end(), std::greater<>());
        const DelayedRemoval r = delayedRemovals_.back();
        delayedRemovals_.pop_back();
        GameObject* o = r.object.get();
        // An entry counts only if its time is still the one stored in the object; otherwise an
        // earlier request has replaced it.
        if (o && !o->removalPending() && o->removeAt_ == r.due)
            destroy(o);
    }
    flushRemovals();
    for (EngineSystem* s : std::vector<EngineSystem*>(systems_))
        s->endOfFrame();

    if (!pendingScene_.empty()) {
        // The name is cleared before loading, so a load requested while the scene is being built
        // is kept for the next frame. A direct load also drops a waiting asynchronous one.
        std::string name = std::exchange(pendingScene_, {});
        asyncScene_.clear();
        loadSceneNow(name);
    } else if (!asyncScene_.empty() && !asyncHeld_ && engineClock().frame >= asyncDueFrame_) {
        std::string name = std::exchange(asyncScene_, {});
        loadSceneNow(name);
    }
}

void World::flushRemovals()
{
    // Removal hooks may request further removals; keep going until none are left.
    while (!removalQueue_.empty() || !componentRemovals_.empty()) {
        // The list is swapped out because the hooks below may queue more removals, which the outer
        // loop picks up. Components go before objects, as these entries hold raw pointers to
        // objects that freeObjects may delete later in the round.
        auto comps = std::exchange(componentRemovals_, {});
        for (auto& [obj, comp] : comps) {
            Component* c = comp;
            if (c->isBehaviour()) {
                auto* b = static_cast<Behaviour*>(c);
                if (b->enabledNotified_) {
                    b->enabledNotified_ = false;
                    guarded(*b, "onDisabled", [&] { b->onDisabled(); });
                }
                guarded(*b, "onRemoved", [&] { b->onRemoved(); });
                killOwned(*b);
                // The queue holds raw pointers, so the behaviour must leave it before the erase
                // below destroys it.
                startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), b), startQueue_.end());
            }
            auto& list = obj->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; }), list.end());
        }
        auto queue = std::exchange(removalQueue_, {});
        for (GameObject* root : queue) {
            depthFirst(root, [this](GameObject* o) {
                for (auto& c : o->components_) {
                    if (!c->isBehaviour())
                        continue;
                    auto* b = static_cast<Behaviour*>(c.get());
                    if (b->enabledNotified_) {
                        b->enabledNotified_ = false;
                        guarded(*b, "onDisabled", [&] { b->onDisabled(); });
                    }
                    guarded(*b, "onRemoved", [&] { b->onRemoved(); });
                }
            });
        }
        // Freeing waits until the hooks of the whole batch have run, so a hook can still reach
        // other objects removed in the same round.
        freeObjects(queue);
    }
}

void World::freeObjects(const std::vector<GameObject*>& roots)
{
    // Every object of these subtrees is marked for removal: one sweep of each list serves all
    // of them, however many bullets and coins go in this frame.
    auto gone = [](const Behaviour* b) { return b->removalPending() || b->gameObject().removalPending(); };
    for (auto& r : routines_) {
        Behaviour* b = r->owner.get();
        if (r->h && !r->running && (!b || gone(b))) {
            r->h.destroy(); // routine frames go before the behaviours they belong to
            r->h = {};
            r->dead = true;
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->h && !r->running; }),
                    routines_.end());
    for (auto& e : invokes_) {
        Behaviour* b = e->owner.get();
        if (!b || gone(b))
            e->dead = true;
    }
    // Objects that hooks marked during this round leave the lists here already, though their
    // memory is freed in the next round of flushRemovals.
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](GameObject* o) { return o->removalPending(); }),
                   objects_.end());
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), gone), startQueue_.end());
    // All roots are unlinked before any is deleted. A child queued alongside its parent would
    // otherwise be reached through the parent's child list as well.
    for (GameObject* root : roots) {
        if (GameObject* p = root->parentPtr()) {
            auto& sib = p->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
            root->parent_ = nullptr;
        } else {
            ownedRoots_.erase(std::remove(ownedRoots_.begin(), ownedRoots_.end(), root), ownedRoots_.end());
        }
    }
    for (GameObject* root : roots)
        delete root;
}

// ---------------------------------------------------------------------------- scenes
void World::loadScene(const std::string& name) { pendingScene_ = name; }

void World::loadSceneAsync(const std::string& name, bool activateWhenLoaded)
{
    asyncScene_ = name;
    asyncHeld_ = !activateWhenLoaded;
    // Requested in frame 10, the scene loads at the end of frame 11 at the earliest, and only once
    // it is no longer held. A later request replaces an earlier one.
    asyncDueFrame_ = engineClock().frame + 1;
}

void World::unloadScene()
{
    for (EngineSystem* s : std::vector<EngineSystem*>(systems_))
        s->sceneUnloading();
    for (GameObject* r : roots())
        destroy(r);
    // Removal does not wait for the end of the frame here, so the old scene's hooks have run
    // before the new one is built. Leftover timed removals and queued starts are then dropped so
    // they do not carry over.
    flushRemovals();
    delayedRemovals_.clear();
    startQueue_.clear();
}

bool World::loadSceneNow(const std::string& name)
{
    // The old scene is gone even if the new one then fails for lack of a builder.
    unloadScene();
    if (!sceneBuilder_) {
        log::error("no scene builder for scene \"" + name + "\"");
        ++failedLoads_;
        return false;
    }
    sceneName_ = name;
    const bool ok = sceneBuilder_(*this, name);
    // Counts builder runs, including failed ones; systems are told sceneLoaded in either case.
    ++scenesLoaded_;
    if (!ok)
        ++failedLoads_;
    for (EngineSystem* s : std::vector<EngineSystem*>(systems_))
        s->sceneLoaded();
    return ok;
}

// ---------------------------------------------------------------------------- free functions
World& world() { return World::current(); }
GameObject* instantiate(const GameObject& o) { return world().instantiate(o); }
GameObject* instantiate(const GameObject& o, const glm::vec3& p, const glm::quat& r) { return world().instantiate(o, p, r); }
GameObject* instantiate(const GameObject& o, GameObject* parent, bool keepWorld) { return world().instantiate(o, parent, keepWorld); }
static const GameObject& templateRoot(const TemplateRef& t)
{
    // An unset or vanished template throws, with its resource path in the message when there is
    // one.
    GameObject* o = t.object.get();
    if (!o)
        throw MissingReference(t.path.empty() ? "missing template" : "missing template \"" + t.path + "\"");
    return *o;
}
GameObject* instantiate(const TemplateRef& t, const glm::vec3& p, const glm::quat& r) { return world().instantiate(templateRoot(t), p, r); }
GameObject* instantiate(const TemplateRef& t, GameObject* parent, bool keepWorld) { return world().instantiate(templateRoot(t), parent, keepWorld); }
void destroy(GameObject* o, double delay)
{
    // Unlike World::destroy, which ignores null, this entry point reports a null object by
    // throwing.
    if (!o)
        throw MissingReference("missing reference to object");
    world().destroy(o, delay);
}
Handle<GameObject> findWithTag(std::string_view tag) { return world().findWithTag(tag); }
std::vector<Handle<GameObject>> findAllWithTag(std::string_view tag) { return world().findAllWithTag(tag); }
void sendMessage(GameObject& o, std::string_view op, const Arg& arg) { world().sendMessage(o, op, arg); }
void loadScene(const std::string& name) { world().loadScene(name); }
void loadSceneAsync(const std::string& name, bool activateWhenLoaded) { world().loadSceneAsync(name, activateWhenLoaded); }
void allowSceneActivation() { world().allowSceneActivation(); }

} // namespace hr

// The world: the live scene's objects, the frame loop in its fixed order, routines, delayed
// invocations, removals and scene switches. One world is current at a time.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"
#include "platform/core/system.h"
#include "platform/core/time.h"

namespace hr {

class EngineContext;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static bool hasCurrent();

    // ---- the frame ----
    // Runs one whole frame of realDelta seconds of real time.
    void frame(double realDelta);
    void setFixedStep(double h) { engineClock().fixedStep = h; }
    void addSystem(EngineSystem* system); // not owned; called in the order added
    void removeSystem(EngineSystem* system);
    // Game time stands still while any pause is held (focus lost, an ad shown).
    void pause() { ++engineClock().pauseCount; }
    void resume()
    {
        if (engineClock().pauseCount > 0)
            --engineClock().pauseCount;
    }

    // ---- objects ----
    // A new empty live object (for code-built scenes and fixtures). Components added to a live
    // object hear "created"/"enabled" at once, like a copy's.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Makes an object built off-line (fields already written) live, with its subtree.
    GameObject* spawn(std::unique_ptr<GameObject> root, GameObject* parent = nullptr);
    // A copy of an object or stored template, with its whole subtree. References inside the
    // original point inside the copy. created/enabled run before this returns.
    GameObject* instantiate(const GameObject& original);
    GameObject* instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation);
    GameObject* instantiate(const GameObject& original, GameObject* parent, bool keepWorld);
    GameObject* instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            GameObject* parent);
    // Removal: the object fails existence tests at once and is freed at the end of the frame;
    // with a delay, the earliest request wins.
    void destroy(GameObject* object, double delay = 0);
    // Live objects in creation order (removed ones excluded).
    std::vector<GameObject*> objects() const;
    std::vector<GameObject*> roots() const;
    Handle<GameObject> findWithTag(std::string_view tag) const;
    std::vector<Handle<GameObject>> findAllWithTag(std::string_view tag) const;
    // Object at a runner path from the scene roots ("Canvas/bar/btn#2/btnUnlock").
    Handle<GameObject> findPath(std::string_view path) const;
    std::string pathOf(const GameObject* object) const;
    std::size_t liveObjectCount() const { return objects_.size(); }

    // Calls a public operation by name on every behaviour of the object that has it.
    void sendMessage(GameObject& object, std::string_view operation, const Arg& arg = {});

    // ---- scenes ----
    // Builds the objects of a scene; set by the content layer.
    using SceneBuilder = std::function<bool(World&, const std::string& name)>;
    void setSceneBuilder(SceneBuilder b) { sceneBuilder_ = std::move(b); }
    // Replaces the current scene at the end of this frame.
    void loadScene(const std::string& name);
    // Replaces the current scene at the end of the next frame; a held load waits, loaded,
    // until allowSceneActivation() lets it replace the scene (at the end of that frame at the
    // earliest).
    void loadSceneAsync(const std::string& name, bool activateWhenLoaded = true);
    void allowSceneActivation() { asyncHeld_ = false; }
    bool sceneActivationHeld() const { return !asyncScene_.empty() && asyncHeld_; }
    // Loads at once (start-up, tests). False when the scene cannot be built.
    bool loadSceneNow(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }
    void unloadScene();
    long long scenesLoaded() const { return scenesLoaded_; }
    long long failedLoads() const { return failedLoads_; }

    // Registers a finished subtree of objects (built by the content layer or code) as live:
    // attach components, tell behaviours "created" and "enabled", queue their start.
    void activateSubtree(GameObject* root);
    // Delivers physics notifications to the enabled behaviours of an object.
    void deliverCollision(GameObject& object, const Collision& c);
    void deliverTrigger(GameObject& object, const TriggerContact& t);
    // Tells every active behaviour that the application lost or regained focus, or quits.
    void broadcastFocus(bool focused);
    void broadcastQuit();
    // Runs one immediate-mode interface pass over every active behaviour.
    void immediateGuiPass();
    // A copy of src's subtree that is not live yet (templates are built this way too).
    std::unique_ptr<GameObject> cloneDetached(const GameObject& src);

    // ---- routines and invocations (used through Behaviour) ----
    void startRoutine(Behaviour& owner, Routine routine);
    void stopRoutines(const Behaviour& owner);
    void invoke(Behaviour& owner, std::function<void()> fn, double delay, double repeat);
    void cancelInvokes(const Behaviour& owner);
    std::size_t routineCount() const;

    // Runs a hook of a behaviour; a fault is logged with the object, behaviour and hook.
    template <class F>
    void guarded(Component& c, const char* hook, F&& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            reportFault(c, hook, e.what());
        }
    }
    void reportFault(const Component& c, const char* hook, const std::string& what) const;

    // Behaviours whose objects are active and which are enabled, in frame order.
    template <class F>
    void forEachActiveBehaviour(F&& f)
    {
        // The objects as the phase began (what hooks make joins the next phase), in a buffer kept
        // per nesting depth: a phase runs every step and need not allocate.
        if (snapshotDepth_ == snapshots_.size())
            snapshots_.emplace_back();
        std::vector<GameObject*>& snapshot = snapshots_[snapshotDepth_++];
        snapshot.assign(objects_.begin(), objects_.end());
        struct Leave {
            std::size_t& depth;
            ~Leave() { --depth; }
        } leave{snapshotDepth_};
        for (GameObject* o : snapshot) {
            if (o->removalPending() || !o->activeInHierarchy())
                continue;
            const std::size_t n = o->components_.size();
            for (std::size_t i = 0; i < n; ++i) {
                Component* c = o->components_[i].get();
                if (!c->isBehaviour() || c->removalPending())
                    continue;
                auto* b = static_cast<Behaviour*>(c);
                if (b->enabled_ && o->activeInHierarchy() && !o->removalPending())
                    f(*b);
            }
        }
    }
    // Same for one of the per-frame or per-step hooks, leaving out the behaviours whose type
    // leaves that hook alone, and the objects that have no other. Nothing leaves the object list
    // before the end of the frame, so the objects there as the phase began are walked by index
    // (what hooks make joins the next phase), without a copy; nested walks need no buffer.
    template <class F>
    void forEachActiveBehaviour(Behaviour::Hook hook, F&& f)
    {
        const std::size_t count = objects_.size();
        for (std::size_t k = 0; k < count && k < objects_.size(); ++k) {
            GameObject* o = objects_[k];
            if ((o->skipHooks_ & hook) != 0 || o->removalPending() || !o->activeInHierarchy())
                continue;
            const std::size_t n = o->components_.size();
            bool taken = false;
            for (std::size_t i = 0; i < n; ++i) {
                Component* c = o->components_[i].get();
                if (!c->isBehaviour() || c->removalPending())
                    continue;
                auto* b = static_cast<Behaviour*>(c);
                if (b->usesHook(hook) && b->enabled_ && o->activeInHierarchy() && !o->removalPending())
                    f(*b);
                taken |= b->usesHook(hook);
            }
            // Only a walk that saw the whole list unchanged may pass the object by from now on.
            if (!taken && n == o->components_.size())
                o->skipHooks_ |= hook;
        }
    }

    // Called by GameObject and Behaviour when activity or enabled state changes.
    void notifyActivity(GameObject& object, bool nowActive);
    void notifyEnabled(Behaviour& b, bool enabled);
    void componentAdded(GameObject& object, Component& c);
    void notifyReparent(GameObject& object, GameObject* oldParent, GameObject* newParent);
    void componentRemoved(GameObject& object, Component& c);

private:
    struct RoutineEntry;
    struct InvokeEntry;


    void startPending();
    void runFixedStep();
    void runRoutines();
    void runInvokes();
    void endOfFrame();
    void flushRemovals();
    void freeObjects(const std::vector<GameObject*>& roots);
    void registerLive(GameObject* o);
    void killOwned(const Behaviour& owner);
    GameObject* cloneTree(const GameObject& src, RemapTable& table);
    void tellCreatedAndEnabled(GameObject* root);

    std::vector<GameObject*> objects_; // live, creation order
    std::deque<std::vector<GameObject*>> snapshots_; // forEachActiveBehaviour's, by nesting depth (a deque: growing keeps outer ones in place)
    std::size_t snapshotDepth_ = 0;
    std::vector<GameObject*> ownedRoots_; // live roots (each owns its subtree)
    std::vector<Behaviour*> startQueue_;
    struct DelayedRemoval {
        double due;
        unsigned long long order;
        Handle<GameObject> object;
        bool operator>(const DelayedRemoval& o) const { return due != o.due ? due > o.due : order > o.order; }
    };
    // Earliest first; a request superseded by an earlier one is skipped when it comes up.
    std::vector<DelayedRemoval> delayedRemovals_;
    unsigned long long removalOrder_ = 0;
    std::vector<GameObject*> removalQueue_;
    std::vector<std::pair<GameObject*, Component*>> componentRemovals_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<std::unique_ptr<InvokeEntry>> invokes_;
    unsigned long long invokeOrder_ = 0;
    std::vector<EngineSystem*> systems_;
    SceneBuilder sceneBuilder_;
    std::string sceneName_;
    std::string pendingScene_;
    std::string asyncScene_;
    long long asyncDueFrame_ = -1;
    bool asyncHeld_ = false;
    long long scenesLoaded_ = 0;
    long long failedLoads_ = 0;
    World* previous_ = nullptr;
    EngineContext* context_ = nullptr; // the one current when the world was made

};

// ---- what behaviours call ----
World& world();
GameObject* instantiate(const GameObject& original);
GameObject* instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation);
GameObject* instantiate(const GameObject& original, GameObject* parent, bool keepWorld);
GameObject* instantiate(const TemplateRef& t, const glm::vec3& position, const glm::quat& rotation);
GameObject* instantiate(const TemplateRef& t, GameObject* parent, bool keepWorld);
void destroy(GameObject* object, double delay = 0);
inline void destroy(Handle<GameObject> object, double delay = 0) { destroy(object.require(), delay); }
Handle<GameObject> findWithTag(std::string_view tag);
std::vector<Handle<GameObject>> findAllWithTag(std::string_view tag);
void sendMessage(GameObject& object, std::string_view operation, const Arg& arg = {});
void loadScene(const std::string& name);
void loadSceneAsync(const std::string& name, bool activateWhenLoaded = true);
void allowSceneActivation();

} // namespace hr

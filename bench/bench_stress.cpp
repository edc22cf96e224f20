// The turret stress: N kinematic turrets each firing ten shots a second at a ten-part jointed
// figure in a walled room. The same rules run once through the engine (scene objects, fixed-step
// behaviours, the physics system, contact notifications, removal, the engine's own frame loop)
// and once on Bullet alone, in alternating rounds, so that the ratio of the two says what the
// engine layer costs on top of the library. A dynamics line per round shows whether both runs
// simulated the same thing (live bullets, share of shots that hit, chest height).
//
// bench_stress [N] [frames] [seed] [rounds] [engine|plain]   defaults: 50 3000 12345 3
// A last argument runs only that side (for a profiler); the ratios then are not printed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include "bench/bench_stats.h"
#include "boot/game_systems.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "game/game_types.h"
#include "platform/app/engine_types.h"

namespace {

// ---------------------------------------------------------------- the workload's numbers

constexpr double h = 1.0 / 50;
// 250 frames of 1/50 s are five seconds. At one shot every five frames a turret has at most 50
// bullets alive, so 50 turrets have at most 2,500.
constexpr int lifeFrames = 250;
constexpr int warmFrames = 250;  // the second set of figures starts after the bullets' ramp-up
constexpr float bulletRadius = 0.03f;
constexpr float bulletMass = 0.05f;
// On a 0.05 kg bullet this impulse gives 40 m/s, which is 0.8 m in one step. That is many times
// the bullet's size, so both runs need swept collision detection.
constexpr float shotImpulse = 2.0f;
constexpr float hitImpulse = 2.0f;
constexpr float spreadDegrees = 3.0f;
// Measured from the turret's centre. With a radius of 3 cm the new bullet still has 2 cm of clear
// space behind it, so it does not start in contact with its own turret.
constexpr float muzzleAhead = 0.2f + 0.05f;  // 5 cm beyond the barrel's front face
constexpr float jointErp = 0.8f;            // the engine's joints (see physics_joints.cpp)
constexpr int jointPasses = 40;
constexpr float partFriction = 0.6f;         // the engine's default collider surface
constexpr float partBounce = 0.1f;
// Damping per step of x0.998 (linear) and x0.98 (angular); Bullet scales (1 - d) by the step.
const float linearDamping = float(1.0 - std::pow(0.998, 1.0 / h));
// With 50 steps a second, 0.98 to the power 50 is about 0.364, so d is about 0.636; the linear
// figure is 0.998 to the power 50, about 0.905, and d about 0.095. If h changes, both follow and
// the loss per step stays the same.
const float angularDamping = float(1.0 - std::pow(0.98, 1.0 / h));

enum class Kind { box, capsule };
struct Part {
    const char* name;
    Kind kind;
    glm::vec3 size;  // box: full size; capsule: (radius, straight length, 0)
    // The part's centre in world space. The pivot below is in world space too; both runs subtract
    // a body's centre from it to get the local anchor, which works because the bodies start
    // without rotation.
    glm::vec3 at;
    float mass;
    int parent;      // -1: welded in place
    glm::vec3 pivot;
    float span;      // degrees of swing and twist
};

// Both runs build the figure from this table, so a change here changes both. The parent column is
// an index into the table, and a part must stand after its parent only by habit: the joints are
// made once the bodies exist. In the upright column of parts the pivot lies midway in the gap
// between neighbours: the pelvis ends at 1.05, the abdomen starts at 1.06, and the pivot is 1.055.
const Part figure[] = {
    {"pelvis", Kind::box, {0.32f, 0.16f, 0.20f}, {0, 0.97f, 0}, 10, -1, {}, 0},
    {"abdomen", Kind::box, {0.28f, 0.18f, 0.18f}, {0, 1.15f, 0}, 8, 0, {0, 1.055f, 0}, 10},
    {"chest", Kind::box, {0.36f, 0.28f, 0.22f}, {0, 1.39f, 0}, 15, 1, {0, 1.245f, 0}, 10},
    {"head", Kind::box, {0.20f, 0.22f, 0.22f}, {0, 1.68f, 0}, 5, 2, {0, 1.55f, 0}, 10},
    {"armL", Kind::capsule, {0.05f, 0.40f, 0}, {-0.25f, 1.25f, 0}, 4, 2, {-0.25f, 1.50f, 0}, 30},
    {"armR", Kind::capsule, {0.05f, 0.40f, 0}, {0.25f, 1.25f, 0}, 4, 2, {0.25f, 1.50f, 0}, 30},
    {"thighL", Kind::capsule, {0.07f, 0.30f, 0}, {-0.10f, 0.66f, 0}, 8, 0, {-0.10f, 0.885f, 0}, 30},
    {"thighR", Kind::capsule, {0.07f, 0.30f, 0}, {0.10f, 0.66f, 0}, 8, 0, {0.10f, 0.885f, 0}, 30},
    {"shinL", Kind::capsule, {0.06f, 0.28f, 0}, {-0.10f, 0.22f, 0}, 4, 6, {-0.10f, 0.43f, 0}, 30},
    {"shinR", Kind::capsule, {0.06f, 0.28f, 0}, {0.10f, 0.22f, 0}, 4, 7, {0.10f, 0.43f, 0}, 30},
};
// Index of the chest in the table above. The turrets aim at this part and its height is recorded,
// so it must be changed when rows move.
constexpr int chestPart = 2;

struct Wall {
    glm::vec3 at;
    glm::vec3 size;
};
// Centre and full size of each slab. The floor's top face is at 0 (centre -0.5, one metre thick)
// and the inner faces of the walls are 10 m from the middle. There is no ceiling.
const Wall room[] = {
    {{0, -0.5f, 0}, {20, 1, 20}},
    {{10.5f, 3, 0}, {1, 6, 22}},
    {{-10.5f, 3, 0}, {1, 6, 22}},
    {{0, 3, 10.5f}, {22, 6, 1}},
    {{0, 3, -10.5f}, {22, 6, 1}},
};

// Spaces the turrets evenly on a circle of radius 4 m around the figure, half a metre above the
// floor. The first stands on the +X axis.
glm::vec3 turretAt(int i, int n)
{
    const double theta = 2.0 * 3.14159265358979323846 * i / n;
    return {float(4.0 * std::cos(theta)), 0.5f, float(4.0 * std::sin(theta))};
}

// One turret's aim for one shot: pitch, then yaw, each drawn uniformly in ±3°.
glm::vec3 spreadAim(const glm::quat& facing, std::mt19937& random)
{
    // The order and number of draws are part of the comparison: each turret has its own generator
    // with the same seed in both runs, so the same shot gets the same spread as long as each shot
    // draws pitch first and yaw second.
    std::uniform_real_distribution<float> spread(-spreadDegrees, spreadDegrees);
    const float pitch = glm::radians(spread(random));
    const float yaw = glm::radians(spread(random));
    // The rightmost turn acts first: the forward axis +Z is pitched, then yawed, and then carried
    // into the world by the turret's facing. The result has unit length, so callers can scale it
    // straight to an impulse.
    const glm::quat turn = glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
    return glm::normalize(facing * turn * glm::vec3(0, 0, 1));
}

// ---------------------------------------------------------------- what a run measures

struct Result {
    // One sample per frame, in frame order. summarise() depends on that order to drop the first
    // frames and to pair times with the live counts.
    std::vector<double> frameMs;
    double physicsMs = 0;  // the simulation step (engine: the physics system's step, write-back included)
    double hooksMs = 0;    // engine: behaviours' hooks and contact notifications; plain: the rules
    std::vector<int> live;
    int peakLive = 0;
    long long shots = 0;
    long long hits = 0;
    long long coins = 0;
    double chestSum = 0;
    int chestCount = 0;
};

// Averages from the given index to the end. An empty range gives 0 and not a division by zero.
double mean(const std::vector<double>& v, std::size_t from = 0)
{
    double s = 0;
    for (std::size_t i = from; i < v.size(); ++i)
        s += v[i];
    return v.size() > from ? s / double(v.size() - from) : 0;
}

struct Summary {
    double mean, median, p99, max;
    // These three cover samples from index 250 on, which is the 251st frame, and leave out the
    // time when bullets are still building up.
    double mean251, median251, p99of251;
    double steadyLive;
    double hitShare;
    double chest;
    double usPerBullet;  // mean frame cost per steady live bullet, frames 251 on
};

// Turns the raw samples of one run into the printed figures. Both runs go through it, so each
// figure is defined the same way for the engine and for plain Bullet.
Summary summarise(const Result& r)
{
    Summary s{};
    s.mean = mean(r.frameMs);
    s.median = percentile(r.frameMs, 0.5);
    s.p99 = percentile(r.frameMs, 0.99);
    s.max = percentile(r.frameMs, 1.0);
    // Kept within the sample count, so a run shorter than 250 frames gives an empty late part,
    // whose figures come out as 0.
    const std::size_t from = std::min<std::size_t>(warmFrames, r.frameMs.size());
    std::vector<double> late(r.frameMs.begin() + std::ptrdiff_t(from), r.frameMs.end());
    s.mean251 = mean(late);
    s.median251 = percentile(late, 0.5);
    s.p99of251 = percentile(late, 0.99);
    double liveSum = 0;
    // The steady count is taken over the second half of the run, a different range from the late
    // timings: with 3000 frames it starts at index 1500 and they start at 250.
    const std::size_t half = r.live.size() / 2;
    for (std::size_t i = half; i < r.live.size(); ++i)
        liveSum += r.live[i];
    s.steadyLive = r.live.size() > half ? liveSum / double(r.live.size() - half) : 0;
    s.hitShare = r.shots > 0 ? double(r.hits) / double(r.shots) : 0;
    s.chest = r.chestCount > 0 ? r.chestSum / r.chestCount : 0;
    double lateLive = 0;
    for (std::size_t i = from; i < r.live.size(); ++i)
        lateLive += r.live[i];
    lateLive = r.live.size() > from ? lateLive / double(r.live.size() - from) : 0;
    // Milliseconds to microseconds, shared among the mean live count of the same late frames: 2 ms
    // with 500 live bullets is 4 us each.
    s.usPerBullet = lateLive > 0 ? 1000.0 * s.mean251 / lateLive : 0;
    return s;
}

// A monotonic clock, so setting the system time during a run cannot make a frame negative or huge.
double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// ---------------------------------------------------------------- through the engine

struct Shared {
    // runEngine sets this before each frame; the behaviours read it for bullet age and for the
    // firing turn.
    int frame = 0;  // the frame being run, 0 = the first measured one
    hr::GameObject* chest = nullptr;
    Result* result = nullptr;
};
// The way the behaviours reach the run they belong to. runEngine resets it at the start, points
// result at its own local, and sets chest once the figure is spawned; that must happen before the
// first frame, as the turrets use chest without a test.
Shared shared;

class StressBullet : public hr::Behaviour {
public:
    int born = 0;
    // Set at the first touch of a body part. A bullet can touch two parts in the same step, and
    // this makes it count and pay once.
    bool spent = false;
    void onFixedStep() override
    {
        // A bullet born in frame 10 goes in frame 260 if it has hit no part before then. The plain
        // loop uses the same comparison.
        if (shared.frame - born >= lifeFrames)
            hr::destroy(&gameObject());
    }
    void onCollisionBegan(const hr::Collision& c) override
    {
        if (spent || c.otherTag != "body")
            return;
        spent = true;
        ++shared.result->hits;
        shared.result->coins += 5;
        // The part is pushed along its own backward axis, whatever direction the bullet came from.
        // The plain run applies the same rule, so the two figures are driven alike.
        if (hr::GameObject* part = c.other.get())
            if (hr::Rigidbody* rb = part->getPtr<hr::Rigidbody>())
                rb->addForce(-part->forward() * hitImpulse, hr::ForceMode::impulse);
        hr::destroy(&gameObject());
    }
};

class StressTurret : public hr::Behaviour {
public:
    int index = 0;
    std::mt19937 random;
    void onFixedStep() override
    {
        // The turret turns to where the chest is now before the shot is worked out, because the
        // aim starts from this rotation.
        gameObject().lookAt(shared.chest->position());
        // Firing every fifth frame of 0.02 s gives ten shots a second. Adding the index spreads
        // the turrets over the five frames: of 50 turrets, ten fire in each frame, which avoids a
        // spike every fifth one.
        if ((shared.frame + index) % 5 != 0)
            return;
        const glm::vec3 aim = spreadAim(gameObject().rotation(), random);
        // The bullet is put together completely before it is handed to the world. Its numbers must
        // match those in the plain loop, or the two runs no longer simulate the same load.
        auto shot = std::make_unique<hr::GameObject>("bullet");
        shot->setPosition(gameObject().position() + gameObject().forward() * muzzleAhead);
        shot->setRotation(hr::lookRotation(aim));
        auto& rb = shot->add<hr::Rigidbody>();
        rb.mass = bulletMass;
        rb.continuous = true;
        rb.drag = linearDamping;
        rb.angularDrag = angularDamping;
        auto& c = shot->add<hr::SphereCollider>();
        c.radius = bulletRadius;
        c.friction = 0.5f;
        c.bounciness = 0.4f;
        shot->add<StressBullet>().born = shared.frame;
        hr::GameObject* live = hr::world().spawn(std::move(shot));
        // The push is given through the object that spawn returned, since the unique_ptr was moved
        // from. The aim has length 1, so the impulse is exactly shotImpulse.
        live->getPtr<hr::Rigidbody>()->addForce(aim * shotImpulse, hr::ForceMode::impulse);
        ++shared.result->shots;
    }
};

// Marks the moments around the physics system's step in the fixed step.
struct Stopwatch : hr::EngineSystem {
    double* mark;
    double* sum;
    double* since;
    // Chooses the half this object plays. The opening one writes the time to mark; the closing one
    // adds the time since then to sum. The pointers for the other half are null and are not
    // touched.
    bool closes;
    Stopwatch(double* m, double* s, double* from, bool end) : mark(m), sum(s), since(from), closes(end) {}
    void physicsStep(double) override
    {
        if (closes)
            *sum += nowMs() - *since;
        else
            *mark = nowMs();
    }
};

// Builds the scene from the shared tables, runs the frames and returns the samples. The turrets,
// shots and hits are handled by the behaviours above, which write their counts into r through the
// shared pointer.
Result runEngine(int n, int frames, unsigned seed)
{
    Result r;
    shared = Shared{};
    shared.result = &r;
    hr::Engine engine{boot::gameEngineOptions()};
    hr::World& w = engine.world();
    auto* physics = dynamic_cast<hr::PhysicsSystem*>(&hr::physicsBridge());
    double stepStart = 0;
    Stopwatch before(&stepStart, nullptr, nullptr, false), after(nullptr, &r.physicsMs, &stepStart, true);
    // Physics is taken out and put back so that it stands between the two stopwatches. The
    // measurement depends on systems being stepped in the order they were added.
    w.removeSystem(physics);
    w.addSystem(&before);
    w.addSystem(physics);
    w.addSystem(&after);

    for (const Wall& wall : room) {
        auto o = std::make_unique<hr::GameObject>("wall");
        o->setPosition(wall.at);
        o->add<hr::BoxCollider>().size = wall.size;
        w.spawn(std::move(o));
    }
    std::vector<hr::GameObject*> parts;
    for (const Part& p : figure) {
        auto o = std::make_unique<hr::GameObject>(p.name);
        // The tag that StressBullet compares; a part without it would be hit without being
        // counted.
        o->tag = "body";
        o->setPosition(p.at);
        auto& rb = o->add<hr::Rigidbody>();
        rb.mass = p.mass;
        rb.isKinematic = p.parent < 0;
        rb.drag = linearDamping;
        rb.angularDrag = angularDamping;
        if (p.kind == Kind::box) {
            o->add<hr::BoxCollider>().size = p.size;
        } else {
            auto& c = o->add<hr::CapsuleCollider>();
            c.radius = p.size.x;
            // The engine's capsule height includes the round ends: an arm is 0.40 + 2 x 0.05 =
            // 0.50 m. Bullet's own shape takes the straight part alone, which is why runPlain
            // passes size.y as it is.
            c.height = p.size.y + 2 * p.size.x;
        }
        parts.push_back(w.spawn(std::move(o)));
    }
    // A second pass, because a joint needs the spawned body of its parent.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& p = figure[i];
        if (p.parent < 0)
            continue;
        auto& j = parts[i]->add<hr::Joint>();
        j.connectedBody = parts[std::size_t(p.parent)]->get<hr::Rigidbody>();
        // The anchor is relative to the part's centre: for the head 1.55 - 1.68 puts it 0.13 m
        // below.
        j.anchor = p.pivot - p.at;
        j.axis = {0, 1, 0};
        j.kind = 0;
        j.swingLimit = p.span;
        j.twistLimit = p.span;
    }
    shared.chest = parts[chestPart];
    for (int i = 0; i < n; ++i) {
        auto o = std::make_unique<hr::GameObject>("turret");
        o->setPosition(turretAt(i, n));
        o->lookAt(figure[chestPart].at);
        auto& rb = o->add<hr::Rigidbody>();
        rb.isKinematic = true;
        o->add<hr::BoxCollider>().size = {0.1f, 0.1f, 0.4f};
        auto& t = o->add<StressTurret>();
        t.index = i;
        // Seed plus index, exactly as in runPlain, so turret i draws the same numbers in both runs
        // and turrets differ from one another.
        t.random.seed(seed + unsigned(i));
        w.spawn(std::move(o));
    }

    r.frameMs.reserve(std::size_t(frames));
    r.live.reserve(std::size_t(frames));
    for (int k = 0; k < frames; ++k) {
        // Must come before the frame runs, as bullets take their birth frame from it.
        shared.frame = k;
        const double t0 = nowMs();
        w.frame(h);
        r.frameMs.push_back(nowMs() - t0);
        // The figure's ten bodies and the turrets stay; the rest are live bullets.
        const int live = int(physics->bodyCount()) - int(std::size(figure)) - n;
        r.live.push_back(live);
        r.peakLive = std::max(r.peakLive, live);
        r.chestSum += shared.chest->position().y;
        ++r.chestCount;
    }
    r.hooksMs = 0;
    // The engine's rest is found by subtraction: all frame time less the time between the
    // stopwatches. It therefore holds whatever else the frame does, not just the behaviours.
    for (double ms : r.frameMs)
        r.hooksMs += ms;
    r.hooksMs -= r.physicsMs;
    // The stopwatches are locals that are destroyed before the engine, so they must leave the
    // world here.
    w.removeSystem(&before);
    w.removeSystem(&after);
    return r;
}

// ---------------------------------------------------------------- plain Bullet

// Bullet's swept detection stops a fast body with a predictive contact, made in the step and
// kept in a list of the world's own: such a contact is a touch as much as a penetrating point.
class PlainWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    bool predictive(const btPersistentManifold* m) const
    {
        // findLinearSearch returns the size of the list when nothing is found, so a smaller index
        // means the manifold is in it. The const_cast is there for the type of the argument; the
        // manifold is not changed.
        return m_predictiveManifolds.findLinearSearch(const_cast<btPersistentManifold*>(m)) < m_predictiveManifolds.size();
    }
    int predictiveCount() const { return m_predictiveManifolds.size(); }
};

// The order of the members matters, since they are destroyed in reverse. The world comes after the
// parts it is built from, and the shapes come before the bodies that use them, so each outlives
// its users.
struct PlainScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PlainWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> parts;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<std::unique_ptr<btRigidBody>> turrets;
    std::vector<std::mt19937> randoms;
    // One shape for the whole run, shared by the bullets, so a shot does not allocate a shape.
    btSphereShape bulletShape{bulletRadius};
    struct Shot {
        std::unique_ptr<btRigidBody> rb;
        int born;
        bool spent = false;
    };
    std::deque<Shot> bullets;  // in firing order: the oldest die first

    // Stored as each object's user index. The contact scan after the step reads it to tell a
    // bullet on a body part from other pairs.
    enum Role : int { roleStatic, rolePart, roleTurret, roleBullet };

    // The world holds bare pointers and is destroyed after these containers, so it must let go of
    // each object first. Joints leave before the parts they connect.
    ~PlainScene()
    {
        for (auto& b : bullets)
            world.removeRigidBody(b.rb.get());
        for (auto& t : turrets)
            world.removeRigidBody(t.get());
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (auto& p : parts)
            world.removeRigidBody(p.get());
        for (auto& s : statics)
            world.removeCollisionObject(s.get());
    }
};

btVector3 bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// The component order differs: Bullet takes x, y, z, w, and glm's constructor takes w first.
// Swapping them compiles and gives wrong rotations.
btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat gl(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// The same rules written as one loop on Bullet, without objects or behaviours. Numbers, order of
// work and random draws follow runEngine; a rule changed in one must be changed in the other for
// the ratio to mean anything.
Result runPlain(int n, int frames, unsigned seed)
{
    Result r;
    PlainScene s;
    s.world.setGravity(btVector3(0, -9.81f, 0));
    for (const Wall& wall : room) {
        // Bullet's boxes take half sizes, while the tables hold full ones.
        auto shape = std::make_unique<btBoxShape>(bt(wall.size * 0.5f));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(wall.at)));
        o->setFriction(partFriction);
        o->setRestitution(partBounce);
        o->setUserIndex(PlainScene::roleStatic);
        s.world.addCollisionObject(o.get());
        s.shapes.push_back(std::move(shape));
        s.statics.push_back(std::move(o));
    }
    for (const Part& p : figure) {
        std::unique_ptr<btCollisionShape> shape;
        if (p.kind == Kind::box)
            shape = std::make_unique<btBoxShape>(bt(p.size * 0.5f));
        else
            shape = std::make_unique<btCapsuleShape>(p.size.x, p.size.y);
        const bool welded = p.parent < 0;
        btVector3 inertia(0, 0, 0);
        if (!welded)
            shape->calculateLocalInertia(p.mass, inertia);
        // Mass 0 makes the body immovable for the solver; the welded part is then marked kinematic
        // below.
        btRigidBody::btRigidBodyConstructionInfo ci(welded ? 0 : p.mass, nullptr, shape.get(), inertia);
        ci.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), bt(p.at));
        ci.m_linearDamping = linearDamping;
        ci.m_angularDamping = angularDamping;
        ci.m_friction = partFriction;
        ci.m_restitution = partBounce;
        ci.m_linearSleepingThreshold = 0.1f;
        ci.m_angularSleepingThreshold = 0.1f;
        auto rb = std::make_unique<btRigidBody>(ci);
        if (!welded) {
            // The engine's jointed part turns as a rounder solid: no moment below 2/3 of its largest.
            btVector3 m = inertia;
            // For the chest the moments are about 0.159, 0.223 and 0.260, so the floor is 0.173
            // and the first alone is raised to it.
            const btScalar least = m[m.maxAxis()] / 1.5f;
            for (int a = 0; a < 3; ++a)
                m[a] = std::max(m[a], least);
            rb->setMassProps(p.mass, m);
            // setMassProps changes the local moments; this carries them over to the world-space
            // tensor that the solver uses.
            rb->updateInertiaTensor();
        }
        rb->setUserIndex(PlainScene::rolePart);
        if (welded) {
            // Set before the body is added, because addRigidBody looks at the flags when it picks
            // the collision group.
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb->setActivationState(DISABLE_DEACTIVATION);
        }
        s.world.addRigidBody(rb.get());
        s.shapes.push_back(std::move(shape));
        s.parts.push_back(std::move(rb));
    }
    // Twist along +Y: Bullet's cone-twist twists about the frame's X, so turn X onto Y.
    const btQuaternion xToY(btVector3(0, 0, 1), SIMD_HALF_PI);
    for (std::size_t i = 0; i < std::size(figure); ++i) {
        const Part& p = figure[i];
        if (p.parent < 0)
            continue;
        const Part& q = figure[p.parent];
        // The pivot seen from each of the two bodies. Both frames have the same rotation since the
        // bodies start unrotated, so the joint starts at rest in the middle of its limits.
        btTransform fa(xToY, bt(p.pivot - p.at));
        btTransform fb(xToY, bt(p.pivot - q.at));
        auto c = std::make_unique<btConeTwistConstraint>(*s.parts[i], *s.parts[std::size_t(p.parent)], fa, fb);
        const float span = glm::radians(p.span);
        c->setLimit(span, span, span);
        // The engine's joint: its pivot error taken back at 0.8 a step, 40 solver passes. With
        // Bullet's defaults the figure sags under heavy fire and the two runs simulate two figures.
        for (int axis = 0; axis < 3; ++axis)
            c->setParam(BT_CONSTRAINT_ERP, jointErp, axis);
        c->setOverrideNumSolverIterations(jointPasses);
        // The second argument turns off collision between the two linked bodies, so neighbours
        // bending at the joint do not push each other apart.
        s.world.addConstraint(c.get(), true);
        s.joints.push_back(std::move(c));
    }
    // Half of the engine turret's 0.1 x 0.1 x 0.4 box, shared by the turrets. It moves into the
    // scene's list after the loop; the address stays the same, so the bodies' pointers remain
    // good.
    auto turretShape = std::make_unique<btBoxShape>(btVector3(0.05f, 0.05f, 0.2f));
    for (int i = 0; i < n; ++i) {
        const glm::vec3 at = turretAt(i, n);
        btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, turretShape.get());
        ci.m_startWorldTransform = btTransform(bt(hr::lookRotation(figure[chestPart].at - at)), bt(at));
        ci.m_friction = partFriction;
        ci.m_restitution = partBounce;
        auto rb = std::make_unique<btRigidBody>(ci);
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setActivationState(DISABLE_DEACTIVATION);
        rb->setUserIndex(PlainScene::roleTurret);
        s.world.addRigidBody(rb.get());
        s.turrets.push_back(std::move(rb));
        s.randoms.emplace_back(seed + unsigned(i));
    }
    s.shapes.push_back(std::move(turretShape));

    btRigidBody& chest = *s.parts[chestPart];
    std::vector<btRigidBody*> spent;
    r.frameMs.reserve(std::size_t(frames));
    r.live.reserve(std::size_t(frames));
    for (int k = 0; k < frames; ++k) {
        const double t0 = nowMs();
        // The rules before the step: old bullets go, turrets turn and fire.
        while (!s.bullets.empty() && k - s.bullets.front().born >= lifeFrames) {
            // Out of the world first, then destroyed by pop_front. Looking at the front is enough
            // because the bullets stand in firing order.
            s.world.removeRigidBody(s.bullets.front().rb.get());
            s.bullets.pop_front();
        }
        // Read once for all turrets, as the chest does not move until the step below.
        const glm::vec3 target = gl(chest.getWorldTransform().getOrigin());
        for (int i = 0; i < n; ++i) {
            btRigidBody& t = *s.turrets[std::size_t(i)];
            const glm::vec3 at = gl(t.getWorldTransform().getOrigin());
            const glm::vec3 dir = target - at;
            glm::quat facing = gl(t.getWorldTransform().getRotation());
            // Without a usable direction, closer than a millionth of a metre, the turret keeps its
            // present facing.
            if (glm::dot(dir, dir) >= 1e-12f)
                facing = hr::lookRotation(dir);
            t.setWorldTransform(btTransform(bt(facing), bt(at)));
            if ((k + i) % 5 != 0)
                continue;
            const glm::vec3 aim = spreadAim(facing, s.randoms[std::size_t(i)]);
            const glm::vec3 muzzle = at + facing * glm::vec3(0, 0, muzzleAhead);
            btVector3 inertia;
            s.bulletShape.calculateLocalInertia(bulletMass, inertia);
            btRigidBody::btRigidBodyConstructionInfo ci(bulletMass, nullptr, &s.bulletShape, inertia);
            ci.m_startWorldTransform = btTransform(bt(hr::lookRotation(aim)), bt(muzzle));
            ci.m_linearDamping = linearDamping;
            ci.m_angularDamping = angularDamping;
            ci.m_friction = 0.5f;
            ci.m_restitution = 0.4f;
            ci.m_linearSleepingThreshold = 0.1f;
            ci.m_angularSleepingThreshold = 0.1f;
            auto rb = std::make_unique<btRigidBody>(ci);
            rb->setUserIndex(PlainScene::roleBullet);
            rb->setUserIndex2(0);  // 1 once it has hit
            // Sweeping starts when a step moves the body farther than this. At 0.8 m a step
            // against 0.03 m a fresh bullet is swept; otherwise it could pass through an arm
            // between two steps.
            rb->setCcdMotionThreshold(bulletRadius);
            rb->setCcdSweptSphereRadius(bulletRadius);
            s.world.addRigidBody(rb.get());
            rb->applyCentralImpulse(bt(aim * shotImpulse));
            s.bullets.push_back({std::move(rb), k});
            ++r.shots;
        }
        const double t1 = nowMs();
        // Zero substeps makes Bullet take exactly one step of the given length, with no leftover
        // time carried to the next frame.
        s.world.stepSimulation(btScalar(h), 0, btScalar(h));
        const double t2 = nowMs();
        // First touch of a bullet on a body part: paid once, the part pushed back, the bullet gone.
        spent.clear();
        const int manifolds = s.dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* pm = s.dispatcher.getManifoldByIndexInternal(m);
            const auto* o0 = pm->getBody0();
            const auto* o1 = pm->getBody1();
            const btCollisionObject* bullet = nullptr;
            const btCollisionObject* part = nullptr;
            // Either body of a pair may come first, so both orders are tried. Pairs without a
            // bullet and a part are skipped.
            if (o0->getUserIndex() == PlainScene::roleBullet && o1->getUserIndex() == PlainScene::rolePart)
                bullet = o0, part = o1;
            else if (o1->getUserIndex() == PlainScene::roleBullet && o0->getUserIndex() == PlainScene::rolePart)
                bullet = o1, part = o0;
            if (bullet == nullptr)
                continue;
            // The search through the predictive list is linear, so the two cheap tests stand
            // before it.
            bool touching = s.world.predictiveCount() > 0 && pm->getNumContacts() > 0 && s.world.predictive(pm);
            // A manifold can hold points that are near but still apart; a distance of 0 or less is
            // a real touch.
            for (int p = 0; p < pm->getNumContacts() && !touching; ++p)
                touching = pm->getContactPoint(p).getDistance() <= 0;
            auto* shot = const_cast<btRigidBody*>(btRigidBody::upcast(bullet));
            // The second user index serves as the engine bullet's spent flag: a bullet on the
            // chest and an arm in one step has two manifolds, and the first one found pays.
            if (!touching || shot->getUserIndex2() != 0)
                continue;
            shot->setUserIndex2(1);
            // Noted now and removed after the loop, because taking a body out of the world also
            // drops its manifolds and would upset the scan by index.
            spent.push_back(shot);
            ++r.hits;
            r.coins += 5;
            auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(part));
            // A hit on the welded pelvis counts and pays, but there is nothing to push.
            if (!body->isStaticOrKinematicObject()) {
                const btVector3 back = body->getWorldTransform().getBasis() * btVector3(0, 0, -1);
                // Wakes the part first; a sleeping body would keep the impulse without moving.
                body->activate(true);
                body->applyCentralImpulse(back * hitImpulse);
            }
        }
        if (!spent.empty()) {
            // Sorted so the pass over the live bullets can use binary search.
            std::sort(spent.begin(), spent.end());
            std::erase_if(s.bullets, [&](PlainScene::Shot& b) {
                if (!std::binary_search(spent.begin(), spent.end(), b.rb.get()))
                    return false;
                // Must happen here, before erase_if destroys the body. The bullets that remain
                // keep their order, which the removal by age depends on.
                s.world.removeRigidBody(b.rb.get());
                return true;
            });
        }
        const double t3 = nowMs();
        r.frameMs.push_back(t3 - t0);
        r.physicsMs += t2 - t1;
        // The rules run on both sides of the step, so their two times are added. Together with the
        // physics time this makes up the whole frame.
        r.hooksMs += (t1 - t0) + (t3 - t2);
        const int live = int(s.bullets.size());
        r.live.push_back(live);
        r.peakLive = std::max(r.peakLive, live);
        r.chestSum += chest.getWorldTransform().getOrigin().y();
        ++r.chestCount;
    }
    return r;
}

// ---------------------------------------------------------------- report

void printRun(const char* who, const Result& r, const Summary& s)
{
    // The mean times the count gives back the total, against which the two shares are printed.
    const double total = mean(r.frameMs) * double(r.frameMs.size());
    std::printf("  %-6s ms/frame mean %7.3f median %7.3f p99 %7.3f max %7.3f | from frame %d: mean %7.3f median %7.3f "
                "p99 %7.3f | live peak %5d steady %7.1f | hits %lld/%lld (%.1f%%) coins %lld | chest y %.3f | "
                "%.3f us/bullet/frame | physics %.0f%% %s %.0f%%\n",
                who, s.mean, s.median, s.p99, s.max, warmFrames + 1, s.mean251, s.median251, s.p99of251, r.peakLive,
                s.steadyLive, r.hits, r.shots, 100 * s.hitShare, r.coins, s.chest, s.usPerBullet,
                total > 0 ? 100 * r.physicsMs / total : 0, who[0] == 'e' ? "hooks+notify+rest" : "rules",
                total > 0 ? 100 * r.hooksMs / total : 0);
}

} // namespace

int main(int argc, char** argv)
{
    hr::useContentTypes(registerGameTypes);
    // At least one turret: 0, a negative number or text that is not a number becomes 1. Frames and
    // rounds are treated the same way.
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3000;
    const unsigned seed = argc > 3 ? unsigned(std::strtoul(argv[3], nullptr, 10)) : 12345u;
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
    const std::string only = argc > 5 ? argv[5] : "";
    if (!only.empty() && only != "engine" && only != "plain") {
        std::fprintf(stderr, "bench_stress: the fifth argument is engine or plain, not %s\n", only.c_str());
        return 2;
    }
    // Passes errors to stderr and drops the rest, so log lines do not mix with the figures or take
    // up their time.
    hr::log::setSink([](hr::log::Level level, std::string_view line) {
        if (level == hr::log::Level::error)
            std::fprintf(stderr, "error: %.*s\n", int(line.size()), line.data());
    });
    double load[3] = {0, 0, 0};
    std::printf("bench_stress: N=%d turrets, %d frames of %.2f s, seed %u, %d alternated rounds\n", n, frames, h, seed,
                rounds);
    std::vector<double> ratioMean, ratioMedian, ratio251, ratioP99, engineTail, plainTail, perBulletE, perBulletP;
    for (int round = 0; round < rounds; ++round) {
        Result e, p;
        // With one side chosen, each round prints its figures and skips all that compares the two.
        if (!only.empty()) {
            const Result r = only == "engine" ? runEngine(n, frames, seed) : runPlain(n, frames, seed);
            printRun(only.c_str(), r, summarise(r));
            std::fflush(stdout);
            continue;
        }
        // The order changes each round, so a slow drift of the machine does not fall on the same
        // side each time. With three rounds the engine goes first twice.
        if (round % 2 == 0) {
            e = runEngine(n, frames, seed);
            p = runPlain(n, frames, seed);
        } else {
            p = runPlain(n, frames, seed);
            e = runEngine(n, frames, seed);
        }
        // The machine's load is printed beside the round to show whether something else was
        // running. If the file cannot be opened, the last values stay, at first zeros.
        if (FILE* f = std::fopen("/proc/loadavg", "r")) {
            if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
                load[0] = load[1] = load[2] = 0;
            std::fclose(f);
        }
        const Summary se = summarise(e), sp = summarise(p);
        std::printf("round %d (%s first, load %.1f %.1f %.1f)\n", round + 1, round % 2 == 0 ? "engine" : "plain",
                    load[0], load[1], load[2]);
        printRun("engine", e, se);
        printRun("plain", p, sp);
        std::printf("  ratio engine/plain: mean %.3f median %.3f from frame %d %.3f | p99/median engine %.2f plain %.2f\n",
                    se.mean / sp.mean, se.median / sp.median, warmFrames + 1, se.mean251 / sp.mean251,
                    se.p99 / se.median, sp.p99 / sp.median);
        std::printf("  dynamics: steady live bullets engine %.1f plain %.1f | hit share engine %.1f%% plain %.1f%% | "
                    "chest y engine %.3f plain %.3f\n",
                    se.steadyLive, sp.steadyLive, 100 * se.hitShare, 100 * sp.hitShare, se.chest, sp.chest);
        std::fflush(stdout);
        // Each ratio compares two runs of the same round. The medians over the rounds are printed
        // at the end, so one disturbed round out of three does not decide the result.
        ratioMean.push_back(se.mean / sp.mean);
        ratioMedian.push_back(se.median / sp.median);
        ratio251.push_back(se.mean251 / sp.mean251);
        engineTail.push_back(se.p99 / se.median);
        plainTail.push_back(sp.p99 / sp.median);
        perBulletE.push_back(se.usPerBullet);
        perBulletP.push_back(sp.usPerBullet);
    }
    if (!only.empty())
        return 0;
    std::printf("median of %d rounds: engine/plain mean %.3f median %.3f from frame %d %.3f | p99/median engine %.2f "
                "plain %.2f | us per live bullet per frame engine %.3f plain %.3f\n",
                rounds, percentile(ratioMean, 0.5), percentile(ratioMedian, 0.5), warmFrames + 1,
                percentile(ratio251, 0.5), percentile(engineTail, 0.5), percentile(plainTail, 0.5),
                percentile(perBulletE, 0.5), percentile(perBulletP, 0.5));
    return 0;
}

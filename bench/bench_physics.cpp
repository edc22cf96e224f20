// Cost of the physics layer: one scene stepped through PhysicsWorld and through Bullet set up the
// same way (our overhead ratio), and ray casts into a furnished room with a character.
#include "platform/physics/physics_world.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include "game/game_types.h"
#include "platform/app/engine_types.h"

namespace {

using namespace hr::phys;

// Seconds per step. The layer, raw Bullet and the room all step by this one value, since the
// overhead ratio means something only when both sides simulate the same time.
constexpr float h = 0.02f;
constexpr int bodyCount = 1000;
constexpr int stepsPerRun = 200;  // 4 s: the flying half lands and the resting half falls asleep

// One body's start state, independent of either engine, so that OurScene and RawScene are built
// from the same list.
struct Placed {
    bool sphere;
    glm::vec3 position;
    glm::vec3 velocity;
};

// Half the bodies rest on the floor in a grid, half fly above it, spheres and boxes alternating.
std::vector<Placed> scene()
{
    // The fixed seed gives each call the same bodies, so both engines and all rounds work on one
    // layout.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    std::vector<Placed> placed;
    for (int i = 0; i < bodyCount; ++i) {
        Placed p;
        p.sphere = i % 2 == 0;
        if (i < bodyCount / 2) {
            // Rows of 23 with 1.2 m between centres, so the 0.5 m wide bodies start apart. A
            // height of 0.25 is the radius and the half side, which puts them exactly on the
            // floor's top at y = 0. Body 30 is column 7, row 1: x = -4.6, z = -11.8.
            p.position = {static_cast<float>(i % 23) * 1.2f - 13.0f, 0.25f, static_cast<float>(i / 23) * 1.2f - 13.0f};
            p.velocity = {0, 0, 0};
        } else {
            int k = i - bodyCount / 2;
            // Five layers of 10 by 10, 2.5 m apart. For k = 437 the column is 7, the row 3 and the
            // layer 4, which gives (5.5, 14, -4.5).
            p.position = {static_cast<float>(k % 10) * 2.5f - 12.0f, 4.0f + static_cast<float>(k / 100) * 2.5f,
                          static_cast<float>(k / 10 % 10) * 2.5f - 12.0f};
            p.velocity = {3.0f * spread(random), 2.0f * spread(random), 3.0f * spread(random)};
        }
        placed.push_back(p);
    }
    return placed;
}

// ---------------------------------------------------------------- through the layer

struct OurScene {
    PhysicsWorld world;
    explicit OurScene(const std::vector<Placed>& placed)
    {
        ColliderDesc floor;
        floor.shape = Shape::box({20, 0.5f, 20});
        // Half extents of 0.5 around a centre at -0.5 put the floor's top at y = 0, where the grid
        // in scene() expects it.
        floor.pose.position = {0, -0.5f, 0};
        world.createCollider({}, floor);
        for (const Placed& p : placed) {
            // Only pose and velocity are set; mass, damping and sleep thresholds stay at the
            // layer's defaults. RawScene writes its values out, so a changed default here must be
            // carried over there or the ratio compares two different scenes.
            BodyDesc b;
            b.pose.position = p.position;
            b.linearVelocity = p.velocity;
            BodyId id = world.createBody(b);
            ColliderDesc c;
            c.shape = p.sphere ? Shape::sphere(0.25f) : Shape::box({0.25f, 0.25f, 0.25f});
            world.createCollider(id, c);
        }
    }
    void step() { world.step(h); }
};

// ---------------------------------------------------------------- raw Bullet, the same scene

struct RawScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Holds pointers to the four members above, so it must stay declared after them: they are
    // built before it and destroyed after it.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    explicit RawScene(const std::vector<Placed>& placed)
    {
        // Bullet's own default is -10, so the value has to be set. OurScene sets none and runs
        // with the layer's.
        world.setGravity(btVector3(0, -9.81f, 0));
        auto floorShape = std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20));
        auto floor = std::make_unique<btCollisionObject>();
        floor->setCollisionShape(floorShape.get());
        floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        floor->setFriction(0.5f);
        // Bullet skips a pair only when both objects are inactive. An active floor would keep the
        // contacts of sleeping bodies in the narrow phase and make the resting half cost more.
        floor->forceActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(floor.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        // Moving the unique_ptr leaves the shape at its address, so the raw pointer given to the
        // object above stays valid.
        shapes.push_back(std::move(floorShape));
        objects.push_back(std::move(floor));
        for (const Placed& p : placed) {
            std::unique_ptr<btCollisionShape> shape;
            if (p.sphere)
                shape = std::make_unique<btSphereShape>(0.25f);
            else
                shape = std::make_unique<btBoxShape>(btVector3(0.25f, 0.25f, 0.25f));
            btVector3 inertia;
            // Without this the inertia is undefined. At mass 1 the sphere gets 0.4 * 0.25 * 0.25 =
            // 0.025 about each axis, the box 0.5 / 12, about 0.042.
            shape->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo ci(1.0f, nullptr, shape.get(), inertia);
            // With no motion state (the nullptr above), Bullet takes the start pose from this
            // field.
            ci.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.position.x, p.position.y, p.position.z));
            ci.m_angularDamping = 0.05f;
            ci.m_linearSleepingThreshold = 0.1f;
            ci.m_angularSleepingThreshold = 0.1f;
            auto body = std::make_unique<btRigidBody>(ci);
            body->setLinearVelocity(btVector3(p.velocity.x, p.velocity.y, p.velocity.z));
            world.addRigidBody(body.get());
            shapes.push_back(std::move(shape));
            objects.push_back(std::move(body));
        }
    }
    // The vectors are declared after the world and so are destroyed before it. Removing the
    // objects first keeps the world's destructor from reaching freed ones.
    ~RawScene()
    {
        for (auto& o : objects)
            world.removeCollisionObject(o.get());
    }
    // Zero substeps makes Bullet take exactly one step of h per call. With its time accumulator,
    // rounding could give a call no step or two.
    void step() { world.stepSimulation(h, 0, h); }
};

// Scene needs a constructor from the placed bodies and a step(). Each iteration gets a new scene,
// because a used one has already settled and would step more cheaply. Building and freeing it stay
// outside the timing.
template <class Scene>
void stepScene(benchmark::State& state)
{
    const std::vector<Placed> placed = scene();
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Scene>(placed);
        state.ResumeTiming();
        for (int i = 0; i < stepsPerRun; ++i)
            s->step();
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    // The inverted rate comes out as milliseconds per step. Three iterations in 1.2 s: 200 * 3 /
    // 1000 = 0.6, divided by 1.2 is 0.5, inverted 2 ms.
    state.counters["step_ms"] = benchmark::Counter(static_cast<double>(stepsPerRun) * state.iterations() / 1000.0,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StepRawBullet(benchmark::State& state) { stepScene<RawScene>(state); }
void BM_StepPhysicsWorld(benchmark::State& state) { stepScene<OurScene>(state); }

// The two are registered in turns (see main) so that a busy machine slows both alike.
constexpr int stepRounds = 7;

// ---------------------------------------------------------------- ray casts

// A room: floor, walls and ceiling, furniture, a held weapon and a trigger that rays pass, and a
// character of capsules on kinematic bodies. 31 colliders.
struct Room {
    PhysicsWorld world;
    std::vector<glm::vec3> targets;

    Room()
    {
        // The empty body id makes a collider that belongs to no body. The six calls below enclose
        // x and z from -8 to 8 and y from 0 to 6.
        auto wall = [&](glm::vec3 at, glm::vec3 half) {
            ColliderDesc d;
            d.shape = Shape::box(half);
            d.pose.position = at;
            world.createCollider({}, d);
        };
        wall({0, -0.5f, 0}, {8, 0.5f, 8});
        wall({0, 6.5f, 0}, {8, 0.5f, 8});
        wall({-8.5f, 3, 0}, {0.5f, 3, 8});
        wall({8.5f, 3, 0}, {0.5f, 3, 8});
        wall({0, 3, 8.5f}, {8, 3, 0.5f});
        wall({0, 3, -8.5f}, {8, 3, 0.5f});
        // Furniture and ray targets draw from this one generator in turn, so another piece of
        // furniture also shifts all the targets.
        std::mt19937 random(99);
        std::uniform_real_distribution<float> across(-6.0f, 6.0f);
        for (int i = 0; i < 12; ++i)
            wall({across(random), 0.5f, across(random)}, {0.6f, 0.5f, 0.4f});

        ColliderDesc held;
        held.shape = Shape::box({0.3f, 0.3f, 0.6f});
        held.pose.position = {0, 1, -3};
        held.takesRays = false;
        world.createCollider({}, held);
        ColliderDesc zone;
        zone.shape = Shape::box({2, 2, 2});
        zone.pose.position = {0, 1, 0};
        zone.trigger = true;
        world.createCollider({}, zone);

        // Torso, head, two upper and lower arms, two upper and lower legs, pelvis, hands: 11 parts.
        const glm::vec3 parts[] = {{0, 1.3f, 2},     {0, 1.9f, 2},     {-0.4f, 1.4f, 2}, {0.4f, 1.4f, 2},
                                   {-0.4f, 1.0f, 2}, {0.4f, 1.0f, 2},  {-0.15f, 0.7f, 2}, {0.15f, 0.7f, 2},
                                   {-0.15f, 0.3f, 2}, {0.15f, 0.3f, 2}, {0, 0.95f, 2}};
        for (glm::vec3 at : parts) {
            BodyDesc b;
            b.pose.position = at;
            b.kinematic = true;
            BodyId id = world.createBody(b);
            ColliderDesc c;
            c.shape = Shape::capsule(0.1f, 0.4f);
            world.createCollider(id, c);
        }
        std::uniform_real_distribution<float> floorPoint(-7.5f, 7.5f);
        // The count must stay a power of two and match the mask 1023 in BM_RaycastRoom.
        for (int i = 0; i < 1024; ++i)
            targets.push_back({floorPoint(random), 0.0f, floorPoint(random)});
    }
};

void BM_RaycastRoom(benchmark::State& state)
{
    Room room;
    room.world.step(h);
    const glm::vec3 camera{0, 5.5f, -7.5f};
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        // The mask wraps the index, so cast 1024 uses target 0 again. The direction is not
        // normalised: its length is the distance from camera to target.
        auto hit = room.world.raycast(camera, room.targets[i++ & 1023] - camera);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    // Shows whether a low time comes merely from rays that hit nothing.
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_RaycastRoom)->Unit(benchmark::kMicrosecond)->Repetitions(3);

// Prints the console report and keeps every run's time for the summary.
class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Repetitions also report aggregates such as the mean, which must not enter the medians.
        // The function name carries no iteration suffix, so all rounds of one benchmark gather
        // under one key.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                times_[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
    }

    // Medians, and the fastest runs: on a busy machine the fastest is the truer cost.
    void summary()
    {
        // A benchmark that did not run, for instance because of a filter, yields 0, and its line
        // is left out below. Seven sorted times give t[3] as the median; an even count gives the
        // upper of the middle two.
        auto pick = [this](const std::string& name, bool fastest) {
            std::vector<double>& t = times_[name];
            if (t.empty())
                return 0.0;
            std::sort(t.begin(), t.end());
            return fastest ? t.front() : t[t.size() / 2];
        };
        for (bool fastest : {false, true}) {
            const char* label = fastest ? "fastest" : "median";
            double raw = pick("BM_StepRawBullet", fastest);
            double ours = pick("BM_StepPhysicsWorld", fastest);
            double ray = pick("BM_RaycastRoom", fastest);
            // A recorded time covers stepsPerRun steps. Times of 400 and 440 ms print as 2.000 and
            // 2.200 ms with a ratio of 1.100.
            if (raw > 0 && ours > 0)
                std::printf("%s step, %d bodies: raw Bullet %.3f ms, PhysicsWorld %.3f ms, overhead ratio %.3f (target <= 1.15)\n",
                            label, bodyCount, raw / stepsPerRun, ours / stepsPerRun, ours / raw);
            if (ray > 0)
                std::printf("%s ray cast into the room: %.3f us (target <= 5)\n", label, ray);
        }
    }

private:
    // Time per iteration in the unit the benchmark was registered with: milliseconds for the
    // steps, microseconds for the ray. summary() prints them without converting, so a changed unit
    // needs a changed text.
    std::map<std::string, std::vector<double>> times_;
};

} // namespace

int main(int argc, char** argv)
{
    hr::useContentTypes(registerGameTypes);
    for (int round = 0; round < stepRounds; ++round) {
        // These names are the keys summary() looks up. The fixed three iterations make each round
        // one recorded time, the mean over three fresh scenes.
        benchmark::RegisterBenchmark("BM_StepRawBullet", BM_StepRawBullet)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("BM_StepPhysicsWorld", BM_StepPhysicsWorld)->Unit(benchmark::kMillisecond)->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.summary();
    benchmark::Shutdown();
    return 0;
}

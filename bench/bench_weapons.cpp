// Fifty machine-gun turrets firing at their cadence at the character for 60 s of game time,
// headless, with real physics: frame times, live projectiles, casings and effects, and contacts
// per physics step. Each paid hit also makes its coin pieces, as the battle manager does.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_stats.h"
#include "boot/game_systems.h"
#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "weapons/cameraJump.h"
#include "weapons/gun.h"
#include "platform/core/json_codecs.h"
#include "game/game_types.h"
#include "platform/app/engine_types.h"

// Defined after main; declared here because the registration lambda in main calls it.
void registerBenchWeaponsTypes(hr::TypeRegistry& r);

namespace {

// Pays like the battle manager: counts the coins and bursts coin pieces at the character.
struct BenchPurse : hr::Behaviour {
    // Sum of all amounts paid; hits counts the payments, so the two differ whenever a hit pays
    // something other than one coin.
    long long coins = 0;
    long long hits = 0;
    bool pieces = true;
    // Counts the payment first and only then makes pieces, so the totals are the same with pieces
    // switched off. The tag lookup is dereferenced unchecked: an object tagged playerPoint must
    // exist before the first payment.
    void coinAdd(int n)
    {
        coins += n;
        ++hits;
        // Integer division: 4 coins make 1 piece, 12 make 3, and a payment of 0 still makes 1.
        for (int i = 0; pieces && i < n / 5 + 1; ++i)
            hr::instantiate(*hr::content::requireTemplate("FX/coin"), hr::findWithTag("playerPoint")->position(),
                            glm::quat(1, 0, 0, 0));
    }
};

// Runs setup on the object while it is still detached, so its tag, layer and components are in
// place when the world receives it. The world then takes ownership, and the returned pointer is
// only borrowed. The position is set last, after the parent is known.
template <class F>
hr::GameObject* build(hr::World& w, const std::string& name, glm::vec3 at, F&& setup, hr::GameObject* parent = nullptr)
{
    auto o = std::make_unique<hr::GameObject>(name);
    setup(*o);
    hr::GameObject* live = w.spawn(std::move(o), parent);
    live->setPosition(at);
    return live;
}

} // namespace

int main(int argc, char** argv)
{
    hr::useContentTypes([](hr::TypeRegistry& r) {
        registerGameTypes(r);
        registerBenchWeaponsTypes(r);
    });
    // bench_weapons [seconds] [--no-coins] [--no-casings] [--casings-apart]: shorter runs and parts left out, to see
    // what each part of the load costs.
    double gameSeconds = 60;
    bool coinPieces = true, withCasings = true, casingsApart = false;
    // Options may come in any order. Whatever is not a known flag is read as the seconds, the last
    // one winning; text that is not a number gives 0, and then the measuring loop runs no frames.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--no-coins")
            coinPieces = false;
        else if (a == "--no-casings")
            withCasings = false;
        else if (a == "--casings-apart")
            casingsApart = true; // scene setting: casings meet neither each other nor the guns
        else
            gameSeconds = std::atof(argv[i]);
    }
    // Only errors get through, and to stderr, which keeps stdout for the results. A string_view
    // need not end in a zero byte, hence the explicit length.
    hr::log::setSink([](hr::log::Level level, std::string_view line) {
        if (level == hr::log::Level::error)
            std::fprintf(stderr, "error: %.*s\n", int(line.size()), line.data());
    });
    hr::Engine engine{boot::gameEngineOptions()};
    hr::World& w = engine.world();
    // Null when the bridge is some other implementation; the layer setting and the contact counts
    // are then skipped.
    auto* physics = dynamic_cast<hr::PhysicsSystem*>(&hr::physicsBridge());
    if (casingsApart && physics) {
        hr::content::buildSceneFromText(w, R"({"settings": {"layersApart": [[4, 4], [2, 4]]}, "objects": []})",
                                        "scenes/bench.json");
        // The scene text was built directly into the world, so physics is told about it by hand.
        physics->sceneLoaded();
    }

    // A centre at -0.1 with a height of 0.2 puts the top at y = 0, the height at which the turrets
    // are placed.
    build(w, "floor", {0, -0.1f, 0}, [](hr::GameObject& o) {
        o.tag = "groud";
        o.add<hr::BoxCollider>().size = {20, 0.2f, 20};
    });
    build(w, "backWall", {0, 2, 4}, [](hr::GameObject& o) { o.add<hr::BoxCollider>().size = {20, 4, 0.2f}; });
    // Positions and radii are matched by index: three capsules stacked at z = 2 stand in for the
    // character.
    const glm::vec3 parts[] = {{0, 0.5f, 2}, {0, 1.2f, 2}, {0, 1.8f, 2}};
    const float radius[] = {0.22f, 0.3f, 0.2f};
    for (int i = 0; i < 3; ++i) {
        hr::GameObject* part = build(w, "part" + std::to_string(i), parts[i], [&](hr::GameObject& o) {
            o.tag = "body";
            o.layer = 1;
            // Kinematic, so hits do not push the target away and the load stays comparable through
            // the run.
            o.add<hr::Rigidbody>().isKinematic = true;
            auto& c = o.add<hr::CapsuleCollider>();
            c.radius = radius[i];
            c.height = 0.6f;
        });
        build(w, "playerPoint (" + std::to_string(i) + ")", parts[i], [](hr::GameObject& o) { o.tag = "playerPoint"; },
              part);
    }
    BenchPurse* purse = nullptr;
    build(w, "gameManage", {0, 0, 0}, [&](hr::GameObject& o) {
        o.tag = "gameManage";
        // Setup runs inside build, so purse is set by the time build returns. The object has to
        // outlive the loop, since the totals are read from it at the end.
        purse = &o.add<BenchPurse>();
    });
    build(w, "Main Camera", {0, 2.5f, -7}, [](hr::GameObject& o) {
        o.tag = "MainCamera";
        o.add<cameraJump>();
    });
    build(w, "coinPoint", {3, 4, 0}, [](hr::GameObject& o) { o.tag = "coinPoint"; });

    purse->pieces = coinPieces;
    hr::GameObject& turret = *hr::content::requireTemplate("Weapons/machineGun");
    // This changes the template itself, so it must come before the copies are made below.
    turret.get<gun>()->gunHasCasing = withCasings;
    // Ten columns from x = -4.5 to 4.5 and five rows from z = -4.5 to -1.3, all on the near side
    // of the character at z = 2.
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 10; ++col)
            hr::instantiate(turret, glm::vec3(-4.5f + col, 0, -4.5f + 0.8f * row), glm::quat(1, 0, 0, 0));

    const double frameStep = 1.0 / 60;
    std::vector<double> frameMs, frameCpuMs;
    // The thread's own CPU time as well: on a shared, busy machine wall time also counts waiting.
    auto cpuNow = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    };
    std::vector<double> projectiles, casings, effects, contacts;
    std::size_t peakObjects = 0;
    double lastFixed = hr::engineClock().fixed;
    // The small margin absorbs rounding: 3600 additions of 1/60 may end just under 60, which would
    // otherwise cost an extra frame.
    while (hr::engineClock().game + 1e-9 < gameSeconds) {
        const double c0 = cpuNow();
        const auto t0 = std::chrono::steady_clock::now();
        w.frame(frameStep);
        const auto t1 = std::chrono::steady_clock::now();
        // The CPU reading encloses the wall-clock one, and both end before the counting below,
        // which is therefore not measured.
        frameCpuMs.push_back(cpuNow() - c0);
        frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        int p = 0, c = 0, e = 0;
        // This pass counts objects without a parent and the next one parented casings, so no
        // casing is counted twice.
        for (hr::GameObject* o : w.objects()) {
            if (o->parentPtr())
                continue;
            p += o->layer == 3;
            c += o->layer == 4;
            e += o->layer == 5;
        }
        // casings live under their gun: count them there
        for (hr::GameObject* o : w.objects())
            c += o->layer == 4 && o->parentPtr() != nullptr;
        projectiles.push_back(p);
        casings.push_back(c);
        effects.push_back(e);
        peakObjects = std::max(peakObjects, w.liveObjectCount());
        // A frame of 1/60 s is shorter than the 0.02 s step, so about one frame in six runs no
        // step. Without this test the previous step's count would be recorded again.
        if (physics && hr::engineClock().fixed > lastFixed) {
            contacts.push_back(double(physics->lastEventCount()));
            lastFixed = hr::engineClock().fixed;
        }
    }

    auto mean = [](const std::vector<double>& v) {
        double s = 0;
        for (double x : v)
            s += x;
        // Contacts can be empty, so the division is guarded.
        return v.empty() ? 0 : s / double(v.size());
    };
    std::printf("bench_weapons: 50 machine-gun turrets, %.0f s of game time, %zu frames of %.4f s, step 0.02 s%s%s%s\n",
                gameSeconds, frameMs.size(), frameStep, coinPieces ? "" : ", no coin pieces",
                withCasings ? "" : ", no casings", casingsApart ? ", casings apart" : "");
    std::printf("  frame time ms: median %.3f  p99 %.3f  max %.3f  (target median <= 4)\n", percentile(frameMs, 0.5),
                percentile(frameMs, 0.99), percentile(frameMs, 1.0));
    std::printf("  frame CPU time ms: median %.3f  p99 %.3f  max %.3f\n", percentile(frameCpuMs, 0.5),
                percentile(frameCpuMs, 0.99), percentile(frameCpuMs, 1.0));
    std::printf("  live projectiles: mean %.1f  max %.0f\n", mean(projectiles), percentile(projectiles, 1.0));
    std::printf("  live casings:     mean %.1f  max %.0f\n", mean(casings), percentile(casings, 1.0));
    std::printf("  live effects and coin pieces: mean %.1f  max %.0f\n", mean(effects), percentile(effects, 1.0));
    std::printf("  live objects: peak %zu\n", peakObjects);
    std::printf("  contact events per step: mean %.1f  p99 %.0f  max %.0f  (%zu steps)\n", mean(contacts),
                percentile(contacts, 0.99), percentile(contacts, 1.0), contacts.size());
    // The rate is per second of game time, not of wall time.
    std::printf("  paid hits %lld (%.1f per second), coins %lld\n", purse->hits, double(purse->hits) / gameSeconds,
                purse->coins);
    return 0;
}

void registerBenchWeaponsTypes(hr::TypeRegistry& r)
{
    // Nothing here calls coinAdd directly; this registers it as an operation of the type.
    hr::addType<BenchPurse>(r, "BenchPurse", [](auto& t) {
        HR_OP(t, coinAdd);
    });
}

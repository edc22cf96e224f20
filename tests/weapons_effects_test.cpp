/*
 * Runs small weapon-effect components in an engine and checks, over whole frames, what they do to
 * objects, particle systems and sound. A test builds its objects, advances them with step() or
 * with engine.frames() at a chosen frame length, and compares positions, counts or log lines with
 * values worked out from that length. Durations are differences from a game time read inside the
 * test. Objects expected to vanish are watched through a Handle, which tests false once its object
 * is gone.
 */
#include "tests/weapons_support.h"

#include <cmath>
#include <filesystem>

#include "platform/fx/particle_system.h"
#include "platform/sound/audio_source.h"
#include "platform/sound/sound_bridge.h"
#include "weapons/cameraJump.h"
#include "weapons/coinMove.h"
#include "weapons/destroyMe.h"
#include "weapons/existTime.h"
#include "weapons/instantiateEffectCaller.h"
#include "weapons/particleColorChanger.h"
#include "weapons/soundResources.h"

using namespace hr;
using namespace weapons_test;

namespace {

class WeaponsEffects : public WeaponsFixture {
protected:
    // Angle in degrees of the rotation from a to b.
    static float turn(const glm::quat& a, const glm::quat& b)
    {
        // The dot product of two unit quaternions is the cosine of half the angle between them,
        // hence the factor 2: a dot of 0.7071 gives 45 and so 90 degrees. abs is needed because q
        // and -q are the same rotation, and min keeps a dot rounded above 1 from making acos
        // return NaN.
        return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
    }
    static float angleBetween(glm::vec3 a, glm::vec3 b)
    {
        return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
    }
    TemplateRef coinPiece()
    {
        auto root = std::make_unique<GameObject>("coinPiece");
        root->layer = 5;
        auto* coin = new GameObject("coin");
        coin->setParent(root.get(), false);
        root->add<coinMove>();
        return store("test/coinPiece", std::move(root));
    }
};

// A sound system that knows a few clips and counts what it plays. Like a loader reading files
// under a folder, it resolves "a/../b" and a leading "/" to the clip they reach.
struct ListeningBridge : SoundBridge {
    std::vector<std::string> played;
    bool clipExists(const std::string& path) const override
    {
        // lexically_normal works on the text alone, so no such folder has to exist:
        // "sounds/../sounds/gunShot" becomes "sounds/gunShot". A leading ".." has nothing to
        // cancel and survives, which is why it is stripped below.
        std::string p = std::filesystem::path(path).lexically_normal().generic_string();
        while (!p.empty() && p.front() == '/')
            p.erase(0, 1);
        while (p.rfind("../", 0) == 0)
            p.erase(0, 3);
        return known.count(p) > 0;
    }
    int play(const std::string& path, float, bool, int channel) override
    {
        played.push_back(path);
        return channel >= 0 ? channel : 3;
    }
};

} // namespace

TEST_F(WeaponsEffects, CoinPiecesScatterThenCurveToTheMarkerAndGoAfterOneAndAHalfSeconds)
{
    GameObject* mark = object("coinPoint", {3, 4, 0});
    mark->tag = "coinPoint";
    TemplateRef t = coinPiece();
    std::vector<Handle<GameObject>> pieces;
    for (int i = 0; i < 3; ++i)
        pieces.emplace_back(instantiate(t, glm::vec3(0, 1, 2), glm::quat(1, 0, 0, 0)));
    step();
    const double start = Time::game(); // started in this step, then moved once
    EXPECT_FALSE(near(pieces[0]->forward(), pieces[1]->forward(), 1e-2f)) << "random directions";
    EXPECT_FALSE(near(pieces[1]->forward(), pieces[2]->forward(), 1e-2f));

    GameObject& p = *pieces[0];
    ASSERT_EQ(p.get<coinMove>()->coinObj.get(), p.child("coin").get());
    // Matches the length of one step, and the expected figures follow from it: 7h is 0.14, so 86
    // percent of the angle remains, the piece moves 0.1 units and the coin turns 30 degrees.
    const float h = 0.02f;
    for (int i = 0; i < 10; ++i) {
        const glm::vec3 before = p.position();
        // The target direction is taken from the place before the step, because the piece turns
        // before it moves.
        const glm::quat toward = lookRotation(mark->position() - before);
        const float remaining = turn(p.rotation(), toward);
        const glm::quat coinBefore = p.child("coin")->localRotation();
        step();
        // turned first, by the fraction 7h of what remained, then moved 5 units a second
        EXPECT_NEAR(turn(p.rotation(), toward), remaining * (1 - 7 * h), 0.01f);
        EXPECT_TRUE(near(p.position() - before, p.forward() * (5 * h), 1e-5f));
        // localRotation leaves out the turning of the piece, and the inverse on the left expresses
        // the change in the coin's own axes.
        const glm::quat spin = glm::inverse(coinBefore) * p.child("coin")->localRotation();
        EXPECT_NEAR(turn(spin, glm::angleAxis(glm::radians(1500 * h), glm::vec3(0, 1, 0))), 0, 0.1f) // acos near 1 is coarse in float
            << "the coin spins about its own up axis";
    }
    mark->setPosition({-3, 4, 0}); // follows a moving marker
    const float off = angleBetween(p.forward(), mark->position() - p.position());
    step(5);
    EXPECT_LT(angleBetween(p.forward(), mark->position() - p.position()), off);

    // The limit of 3 seconds ends the loop if the piece never goes, so the check below fails
    // instead of the test hanging.
    while (pieces[0] && Time::game() < start + 3)
        step();
    EXPECT_NEAR(Time::game() - start, 1.5, 0.02 + 1e-6);
    EXPECT_FALSE(pieces[1]);
    EXPECT_FALSE(pieces[2]);
}

TEST_F(WeaponsEffects, TimedRemovalCountsFromStart)
{
    struct Case {
        float eTime;
        double gone; // seconds after start
    };
    for (const Case& c : std::vector<Case>{{2.0f, 2.0}, {0.3f, 0.3}, {0.0f, 0.0}, {-1.0f, 0.0}}) {
        GameObject* o = object("fx");
        o->add<existTime>().eTime = c.eTime;
        Handle<GameObject> h(o);
        step();
        // Read after the first step, in which the component starts; the tolerance of one 0.02 step
        // covers a removal that falls between steps.
        const double start = Time::game();
        while (h && Time::game() < start + 5)
            step();
        EXPECT_FALSE(h);
        EXPECT_NEAR(Time::game() - start, c.gone, 0.02 + 1e-6) << "eTime " << c.eTime;
    }
}

TEST_F(WeaponsEffects, CameraShakeJumpsEverySecondFrameAroundRestAndRestoresExactly)
{
    GameObject* cam = object("Main Camera");
    // 2.1 and -7.3 have no exact float form, so undoing the shake by subtracting offsets could
    // leave a small error, which the exact comparisons with rest would catch.
    cam->setLocalPosition({0.25f, 2.1f, -7.3f});
    cameraJump& shake = cam->add<cameraJump>();
    const glm::vec3 rest = cam->localPosition();
    engine.frames(3, 1.0 / 60);
    EXPECT_EQ(cam->localPosition(), rest) << "idle until asked";

    shake.camera_jump();
    std::vector<glm::vec3> seen;
    const double requested = Time::game();
    while (shake.cameraJumpDO) {
        engine.frames(1, 1.0 / 60);
        seen.push_back(cam->localPosition());
    }
    EXPECT_NEAR(Time::game() - requested, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_EQ(cam->localPosition(), rest) << "put back exactly";
    // Half a second at 60 frames a second is 30 frames; one fewer is allowed for rounding of the
    // clock.
    ASSERT_GE(seen.size(), 29u);
    int changes = 0;
    // The last entry is left out because the shake has already put the camera back in that frame.
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
        EXPECT_LE(std::abs(seen[i].x - rest.x), 0.1f + 1e-6f);
        EXPECT_LE(std::abs(seen[i].y - rest.y), 0.1f + 1e-6f);
        EXPECT_EQ(seen[i].z, rest.z);
        if (i > 0 && seen[i] != seen[i - 1])
            ++changes;
    }
    // frames longer than jumpCD: a new offset every second frame, each held for two
    EXPECT_NEAR(changes, int(seen.size()) / 2, 2);
    // Compares frames 0 and 1, 2 and 3 and so on. With 30 frames the last pair is 26 and 27, since
    // frame 29 already shows the rest position.
    for (std::size_t i = 0; i + 2 < seen.size(); i += 2)
        EXPECT_EQ(seen[i], seen[i + 1]) << "frame " << i;

    shake.strength = 0;
    shake.camera_jump();
    while (shake.cameraJumpDO) {
        engine.frames(1, 1.0 / 60);
        EXPECT_EQ(cam->localPosition(), rest);
    }
}

TEST_F(WeaponsEffects, DestroyMeCountsEnabledGameTime)
{
    GameObject* now = object("now");
    now->add<destroyMe>().deathtimer = 0;
    GameObject* before = object("before");
    before->add<destroyMe>().deathtimer = -2;
    Handle<GameObject> a(now), b(before);
    engine.frames(1, 0.25);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);

    GameObject* o = object("ten");
    // deathtimer keeps its default here, which the checks below put at 10 seconds. Frames of 0.25
    // s add up exactly in binary: 20 give 5 s, the 40 disabled or stopped ones add nothing, 19
    // more give 9.75 and the last one 10.
    destroyMe& d = o->add<destroyMe>();
    Handle<GameObject> h(o);
    engine.frames(20, 0.25); // 5 s counted
    d.setEnabled(false);
    engine.frames(20, 0.25); // not counted
    // Stopped before the component is enabled, so these frames test the time scale alone. The
    // scale must return to 1, or the last 20 frames would add nothing.
    Time::setScale(0);
    d.setEnabled(true);
    engine.frames(20, 0.25); // time stands still
    Time::setScale(1);
    engine.frames(19, 0.25);
    EXPECT_TRUE(h) << "9.75 s counted";
    engine.frames(1, 0.25);
    EXPECT_FALSE(h) << "the frame in which the count reaches 10";
}

TEST_F(WeaponsEffects, EffectChainCycles)
{
    // Frames of 0.125 s, exact in binary: the chain's clock advances by exactly that each frame.
    struct Case {
        const char* name;
        float timeLimit;
        std::vector<float> entries;              // activateTimer of each entry
        std::vector<std::vector<int>> spawns;    // per frame, how many copies each entry made so far
    };
    // The counts are running totals. In the first case the clock never passes 0.125, so the entry
    // at 0.2 never spawns. In the second it reaches 0.375 in frame 3, where the second entry
    // spawns and the cycle ends; frame 4 is at 0.125 of a new cycle and spawns the first entry
    // again.
    const std::vector<Case> cases = {
        {"timeLimit 0: every frame ends a cycle", 0.0f, {0.0f, 0.125f, 0.2f},
         {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}}},
        {"entry at timeLimit spawns in the ending frame", 0.375f, {0.0f, 0.375f},
         {{1, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 1}, {2, 2}}},
        // the cycle ends at 0.375 (timeLimit plus the overshoot): 0.35 is reached, 0.5 never
        {"entry beyond timeLimit needs the ending frame to reach it", 0.3f, {0.35f, 0.5f},
         {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* locator = object("locator", {1, 2, 3});
        GameObject* o = object("chain");
        auto& chain = o->add<instantiateEffectCaller>();
        chain.timeLimit = c.timeLimit;
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            chainEffect e;
            e.activateTimer = c.entries[i];
            e.Effect = marker("spark" + std::to_string(i));
            e.effectLocator = Handle<GameObject>(locator);
            chain.chainEffectList.push_back(e);
        }
        for (std::size_t f = 0; f < c.spawns.size(); ++f) {
            engine.frames(1, 0.125);
            for (std::size_t i = 0; i < c.entries.size(); ++i)
                EXPECT_EQ(count("spark" + std::to_string(i)), c.spawns[f][i]) << "frame " << f + 1 << " entry " << i;
        }
        // The marker names repeat from case to case, so copies left in the world would be added to
        // the next case's counts.
        for (GameObject* g : world().objects())
            destroy(g);
        engine.frames(1, 0.1);
    }
}

TEST_F(WeaponsEffects, EffectChainSpawnsWhereTheLocatorIsAndRestartsOnRequest)
{
    GameObject* locator = object("locator", {1, 2, 3});
    GameObject* o = object("chain");
    auto& chain = o->add<instantiateEffectCaller>();
    // Far beyond the 0.6 s this test runs, so no cycle ends by itself and a second round can only
    // come from the request.
    chain.timeLimit = 100;
    chain.fired = true;
    chainEffect first, second;
    first.activateTimer = 0;
    first.Effect = marker("flash");
    first.effectLocator = Handle<GameObject>(locator);
    second = first;
    second.activateTimer = 0.25f;
    second.Effect = marker("smoke");
    chain.chainEffectList = {first, second};
    engine.frames(1, 0.1);
    // Moved between the two spawns: the flash came in the first frame, while the smoke waits for
    // 0.25 and comes in the third, at 0.3. Each copy shows where the locator stood at its own
    // moment.
    locator->setPosition({-1, 0, 0});
    locator->setEulerAngles({0, 90, 0});
    engine.frames(2, 0.1);
    ASSERT_EQ(count("flash"), 1);
    ASSERT_EQ(count("smoke"), 1);
    EXPECT_TRUE(near(all("flash")[0]->position(), {1, 2, 3}));
    EXPECT_TRUE(near(all("smoke")[0]->position(), {-1, 0, 0}));
    EXPECT_TRUE(near(all("smoke")[0]->forward(), {1, 0, 0}));
    EXPECT_EQ(all("smoke")[0]->parentPtr(), nullptr) << "copies do not follow the locator";

    sendMessage(*o, "ResetTimers");
    EXPECT_EQ(chain.timer, 0);
    EXPECT_TRUE(chain.fired) << "a restart on request keeps fired";
    engine.frames(3, 0.1);
    EXPECT_EQ(count("flash"), 2);
    EXPECT_EQ(count("smoke"), 2);
}

TEST_F(WeaponsEffects, EffectChainStopsAtAnIncompleteEntryEveryFrame)
{
    log::Capture cap;
    cap.mute();
    GameObject* locator = object("locator");
    GameObject* o = object("chain");
    auto& chain = o->add<instantiateEffectCaller>();
    // A working chain would end its cycle in the second frame, at 0.2, and flash again in the
    // next. A count of 1 after four frames shows that the broken entry stops each frame before
    // that point.
    chain.timeLimit = 0.15f;
    chainEffect good, broken, after;
    good.Effect = marker("flash");
    good.effectLocator = Handle<GameObject>(locator);
    broken.Effect = marker("smoke"); // no locator
    after = good;
    after.Effect = marker("debris");
    chain.chainEffectList = {good, broken, after};
    engine.frames(4, 0.1);
    EXPECT_EQ(count("flash"), 1) << "the cycle never ends";
    EXPECT_EQ(count("debris"), 0) << "entries after the broken one are not examined";
    EXPECT_EQ(cap.count(log::Level::error), 4) << "one reported fault per frame";
}

TEST_F(WeaponsEffects, ColorChangerWritesOnceOrAlways)
{
    GameObject* fx = object("fx");
    auto& flames = fx->add<ParticleSystem>();
    GameObject* fx2 = object("fx2");
    auto& smoke = fx2->add<ParticleSystem>();
    Gradient red, blue;
    red.colorKeys = {{{1, 0, 0}, 0}, {{1, 0.5f, 0}, 1}};
    blue.colorKeys = {{{0, 0, 1}, 0}, {{0, 1, 1}, 1}};
    const Gradient original = flames.colorOverLifetime;
    const bool enabledBefore = flames.colorOverLifetimeEnabled;

    GameObject* o = object("changer");
    auto& ch = o->add<particleColorChanger>();
    colorChange a{"warm", {Handle<ParticleSystem>(&flames), Handle<ParticleSystem>(&smoke)}, red};
    colorChange b{"cold", {Handle<ParticleSystem>(&smoke)}, blue};
    ch.colorChangeList = {a, b};
    step();
    EXPECT_EQ(flames.colorOverLifetime, original) << "nothing without a request";

    ch.applyChanges = true;
    step();
    EXPECT_FALSE(ch.applyChanges);
    EXPECT_EQ(flames.colorOverLifetime, red);
    EXPECT_EQ(smoke.colorOverLifetime, blue) << "the last entry listing a system wins";
    EXPECT_EQ(flames.colorOverLifetimeEnabled, enabledBefore);
    // Putting the old gradient back by hand makes a second write visible.
    flames.colorOverLifetime = original;
    step();
    EXPECT_EQ(flames.colorOverLifetime, original) << "written in exactly one frame";

    ch.Keep_applyChanges = true;
    for (int i = 0; i < 3; ++i) {
        flames.colorOverLifetime = original;
        step();
        EXPECT_EQ(flames.colorOverLifetime, red);
    }
    EXPECT_TRUE(ch.Keep_applyChanges);

    log::Capture cap;
    cap.mute();
    ch.Keep_applyChanges = false;
    ch.colorChangeList[1].colored_ParticleSystem.push_back({}); // an empty slot
    ch.applyChanges = true;
    step(2);
    EXPECT_TRUE(ch.applyChanges) << "an empty slot keeps the request for the next frame";
    EXPECT_EQ(cap.count(log::Level::error), 2);

    ch.colorChangeList.clear();
    step();
    EXPECT_FALSE(ch.applyChanges) << "an empty list clears the request";
}

TEST_F(WeaponsEffects, SoundLoadsOnlyTheGamesOwnClips)
{
    ListeningBridge sound;
    // Puts the previous bridge back when the test ends, also when an ASSERT returns early.
    // previous is read before the new bridge is set, and restore is declared after sound, so it is
    // destroyed first and the engine is not left with a dead bridge.
    struct Restore {
        SoundBridge* previous = &soundBridge();
        ~Restore() { setSoundBridge(previous); }
    } restore;
    setSoundBridge(&sound);
    sound.known = {"sounds/gunShot", "sounds/coinDing"};
    log::Capture cap;
    cap.mute();

    GameObject* o = object("speaker");
    auto& s = o->add<soundResources>();
    s.PlayAudioClip();
    EXPECT_TRUE(cap.contains(log::Level::error, "1")) << "nothing loaded yet";
    EXPECT_FALSE(o->get<AudioSource>());

    sendMessage(*o, "play", Arg::ofString("sounds/gunShot"));
    sendMessage(*o, "play", Arg::ofString("sounds/coinDing"));
    EXPECT_EQ(o->getAll<AudioSource>().size(), 1u) << "one audio source, added once";
    EXPECT_EQ(o->get<AudioSource>()->clip.path, "sounds/coinDing");
    EXPECT_EQ(sound.played, (std::vector<std::string>{"sounds/gunShot", "sounds/coinDing"}));
    EXPECT_EQ(cap.count(log::Level::error), 1);

    // The loader accepts this spelling, so a refusal in the loop has to come from the component.
    ASSERT_TRUE(sound.clipExists("sounds/../sounds/gunShot")) << "the fixture's loader would reach it";
    for (const char* path : {"sounds/nothing", "sounds/../sounds/gunShot", "../sounds/gunShot", "/sounds/gunShot", ""}) {
        SCOPED_TRACE(path);
        // Both records are emptied for each path, so the error count reads 1 after the failed load
        // and 2 after the replay.
        cap.clear();
        sound.played.clear();
        s.play(path);
        EXPECT_FALSE(s.clip) << "the clip loaded before is forgotten";
        EXPECT_TRUE(sound.played.empty());
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_EQ(cap.lines()[0].level, log::Level::error);
        EXPECT_EQ(cap.lines()[0].text, "1");
        s.PlayAudioClip();
        EXPECT_EQ(cap.count(log::Level::error), 2) << "and a replay fails the same way";
        s.play("sounds/gunShot"); // back to a good clip between cases
    }
}

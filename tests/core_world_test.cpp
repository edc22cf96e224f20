/*
 * Runs a world frame by frame with chosen frame lengths and checks hook order, waits, faults,
 * removal, copying, messages and scene loading. Small behaviours leave traces, either lines in one
 * shared journal or their own counters and times, and the tests compare these with expected lists
 * and numbers. The fixture empties the journal and resets the engine clock before each test. The
 * function at the end registers the behaviours with the fields and operations that the loading and
 * message tests rely on.
 */
#include <gtest/gtest.h>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/core/json_codecs.h"
#include "tests/test_types.h"

using namespace hr;

namespace {

// One list for the whole process, built on first use, so entries outlive a test and have to be
// cleared before the next.
std::vector<std::string>& journal()
{
    static std::vector<std::string> j;
    return j;
}

// Records every hook it hears, so tests can check the engine's order.
struct Recorder : Behaviour {
    // Read at each call, not fixed at creation: a label changed between two hooks shows in the
    // later entry, which the copy test uses.
    std::string label = "r";
    Handle<GameObject> target;
    List<int> numbers;
    int hits = 0;
    void onCreated() override { journal().push_back(label + ":created"); }
    void onEnabled() override { journal().push_back(label + ":enabled"); }
    void onDisabled() override { journal().push_back(label + ":disabled"); }
    void onStart() override { journal().push_back(label + ":start"); }
    void onFrame() override { journal().push_back(label + ":frame"); }
    void onLateFrame() override { journal().push_back(label + ":late"); }
    void onFixedStep() override { journal().push_back(label + ":fixed"); }
    void onRemoved() override { journal().push_back(label + ":removed"); }
    void poke() { ++hits; }
    void pokeWith(int n) { hits += n; }
};

// Fails in both hooks on every call: the list is empty and the handle is never set.
struct Faulty : Behaviour {
    List<int> values;
    Handle<GameObject> missing;
    int framesRun = 0;
    void onFrame() override
    {
        // Counted before the failing read, so it shows that the hook was called again after an
        // earlier fault.
        ++framesRun;
        (void)values[3]; // out of range
    }
    void onFixedStep() override { missing->setActive(false); }
};

struct Waiter : Behaviour {
    std::vector<double> resumedAt;
    double waitFor = 1.0;
    bool real = false;
    Routine run()
    {
        resumedAt.push_back(Time::game());
        // Only the first wait can be in real time; the second is in game time whatever `real`
        // says.
        co_await (real ? realSeconds(waitFor) : seconds(waitFor));
        resumedAt.push_back(Time::game());
        co_await seconds(waitFor);
        resumedAt.push_back(Time::game());
    }
    void onStart() override { startRoutine(run()); }
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        journal().clear();
        engineClock() = Clock{};
    }
    World world;
};

} // namespace

TEST_F(WorldTest, HooksRunInFrameOrderAndStartOnce)
{
    // Built and labelled outside the world: the created and enabled hooks come with spawn, and so
    // already carry the label.
    auto built = std::make_unique<GameObject>("a");
    built->add<Recorder>().label = "a";
    world.spawn(std::move(built));
    world.frame(0.02);
    // Half a 0.02 s step, too short for a fixed step, hence no second a:fixed in the list.
    world.frame(0.01);
    const std::vector<std::string> expected = {"a:created", "a:enabled", "a:start", "a:fixed", "a:frame",
                                               "a:late",    "a:frame",   "a:late"};
    EXPECT_EQ(journal(), expected);
}

TEST_F(WorldTest, FixedStepsFollowGameTimeAndReadTheFixedClock)
{
    GameObject* o = world.createObject("a");
    struct Probe : Behaviour {
        std::vector<double> times;
        void onFixedStep() override { times.push_back(Time::game()); }
    };
    auto& p = o->add<Probe>();
    // The first frame's 0.0167 s is short of a step; each of the next five completes one: 0.033
    // passes 0.02, 0.05 passes 0.04, and so on up to 0.1.
    for (int i = 0; i < 6; ++i)
        world.frame(1.0 / 60);
    // 0.1 s of game time holds five 0.02 s steps, each reading k * h.
    ASSERT_EQ(p.times.size(), 5u);
    for (std::size_t k = 0; k < p.times.size(); ++k)
        EXPECT_NEAR(p.times[k], 0.02 * double(k + 1), 1e-12);
}

TEST_F(WorldTest, DeactivationEndsRoutinesAndReactivationDoesNotRestart)
{
    auto built = std::make_unique<GameObject>("a");
    built->add<Recorder>().label = "a";
    auto& w = built->add<Waiter>();
    GameObject* o = world.spawn(std::move(built));
    world.frame(0.1);
    EXPECT_EQ(w.resumedAt.size(), 1u);
    o->setActive(false);
    EXPECT_EQ(world.routineCount(), 0u);
    o->setActive(true);
    // Three seconds, enough for both one-second waits had the routine survived.
    for (int i = 0; i < 30; ++i)
        world.frame(0.1);
    EXPECT_EQ(w.resumedAt.size(), 1u); // start is never called twice, the routine is gone
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "a:start"), 1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "a:enabled"), 2);
}

TEST_F(WorldTest, RoutineWaitsResumeAfterFrameHooksInTheFirstFrameElapsed)
{
    GameObject* o = world.createObject("a");
    auto& w = o->add<Waiter>();
    w.waitFor = 0.05;
    for (int i = 0; i < 10; ++i)
        world.frame(0.02);
    ASSERT_EQ(w.resumedAt.size(), 3u);
    EXPECT_NEAR(w.resumedAt[0], 0.02, 1e-9);
    EXPECT_NEAR(w.resumedAt[1], 0.08, 1e-9); // first frame at or past 0.02 + 0.05
    // The second wait counts from the frame that resumed the routine, not from the moment it was
    // due: 0.08 + 0.05 = 0.13, so 0.14. Counted from 0.07 it would have ended at 0.12.
    EXPECT_NEAR(w.resumedAt[2], 0.14, 1e-9);
}

TEST_F(WorldTest, RealTimeWaitsIgnoreTimeScale)
{
    GameObject* o = world.createObject("a");
    auto& w = o->add<Waiter>();
    w.real = true;
    Time::setScale(0);
    // 70 / 60 = 1.17 s of real time, past the one-second wait, while game time stays at 0.
    for (int i = 0; i < 70; ++i)
        world.frame(1.0 / 60);
    EXPECT_EQ(w.resumedAt.size(), 2u); // the real-time wait passed; the game-time one stands still
}

TEST_F(WorldTest, FaultsAreContainedAndNamed)
{
    log::Capture cap;
    cap.mute();
    GameObject* o = world.createObject("broken");
    auto& f = o->add<Faulty>();
    // Created after the broken object, so its hooks come later in the same frame: a fault must not
    // end the walk over the objects.
    GameObject* other = world.createObject("fine");
    auto& r = other->add<Recorder>();
    r.label = "fine";
    for (int i = 0; i < 3; ++i)
        world.frame(0.02);
    EXPECT_EQ(f.framesRun, 3);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "fine:frame"), 3);
    // Each 0.02 s frame brings one fixed step and one frame hook, so two faults: 3 x 2 = 6 errors
    // at least.
    ASSERT_GE(cap.count(log::Level::error), 6);
    // The fixed step comes before the frame hook, so the missing reference is the first error
    // logged.
    EXPECT_NE(cap.lines()[0].text.find("broken Faulty.onFixedStep: missing reference"), std::string::npos)
        << cap.lines()[0].text;
    bool sawIndex = false;
    for (const auto& l : cap.lines())
        sawIndex |= l.text.find("broken Faulty.onFrame: index 3 out of range") != std::string::npos;
    EXPECT_TRUE(sawIndex);
}

TEST_F(WorldTest, RemovalFailsExistenceAtOnceAndFreesAtFrameEnd)
{
    GameObject* o = world.createObject("a");
    GameObject* child = world.createObject("c", o);
    auto& r = child->add<Recorder>();
    r.label = "c";
    world.frame(0.02);
    // The two ways to ask differ after destroy: a handle tests false as soon as its object is
    // marked for removal, while get() gives the pointer until the object is freed.
    Handle<GameObject> h(o), hc(child);
    destroy(o);
    EXPECT_FALSE(h);
    EXPECT_FALSE(hc);
    EXPECT_NE(h.get(), nullptr); // still in memory until the frame ends
    EXPECT_FALSE(findPathIn(world.roots(), "a"));
    world.frame(0.02);
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_EQ(journal().back(), "c:removed");
}

TEST_F(WorldTest, DelayedRemovalEarliestRequestWins)
{
    GameObject* o = world.createObject("a");
    Handle<GameObject> h(o);
    // A shorter delay after a longer one brings the removal forward; a longer one after that must
    // not push it back.
    destroy(o, 1.0);
    destroy(o, 0.5);
    destroy(o, 2.0);
    double gone = -1;
    for (int i = 0; i < 200 && gone < 0; ++i) {
        world.frame(0.01);
        if (!h.get())
            gone = Time::game();
    }
    // Removal is seen only between frames, so it may be one 0.01 s frame off; the extra 0.001 is
    // for rounding.
    EXPECT_NEAR(gone, 0.5, 0.011);
}

TEST_F(WorldTest, CopiesRemapInternalReferencesAndStartAfterFieldsAreWritten)
{
    auto proto = std::make_unique<GameObject>("gun");
    auto* muzzle = new GameObject("muzzle");
    muzzle->setParent(proto.get(), false);
    auto& r = proto->add<Recorder>();
    r.target = Handle<GameObject>(muzzle);
    r.label = "proto";
    // The original is never spawned, so every journal entry below comes from the copy, under the
    // label it was copied with.
    GameObject* copy = instantiate(*proto, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
    auto rc = copy->get<Recorder>();
    ASSERT_TRUE(rc);
    // A handle to an object inside the copied tree points at the copy's counterpart, not at the
    // original's muzzle.
    EXPECT_EQ(rc->target.get(), copy->child("muzzle").get());
    EXPECT_EQ(copy->name, "gun");
    EXPECT_EQ(copy->position(), glm::vec3(1, 2, 3));
    // created and enabled ran inside instantiate; start waits for the next start point
    EXPECT_EQ(journal(), (std::vector<std::string>{"proto:created", "proto:enabled"}));
    rc->label = "written";
    world.frame(0.02);
    EXPECT_EQ(journal()[2], "written:start");
}

TEST_F(WorldTest, SendMessageCallsEveryBehaviourWithTheOperation)
{
    GameObject* o = world.createObject("a");
    auto& r1 = o->add<Recorder>();
    auto& r2 = o->add<Recorder>();
    o->add<Waiter>(); // has no such operation: not an error
    sendMessage(*o, "poke");
    sendMessage(*o, "pokeWith", Arg::ofInt(4));
    EXPECT_EQ(r1.hits, 5);
    EXPECT_EQ(r2.hits, 5);
}

TEST_F(WorldTest, TagSearchSkipsInactiveAndRemovedInCreationOrder)
{
    GameObject* a = world.createObject("a");
    GameObject* b = world.createObject("b");
    GameObject* c = world.createObject("c");
    a->tag = b->tag = c->tag = "playerPoint";
    a->setActive(false);
    EXPECT_EQ(findWithTag("playerPoint").get(), b);
    destroy(b);
    // No frame has run since destroy: a removed object drops out of the search at once.
    EXPECT_EQ(findWithTag("playerPoint").get(), c);
    EXPECT_EQ(findAllWithTag("playerPoint").size(), 1u);
}

TEST_F(WorldTest, EulerAnglesRoundTripInTheGameConvention)
{
    // x stays within 90 degrees and y and z within 180, so each angle read back can be compared
    // with the one set. 89 comes close to straight down, where turns about y and z are hard to
    // tell apart.
    const std::vector<glm::vec3> cases = {{0, 0, 0}, {30, 45, 60}, {-80, 170, -10}, {10, -120, 179}, {89, 0, 0}};
    for (const auto& e : cases) {
        GameObject* o = world.createObject("o");
        o->setEulerAngles(e);
        const glm::vec3 back = o->eulerAngles();
        EXPECT_NEAR(back.x, e.x, 1e-3) << e.x << " " << e.y << " " << e.z;
        EXPECT_NEAR(back.y, e.y, 1e-3);
        EXPECT_NEAR(back.z, e.z, 1e-3);
    }
    GameObject* o = world.createObject("o");
    o->setEulerAngles({0, 90, 0});
    EXPECT_NEAR(o->forward().x, 1, 1e-6); // +90 about y turns forward to +x
    o->lookAt(o->position() + glm::vec3(0, 0, -5));
    EXPECT_NEAR(o->forward().z, -1, 1e-6);
}

TEST_F(WorldTest, RandomRangesKeepTheirBounds)
{
    Random r(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        // Whole-number ranges leave out the upper bound, giving 0, 1 or 2 here; the float range
        // below is allowed to reach its own.
        const int v = r.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        const float f = r.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        sawLow |= v == 0;
        sawHigh |= v == 2;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(r.range(5, 5), 5);
}

TEST_F(WorldTest, SceneTextBuildsObjectsAndResolvesReferences)
{
    // The target names an object further down the text, under an inactive parent, so references
    // have to be resolved once the objects exist.
    const char* text = R"({"objects": [
        {"name": "gm", "tag": "gameManage", "components": [
            {"type": "Recorder", "label": "gm", "target": "panel/inner", "numbers": [1, 2, 3]}]},
        {"name": "panel", "active": false, "children": [{"name": "inner", "position": [1, 0, 0]}]}
    ]})";
    content::buildSceneFromText(world, text, "scenes/test.json");
    auto gm = world.findPath("gm");
    ASSERT_TRUE(gm);
    auto r = gm->get<Recorder>();
    EXPECT_EQ(r->target.get(), world.findPath("panel/inner").get());
    EXPECT_EQ(r->numbers.count(), 3);
    EXPECT_FALSE(world.findPath("panel/inner")->activeInHierarchy());
    PrintContext pc{[this](const GameObject* o) { return world.pathOf(o); }};
    EXPECT_EQ(r->type()->field("target")->print(*r, pc), "panel/inner");
    EXPECT_EQ(r->type()->field("numbers")->print(*r, pc), "[1, 2, 3]");
}

TEST_F(WorldTest, MalformedContentGivesOneClearError)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"{\"objects\": [", "scenes/bad.json: syntax error"},
        {R"({"objects": [{"components": [{"type": "Nope"}]}]})", "scenes/bad.json: /objects/0/components/0: unknown component type \"Nope\""},
        {R"({"objects": [{"components": [{"type": "Recorder", "label": 3}]}]})", "scenes/bad.json: /objects/0/components/0/label: expected a string"},
        {R"({"objects": [{"components": [{"type": "Recorder", "target": "nowhere"}]}]})", "scenes/bad.json: /objects/0/components/0/target: no object at path \"nowhere\""},
        {R"({"objects": [{"components": [{"type": "Recorder", "bogus": 1}]}]})", "unknown field \"bogus\" of Recorder"},
        {R"({"objects": [{"name": "a", "position": [1, 2]}]})", "/objects/0/position: expected an array of 3 numbers"},
        {R"([1, 2])", "expected {\"objects\": [...]}"},
        {R"({"objects": [{"layer": 88888e8888888888}]})", "scenes/bad.json: syntax error"},
    };
    for (const auto& c : cases) {
        try {
            content::buildSceneFromText(world, c.text, "scenes/bad.json");
            // Reached only if loading did not throw; an exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(world.roots().empty()); // nothing half-built
}

// Bytes the content fuzzer once found: a number too large for a double, then junk. Either
// loader must turn them into one syntax error and build nothing.
TEST_F(WorldTest, AnOverflowingNumberIsASyntaxErrorForScenesAndTemplates)
{
    const std::string text = "88888e8888888888c8cts\":@]}";
    try {
        content::buildSceneFromText(world, text, "scenes/fuzz.json");
        ADD_FAILURE() << "scene accepted";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("scenes/fuzz.json: syntax error"), std::string::npos) << e.what();
    }
    try {
        auto t = content::buildTemplateFromText(world, text, "templates/fuzz.json");
        ADD_FAILURE() << "template accepted: " << (t ? "an object" : "nothing");
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("templates/fuzz.json: syntax error"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(world.roots().empty());
}

// Scene text, printing and messages find a behaviour's parts by what is listed here: a new field
// needs its HR_FIELD line before content can set it, and a method its HR_OP line before
// sendMessage can reach it.
void registerCoreWorldTestTypes(hr::TypeRegistry& r)
{
    hr::addType<Recorder>(r, "Recorder", [](auto& t) {
        HR_FIELD(t, label);
        HR_FIELD(t, target);
        HR_FIELD(t, numbers);
        HR_OP(t, poke);
        HR_OP(t, pokeWith);
    });
    hr::addType<Faulty>(r, "Faulty", [](auto& t) {
        HR_FIELD(t, values);
    });
    hr::addType<Waiter>(r, "Waiter");
}

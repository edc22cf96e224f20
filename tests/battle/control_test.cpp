// The placement control: presses on the floor drop the selected weapon, holds drag it, releases
// over the floor let it go; one ray a frame at most.
#include "platform/core/time.h"
#include "platform/physics/raycast.h"
#include "tests/battle/battle_support.h"

using namespace battle_test;
using hr::input::RawEvent;

namespace {

// Each test sets what the next ray will hit, queues raw input, runs a frame, then reads the held
// weapon and the log of weapon events. The ray's answer is set by hand, so pointer coordinates do
// not decide what is hit.
class PlacementControl : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        room = buildBattle();
        frames(1); // everything has started
        // Cleared after the first frame, so that index 0 is the first event a test causes.
        weaponEvents().clear();
    }

    // One frame with the given input events queued for its input phase.
    void frameWith(std::initializer_list<RawEvent> events)
    {
        // Events passed together are handled in the same frame; a press and a release that need
        // separate frames take two calls.
        for (const RawEvent& e : events)
            hr::input::queue(e);
        frames(1);
    }
    static RawEvent pointer(RawEvent::Kind k, glm::vec2 at = {400, 300}) { return RawEvent{k, at, {}, 0}; }
    static RawEvent key(RawEvent::Kind k) { return RawEvent{k, {}, "space", 0}; }
    static RawEvent pad(RawEvent::Kind k) { return RawEvent{k, {}, {}, 0}; }

    // The answer stays until it is replaced, so later frames keep hitting the same point.
    void overFloor(glm::vec3 at) { rays.hitObject(room.floor, at); }
    void overBody() { rays.hitObject(room.bodyPart, {0, 1, 0}); }
    void overNothing() { rays.answer.reset(); }

    // Null when nothing is held. The control keeps a handle, which turns empty once its object is
    // gone, so a raw pointer taken here must not outlive the weapon.
    hr::GameObject* held() const { return room.placement->atkObjTemp.get(); }
    std::vector<std::string> heard() const
    {
        // One "what name" string per event, oldest first, so a comparison checks the order as well
        // as the content.
        std::vector<std::string> out;
        for (const WeaponEvent& e : weaponEvents())
            out.push_back(e.what + " " + e.name);
        return out;
    }

    BattleRoom room;
};

// An absolute tolerance of 0.0001 units on the distance, enough for float rounding.
bool near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-4f; }

} // namespace

TEST_F(PlacementControl, PressDropsHoldDragsReleaseLetsGo)
{
    overFloor({1, 0, 2});
    frameWith({pointer(RawEvent::pointerDown)});
    ASSERT_NE(held(), nullptr);
    EXPECT_EQ(held()->name, "weapon0");
    EXPECT_TRUE(near(held()->position(), {1, 0, 2}));
    // For a unit quaternion w = 1 means no rotation: the weapon is dropped upright.
    EXPECT_FLOAT_EQ(held()->rotation().w, 1.0f);

    overFloor({-1, 0, 3});
    frameWith({pointer(RawEvent::pointerMove, {380, 280})});
    EXPECT_TRUE(near(held()->position(), {-1, 0, 3}));

    // Kept because held() is null after the release, while the weapon itself stays in the world
    // where it was let go.
    hr::GameObject* weapon = held();
    frameWith({pointer(RawEvent::pointerUp)});
    EXPECT_EQ(held(), nullptr);
    ASSERT_EQ(heard(), (std::vector<std::string>{"created weapon0", "mouseUp weapon0"}));
    EXPECT_TRUE(weaponEvents()[1].from == room.manager); // the control's object is the argument
    EXPECT_TRUE(near(weapon->position(), {-1, 0, 3}));
}

TEST_F(PlacementControl, EverySourceOfPressesCounts)
{
    struct Source {
        const char* name;
        RawEvent down, up;
    };
    // Each source ends with nothing held, so one room serves all three in turn.
    const Source sources[] = {
        {"pointer", pointer(RawEvent::pointerDown), pointer(RawEvent::pointerUp)},
        {"space", key(RawEvent::keyDown), key(RawEvent::keyUp)},
        {"gamepad A", pad(RawEvent::padDown), pad(RawEvent::padUp)},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        weaponEvents().clear();
        overFloor({0, 0, 1});
        frameWith({s.down});
        ASSERT_NE(held(), nullptr);
        frameWith({s.up});
        EXPECT_EQ(held(), nullptr);
        EXPECT_EQ(heard(), (std::vector<std::string>{"created weapon0", "mouseUp weapon0"}));
    }
}

TEST_F(PlacementControl, TheRayGoesThroughTheVirtualCursor)
{
    overFloor({0, 0, 1});
    // A key event carries no position, so only the cursor can supply the screen point for the ray.
    hr::VirtualCursor::current().setPosition({200, 150});
    frameWith({key(RawEvent::keyDown)});
    // Fatal, since the next lines read the first ray.
    ASSERT_EQ(rays.rays.size(), 1u);
    const hr::Ray expected = room.camera->get<hr::Camera>()->screenPointToRay({200, 150});
    EXPECT_TRUE(near(rays.rays[0].origin, expected.origin));
    EXPECT_TRUE(near(rays.rays[0].direction, expected.direction));
}

TEST_F(PlacementControl, PressesOffTheFloorCreateNothing)
{
    // Two different misses: a hit on an object that is not the floor, and no hit at all.
    for (bool body : {true, false}) {
        SCOPED_TRACE(body ? "character" : "nothing");
        body ? overBody() : overNothing();
        frameWith({pointer(RawEvent::pointerDown)});
        frameWith({pointer(RawEvent::pointerUp)});
        EXPECT_EQ(held(), nullptr);
        EXPECT_TRUE(weaponEvents().empty());
    }
}

TEST_F(PlacementControl, ASecondPressReleasesTheFirstWeaponBeforeCreatingTheNext)
{
    overFloor({0, 0, 1});
    frameWith({pointer(RawEvent::pointerDown)});
    hr::GameObject* first = held();
    // The release lands on a wall: the first weapon stays held.
    overBody();
    frameWith({pointer(RawEvent::pointerUp)});
    EXPECT_EQ(held(), first);
    overFloor({2, 0, 1});
    frameWith({pointer(RawEvent::pointerDown)});
    // The log must read created, mouseUp, created: the old weapon gets its release before the new
    // one exists.
    ASSERT_EQ(weaponEvents().size(), 3u);
    EXPECT_EQ(weaponEvents()[1].what, "mouseUp");
    // Compared by object, because both weapons carry the same name.
    EXPECT_TRUE(weaponEvents()[1].weapon == first);
    EXPECT_EQ(weaponEvents()[2].what, "created");
    EXPECT_NE(held(), first);
}

TEST_F(PlacementControl, DraggedOffTheFloorTheWeaponWaitsAtTheLastFloorPoint)
{
    overFloor({1, 0, 1});
    frameWith({pointer(RawEvent::pointerDown)});
    hr::GameObject* weapon = held();
    overBody();
    frameWith({pointer(RawEvent::pointerMove)});
    frameWith({pointer(RawEvent::pointerUp)});
    EXPECT_EQ(held(), weapon);
    EXPECT_TRUE(near(weapon->position(), {1, 0, 1}));

    // A later hold over the floor moves it again; a release over the floor lets it go.
    overFloor({3, 0, 2});
    frameWith({pointer(RawEvent::pointerDown)}); // this press creates a second weapon
    // The press above also released the first weapon; dropping that entry leaves only the second
    // weapon's release to be counted.
    weaponEvents().clear();
    hr::GameObject* second = held();
    frameWith({pointer(RawEvent::pointerMove)});
    EXPECT_TRUE(near(second->position(), {3, 0, 2}));
    frameWith({pointer(RawEvent::pointerUp)});
    EXPECT_EQ(held(), nullptr);
    EXPECT_EQ(heard(), (std::vector<std::string>{"mouseUp weapon0"}));
}

TEST_F(PlacementControl, ChoosingAnotherWeaponLeavesTheHeldOneAlone)
{
    overFloor({0, 0, 1});
    frameWith({pointer(RawEvent::pointerDown)});
    hr::GameObject* weapon = held();
    // The choice is read at the next press, so the weapon already in hand keeps its identity until
    // it is released.
    room.gm->btnAtkObj(3);
    EXPECT_EQ(room.placement->objNum, 3);
    frameWith({pointer(RawEvent::pointerMove)});
    EXPECT_EQ(held(), weapon);
    frameWith({pointer(RawEvent::pointerUp)});
    frameWith({pointer(RawEvent::pointerDown)});
    EXPECT_EQ(held()->name, "weapon3");
}

TEST_F(PlacementControl, AHeldWeaponThatRemovedItselfIsForgotten)
{
    overFloor({0, 0, 1});
    frameWith({pointer(RawEvent::pointerDown)});
    // The weapon goes away while the button is still down, so the move and release that follow
    // find an empty handle.
    hr::destroy(held());
    frameWith({pointer(RawEvent::pointerMove)});
    frameWith({pointer(RawEvent::pointerUp)});
    EXPECT_EQ(heard(), (std::vector<std::string>{"created weapon0"})); // no message to the gone
    frameWith({pointer(RawEvent::pointerDown)});
    ASSERT_NE(held(), nullptr);
    EXPECT_TRUE(room.placement->atkObjTemp);
}

TEST_F(PlacementControl, TheGamepadDragsOnlyAfterALongPress)
{
    overFloor({0, 0, 1});
    frameWith({pad(RawEvent::padDown)});
    hr::GameObject* weapon = held();
    ASSERT_NE(weapon, nullptr);
    overFloor({2, 0, 2});
    // At 60 frames a second 10 frames are 0.17 s, and the 12 that follow bring the hold to about
    // 0.37 s.
    frames(10); // about 0.17 s of holding: not a long press yet
    EXPECT_TRUE(near(weapon->position(), {0, 0, 1}));
    frames(12); // past 0.3 s
    EXPECT_TRUE(near(weapon->position(), {2, 0, 2}));
}

TEST_F(PlacementControl, CastsOneRayInFramesWithInputAndNoneOtherwise)
{
    struct Step {
        const char* name;
        std::vector<RawEvent> events;
        long long casts;
    };
    // The floor is under the ray throughout, so only the input can change the number of casts.
    overFloor({0, 0, 1});
    // The steps run in order and depend on each other: a button stays down until its own release.
    // Two presses in one frame share a ray, and a release frame still casts, as letting go depends
    // on what lies below.
    const std::vector<Step> steps = {
        {"idle", {}, 0},
        {"press", {pointer(RawEvent::pointerDown), key(RawEvent::keyDown)}, 1},
        {"hold", {}, 1},
        {"release one, hold the other", {pointer(RawEvent::pointerUp)}, 1},
        {"release", {key(RawEvent::keyUp)}, 1},
        {"idle again", {}, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        for (const RawEvent& e : s.events)
            hr::input::queue(e);
        // The counter is a running total, so each step is measured by the difference across its
        // single frame.
        const long long before = hr::physics::raycastCount();
        frames(1);
        EXPECT_EQ(hr::physics::raycastCount() - before, s.casts);
    }
}

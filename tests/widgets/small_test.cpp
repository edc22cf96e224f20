/*
 * Exercises small scene behaviours one at a time: a test builds a few objects, sets fields or
 * calls an operation, steps the engine by hand and reads the objects back. The fixture gives each
 * test its own engine, world and muted log capture, and errors are judged by counting what a
 * capture holds. Sound tests put a recording bridge in place of the mixer. The bridge, the mute
 * flag, the time scale and the interface's selection are reached through free functions and not
 * through the engine, so tests that change them set them back or clear them first.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/sound_bridge.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/graphics/camera.h"
#include "platform/ui/pointer_trigger.h"
#include "tests/support/ui_fixture.h"
#include "widgets/BallMask.h"
#include "widgets/ChildGameObjects.h"
#include "widgets/FocusOnEnable.h"
#include "widgets/GUISoundManager.h"
#include "widgets/GUISpriteRotate.h"
#include "widgets/LookAtCamera.h"
#include "widgets/Validate.h"

using namespace hr;

namespace {

class Widgets : public ::testing::Test {
protected:
    Engine engine{uitest::logicOnly()};
    World& w = engine.world();
    log::Capture capture;
    // Muted lines are still counted, which the tests on errors rely on.
    void SetUp() override { capture.mute(); }
};

// A gauge: the fill image and the top surface's image, with the gauge behaviour.
struct Gauge {
    GameObject* fill;
    GameObject* top;
    BallMask* mask;
};
// Builds a fill 172 units high, so a full gauge puts the top at y = 172. Each flag set to false
// leaves one needed piece out: the mask's link to the fill image, or the image on the top object.
Gauge gauge(World& w, bool withMask = true, bool topImage = true)
{
    GameObject* root = uitest::canvas(w);
    GameObject* ball = uitest::element(w, root, "ball", {{0, 0}, {172, 172}});
    Gauge g;
    g.fill = uitest::panel(w, ball, "fill", {{0, 0}, {172, 172}});
    g.top = uitest::element(w, ball, "top", {{0, 0}, {200, 20}});
    if (topImage)
        g.top->add<Image>();
    // A position the behaviour does not produce, since its x runs from 0 to 99 and its y from 0 to
    // 172; a top still at -7 was not moved.
    g.top->setLocalPosition({-7, -7, 0});
    g.mask = &ball->add<BallMask>();
    if (withMask)
        g.mask->mask = g.fill->get<Image>();
    g.mask->fillEnding = g.top;
    return g;
}

} // namespace

TEST_F(Widgets, BallMaskTopFollowsTheLevelAndSlidesWithAPeriodOf100Frames)
{
    const Gauge g = gauge(w);
    struct Case {
        float fill;
        float height;
    };
    // The height is the fill times 172, for example 0.25 * 172 = 43. One frame runs per case, so
    // the four cases also move the sideways offset from 0 to 4.
    for (const Case& c : {Case{1, 172}, Case{0, 0}, Case{0.5f, 86}, Case{0.25f, 43}}) {
        g.fill->get<Image>()->fillAmount = c.fill;
        engine.frames(1);
        EXPECT_FLOAT_EQ(g.top->localPosition().y, c.height) << c.fill;
        EXPECT_FLOAT_EQ(g.mask->ballFill, c.fill);
    }
    // Four frames so far: the offset ran 1, 2, 3, 4.
    EXPECT_FLOAT_EQ(g.mask->ballFillX, 4);
    struct Step {
        int frames;
        float x;
    };
    // The counts carry on from 4: 95 frames give 99, one more would be 100 and wraps to 0, the
    // next gives 1, and 99 after that wrap to 0 again.
    for (const Step& s : {Step{95, 99}, Step{1, 0}, Step{1, 1}, Step{99, 0}}) {
        engine.frames(s.frames);
        EXPECT_FLOAT_EQ(g.top->localPosition().x, s.x);
        EXPECT_EQ(g.mask->ballFillTopPosition, g.top->localPosition());
    }
}

TEST(WidgetsSetUp, BallMaskWithoutItsPiecesReportsEveryFrameAndLeavesTheTop)
{
    struct Case {
        const char* name;
        bool withMask, topImage;
    };
    for (const Case& c : {Case{"no mask", false, true}, Case{"no image on the top", true, false}}) {
        // Each case gets its own engine and capture, or the gauge of the first case would go on
        // adding errors to the count of the second.
        Engine engine(uitest::logicOnly());
        log::Capture capture;
        capture.mute();
        const Gauge g = gauge(engine.world(), c.withMask, c.topImage);
        engine.frames(3);
        EXPECT_EQ(capture.count(log::Level::error), 4) << c.name; // at start, then every frame
        EXPECT_EQ(g.top->localPosition(), glm::vec3(-7, -7, 0)) << c.name;
    }
}

TEST_F(Widgets, CloseAllChildrenDeactivatesActiveDirectChildrenOnly)
{
    GameObject* page = w.createObject("page");
    auto& closer = page->add<ChildGameObjects>();

    // No children: nothing changes, the list included.
    GameObject* marker = w.createObject("marker");
    // The marker is no child of the page. With no children to visit the list is left as it was, so
    // the marker must still be in it after the call.
    closer.childrenGO.emplace_back(marker);
    closer.CloseAllChildren();
    ASSERT_EQ(closer.childrenGO.count(), 1);
    EXPECT_EQ(closer.childrenGO[0].get(), marker);

    GameObject* a = w.createObject("a", page);
    GameObject* b = w.createObject("b", page);
    GameObject* c = w.createObject("c", page);
    GameObject* grandchild = w.createObject("g", c);
    b->setActive(false);
    // b is already inactive and the grandchild hangs under c: only the page's direct children lose
    // their own flag, so the grandchild still reports itself active below an inactive parent.
    closer.CloseAllChildren();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(c->activeSelf());
    EXPECT_TRUE(grandchild->activeSelf());
    ASSERT_EQ(closer.childrenGO.count(), 1); // the last child visited
    EXPECT_EQ(closer.childrenGO[0].get(), c);

    // All inactive already: a second call changes no child.
    struct Watch : Behaviour {
        int disabled = 0;
        void onDisabled() override { ++disabled; }
    };
    a->setActive(true);
    // Added while a is active, so the deactivation on the next line is counted once. A further
    // disable during CloseAllChildren would take the count past 1.
    auto& watch = a->add<Watch>();
    a->setActive(false);
    ASSERT_EQ(watch.disabled, 1);
    closer.CloseAllChildren();
    EXPECT_EQ(watch.disabled, 1);
    EXPECT_FALSE(a->activeSelf());
}

TEST_F(Widgets, ToggleFlipsTheOwnFlagAndNeedsAnObject)
{
    GameObject* page = w.createObject("page");
    auto& closer = page->add<ChildGameObjects>();
    GameObject* parent = w.createObject("parent");
    GameObject* sub = w.createObject("sub", parent);
    // With the parent off, sub is inactive in the hierarchy while its own flag is still true. A
    // toggle that read the hierarchy would switch sub on, and the first check would fail.
    parent->setActive(false);

    closer.ToggleCurrentGameObject(sub); // its own flag, whatever its parent's
    EXPECT_FALSE(sub->activeSelf());
    closer.ToggleCurrentGameObject(sub);
    EXPECT_TRUE(sub->activeSelf());
    EXPECT_THROW(closer.ToggleCurrentGameObject({}), MissingReference);
}

namespace {
// Records what reaches the sound system.
struct RecordingBridge : SoundBridge {
    struct Play {
        std::string path;
        int channel;
    };
    std::vector<Play> plays;
    // Answers every sound with channel 3, a value the test can recognise when a later play passes
    // it back.
    int play(const std::string& path, float, bool, int channel) override
    {
        plays.push_back({path, channel});
        return 3;
    }
};
} // namespace

TEST_F(Widgets, SoundManagerPlaysThroughItsOneSource)
{
    RecordingBridge bridge;
    setSoundBridge(&bridge);
    GameObject* root = uitest::canvas(w);
    GameObject* btn = uitest::panel(w, root, "btn", {{0, 0}, {200, 80}});
    btn->add<Button>();
    btn->add<AudioSource>();
    auto& sounds = btn->add<GUISoundManager>();
    sounds.buttonDown = {"sounds/down"};
    sounds.buttonUp = {"sounds/up"};
    sounds.buttonEnter = {"sounds/over"};
    engine.frames(1);
    ASSERT_TRUE(sounds.GUIAudioSource);

    struct Case {
        void (GUISoundManager::*op)();
        const char* clip;
    };
    for (const Case& c : {Case{&GUISoundManager::PlayButtonDown, "sounds/down"},
                          Case{&GUISoundManager::PlayButtonUp, "sounds/up"},
                          Case{&GUISoundManager::PlayButtonOver, "sounds/over"}}) {
        (sounds.*c.op)();
        EXPECT_EQ(sounds.GUIAudioSource->clip.path, c.clip);
        EXPECT_EQ(bridge.plays.back().path, c.clip);
    }
    sounds.PlayAudioClip({"sounds/any"});
    // Each sound after the first reuses the source's channel: the newer cuts the older off.
    ASSERT_EQ(bridge.plays.size(), 4u);
    // The first play has no channel yet and passes -1; from then on the source passes the 3 it was
    // given.
    EXPECT_EQ(bridge.plays[0].channel, -1);
    for (std::size_t i = 1; i < bridge.plays.size(); ++i)
        EXPECT_EQ(bridge.plays[i].channel, 3);

    // Wired to the button's pointer events from content-like bindings.
    auto& trigger = btn->add<PointerTrigger>();
    // Bindings name the type and operation as text, so the compiler cannot catch a misspelt name;
    // the tap below does.
    auto bind = [&](Bindings& list, const char* op) {
        Binding b;
        b.target = btn;
        b.type = "GUISoundManager";
        b.operation = op;
        list.push_back(b);
    };
    bind(trigger.onPressed, "PlayButtonDown");
    bind(trigger.onReleased, "PlayButtonUp");
    bind(trigger.onEntered, "PlayButtonOver");
    bridge.plays.clear();
    // The pointer enters the button before it presses, so the over sound comes first in the list.
    uitest::Pointer{engine}.tap({640, 360});
    std::vector<std::string> heard;
    for (const auto& p : bridge.plays)
        heard.push_back(p.path);
    EXPECT_EQ(heard, (std::vector<std::string>{"sounds/over", "sounds/down", "sounds/up"}));

    // Sound off: the source still counts its plays, nothing reaches the mixer.
    audio::setMuted(true);
    bridge.plays.clear();
    const long long before = sounds.GUIAudioSource->playCount();
    sounds.PlayButtonDown();
    EXPECT_TRUE(bridge.plays.empty());
    EXPECT_EQ(sounds.GUIAudioSource->playCount(), before + 1);
    audio::setMuted(false);
    setSoundBridge(nullptr);
}

TEST_F(Widgets, SoundManagerPointedAtBeforeItsStartStillPlays)
{
    // Interface events come before a frame's start point, so a button pointed at in the
    // scene's first frame asks for a sound before its start has run.
    RecordingBridge bridge;
    setSoundBridge(&bridge);
    log::Capture cap;
    GameObject* root = uitest::canvas(w);
    GameObject* btn = uitest::panel(w, root, "btn", {{0, 0}, {200, 80}});
    btn->add<AudioSource>();
    auto& sounds = btn->add<GUISoundManager>();
    sounds.buttonEnter = {"sounds/over"};
    sounds.PlayButtonOver();
    EXPECT_EQ(cap.count(log::Level::error), 0);
    ASSERT_EQ(bridge.plays.size(), 1u);
    EXPECT_EQ(bridge.plays[0].path, "sounds/over");
    setSoundBridge(nullptr);
}

TEST_F(Widgets, SoundManagerWithoutASourceFailsEachPlay)
{
    GameObject* o = w.createObject("quiet");
    auto& sounds = o->add<GUISoundManager>();
    engine.frames(1);
    EXPECT_THROW(sounds.PlayButtonDown(), MissingReference);
    EXPECT_THROW(sounds.PlayAudioClip({"sounds/any"}), MissingReference);
}

TEST_F(Widgets, FocusComesAfterOneSecondOfRealTimeEvenWhenPaused)
{
    GameObject* root = uitest::canvas(w);
    GameObject* panel = uitest::element(w, root, "panel");
    GameObject* btn = uitest::panel(w, panel, "ok");
    btn->add<Button>();
    btn->add<FocusOnEnable>();
    ui::setSelected(nullptr);
    // Game time stands still at scale 0, so only a wait in real time can end.
    Time::setScale(0);
    engine.frames(3, 0.25); // 0.75 s
    EXPECT_FALSE(ui::selected());
    engine.frames(1, 0.25);
    EXPECT_EQ(ui::selected().get(), btn);

    // Hidden and shown again: a new wait from the moment it is shown.
    ui::setSelected(nullptr);
    panel->setActive(false);
    // Half a second hidden must not count: if it did, the three frames after it would make 1.25 s
    // and the button would already be selected.
    engine.frames(2, 0.25);
    panel->setActive(true);
    engine.frames(3, 0.25);
    EXPECT_FALSE(ui::selected());
    engine.frames(1, 0.25);
    EXPECT_EQ(ui::selected().get(), btn);
    Time::setScale(1);

    // Without a button: an error when the wait ends, and nothing is selected.
    ui::setSelected(nullptr);
    GameObject* bare = uitest::element(w, root, "bare");
    bare->add<FocusOnEnable>();
    capture.clear();
    engine.frames(4, 0.25);
    EXPECT_EQ(capture.count(log::Level::error), 1);
    EXPECT_FALSE(ui::selected());
}

TEST_F(Widgets, ValidateFailsOnAnEmptySlotOnly)
{
    GameObject* root = uitest::canvas(w);
    GameObject* name = uitest::element(w, root, "name");
    name->add<InputField>().text = "Ann";
    GameObject* blank = uitest::element(w, root, "blank");
    blank->add<InputField>();
    GameObject* form = w.createObject("form");
    auto& v = form->add<Validate>();
    v.inputFields = {name->get<InputField>(), blank->get<InputField>()};
    EXPECT_NO_THROW(v.ValidateField());
    EXPECT_EQ(name->get<InputField>()->text, "Ann");
    v.inputFields.emplace_back();
    EXPECT_THROW(v.ValidateField(), MissingReference);
}

TEST_F(Widgets, SignMirrorsOnceAndFacesTheMainCamera)
{
    GameObject* sign = w.createObject("sign");
    // A scale other than 1 shows that mirroring sets the scale outright: the result is (-1, 1, 1),
    // while negating x would give (-2, 2, 2).
    sign->setLocalScale({2, 2, 2});
    sign->add<LookAtCamera>();
    engine.frames(1);
    EXPECT_EQ(capture.count(log::Level::error), 1); // no camera yet
    EXPECT_EQ(sign->forward(), glm::vec3(0, 0, 1));
    EXPECT_EQ(sign->localScale(), glm::vec3(-1, 1, 1));

    GameObject* cam = w.createObject("cam");
    cam->tag = "MainCamera";
    cam->add<Camera>();
    struct Case {
        glm::vec3 camera;
        glm::vec3 forward;
    };
    // The sign stands at the origin and its forward must point at the camera as a unit vector: (3,
    // 4, 0) has length 5, which gives (0.6, 0.8, 0).
    for (const Case& c : {Case{{0, 0, -10}, {0, 0, -1}}, Case{{10, 0, 0}, {1, 0, 0}}, Case{{3, 4, 0}, {0.6f, 0.8f, 0}}}) {
        cam->setPosition(c.camera);
        engine.frames(1);
        const glm::vec3 f = sign->forward();
        EXPECT_NEAR(f.x, c.forward.x, 1e-4f);
        EXPECT_NEAR(f.y, c.forward.y, 1e-4f);
        EXPECT_NEAR(f.z, c.forward.z, 1e-4f);
    }
    EXPECT_EQ(sign->localScale(), glm::vec3(-1, 1, 1));
}

TEST_F(Widgets, SpinnerTurnsAboutItsOwnZEveryFixedStep)
{
    GameObject* spinner = w.createObject("spinner");
    // The speed is degrees per fixed step, not per second: 10 + 10 * 3 = 40. Scaled by the 0.02 s
    // step, it would end at 10.6.
    spinner->setLocalEulerAngles({0, 0, 10});
    spinner->add<GUISpriteRotate>().rotateSpeed = 3;
    engine.run(0.2); // ten fixed steps of 0.02 s
    const glm::vec3 e = spinner->localEulerAngles();
    EXPECT_NEAR(e.z, 40, 1e-3f);
    EXPECT_NEAR(e.x, 0, 1e-4f);
    EXPECT_NEAR(e.y, 0, 1e-4f);
}

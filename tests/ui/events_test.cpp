/*
 * Feeds simulated pointer and key input to small canvases built in code or from scene text, then
 * checks which object is hit, which behaviours hear about it and which bindings run. UiPointerLog
 * appends what it hears to one journal that the fixture clears before each test, while UiCounter
 * is the target that buttons and sliders call by name. Those names come from
 * registerUiEventsTestTypes, which has to run before tests that use bindings or scene text.
 * Positions are screen pixels with the middle at 640,360.
 */
#include <gtest/gtest.h>

#include "platform/core/content.h"
#include "platform/core/json_codecs.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/ui/event_system.h"
#include "tests/support/test_types.h"
#include "tests/support/ui_fixture.h"

using namespace hr;
using uitest::Placement;

namespace {

// The list is created on first use and outlives each test, so entries from one test would leak
// into the next without the clear in SetUp.
std::vector<std::string>& journal()
{
    static std::vector<std::string> j;
    return j;
}

// Writes every pointer event it hears, with the position and the press position.
struct UiPointerLog : Behaviour {
    // Builds entries such as "a:released@740,360". The casts drop any fraction, and events() cuts
    // at the first '@', so an object name must not contain one.
    void note(const char* what, const PointerEvent& e)
    {
        journal().push_back(gameObject().name + ":" + what + "@" + std::to_string(int(e.position.x)) + "," +
                            std::to_string(int(e.position.y)));
    }
    void onPointerPressed(const PointerEvent& e) override { note("pressed", e); }
    void onPointerReleased(const PointerEvent& e) override { note("released", e); }
    void onPointerEntered(const PointerEvent& e) override { note("entered", e); }
    void onPointerLeft(const PointerEvent& e) override { note("left", e); }
    void onPointerClicked(const PointerEvent& e) override { note("clicked", e); }
    void onDragged(const PointerEvent& e) override
    {
        note("dragged", e);
        // Each drag overwrites these three values, so a test reads them after its last move.
        lastDelta = e.delta;
        lastPress = e.pressPosition;
        sawCamera = e.camera.isSet();
    }
    glm::vec2 lastDelta{0.0f}, lastPress{0.0f};
    bool sawCamera = false;
};

// Operations for click bindings, one per argument kind.
struct UiCounter : Behaviour {
    int total = 0;
    std::string word;
    Handle<GameObject> picked;
    float value = 0;
    int changes = 0;
    void bump() { ++total; }
    void add(int n) { total += n; }
    // Appends rather than assigns, so the word keeps both the order and the number of calls.
    void say(std::string s) { word += s; }
    void pick(Handle<GameObject> o) { picked = o; }
    // Stands for an operation that breaks at run time; the button test expects its message in the
    // error log and the later bindings still run.
    void fail() { throw MissingReference("nothing here"); }
    void setLevel(float v)
    {
        value = v;
        // Counts calls, not distinct values, so a slider that reported the same value twice would
        // be caught.
        ++changes;
    }
};

class UiEvents : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    // Names only, for order checks.
    static std::vector<std::string> events()
    {
        std::vector<std::string> out;
        for (const std::string& s : journal())
            out.push_back(s.substr(0, s.find('@')));
        return out;
    }
    // Members are initialised in the order they are declared, and both the world reference and the
    // pointer are made from the engine, so it has to stay first.
    Engine engine{uitest::logicOnly()};
    World& w = engine.world();
    uitest::Pointer pointer{engine};
};

} // namespace

// Hit testing has to agree with drawing order: canvas sort order first, then later siblings over
// earlier ones and children over their parents.
TEST_F(UiEvents, TopmostIsDrawnLast)
{
    // Two canvases: "over" is created first but sorts above "under".
    GameObject* over = uitest::canvas(w, "over", 5);
    GameObject* under = uitest::canvas(w, "under", 0);
    GameObject* back = uitest::panel(w, under, "back", {{0, 0}, {600, 400}});
    uitest::panel(w, back, "child", {{-200, 0}, {100, 100}});
    uitest::panel(w, under, "first", {{100, 0}, {100, 100}});
    uitest::panel(w, under, "second", {{150, 0}, {100, 100}});
    uitest::panel(w, over, "top", {{0, 150}, {100, 100}});
    uitest::panel(w, under, "belowTop", {{0, 150}, {100, 100}});
    GameObject* glass = uitest::panel(w, under, "glass", {{-200, -150}, {100, 100}});
    glass->get<Image>()->raycastTarget = false;
    GameObject* off = uitest::panel(w, under, "off", {{200, -150}, {100, 100}});
    off->setActive(false);
    GameObject* label = uitest::element(w, under, "label", {{0, -150}, {100, 100}});
    label->add<Text>().text = "no input";
    GameObject* plainButton = uitest::element(w, under, "plainButton", {{-100, -150}, {60, 60}});
    // There is no Image on this object, so the probe at 540,210 shows that a Button can be hit
    // without one.
    plainButton->add<Button>();

    struct Probe {
        glm::vec2 at;
        const char* expected;
    };
    // Offsets count from the middle of the screen. "first" spans x 690 to 790 and "second" 740 to
    // 840, so x 760 lies in both and x 700 only in "first". "back" covers 340 to 940 by 160 to 560
    // and catches what the glass, inactive and label elements let through, while 10,10 lies
    // outside it and hits nothing.
    const Probe probes[] = {
        {{640 - 200, 360}, "child"},      // child over its parent
        {{640 + 120, 360}, "second"},     // later sibling over earlier
        {{640 + 60, 360}, "first"},
        {{640, 360 + 150}, "top"},        // higher sort order wins over creation order
        {{640 - 200, 360 - 150}, "back"}, // an image that takes no rays is passed through
        {{640 + 200, 360 - 150}, "back"}, // so is an inactive one
        {{640, 360 - 150}, "back"},       // a label takes nothing
        {{640 - 100, 360 - 150}, "plainButton"},
        {{10, 10}, ""},
    };
    for (const Probe& p : probes) {
        const Handle<GameObject> hit = ui::hitTest(p.at);
        EXPECT_EQ(hit ? hit->name : std::string(), p.expected) << p.at.x << "," << p.at.y;
    }

    // 9 now beats the 5 of "over". No frame runs before the next hit test, so it must read sort
    // order and active state as they are at the call.
    under->get<Canvas>()->sortOrder = 9;
    EXPECT_EQ(ui::hitTest({640, 360 + 150})->name, "belowTop");
    under->setActive(false);
    EXPECT_EQ(ui::hitTest({640, 360 + 150})->name, "top");
}

// The pressed element keeps the drags and the release wherever the pointer goes, while entered and
// left follow the pointer. A click also needs the release to land on the pressed element.
TEST_F(UiEvents, PressReleaseClickAndLeaveGoToThePressedElement)
{
    GameObject* root = uitest::canvas(w);
    GameObject* a = uitest::panel(w, root, "a", {{-100, 0}, {100, 100}});
    GameObject* b = uitest::panel(w, root, "b", {{100, 0}, {100, 100}});
    a->add<UiPointerLog>();
    b->add<UiPointerLog>();
    const glm::vec2 onA{540, 360}, onB{740, 360}, away{640, 600};

    pointer.tap(onA);
    EXPECT_EQ(events(), (std::vector<std::string>{"a:entered", "a:pressed", "a:released", "a:clicked"}));

    // Press on a, slide over b, let go there: b hears only that the pointer came and went.
    journal().clear();
    // The tap left the pointer resting on a, which is why this press brings no second "a:entered".
    pointer.down(onA);
    pointer.move(onB);
    pointer.up(onB);
    pointer.move(away);
    EXPECT_EQ(events(), (std::vector<std::string>{"a:pressed", "a:left", "b:entered", "a:dragged", "a:released",
                                                  "b:left"}));
    // The release carries the place where the pointer was let go, over b, not the place where it
    // was pressed.
    EXPECT_EQ(journal()[4], "a:released@740,360");

    // Leaving and coming back before the release still clicks.
    journal().clear();
    pointer.down(onA);
    pointer.move(away);
    pointer.move(onA + glm::vec2(10, 0));
    pointer.up(onA + glm::vec2(10, 0));
    EXPECT_EQ(events(), (std::vector<std::string>{"a:entered", "a:pressed", "a:left", "a:dragged", "a:entered",
                                                  "a:dragged", "a:released", "a:clicked"}));
    auto& log = *a->get<UiPointerLog>();
    // The delta spans only the last move, from 640,600 to 550,360, which gives -90,-240. The press
    // position stays at 540,360 through all the drags.
    EXPECT_EQ(log.lastDelta, glm::vec2(-90, -240));
    EXPECT_EQ(log.lastPress, onA);
    EXPECT_FALSE(log.sawCamera); // a screen overlay has no camera
}

TEST_F(UiEvents, HiddenOrDisabledElementsTakeNothing)
{
    GameObject* root = uitest::canvas(w);
    GameObject* a = uitest::panel(w, root, "a", {{0, 0}, {200, 200}});
    auto& log = a->add<UiPointerLog>();
    const glm::vec2 centre{640, 360};

    a->setActive(false);
    pointer.tap(centre);
    EXPECT_TRUE(journal().empty());

    // Hidden while pressed: no release, no click, and the next press starts afresh.
    a->setActive(true);
    pointer.down(centre);
    a->setActive(false);
    pointer.up(centre);
    a->setActive(true);
    // The pointer has not moved, but a is back under it, so this frame reports it as entered
    // again. Hiding a had ended the hover and the press without a "left" or a "released".
    engine.frames(1);
    EXPECT_EQ(events(), (std::vector<std::string>{"a:entered", "a:pressed", "a:entered"}));

    // A disabled behaviour hears nothing; another one on the object still does.
    journal().clear();
    log.setEnabled(false);
    auto& other = a->add<UiCounter>();
    (void)other;
    pointer.tap(centre);
    EXPECT_TRUE(journal().empty());
    // Only the behaviour is disabled; the object and its Image are still active, so the hit itself
    // is unchanged.
    EXPECT_EQ(ui::hitTest(centre).get(), a);
}

// Bindings name their target type and operation as text and run in list order, with a failure in
// the middle to prove that the rest still run.
TEST_F(UiEvents, ButtonsClickTheirBindingsWithArguments)
{
    GameObject* root = uitest::canvas(w);
    GameObject* target = w.createObject("target");
    auto& counter = target->add<UiCounter>();
    GameObject* btn = uitest::panel(w, root, "btn", {{0, 0}, {200, 80}});
    auto& button = btn->add<Button>();
    auto bind = [&](const char* op, Arg arg) {
        Binding b;
        b.target = target;
        b.type = "UiCounter";
        b.operation = op;
        b.arg = arg;
        button.onClick.push_back(b);
    };
    bind("bump", {});
    bind("add", Arg::ofInt(4));
    bind("fail", {}); // one failing binding does not stop the others
    bind("say", Arg::ofString("hi"));
    bind("pick", Arg::ofObject(btn));
    // An icon on the button passes the tap on to it.
    GameObject* icon = uitest::panel(w, btn, "icon", {{-60, 0}, {40, 40}});

    // The failing binding logs an error on purpose, so the capture has to exist before the click,
    // both to count the message and to keep it out of the test output.
    log::Capture capture;
    capture.mute();
    pointer.down({640 - 60, 360});
    EXPECT_TRUE(button.pressed);
    EXPECT_TRUE(button.hovered);
    pointer.up({640 - 60, 360});
    EXPECT_FALSE(button.pressed);
    // bump adds 1 and add adds 4. The say and pick results below come from bindings placed after
    // the failing one.
    EXPECT_EQ(counter.total, 5);
    EXPECT_EQ(counter.word, "hi");
    EXPECT_EQ(counter.picked.get(), btn);
    EXPECT_EQ(capture.count(log::Level::error), 1);
    EXPECT_TRUE(capture.contains(log::Level::error, "btn Button.onClick: nothing here"));
    // The two queries differ here: hitTest gives the topmost element, the icon, while eventTarget
    // gives the object that handles the tap, its parent button.
    EXPECT_EQ(ui::eventTarget({640 - 60, 360}).get(), btn);
    EXPECT_EQ(ui::hitTest({640 - 60, 360}).get(), icon);

    // Not interactable: no pressed look, no click.
    button.interactable = false;
    // This point misses the icon, which spans x 560 to 600, so the button itself is what refuses
    // the press.
    pointer.down({640, 360});
    EXPECT_FALSE(button.pressed);
    pointer.up({640, 360});
    EXPECT_EQ(counter.total, 5);

    // The return key clicks the selected button.
    button.interactable = true;
    ui::setSelected(btn);
    input::RawEvent key{};
    key.kind = input::RawEvent::keyDown;
    key.key = "return";
    input::queue(key);
    engine.frames(1);
    // The key runs the same list as a tap, so another 1 + 4 lands on the 5 from before.
    EXPECT_EQ(counter.total, 10);
}

TEST_F(UiEvents, BindingsFromContentCallOperations)
{
    // Scene text writes a binding as target, type, op and arg, and an object argument as a path.
    // The btn names itself by its path here, so references must resolve even to an object that is
    // still being described.
    content::buildSceneFromText(w, R"({"objects": [
        {"name": "target", "components": [{"type": "UiCounter"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "btn", "components": [
                {"type": "RectTransform", "sizeDelta": [200, 80]},
                {"type": "Image"},
                {"type": "Button", "onClick": [
                    {"target": "target", "type": "UiCounter", "op": "add", "arg": 3},
                    {"target": "target", "type": "UiCounter", "op": "pick", "arg": {"object": "Canvas/btn"}}]}]}]}]})",
                                "inline.json");
    pointer.tap({640, 360});
    auto counter = w.findPath("target")->get<UiCounter>();
    EXPECT_EQ(counter->total, 3);
    EXPECT_EQ(counter->picked, w.findPath("Canvas/btn"));
}

// The track is 200 wide around x 640, so it runs from 540 to 740 and maps onto 0 to 10. Only x
// counts, and the callback should run once per real change of value.
TEST_F(UiEvents, SlidersFollowThePointerAndReportOnlyChanges)
{
    GameObject* root = uitest::canvas(w);
    GameObject* target = w.createObject("target");
    auto& counter = target->add<UiCounter>();
    GameObject* so = uitest::panel(w, root, "slider", {{0, 0}, {200, 20}});
    auto& slider = so->add<Slider>();
    slider.minValue = 0;
    slider.maxValue = 10;
    Binding b;
    b.target = target;
    b.type = "UiCounter";
    b.operation = "setLevel";
    slider.onValueChanged.push_back(b);
    // The handle is a decoration: pressing it presses the slider.
    uitest::panel(w, so, "handle", {{0, 0}, {20, 30}});

    pointer.down({640, 360}); // the middle
    EXPECT_FLOAT_EQ(slider.value, 5);
    EXPECT_EQ(counter.changes, 1);
    // x 690 is 150 of 200 along the track, so the value is 0.75 * 10 = 7.5. y 380 is above the
    // track, which ends at 370, yet the press still holds the slider.
    pointer.move({640 + 50, 380}); // off the track sideways still drags
    EXPECT_FLOAT_EQ(slider.value, 7.5f);
    pointer.move({640 + 50, 300}); // same x: no change
    EXPECT_EQ(counter.changes, 2);
    pointer.move({2000, 300}); // past the end: clamped
    EXPECT_FLOAT_EQ(slider.value, 10);
    pointer.up({2000, 300});
    EXPECT_FLOAT_EQ(counter.value, 10);
    EXPECT_EQ(counter.changes, 3);

    // Setting the value it already has must not call the binding again.
    slider.setValue(10);
    EXPECT_EQ(counter.changes, 3);
    slider.wholeNumbers = true;
    slider.setValue(3.4f);
    EXPECT_FLOAT_EQ(counter.value, 3);
    // 2.6 rounds to 3, the value that 3.4 had already given, so the count stays at 4.
    slider.setValue(2.6f);
    EXPECT_EQ(counter.changes, 4);
}

// An empty string means that a click would reach the element; otherwise the text gives the reason,
// with the full path of whatever covers it.
TEST_F(UiEvents, ClickCheckNamesHiddenAndCoveredElements)
{
    GameObject* root = uitest::canvas(w);
    GameObject* btn = uitest::panel(w, root, "btn", {{0, 0}, {200, 80}});
    btn->add<Button>();
    GameObject* label = uitest::element(w, btn, "label", {{0, 0}, {180, 60}});
    label->add<Text>();
    GameObject* other = uitest::panel(w, root, "other", {{300, 0}, {100, 100}});
    // Its middle is at x 2640, far beyond the right edge, which counts as hidden although the
    // object is active.
    GameObject* offscreen = uitest::panel(w, root, "offscreen", {{2000, 0}, {100, 100}});

    EXPECT_EQ(ui::clickProblem(*btn), "");
    EXPECT_EQ(ui::clickProblem(*label), ""); // the button under it takes the tap
    EXPECT_EQ(ui::clickProblem(*offscreen), "is hidden");
    other->setActive(false);
    EXPECT_EQ(ui::clickProblem(*other), "is hidden");
    other->setActive(true);
    // Moves it to the middle of the canvas, over btn. It was created later, so it is drawn on top,
    // and covering the middle 100 of btn's 200 pixels of width is enough.
    other->setLocalPosition({0, 0, 0});
    EXPECT_EQ(ui::clickProblem(*btn), "is covered by Canvas/other");
    // Zero scale leaves nothing to tap. The other panel still lies there, so being hidden is
    // reported ahead of being covered.
    btn->setLocalScale({0, 0, 1});
    EXPECT_EQ(ui::clickProblem(*btn), "is hidden");
}

// Queued events have to be handled one by one in order; looking only at the pointer's final state
// in a frame would lose a click.
TEST_F(UiEvents, AReleaseAndTheNextPressInOneFrameStayApart)
{
    GameObject* root = uitest::canvas(w);
    GameObject* target = w.createObject("target");
    auto& counter = target->add<UiCounter>();
    GameObject* a = uitest::panel(w, root, "a", {{-100, 0}, {100, 100}});
    GameObject* b = uitest::panel(w, root, "b", {{100, 0}, {100, 100}});
    for (GameObject* o : {a, b}) {
        Binding bind;
        bind.target = target;
        bind.type = "UiCounter";
        bind.operation = "say";
        // Each button says its own name, so the word spells out the order of clicks.
        bind.arg = Arg::ofString(o->name);
        o->add<Button>().onClick.push_back(bind);
    }
    // Queues an event without running a frame, so that several can be handled together by the next
    // engine.frames(1).
    auto queue = [](input::RawEvent::Kind k, glm::vec2 p) {
        input::RawEvent e{};
        e.kind = k;
        e.position = p;
        input::queue(e);
    };
    pointer.down({540, 360});
    queue(input::RawEvent::pointerUp, {540, 360});   // a's tap ends...
    queue(input::RawEvent::pointerDown, {740, 360}); // ...and b's begins in the same frame
    engine.frames(1);
    // Only a has been released so far; b is held and adds its letter at the next pointer.up.
    EXPECT_EQ(counter.word, "a");
    EXPECT_TRUE(b->get<Button>()->pressed);
    pointer.up({740, 360});
    // A whole tap inside one frame clicks too.
    queue(input::RawEvent::pointerDown, {540, 360});
    queue(input::RawEvent::pointerUp, {540, 360});
    engine.frames(1);
    EXPECT_EQ(counter.word, "aba");
}

TEST_F(UiEvents, ALoadedSceneIsLaidOutBeforeItsFirstFrame)
{
    w.setSceneBuilder([](World& world, const std::string&) {
        content::buildSceneFromText(world, R"({"objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "bar", "components": [{"type": "RectTransform", "sizeDelta": [400, 60]},
                                               {"type": "LayoutGroup", "spacing": 0}],
                 "children": [
                    {"name": "one", "components": [{"type": "RectTransform", "sizeDelta": [100, 50]}, {"type": "Image"}]},
                    {"name": "two", "components": [{"type": "RectTransform", "sizeDelta": [100, 50]}, {"type": "Image"}]}]}]}]})",
                                    "bar.json");
        return true;
    });
    ASSERT_TRUE(engine.loadScene("bar"));
    GameObject* two = w.findPath("Canvas/bar/two").get();
    // The two 100 wide children form a row from 540 to 740, so the second is centred on 690. No
    // frame has run since the load, so the layout must already be done.
    EXPECT_EQ(ui::elementCenter(*two), glm::vec2(690, 360));
    // Without the layout both children would sit in the middle, and "two", drawn later, would
    // cover "one".
    EXPECT_EQ(ui::clickProblem(*w.findPath("Canvas/bar/one")), "");
}

// The names given here are the ones that bindings and scene text use, so renaming a type or an
// operation means changing those strings too.
void registerUiEventsTestTypes(hr::TypeRegistry& r)
{
    hr::addType<UiPointerLog>(r, "UiPointerLog");
    hr::addType<UiCounter>(r, "UiCounter", [](auto& t) {
        HR_FIELD(t, total);
        HR_OP(t, bump);
        HR_OP(t, add);
        HR_OP(t, say);
        HR_OP(t, pick);
        HR_OP(t, fail);
        HR_OP(t, setLevel);
    });
}

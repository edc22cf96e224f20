#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "tests/support/ui_fixture.h"
#include "widgets/DragPanel.h"
#include "widgets/ResizePanel.h"

using namespace hr;
using uitest::Placement;

namespace {

PointerEvent at(glm::vec2 screenPoint, Handle<GameObject> camera = {})
{
    PointerEvent e;
    e.position = screenPoint;
    e.camera = camera;
    return e;
}

// A camera handle that was set and is gone: conversions through it fail.
Handle<GameObject> goneCamera(World& w)
{
    GameObject* cam = w.createObject("gone");
    Handle<GameObject> h(cam);
    w.destroy(cam);
    return h;
}

glm::vec2 xy(const GameObject* o) { return glm::vec2(o->localPosition()); }

// A 400 x 300 area in the middle of the screen, a 100 x 80 panel in it, a title bar on the panel.
class DragPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = uitest::canvas(w);
        area = uitest::element(w, root, "area", {{0, 0}, {400, 300}});
        panel = uitest::panel(w, area, "panel", {{0, 0}, {100, 80}});
        bar = uitest::panel(w, panel, "bar", {{0, 30}, {100, 20}});
        drag = &bar->add<DragPanel>();
    }
    Engine engine{uitest::logicOnly()};
    World& w = engine.world();
    GameObject *root, *area, *panel, *bar;
    DragPanel* drag;
};

} // namespace

TEST_F(DragPanelTest, FollowsThePointerAndStopsAtTheBorders)
{
    struct Step {
        glm::vec2 pointer;
        glm::vec2 panel;
    };
    // Bounds for the panel's centre: x in [-150, 150], y in [-110, 110].
    const Step steps[] = {
        {{700, 380}, {60, 20}},
        {{1000, 360}, {150, 0}},   // stopped at the right border
        {{640, 0}, {0, -110}},     // at the bottom
        {{100, 700}, {-150, 110}}, // top-left corner
        {{650, 370}, {10, 10}},    // back inside: the offset recorded at the press holds
    };
    drag->onPointerPressed(at({640, 360}));
    for (const Step& s : steps) {
        drag->onDragged(at(s.pointer));
        EXPECT_EQ(xy(panel), s.panel) << s.pointer.x << "," << s.pointer.y;
    }
    EXPECT_EQ(drag->originalLocalPointerPosition, glm::vec2(0, 0)); // clamping leaves the press alone

    // A press elsewhere, with the panel away from the middle.
    panel->setLocalPosition({20, 5, 3});
    drag->onPointerPressed(at({600, 300}));
    EXPECT_EQ(drag->originalPanelLocalPosition, glm::vec3(20, 5, 3));
    drag->onDragged(at({660, 300}));
    EXPECT_EQ(panel->localPosition(), glm::vec3(80, 5, 3));
}

TEST_F(DragPanelTest, AFailedConversionStillClampsAndAWidePanelTakesABound)
{
    const Handle<GameObject> gone = goneCamera(w);
    // Wider than the area: lower bound 50 > upper bound -50.
    panel->get<RectTransform>()->sizeDelta = {500, 80};
    struct Case {
        float x, expected;
    };
    const Case cases[] = {{-100, 50}, {49, 50}, {50, -50}, {0, 50}, {100, -50}};
    drag->onPointerPressed(at({640, 360}));
    for (const Case& c : cases) {
        panel->setLocalPosition({c.x, 500, 0});
        drag->onDragged(at({900, 900}, gone)); // no move, only the clamp
        EXPECT_EQ(xy(panel), glm::vec2(c.expected, 110)) << c.x;
    }
}

TEST_F(DragPanelTest, KeepsTheRectangleInsideWhateverTheAnchors)
{
    // The panel hangs from the area's bottom-left corner; the real pointer drags its title bar.
    auto rt = panel->get<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    panel->setLocalPosition({100, 100, 0});
    uitest::Pointer pointer{engine};
    const glm::vec2 onBar = ui::elementCenter(*bar);
    pointer.down(onBar);
    pointer.move(onBar + glm::vec2(-1000, -1000));
    {
        const RectTransform::Rect inner = rt->screenRect();
        const RectTransform::Rect outer = area->get<RectTransform>()->screenRect();
        EXPECT_NEAR(inner.min.x, outer.min.x, 1e-3f);
        EXPECT_NEAR(inner.min.y, outer.min.y, 1e-3f);
    }
    pointer.move(onBar + glm::vec2(1000, 1000));
    pointer.up(onBar + glm::vec2(1000, 1000));
    EXPECT_NEAR(rt->screenRect().max().x, area->get<RectTransform>()->screenRect().max().x, 1e-3f);
    EXPECT_NEAR(rt->screenRect().max().y, area->get<RectTransform>()->screenRect().max().y, 1e-3f);
}

TEST(DragPanelSetUp, MissingPanelOrAreaIsReportedAndDragsDoNothing)
{
    Engine engine(uitest::logicOnly());
    World& w = engine.world();
    log::Capture capture;
    capture.mute();

    // No parent at all: an error when created, at every press; drags are quiet.
    GameObject* loose = uitest::element(w, nullptr, "loose");
    auto& orphan = loose->add<DragPanel>();
    EXPECT_EQ(capture.count(log::Level::error), 1);
    EXPECT_THROW(orphan.onPointerPressed(at({1, 1})), MissingReference);
    EXPECT_NO_THROW(orphan.onDragged(at({5, 5})));

    // The panel sits right on a canvas object that is no rectangle: presses fail, drags do nothing.
    capture.clear();
    GameObject* root = uitest::canvas(w);
    GameObject* panel = uitest::panel(w, root, "panel");
    GameObject* bar = uitest::panel(w, panel, "bar");
    auto& d = bar->add<DragPanel>();
    EXPECT_EQ(capture.count(log::Level::error), 0);
    EXPECT_FALSE(d.parentRectTransform);
    EXPECT_THROW(d.onPointerPressed(at({640, 360})), MissingReference);
    d.onDragged(at({900, 360}));
    EXPECT_EQ(panel->localPosition(), glm::vec3(0.0f));
}

namespace {

// A 200 x 200 panel hanging from its top-left corner at the screen's middle, with a grip.
class ResizePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameObject* root = uitest::canvas(w);
        panel = uitest::panel(w, root, "panel", {{0, 0}, {200, 200}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}});
        grip = uitest::panel(w, panel, "grip", {{0, 0}, {20, 20}, {1, 0}, {1, 0}, {1, 0}});
        resize = &grip->add<ResizePanel>();
    }
    glm::vec2 size() const { return panel->get<RectTransform>()->sizeDelta; }
    Engine engine{uitest::logicOnly()};
    World& w = engine.world();
    GameObject *panel, *grip;
    ResizePanel* resize;
};

} // namespace

TEST_F(ResizePanelTest, SizeFollowsThePointerBetweenTheBounds)
{
    struct Case {
        glm::vec2 minSize, maxSize;
        glm::vec2 move; // pointer movement in screen pixels from the press
        glm::vec2 expected;
    };
    const glm::vec2 d0{100, 100}, d1{400, 400}; // the defaults
    const Case cases[] = {
        {d0, d1, {50, -30}, {250, 230}},  // right widens, down makes taller
        {d0, d1, {300, 0}, {400, 200}},   // stops at the maximum
        {d0, d1, {-150, 0}, {100, 200}},  // and at the minimum
        {d0, d1, {0, 250}, {200, 100}},
        {d0, d1, {0, -500}, {200, 400}},
        // minSize above maxSize: minSize when below it, maxSize otherwise.
        {{300, 300}, {200, 200}, {50, -50}, {300, 300}},
        {{300, 300}, {200, 200}, {150, -150}, {200, 200}},
    };
    EXPECT_EQ(resize->minSize, d0);
    EXPECT_EQ(resize->maxSize, d1);
    const glm::vec2 press{700, 300};
    for (const Case& c : cases) {
        panel->get<RectTransform>()->sizeDelta = {200, 200};
        resize->minSize = c.minSize;
        resize->maxSize = c.maxSize;
        resize->onPointerPressed(at(press));
        EXPECT_EQ(resize->originalSizeDelta, glm::vec2(200, 200));
        resize->onDragged(at(press + c.move));
        EXPECT_EQ(size(), c.expected) << c.move.x << "," << c.move.y;
    }

    // A failed conversion reads as the point (0, 0): here 60 left and 60 up of the press.
    panel->get<RectTransform>()->sizeDelta = {200, 200};
    resize->minSize = d0;
    resize->maxSize = d1;
    resize->onPointerPressed(at({700, 300})); // (60, -60) from the panel's pivot
    resize->onDragged(at({0, 0}, goneCamera(w)));
    EXPECT_EQ(size(), glm::vec2(140, 140));
}

TEST_F(ResizePanelTest, TheRealPointerResizes)
{
    uitest::Pointer pointer{engine};
    const glm::vec2 g = ui::elementCenter(*grip);
    pointer.down(g);
    pointer.move(g + glm::vec2(40, -60));
    pointer.up(g + glm::vec2(40, -60));
    EXPECT_EQ(size(), glm::vec2(240, 260));
    // The grip stays at its place in the panel, which grew toward it.
    EXPECT_EQ(panel->get<RectTransform>()->screenRect().min, glm::vec2(640, 100));
}

TEST(ResizePanelSetUp, MissingPanelIsReported)
{
    Engine engine(uitest::logicOnly());
    World& w = engine.world();
    log::Capture capture;
    capture.mute();

    GameObject* loose = uitest::element(w, nullptr, "loose");
    auto& orphan = loose->add<ResizePanel>();
    EXPECT_EQ(capture.count(log::Level::error), 1);
    EXPECT_THROW(orphan.onPointerPressed(at({1, 1})), MissingReference);
    EXPECT_NO_THROW(orphan.onDragged(at({5, 5})));

    // A parent that is no rectangle: no error until a press.
    capture.clear();
    GameObject* holder = w.createObject("holder");
    GameObject* grip = uitest::panel(w, holder, "grip");
    auto& r = grip->add<ResizePanel>();
    EXPECT_EQ(capture.count(log::Level::error), 0);
    EXPECT_THROW(r.onPointerPressed(at({1, 1})), MissingReference);
    EXPECT_NO_THROW(r.onDragged(at({5, 5})));
}

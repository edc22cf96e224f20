/*
 * Checks the numbers behind UI placement: where an element lands on screen, how a screen point
 * maps back to its local coordinates, how a canvas scales with the screen and how a layout group
 * arranges its children. Each case builds a small canvas in an engine of a given screen size and
 * compares the results with values worked out by hand. Screen y grows upward and local coordinates
 * are measured from the element's pivot. Layout results are read only after a frame has run, since
 * that is when children are placed.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/ui/event_system.h"
#include "platform/ui/layout.h"
#include "tests/support/ui_fixture.h"

using namespace hr;
using uitest::Placement;

namespace {

// The tolerance absorbs float rounding from the scale and rotation steps; the text tells which
// check failed.
void expectVec(glm::vec2 actual, glm::vec2 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

struct RectCase {
    const char* name;
    glm::ivec2 screen;
    float boxScale;       // scale of the 400 x 400 box in the middle of the canvas
    Placement child;
    glm::vec3 childScale;
    float childTurn;      // degrees about z
    glm::vec2 screenMin;  // expected bounding box on screen
    glm::vec2 screenSize;
    glm::vec2 localAtMin; // the child's local coordinates of the screen point screenMin
};

// At 1280 x 720 the box spans 440 to 840 by 160 to 560, so the corner case starts at 440 + 10, 160
// + 20 = 450,180. At 2560 x 1440 the canvas scale is 2, the box starts at 880,320 and the same
// child at 900,360. In the quarter turn the bounding box becomes 50 x 100, and its lower left
// corner, -25,-50 from the middle, turns back to the local point -50,25.
const RectCase kRectCases[] = {
    {"centred", {1280, 720}, 1, {{0, 0}, {100, 100}}, {1, 1, 1}, 0, {590, 310}, {100, 100}, {-50, -50}},
    {"corner anchor and pivot", {1280, 720}, 1, {{10, 20}, {100, 50}, {0, 0}, {0, 0}, {0, 0}}, {1, 1, 1}, 0,
     {450, 180}, {100, 50}, {0, 0}},
    {"stretched with margins", {1280, 720}, 1, {{0, 0}, {-20, -40}, {0, 0}, {1, 1}, {0.5f, 0.5f}}, {1, 1, 1}, 0,
     {450, 180}, {380, 360}, {-190, -180}},
    {"top-right pivot", {1280, 720}, 1, {{0, 0}, {100, 50}, {1, 1}, {1, 1}, {1, 1}}, {1, 1, 1}, 0, {740, 510},
     {100, 50}, {-100, -50}},
    // A scaled parent scales its children's offsets as well as their sizes.
    {"offset under a scaled parent", {1280, 720}, 2, {{10, 0}, {10, 10}}, {1, 1, 1}, 0, {650, 350}, {20, 20},
     {-5, -5}},
    // Stretched anchors span the parent's own size, not its size on screen.
    {"stretched under a scaled parent", {1280, 720}, 2, {{0, 0}, {0, 0}, {0, 0}, {1, 1}}, {1, 1, 1}, 0,
     {240, -40}, {800, 800}, {-200, -200}},
    {"canvas scaled up", {2560, 1440}, 1, {{10, 20}, {100, 50}, {0, 0}, {0, 0}, {0, 0}}, {1, 1, 1}, 0,
     {900, 360}, {200, 100}, {0, 0}},
    {"own scale", {1280, 720}, 1, {{0, 0}, {100, 100}}, {0.5f, 2, 1}, 0, {615, 260}, {50, 200}, {-50, -50}},
    {"turned a quarter", {1280, 720}, 1, {{0, 0}, {100, 50}}, {1, 1, 1}, 90, {615, 310}, {50, 100}, {-50, 25}},
};

class RectGeometry : public ::testing::TestWithParam<RectCase> {};

} // namespace

// Goes both ways for each case: from placement to the box on screen, then from two screen points
// back to local coordinates, so an error in either direction shows.
TEST_P(RectGeometry, CornersAndConversion)
{
    const RectCase& c = GetParam();
    Engine engine(uitest::logicOnly(c.screen.x, c.screen.y));
    World& w = engine.world();
    GameObject* root = uitest::canvas(w);
    GameObject* box = uitest::element(w, root, "box", {{0, 0}, {400, 400}});
    box->setLocalScale(glm::vec3(c.boxScale, c.boxScale, 1));
    GameObject* child = uitest::element(w, box, "child", c.child);
    child->setLocalScale(c.childScale);
    child->setLocalEulerAngles(glm::vec3(0, 0, c.childTurn));
    auto rt = child->get<RectTransform>();

    const RectTransform::Rect r = rt->screenRect();
    expectVec(r.min, c.screenMin, "screen min");
    expectVec(r.size, c.screenSize, "screen size");

    glm::vec2 local;
    ASSERT_TRUE(rt->screenPointToLocal(c.screenMin, {}, local));
    expectVec(local, c.localAtMin, "local of the screen min");
    // The middle of the rect is the local origin only when the pivot is central; with the pivot in
    // the corner, a 100 x 50 child gives 50,25.
    ASSERT_TRUE(rt->screenPointToLocal(r.min + r.size * 0.5f, {}, local));
    expectVec(local, rt->rect().center(), "local of the screen centre");
    expectVec(ui::elementCenter(*child), r.min + r.size * 0.5f, "element centre");
}

INSTANTIATE_TEST_SUITE_P(UiRect, RectGeometry, ::testing::ValuesIn(kRectCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "own scale" becomes "own_scale". Two cases must not end
                             // up with the same name.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(UiRect, ConversionFailsForAGoneCameraOrAFlatElement)
{
    Engine engine(uitest::logicOnly());
    World& w = engine.world();
    GameObject* root = uitest::canvas(w);
    GameObject* e = uitest::element(w, root, "e", {{30, 0}, {100, 100}});
    auto rt = e->get<RectTransform>();
    // Starts away from zero so that the checks below can tell a reset to 0,0 from a value left
    // untouched.
    glm::vec2 local{1, 1};

    GameObject* cam = w.createObject("cam");
    Handle<GameObject> camera(cam);
    ASSERT_TRUE(rt->screenPointToLocal({700, 360}, camera, local)); // a camera alone changes nothing
    expectVec(local, {30, 0}, "through a camera");
    w.destroy(cam);
    // A handle to a destroyed object makes the conversion fail, unlike the empty handle used
    // elsewhere, which simply means no camera.
    EXPECT_FALSE(rt->screenPointToLocal({700, 360}, camera, local));
    expectVec(local, {0, 0}, "gone camera");

    local = {1, 1};
    // With zero width each local x lands on the same screen x, so there is no way back from a
    // screen point.
    e->setLocalScale(glm::vec3(0, 1, 1));
    EXPECT_FALSE(rt->screenPointToLocal({700, 360}, {}, local));
    expectVec(local, {0, 0}, "flat element");
}

namespace {
struct ScaleCase {
    glm::ivec2 screen;
    float match;
    float expected;
};
} // namespace

// With a 1280 x 720 reference, a 1080 x 1920 screen gives 1080 / 1280 = 0.84375 by width and 1920
// / 720 = 2.667 by height. Halfway is their geometric mean, the root of 2.25, or 1.5; a plain
// average would give about 1.755.
TEST(UiCanvas, ScalesToTheReferenceResolutionInBothOrientations)
{
    const ScaleCase cases[] = {
        {{1280, 720}, 0.5f, 1},        {{1920, 1080}, 0, 1.5f},    {{1920, 1080}, 1, 1.5f},
        {{1920, 1080}, 0.5f, 1.5f},    {{1080, 1920}, 0, 0.84375f}, {{1080, 1920}, 1, 1920.0f / 720},
        {{1080, 1920}, 0.5f, 1.5f},    {{640, 360}, 0.5f, 0.5f},
    };
    for (const ScaleCase& c : cases) {
        Engine engine(uitest::logicOnly(c.screen.x, c.screen.y));
        GameObject* root = uitest::canvas(engine.world());
        auto canvas = root->get<Canvas>();
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scale(), c.expected, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;

        // A corner-anchored element keeps its corner whatever the shape.
        GameObject* badge = uitest::element(engine.world(), root, "badge", {{0, 0}, {40, 40}, {1, 1}, {1, 1}, {1, 1}});
        // Anchor and pivot are both the top right corner with no offset, so the element's maximum
        // must equal the screen size at any scale.
        const RectTransform::Rect r = badge->get<RectTransform>()->screenRect();
        expectVec(r.max(), glm::vec2(c.screen), "top-right corner");
        EXPECT_NEAR(r.size.x, 40 * c.expected, 1e-3f);
    }
    Engine engine(uitest::logicOnly());
    auto canvas = uitest::canvas(engine.world())->get<Canvas>();
    // A zero reference width cannot be divided by, so the scale falls back to 1.
    canvas->referenceResolution = {0, 720};
    EXPECT_EQ(canvas->scale(), 1.0f);
}

TEST(UiLayout, PlacesActiveChildrenSideBySideAndFollowsTheScreen)
{
    Engine engine(uitest::logicOnly(1280, 720));
    World& w = engine.world();
    GameObject* root = uitest::canvas(w);
    // A bar along the bottom edge, as wide as the screen.
    GameObject* bar = uitest::element(w, root, "bar", {{0, 0}, {0, 100}, {0, 0}, {1, 0}, {0.5f, 0}});
    auto& group = bar->add<LayoutGroup>();
    group.spacing = 10;
    GameObject* a = uitest::panel(w, bar, "a", {{0, 0}, {100, 80}});
    GameObject* hidden = uitest::panel(w, bar, "hidden", {{0, 0}, {100, 80}});
    // Its anchors and pivot differ from those of its siblings, which shows that the group places
    // children by their rectangles and not by their pivots.
    GameObject* b = uitest::panel(w, bar, "b", {{0, 0}, {60, 40}, {0, 0}, {0, 0}, {0, 0}});
    hidden->setActive(false);
    engine.frames(1);

    auto rectOf = [](GameObject* o) { return o->get<RectTransform>()->screenRect(); };
    // 100 + 10 + 60 = 170 wide, centred on 640; both centred on the bar's middle line (y 50).
    expectVec(rectOf(a).min, {555, 10}, "a");
    expectVec(rectOf(b).min, {665, 30}, "b");

    hidden->setActive(true);
    engine.frames(1);
    // With the third child the row is 100 + 10 + 100 + 10 + 60 = 280 wide and starts at 640 - 140
    // = 500. The shown child takes its place in sibling order, between a and b.
    expectVec(rectOf(a).min, {500, 10}, "a with three");
    expectVec(rectOf(hidden).min, {610, 10}, "the shown one in its place");
    expectVec(rectOf(b).min, {720, 30}, "b with three");

    // Portrait: the bar narrows and the row stays centred on it.
    screen::setSize(720, 1280);
    engine.frames(1);
    const float k = root->get<Canvas>()->scale();
    // The left edge of the row and its right edge add up to the screen width only if both margins
    // are equal, so this checks centring without knowing the scale.
    EXPECT_NEAR(rectOf(a).min.x + rectOf(b).max().x, 720, 1e-3f);
    EXPECT_NEAR(rectOf(a).size.x, 100 * k, 1e-3f);

    // From the padding corner, columns run down from the top.
    group.center = false;
    group.direction = 1;
    group.padding = {8, 8};
    screen::setSize(1280, 720);
    engine.frames(1);
    expectVec(rectOf(a).min, {8, 12}, "column start");         // top at 100 - 8
    // The column runs past the bottom of the 100 high bar and of the screen; the group neither
    // shrinks nor wraps its children to fit.
    expectVec(rectOf(hidden).min, {8, -78}, "column second");  // 12 - 10 - 80
}

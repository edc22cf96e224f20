// What the window draws of the retained interface, checked without GL on small canvases
// built in the test: order, placement, tints, fills, text, sliders and turned elements.
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/game_sprites.h"
#include "platform/core/log.h"
#include "platform/graphics/font.h"
#include "platform/ui/interface_collector.h"
#include "tests/support/ui_fixture.h"

using namespace hr;
using uitest::Placement;

namespace {

// One drawn quad boiled down for the checks: colour and fill come from its first vertex, lo and hi
// are the box around its four corners. A box hides mirroring and the direction of a turn, so a
// test that cares about those has to read the vertices themselves.
struct Quad {
    gfx::UiKind kind;
    std::uint8_t r, g, b, a;
    glm::vec2 lo, hi;
    glm::vec2 fill;
};

std::vector<Quad> quads(const gfx::DrawList2D& c)
{
    std::vector<Quad> out;
    const auto& v = c.vertices();
    // Four vertices in a row make one quad; the i + 3 bound keeps the reads inside the list, even
    // when it is empty.
    for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
        // The box starts at the first corner and grows over the others, so it comes out right
        // whichever corner is first, also for turned or mirrored quads.
        Quad q{gfx::UiKind(int(v[i].shape.w)), v[i].color[0], v[i].color[1], v[i].color[2], v[i].color[3],
               v[i].position, v[i].position, v[i].fill};
        for (std::size_t k = i; k < i + 4; ++k) {
            q.lo = glm::min(q.lo, v[k].position);
            q.hi = glm::max(q.hi, v[k].position);
        }
        out.push_back(q);
    }
    return out;
}

// Keeps the draw order, which lets a test pick parts by index, such as the slider's track, filled
// part and handle.
std::vector<Quad> ofKind(const gfx::DrawList2D& c, gfx::UiKind k)
{
    std::vector<Quad> out;
    for (const Quad& q : quads(c))
        if (q.kind == k)
            out.push_back(q);
    return out;
}

class PresentInterface : public ::testing::Test {
protected:
    // The font may be null when it is not installed. It also arrives after the members are built,
    // so the text tests make their own collector with it.
    void SetUp() override { font = gfx::Font::load(); }
    // Drawing the sprites takes a while; every test starts from a copy of one set.
    static const gfx::SpriteAtlas& sprites()
    {
        // Built on the first call and shared by the whole program run. It is handed out as const,
        // and a test that adds a sprite changes its own copy in atlas.
        static const gfx::SpriteAtlas made = [] {
            gfx::SpriteAtlas a{1024};
            assets::addGameSprites(a);
            return a;
        }();
        return made;
    }
    // The screen size is global and outlives the fixture; without this a test that resizes would
    // shift the pixel positions expected by the next one.
    void TearDown() override { screen::setSize(1280, 720); }

    // An element with a plain (sprite-less) image of one colour.
    GameObject* box(GameObject* parent, const std::string& name, const Placement& p, Color color)
    {
        GameObject* o = uitest::element(world, parent, name, p);
        o->add<Image>().color = color;
        return o;
    }
    gfx::DrawList2D collect()
    {
        // A fresh list per call, so quads from an earlier collect do not pile up. No frame is run
        // here: a test changes a component and sees the result in the next collect.
        gfx::DrawList2D c(atlas, font.get());
        collector.collect(c);
        return c;
    }

    // The order of these members matters: world is taken from engine, and collector is built from
    // atlas, so each must be declared after what it uses.
    Engine engine{uitest::logicOnly()};
    World& world = engine.world();
    gfx::SpriteAtlas atlas = sprites();
    std::unique_ptr<gfx::Font> font;
    present::InterfaceCollector collector{atlas, nullptr};
};

} // namespace

TEST_F(PresentInterface, CanvasesBySortOrderThenParentsBeforeChildrenInSiblingOrder)
{
    // Made out of order on purpose: the front canvas first, children before their siblings.
    GameObject* front = uitest::canvas(world, "front", 5);
    GameObject* back = uitest::canvas(world, "back", 0);
    // The blue byte serves as the element's number: 1/255 * 9 comes out as 9 in the quad's b.
    box(front, "f", {}, {0, 0, 1.0f / 255 * 9, 1});
    GameObject* a = box(back, "a", {}, {0, 0, 1.0f / 255 * 1, 1});
    box(a, "a1", {}, {0, 0, 1.0f / 255 * 2, 1});
    box(a, "a2", {}, {0, 0, 1.0f / 255 * 3, 1});
    box(back, "b", {}, {0, 0, 1.0f / 255 * 4, 1});
    GameObject* hidden = box(back, "hidden", {}, {0, 0, 1.0f / 255 * 7, 1});
    box(hidden, "underHidden", {}, {0, 0, 1.0f / 255 * 8, 1});
    // Switching off the parent must take its child along, so neither 7 nor 8 may turn up in the
    // order.
    hidden->setActive(false);

    std::vector<int> order;
    for (const Quad& q : quads(collect()))
        order.push_back(q.b);
    // The back canvas (order 0) goes first: a, its children a1 and a2, then b. The front canvas
    // (order 5) follows with 9, although it was made first.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 9}));
}

TEST_F(PresentInterface, ElementsLandWhereTheirRectanglesAreAtEveryScreenSize)
{
    struct Case {
        int w, h;
        float scale;
    };
    // Reference 1280x720 matched half-way: 2560x1440 doubles everything.
    const Case cases[] = {{1280, 720, 1}, {2560, 1440, 2}, {640, 360, 0.5f}};
    GameObject* c = uitest::canvas(world);
    // Bottom-left corner, 20 in from each side, 100 x 50.
    box(c, "corner", {{20, 20}, {100, 50}, {0, 0}, {0, 0}, {0, 0}}, {1, 1, 1, 1});
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.w));
        // The new size counts from the next collect. At 640x360 the scale is 0.5, so the box runs
        // from 10 to 60 across and from 10 to 35 up.
        screen::setSize(k.w, k.h);
        const auto q = quads(collect());
        ASSERT_EQ(q.size(), 1u);
        EXPECT_NEAR(q[0].lo.x, 20 * k.scale, 1e-3);
        EXPECT_NEAR(q[0].lo.y, 20 * k.scale, 1e-3);
        EXPECT_NEAR(q[0].hi.x, 120 * k.scale, 1e-3);
        EXPECT_NEAR(q[0].hi.y, 70 * k.scale, 1e-3);
    }
}

TEST_F(PresentInterface, FillsTintsAndButtonStates)
{
    GameObject* c = uitest::canvas(world);
    struct FillCase {
        int method;
        gfx::FillMode mode;
    };
    // The image's plain number against the mode drawn; 7 stands for a value outside the known
    // ones, which must draw the whole picture rather than fail.
    const FillCase fills[] = {{0, gfx::FillMode::none},
                              {1, gfx::FillMode::horizontal},
                              {2, gfx::FillMode::vertical},
                              {3, gfx::FillMode::radial},
                              {7, gfx::FillMode::none}};
    for (const FillCase& f : fills) {
        GameObject* o = box(c, "gauge", {}, {1, 1, 1, 1});
        o->get<Image>()->fillMethod = f.method;
        o->get<Image>()->fillAmount = 0.25f;
        const auto q = quads(collect());
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(int(q[0].fill.x), int(f.mode)) << f.method;
        if (f.mode != gfx::FillMode::none) {
            EXPECT_FLOAT_EQ(q[0].fill.y, 0.25f);
        }
        // The next round, and the button part below, count the quads exactly, so the old gauge has
        // to be gone before they collect.
        world.destroy(o);
        engine.frames(1);
    }

    // A button tints its own image by its state; its children keep their colours.
    GameObject* b = box(c, "button", {}, {1, 0.5f, 1, 1});
    Button& button = b->add<Button>();
    button.normalColor = {1, 1, 1, 1};
    button.hoverColor = {0.5f, 1, 1, 1};
    button.pressedColor = {0.2f, 1, 1, 1};
    box(b, "icon", {}, {1, 1, 1, 1});
    struct StateCase {
        bool pressed, hovered;
        int red;
    };
    // Pressed wins over hovered when both are set. The red tint times the image's red of 1 gives
    // 0.5 * 255, rounded to 128, and 0.2 * 255 = 51.
    const StateCase states[] = {{false, false, 255}, {false, true, 128}, {true, true, 51}, {true, false, 51}};
    for (const StateCase& s : states) {
        // The flags are set by hand and no frame runs before the collect, so the event system gets
        // no chance to change them.
        button.pressed = s.pressed;
        button.hovered = s.hovered;
        const auto q = quads(collect());
        // The parent is drawn before its child: q[0] is the button, q[1] the icon.
        ASSERT_EQ(q.size(), 2u);
        EXPECT_EQ(q[0].r, s.red) << s.pressed << s.hovered;
        EXPECT_EQ(q[0].g, 128) << "the image's own colour is kept under the tint";
        EXPECT_EQ(q[1].r, 255) << "the icon is not tinted";
    }
}

TEST_F(PresentInterface, SpritesByNameAreMadeOnceWhenMissingAndWarnedOnceWhenUnknown)
{
    log::Capture logs;
    logs.mute();
    GameObject* c = uitest::canvas(world);
    GameObject* icon = box(c, "icon", {{0, 0}, {64, 32}}, {1, 1, 1, 1});
    icon->get<Image>()->sprite.path = "icons/Weapons/knife";
    GameObject* odd = box(c, "odd", {}, {1, 1, 1, 1});
    odd->get<Image>()->sprite.path = "icons/nothing";
    std::vector<std::string> asked;
    // Notes each request, then makes the knife and refuses the other name, so that both a success
    // and a refusal are seen over several collects.
    collector.setSpriteMaker([&](const std::string& path) {
        asked.push_back(path);
        if (path != "icons/Weapons/knife")
            return false;
        return atlas.add(path, gfx::Bitmap(32, 32, {255, 255, 255, 255})).has_value();
    });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(quads(collect()).size(), 1u) << "the unknown sprite draws nothing";
    // Three collects but one request per name: a refusal is remembered just as a made sprite is,
    // otherwise the maker would run and the warning repeat with each collect.
    EXPECT_EQ(asked, (std::vector<std::string>{"icons/Weapons/knife", "icons/nothing"}));
    EXPECT_EQ(logs.count(log::Level::warning), 1);
    EXPECT_TRUE(logs.contains(log::Level::warning, "interface: no sprite \"icons/nothing\""));

    // Every name the content conventions list is there from the start.
    for (const char* name : {"ui/panel", "ui/button", "ui/round", "ui/pill", "ui/circle", "icons/coin", "icons/lock",
                             "icons/clock", "icons/play", "icons/back", "icons/ad", "icons/settings", "icons/arrowLeft",
                             "icons/arrowRight", "icons/check"})
        EXPECT_TRUE(atlas.find(name)) << name;

    // Keeping the aspect fits the 32 x 32 picture in the middle of the 64 x 32 box.
    icon->get<Image>()->preserveAspect = true;
    // The box is 64 wide around x = 640, from 608 to 672. Its height of 32 limits the square
    // picture to 32 x 32, which therefore spans 624 to 656.
    const auto q = quads(collect());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_NEAR(q[0].hi.x - q[0].lo.x, 32, 1e-3);
    EXPECT_NEAR(q[0].lo.x, 640 - 16, 1e-3);
}

TEST_F(PresentInterface, TextSizeFollowsTheCanvasAndAlignmentPlacesIt)
{
    if (!font)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    // The fixture's collector was given no font, so text needs this one.
    present::InterfaceCollector withFont{atlas, font.get()};
    GameObject* c = uitest::canvas(world);
    GameObject* label = uitest::element(world, c, "label", {{0, 0}, {400, 100}});
    Text& t = label->add<Text>();
    t.text = "500";
    t.fontSize = 30;
    auto glyphs = [&] {
        gfx::DrawList2D out(atlas, font.get());
        withFont.collect(out);
        return ofKind(out, gfx::UiKind::glyph);
    };
    // Starts from an inside-out box that the first glyph replaces; the glyph count is checked
    // before the first use, so the list is not empty there.
    auto span = [](const std::vector<Quad>& g) {
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const Quad& q : g) {
            lo = glm::min(lo, q.lo);
            hi = glm::max(hi, q.hi);
        }
        return std::pair{lo, hi};
    };
    // The label's box spans x 440..840, y 310..410 at 1280x720.
    struct Case {
        int alignment;
        bool left, right, top, bottom;
    };
    // Alignment 0 is top left, 4 the middle and 8 bottom right. With neither left nor right set,
    // the text must be centred across the box.
    const Case cases[] = {{0, true, false, true, false}, {4, false, false, false, false}, {8, false, true, false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.alignment);
        t.alignment = k.alignment;
        const auto g = glyphs();
        // One quad per character of "500", as outline and bold are still off.
        ASSERT_EQ(g.size(), 3u);
        const auto [lo, hi] = span(g);
        if (k.left) {
            EXPECT_LT(lo.x, 445);
        } else if (k.right) {
            EXPECT_GT(hi.x, 835);
        } else {
            EXPECT_NEAR((lo.x + hi.x) / 2, 640, 3);
        }
        // Screen y grows upwards, so text at the top has its hi.y near 410 and text at the bottom
        // its lo.y near 310.
        if (k.top) {
            EXPECT_GT(hi.y, 400);
        } else if (k.bottom) {
            EXPECT_LT(lo.y, 320);
        }
    }
    // Twice the screen, twice the pixels: the glyphs are baked at the size drawn.
    t.alignment = 4;
    // Measured before the resize, as the height at the larger size is compared with it.
    const auto [lo1, hi1] = span(glyphs());
    screen::setSize(2560, 1440);
    const auto [lo2, hi2] = span(glyphs());
    EXPECT_NEAR((hi2.y - lo2.y) / (hi1.y - lo1.y), 2.0f, 0.1f);

    // An outline draws the text eight more times around it, in its colour; bold once more.
    screen::setSize(1280, 720);
    t.outline = {0, 0, 0, 1};
    // Three glyphs, each drawn once plus eight times for the outline: 3 * 9 = 27.
    EXPECT_EQ(glyphs().size(), 27u);
    // An outline with zero alpha adds no copies, which leaves bold alone to be counted: 3 * 2 = 6.
    t.outline = {0, 0, 0, 0};
    t.bold = true;
    EXPECT_EQ(glyphs().size(), 6u);
}

// A big coin total in a counter's label: drawn smaller until it fits, the text itself unchanged.
TEST_F(PresentInterface, ABestFitTextShrinksToItsRectangleAndAShortOneKeepsItsSize)
{
    if (!font)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    present::InterfaceCollector withFont{atlas, font.get()};
    GameObject* c = uitest::canvas(world);
    GameObject* label = uitest::element(world, c, "coinText", {{0, 0}, {150, 60}});
    Text& t = label->add<Text>();
    t.fontSize = 38;
    t.bold = true;
    t.bestFit = true;
    auto glyphs = [&] {
        gfx::DrawList2D out(atlas, font.get());
        withFont.collect(out);
        // With no glyph drawn the box stays inside out, and the width check below then fails
        // instead of passing by accident.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const Quad& q : ofKind(out, gfx::UiKind::glyph)) {
            lo = glm::min(lo, q.lo);
            hi = glm::max(hi, q.hi);
        }
        return std::pair{lo, hi};
    };
    // The rectangle spans x 565..715 at 1280x720.
    t.text = "500";
    // Taken with bestFit on, to be compared at the end with the same text drawn with it off.
    const auto [shortLo, shortHi] = glyphs();
    // The second number is the largest a signed 32-bit int can hold, ten digits long.
    for (const char* big : {"123456789", "2147483647"}) {
        SCOPED_TRACE(big);
        t.text = big;
        const auto [lo, hi] = glyphs();
        EXPECT_GE(lo.x, 565 - 1);
        EXPECT_LE(hi.x, 715 + 1);
        // The text must still fill more than 120 of the 150 pixels.
        EXPECT_GT(hi.x - lo.x, 150 * 0.8f) << "shrunk to fit, not to nothing";
        EXPECT_EQ(t.text, big);
    }
    t.bestFit = false; // the same short text is drawn at its own size either way
    t.text = "500";
    const auto [plainLo, plainHi] = glyphs();
    EXPECT_NEAR(plainHi.y - plainLo.y, shortHi.y - shortLo.y, 0.5f);
}

TEST_F(PresentInterface, ASliderWithoutPicturesDrawsItsOwnFromItsValue)
{
    GameObject* c = uitest::canvas(world);
    GameObject* s = uitest::element(world, c, "volume", {{0, 0}, {300, 30}});
    Slider& slider = s->add<Slider>();
    slider.minValue = 10;
    slider.maxValue = 20;
    // A quarter of the way along the range: (12.5 - 10) / (20 - 10) = 0.25. The minimum is not
    // zero, so a fill taken from value / maxValue would show up as wrong.
    slider.value = 12.5f;
    const auto rects = ofKind(collect(), gfx::UiKind::roundedRect);
    // Track, filled part, handle.
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(int(rects[1].fill.x), int(gfx::FillMode::horizontal));
    EXPECT_FLOAT_EQ(rects[1].fill.y, 0.25f);
    const float handleCentre = (rects[2].lo.x + rects[2].hi.x) / 2;
    // The slider is 300 wide around 640, so it starts at 490 and the handle's centre lies at 490 +
    // 75 = 565.
    EXPECT_NEAR(handleCentre, 490 + 300 * 0.25f, 1e-3);

    // One whose content has pictures of its own (a fill, a handle) is left to them.
    box(s, "fill", {}, {1, 1, 1, 1});
    // The child's plain image is not a rounded rectangle, so an empty list means that the slider
    // has stopped drawing its own parts.
    EXPECT_TRUE(ofKind(collect(), gfx::UiKind::roundedRect).empty());
}

TEST_F(PresentInterface, TurnedAndMirroredElementsTurnTheirPictures)
{
    GameObject* c = uitest::canvas(world);
    GameObject* o = box(c, "spinner", {{0, 0}, {200, 40}}, {1, 1, 1, 1});
    struct Case {
        glm::vec3 euler, scale;
        glm::vec2 size; // of the drawn box on screen
    };
    // The third case fixes the order: scaled first, the 200 x 40 box becomes 400 x 40 and then
    // stands up as 40 x 400. Turned first, it would end as 80 x 200. The mirrored box keeps its
    // size, hence the vertex check at the end.
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {200, 40}},
        {{0, 0, 90}, {1, 1, 1}, {40, 200}},
        {{0, 0, 90}, {2, 1, 1}, {40, 400}},
        {{0, 0, 0}, {-1, 1, 1}, {200, 40}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.euler.z);
        o->setLocalEulerAngles(k.euler);
        o->setLocalScale(k.scale);
        const auto q = quads(collect());
        ASSERT_EQ(q.size(), 1u);
        EXPECT_NEAR(q[0].hi.x - q[0].lo.x, k.size.x, 1e-2);
        EXPECT_NEAR(q[0].hi.y - q[0].lo.y, k.size.y, 1e-2);
        EXPECT_NEAR((q[0].lo.x + q[0].hi.x) / 2, 640, 1e-2) << "turned about its pivot";
    }
    // Mirrored: the picture's left edge (u = u0) is on the right.
    o->setLocalEulerAngles({0, 0, 0});
    o->setLocalScale({-1, 1, 1});
    // The list is kept in a variable because its vertices are read directly below.
    gfx::DrawList2D out = collect();
    const auto& v = out.vertices();
    ASSERT_EQ(v.size(), 4u);
    // Unmirrored, the box runs from 540 to 740; with x scaled by -1 about the centre, the
    // picture's left edge moves to 740.
    EXPECT_GT(v[0].position.x, v[1].position.x) << "first vertex (left of the picture) drawn on the right";
}

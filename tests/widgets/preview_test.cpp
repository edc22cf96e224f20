#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/ui/immediate.h"
#include "tests/support/ui_fixture.h"
#include "widgets/KrennoDemoGUI.h"

using namespace hr;

namespace {

// A character template: a root with an animator unless told otherwise.
TemplateRef character(const std::string& path, bool withAnimator = true)
{
    // The object is named after the part behind the last slash, so "Test/c0" gives "c0". Without a
    // slash rfind returns npos, which wraps to 0 when 1 is added, and the whole path becomes the
    // name.
    auto root = std::make_unique<GameObject>(path.substr(path.rfind('/') + 1));
    if (withAnimator)
        root->add<Animator>();
    GameObject* stored = content::registerTemplate(path, std::move(root));
    return TemplateRef{path, Handle<GameObject>(stored)};
}

class Preview : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Density and templates do not belong to the fixture's engine, so both are reset here to
        // keep one test from changing the next.
        screen::setDpi(0);
        content::clearTemplates();
    }
    // The preview object at a place of its own, with n templates named c0, c1, ...
    KrennoDemoGUI& make(int n, bool withAnimators = true)
    {
        GameObject* o = engine.world().createObject("preview");
        o->setPosition({1, 0, 2});
        o->setEulerAngles({0, 90, 0});
        auto& p = o->add<KrennoDemoGUI>();
        for (int i = 0; i < n; ++i)
            p.Prefabs.push_back(character("Test/c" + std::to_string(i), withAnimators));
        return p;
    }
    static const imgui::DrawnButton& drawn(const char* label)
    {
        const imgui::DrawnButton* b = imgui::headless().find(label);
        if (!b)
            throw std::runtime_error(std::string("not drawn: ") + label);
        return *b;
    }
    void click(const char* label)
    {
        imgui::headless().click(label);
        engine.frames(1);
    }
    std::string shown(const KrennoDemoGUI& p) const { return p.currentInstance ? p.currentInstance->name : "none"; }
    Engine engine{uitest::logicOnly()};
};

} // namespace

TEST_F(Preview, DensityGivesTheScaleAndTheHeaderFont)
{
    struct Case {
        float dpi, scale;
        int font;
    };
    // The scale is dpi / 200 but not below 1: 300 gives 1.5, while 160 stays at 1 instead of 0.8.
    // The font size is 15 times the scale as a whole number, so 22.5 becomes 22.
    const Case cases[] = {{0, 1, 15},     {160, 1, 15}, {199, 1, 15}, {200, 1, 15},
                          {300, 1.5f, 22}, {320, 1.6f, 24}, {400, 2, 30}};
    for (const Case& c : cases) {
        screen::setDpi(c.dpi);
        KrennoDemoGUI& p = make(1);
        engine.frames(1);
        EXPECT_FLOAT_EQ(p.dpiScale, c.scale) << c.dpi;
        EXPECT_EQ(p.guiStyleHeader.fontSize, c.font) << c.dpi;
        EXPECT_EQ(p.guiStyleHeader.normalTextColor, Color(0.15f, 0.15f, 0.15f, 1)) << c.dpi;
    }
}

TEST_F(Preview, ButtonRectanglesInWideAndTallWindows)
{
    struct Rect {
        const char* label;
        float x, y, w, h;
    };
    struct Case {
        float dpi;
        int width, height;
        std::vector<Rect> rects;
    };
    const Case cases[] = {
        {0, 1280, 720,
         {{"PREVIOUS", 10, 15, 135, 37},
          {"NEXT", 160, 15, 135, 37},
          {"Attack 1", 10, 60, 135, 22},
          {"Hit from back", 160, 60, 135, 22},
          {"Melee attack kick", 10, 390, 135, 22},
          {"Run forward", 160, 300, 135, 22}}},
        // At s = 2 every offset doubles with the buttons, so the right column (x 320) starts
        // clear of the left one (up to 290) and the rows (60 apart) clear of each other.
        {400, 1280, 900,
         {{"PREVIOUS", 20, 30, 270, 74},
          {"NEXT", 320, 30, 270, 74},
          {"Attack 1", 20, 120, 270, 44},
          {"Hit from back", 320, 120, 270, 44},
          {"Walk right", 20, 660, 270, 44}}},
        // A dense small window: the buttons as large as still fit it.
        {400, 1280, 720, {{"Melee attack kick", 17.14286f, 668.5714f, 231.4286f, 37.71429f}}},
        // A taller wide window grows the buttons with its height: 2400x1080 is s = 1.5.
        {0, 2400, 1080, {{"NEXT", 240, 22.5f, 202.5f, 55.5f}, {"Jump 2", 15, 315, 202.5f, 33}}},
        // A tall one: s from its width (720 / 480), the states three abreast along the bottom,
        // 45 high, 12 apart, the last row 22.5 above the bottom edge.
        {0, 720, 1280,
         {{"PREVIOUS", 15, 22.5f, 202.5f, 55.5f},
          {"NEXT", 240, 22.5f, 202.5f, 55.5f},
          {"Attack 1", 15, 870.5f, 222, 45},
          {"Attack 3", 483, 870.5f, 222, 45},
          {"Run forward", 483, 1212.5f, 222, 45}}},
    };
    for (const Case& c : cases) {
        screen::setDpi(c.dpi);
        Engine fresh(uitest::logicOnly());
        screen::setSize(c.width, c.height);
        GameObject* o = fresh.world().createObject("preview");
        o->add<KrennoDemoGUI>().Prefabs.push_back(character("Test/one"));
        fresh.frames(1);
        EXPECT_EQ(imgui::headless().drawn().size(), 2u + 12u + 9u);
        for (const Rect& r : c.rects) {
            const imgui::DrawnButton& b = drawn(r.label);
            EXPECT_FLOAT_EQ(b.x, r.x) << r.label << " at dpi " << c.dpi << " on " << c.width << "x" << c.height;
            EXPECT_FLOAT_EQ(b.y, r.y) << r.label << " at dpi " << c.dpi << " on " << c.width << "x" << c.height;
            EXPECT_FLOAT_EQ(b.w, r.w) << r.label;
            EXPECT_FLOAT_EQ(b.h, r.h) << r.label;
        }
        // No two buttons overlap, and every one is on the screen.
        const auto all = imgui::headless().drawn();
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_GE(all[i].x, 0);
            EXPECT_LE(all[i].x + all[i].w, float(c.width));
            EXPECT_LE(all[i].y + all[i].h, float(c.height));
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                const bool apart = all[i].x + all[i].w <= all[j].x || all[j].x + all[j].w <= all[i].x ||
                                   all[i].y + all[i].h <= all[j].y || all[j].y + all[j].h <= all[i].y;
                EXPECT_TRUE(apart) << all[i].label << " and " << all[j].label;
            }
        }
    }
    screen::setSize(1280, 720);
}

TEST(PreviewNames, ButtonsReadAsWordsAndSwitchTheStatesOwnName)
{
    struct Case {
        const char* state;
        const char* shown;
    };
    for (const Case& c : {Case{"Hit_from_back", "Hit from back"}, Case{"Jump2", "Jump 2"}, Case{"Attack1", "Attack 1"},
                          Case{"Jump", "Jump"}, Case{"NEXT", "NEXT"}, Case{"Melee_attack_kick", "Melee attack kick"}})
        EXPECT_EQ(KrennoDemoGUI::shownName(c.state), c.shown);
}

TEST_F(Preview, BrowsingWrapsAroundAndShowsOneCopyAtATime)
{
    KrennoDemoGUI& p = make(3);
    engine.frames(1);
    ASSERT_EQ(shown(p), "c0");
    EXPECT_EQ(p.currentInstance->position(), glm::vec3(1, 0, 2));
    const glm::vec3 fwd = p.currentInstance->forward();
    EXPECT_NEAR(fwd.x, 1, 1e-5f);

    struct Step {
        const char* button;
        int index;
    };
    // Starting at 0, the first PREVIOUS wraps to the last index, 2, and the final NEXT wraps from
    // 2 back to 0.
    for (const Step& s : {Step{"PREVIOUS", 2}, Step{"PREVIOUS", 1}, Step{"NEXT", 2}, Step{"NEXT", 0}}) {
        const Handle<GameObject> before = p.currentInstance;
        click(s.button);
        EXPECT_EQ(p.currentNomber, s.index) << s.button; // one click moves one step, though two passes ran
        EXPECT_EQ(shown(p), std::string("c").append(std::to_string(s.index)));
        EXPECT_FALSE(before); // the previous copy is gone
    }
    int copies = 0;
    // Counts names of two characters that start with c, such as c0, so the preview object itself
    // is left out.
    for (GameObject* o : engine.world().objects())
        copies += o->name.size() == 2 && o->name[0] == 'c';
    EXPECT_EQ(copies, 1);
}

TEST_F(Preview, ASingleTemplateIsShownAfreshByEitherButton)
{
    KrennoDemoGUI& p = make(1);
    engine.frames(1);
    // With one template both directions wrap back to index 0, yet the old copy must be replaced.
    for (const char* button : {"NEXT", "PREVIOUS"}) {
        const Handle<GameObject> before = p.currentInstance;
        click(button);
        EXPECT_EQ(p.currentNomber, 0);
        EXPECT_EQ(shown(p), "c0");
        EXPECT_FALSE(before);
    }
}

TEST_F(Preview, IndexFiveShowsOnlyTheBrowsingButtons)
{
    KrennoDemoGUI& six = make(6);
    engine.frames(1);
    for (int i = 0; i < 5; ++i)
        click("NEXT");
    ASSERT_EQ(six.currentNomber, 5);
    EXPECT_EQ(imgui::headless().drawn().size(), 2u);
    // The pass in which the click happened stopped there too.
    ASSERT_EQ(imgui::headless().lastFrame().size(), 2u);
    EXPECT_EQ(imgui::headless().lastFrame()[0].size(), 2u);
    click("NEXT");
    EXPECT_EQ(imgui::headless().drawn().size(), 23u);

    // Fewer than six templates: always every button.
    Engine fresh(uitest::logicOnly());
    KrennoDemoGUI& p = [&]() -> KrennoDemoGUI& {
        GameObject* o = fresh.world().createObject("preview");
        auto& k = o->add<KrennoDemoGUI>();
        for (int i = 0; i < 5; ++i)
            k.Prefabs.push_back(character("Test/f" + std::to_string(i)));
        return k;
    }();
    fresh.frames(1);
    // Seven steps back from 0 pass through 4, 3, 2, 1, 0, 4 and 3, so all five indices are
    // covered. The fixture's click() would run the wrong engine here.
    for (int i = 0; i < 7; ++i) {
        imgui::headless().click("PREVIOUS");
        fresh.frames(1);
        EXPECT_EQ(imgui::headless().drawn().size(), 23u) << p.currentNomber;
    }
}

TEST_F(Preview, AnimationButtonsSwitchParametersOnTheShownCopy)
{
    KrennoDemoGUI& p = make(2);
    engine.frames(1);
    const Handle<Animator> first = p.anim;
    click("Jump");
    click("Jump");
    EXPECT_TRUE(first->getBool("Jump"));
    EXPECT_FALSE(first->getBool("Attack1"));
    click("Hit from left"); // the button reads as words, the parameter keeps its name
    EXPECT_TRUE(first->getBool("Hit_from_left"));

    click("NEXT");
    EXPECT_FALSE(first);
    EXPECT_FALSE(p.anim->getBool("Jump")); // a fresh copy starts with its parameters off
}

TEST_F(Preview, TemplatesWithoutAnimatorOrNoTemplatesAtAll)
{
    log::Capture capture;
    capture.mute();
    KrennoDemoGUI& bare = make(1, /*withAnimators=*/false);
    engine.frames(1);
    EXPECT_EQ(shown(bare), "c0");
    EXPECT_EQ(capture.count(log::Level::error), 0);
    click("Attack 2");
    EXPECT_EQ(capture.count(log::Level::error), 1);
    EXPECT_EQ(shown(bare), "c0");

    Engine fresh(uitest::logicOnly());
    GameObject* o = fresh.world().createObject("preview");
    auto& empty = o->add<KrennoDemoGUI>();
    capture.clear();
    fresh.frames(1);
    EXPECT_EQ(capture.count(log::Level::error), 1); // the start
    EXPECT_FLOAT_EQ(empty.dpiScale, 1);
    EXPECT_FALSE(empty.currentInstance);
    EXPECT_EQ(imgui::headless().drawn().size(), 23u); // the buttons are still drawn
    imgui::headless().click("NEXT");
    fresh.frames(1);
    EXPECT_EQ(capture.count(log::Level::error), 2);
}

TEST_F(Preview, APointerTapOnAButtonClicksIt)
{
    KrennoDemoGUI& p = make(3);
    engine.frames(1);
    // NEXT spans x 160..295 and y 15..52 from the top: its middle is (227, 33), or y 687 from the bottom.
    uitest::Pointer pointer{engine};
    pointer.down({227, 720 - 33});
    EXPECT_EQ(p.currentNomber, 0); // a button clicks on release
    pointer.up({227, 720 - 33});
    EXPECT_EQ(p.currentNomber, 1);
    // Pressed on one button and released on another: nothing.
    pointer.down({227, 720 - 33});
    // x 77 lies on PREVIOUS, which spans 10 to 145, so neither button takes the click.
    pointer.up({77, 720 - 33});
    EXPECT_EQ(p.currentNomber, 1);
}

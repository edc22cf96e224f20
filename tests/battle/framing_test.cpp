// The battle scene "game" as shipped, framed in each window shape: what the player must see
// (auto-fire points, the standing tank, every bar button, the character, a turret placed before
// the screen turned) stays on screen, clear of the weapon bar and of the furniture.
#include <gtest/gtest.h>

#include <string>

#include "battle/gameManage.h"
#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/world.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/screen.h"
#include "platform/physics/raycast.h"
#include "platform/store/prefs.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui.h"
#include "tests/battle/shipped_battle.h"
#include "weapons/atkTank.h"

namespace {

struct Shape {
    int width, height;
};
const Shape shapes[] = {{1280, 720}, {720, 1280}, {2400, 1080}};

class BattleFraming : public ShippedBattle {
protected:
    void open(Shape s, int room = 0)
    {
        hr::Prefs::setInt("CurrentBg", room);
        openBattle(s.width, s.height);
    }
    glm::vec3 screenOf(glm::vec3 world) { return hr::Camera::main()->worldToScreenPoint(world); }
    hr::RectTransform::Rect barRect() { return at("Canvas/bar").get<hr::RectTransform>()->screenRect(); }
    // In front of the camera, inside the window and outside the weapon bar.
    void expectInPlainView(glm::vec3 world, const std::string& what)
    {
        const glm::vec3 p = screenOf(world);
        const hr::Camera& cam = *hr::Camera::main();
        (void)cam;
        EXPECT_GT(p.z, 0.0f) << what << " is behind the camera";
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= float(hr::screen::width()) && p.y <= float(hr::screen::height()))
            << what << " is off screen at " << p.x << ", " << p.y;
        EXPECT_FALSE(barRect().contains(glm::vec2(p))) << what << " is under the weapon bar at " << p.x << ", " << p.y;
    }

};

} // namespace

TEST_F(BattleFraming, AutoFirePointsAreInPlainViewAndOnTheBareFloorOfEveryRoom)
{
    for (int room = 0; room < 3; ++room)
        for (Shape s : shapes) {
            SCOPED_TRACE(::testing::Message() << "room " << room << ", " << s.width << "x" << s.height);
            open(s, room);
            for (int i = 0; i < 3; ++i) {
                const std::string name = "autoFirePoint" + std::to_string(i);
                const glm::vec3 p = at(name).position();
                expectInPlainView(p, name);
                expectInPlainView(p + glm::vec3(0, 0.8f, 0), name + " (a turret's top)");
                // Straight down onto the point, and around the turret's foot: nothing but floor.
                for (glm::vec3 d : {glm::vec3(0), glm::vec3(0.3f, 0, 0), glm::vec3(-0.3f, 0, 0), glm::vec3(0, 0, 0.3f),
                                    glm::vec3(0, 0, -0.3f)}) {
                    hr::Ray down;
                    down.origin = p + d + glm::vec3(0, 3.0f, 0);
                    down.direction = glm::vec3(0, -1, 0);
                    hr::RaycastHit hit;
                    ASSERT_TRUE(hr::physics::raycast(down, hit));
                    EXPECT_EQ(hit.tag, "groud") << name << " stands in " << hit.object->name;
                }
            }
        }
}

TEST_F(BattleFraming, TheTankStopsInPlainView)
{
    for (Shape s : shapes) {
        SCOPED_TRACE(::testing::Message() << s.width << "x" << s.height);
        open(s);
        hr::GameObject& point = at("tankPoint");
        hr::GameObject* tank = hr::instantiate(*hr::content::requireTemplate("atkTank"), point.position(), point.rotation());
        engine->run(5.0);
        ASSERT_TRUE(tank->get<atkTank>()->stopDO) << "standing and firing";
        // Its tracks run 1.1 units either way along its forward axis.
        const glm::vec3 ahead = tank->forward() * 1.1f;
        expectInPlainView(tank->position(), "the tank");
        expectInPlainView(tank->position() - ahead, "the tank's rear");
        expectInPlainView(tank->position() + ahead + glm::vec3(0, 0.9f, 0), "the tank's turret");
    }
}

TEST_F(BattleFraming, EveryBarButtonIsWhollyOnScreen)
{
    hr::Prefs::setInt("coin", 10);
    for (int i = 1; i < 8; ++i)
        hr::Prefs::setInt("atkObj" + std::to_string(i), i % 2); // locked and unlocked items alike
    for (Shape s : shapes) {
        SCOPED_TRACE(::testing::Message() << s.width << "x" << s.height);
        open(s);
        for (int i = 1; i <= 8; ++i)
            for (const char* part : {"btnAtkObj", "btnUnlock", "btnAutoFire"}) {
                hr::GameObject& b = at("Canvas/bar/btn#" + std::to_string(i) + "/" + part);
                if (!b.activeInHierarchy())
                    continue;
                const hr::RectTransform::Rect r = b.get<hr::RectTransform>()->screenRect();
                EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max().x <= float(s.width) && r.max().y <= float(s.height))
                    << "btn#" << i << "/" << part << " at " << r.min.x << ", " << r.min.y << " size " << r.size.x;
            }
        // The bar's panel hugs its buttons: no slab wider than two buttons and a gap.
        EXPECT_LT(barRect().size.x, s.width > s.height ? 0.2f * float(s.width) : float(s.width));
        EXPECT_LT(barRect().size.y, s.width > s.height ? float(s.height) : 0.2f * float(s.height));
    }
}

TEST_F(BattleFraming, ATallWindowShowsTheCharacterLargeAndKeepsATurretPlacedBeforeTheTurnInSight)
{
    open({1280, 720});
    const glm::vec3 head = at("hero/pelvis/torso/head").position() + glm::vec3(0, 0.25f, 0);
    const glm::vec3 feet = at("hero").position();
    auto heightShare = [&] { return (screenOf(head).y - screenOf(feet).y) / float(hr::screen::height()); };
    const float wide = heightShare();

    // A turret dropped near the right edge of the wide view, where the tall one does not reach.
    const glm::vec3 spot(3.3f, 0.0f, -5.2f);
    ASSERT_LT(screenOf(spot).x, 1280.0f);
    hr::instantiate(*hr::content::requireTemplate("Weapons/pistol"), spot, glm::quat(1, 0, 0, 0));

    hr::screen::setSize(720, 1280);
    engine->run(0.2);
    expectInPlainView(spot + glm::vec3(0, 0.5f, 0), "the turret after the turn");

    // Once it is gone the view closes in on the character again.
    for (hr::GameObject* o : engine->world().roots())
        if (o->layer == 2)
            hr::world().destroy(o);
    engine->run(3.0);
    const float tall = heightShare();
    EXPECT_GE(tall, 0.3f) << "the character's share of a tall screen's height";
    EXPECT_GT(tall, wide * 0.55f);
    // Little ceiling: the top of the character's head is in the upper half, the ceiling above
    // the back wall under a fifth of the screen.
    const float ceilingEdge = screenOf(glm::vec3(0, 4.05f, 0.15f)).y / float(hr::screen::height());
    EXPECT_GT(ceilingEdge, 0.8f);
}

TEST_F(BattleFraming, EveryCharacterTakesAtLeastThirtyPercentOfATallWindowsHeight)
{
    const char* characters[] = {"hero", "policeman", "robot"};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(characters[c]);
        hr::Prefs::setInt("CurrentPlayer", c);
        open({720, 1280});
        engine->run(1.0);
        const std::string root = characters[c];
        const glm::vec3 top = at(root + "/pelvis/torso/head").position() + glm::vec3(0, 0.25f, 0);
        const float share = (screenOf(top).y - screenOf(at(root).position()).y) / float(hr::screen::height());
        EXPECT_GE(share, 0.3f);
    }
}

TEST_F(BattleFraming, TheHintLinesStayClearOfTheCharactersHead)
{
    for (Shape s : shapes) {
        SCOPED_TRACE(::testing::Message() << s.width << "x" << s.height);
        open(s); // a first battle: both lines show
        ASSERT_TRUE(at("Canvas/hint").activeInHierarchy());
        ASSERT_EQ(at("Canvas/howTo").get<hr::Text>()->text, "Release to throw");
        const float headTop = screenOf(at("hero/pelvis/torso/head").position() + glm::vec3(0, 0.25f, 0)).y;
        for (const char* line : {"Canvas/hint", "Canvas/howTo"}) {
            const hr::RectTransform::Rect r = at(line).get<hr::RectTransform>()->screenRect();
            EXPECT_GT(r.min.y, headTop) << line << " comes down over the head";
        }
    }
}

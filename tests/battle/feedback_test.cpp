// The battle scene "game" as shipped: what a paying hit shows. Coin pieces reach the counter in
// every window shape, a "+N" rises where the hit landed, and the struck part flashes and comes back.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/gameManage.h"
#include "boot/game_systems.h"
#include "platform/ads/ads.h"
#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/world.h"
#include "platform/device/screen.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/raycast.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_query.h"
#include "selection/freeCoin.h"
#include "tests/battle/shipped_battle.h"
#include "weapons/beamLook.h"
#include "weapons/coinArrive.h"
#include "weapons/coinMove.h"
#include "weapons/hitFeedback.h"

namespace {

class BattleFeedback : public ShippedBattle {
protected:
    void open(int width, int height, std::uint64_t seed = 1) { openBattle(width, height, seed); }
    std::vector<hr::GameObject*> pieces()
    {
        std::vector<hr::GameObject*> out;
        for (hr::GameObject* o : engine->world().objects())
            if (o->getPtr<coinMove>() && !o->removalPending())
                out.push_back(o);
        return out;
    }
};

} // namespace

TEST_F(BattleFeedback, CoinPiecesReachTheCounterInEveryWindowShape)
{
    struct Shape {
        int width, height;
    };
    for (Shape s : {Shape{1280, 720}, Shape{720, 1280}, Shape{2400, 1080}}) {
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(::testing::Message() << s.width << "x" << s.height << " seed " << seed);
            open(s.width, s.height, seed);
            // A big payment from the character: many pieces in many directions.
            at("gameManage").get<gameManage>()->coinAdd(60);
            std::vector<hr::Handle<hr::GameObject>> flying;
            for (hr::GameObject* p : pieces())
                flying.push_back(p);
            ASSERT_EQ(flying.size(), 13u);
            std::set<const hr::GameObject*> arrived;
            float worstScreenGap = 0;
            const hr::RectTransform::Rect counter = at("Canvas/coins").get<hr::RectTransform>()->screenRect();
            for (int frame = 0; frame < 100; ++frame) {
                engine->frames(1);
                for (const auto& p : flying)
                    if (p && !p->removalPending() && p->get<coinArrive>()->arrived)
                        arrived.insert(p.get());
                // Every visible coin stays on screen while it flies.
                for (const auto& p : flying)
                    if (p && !p->removalPending() && p->child("coin")->activeInHierarchy()) {
                        const glm::vec3 sp = hr::Camera::main()->worldToScreenPoint(p->position());
                        worstScreenGap = std::max(worstScreenGap, sp.y - float(s.height));
                    }
            }
            EXPECT_EQ(arrived.size(), flying.size()) << "pieces that reached the counter";
            EXPECT_LE(worstScreenGap, 0.0f) << "a coin flew off the top of the screen";
            // And the marker they fly to sits on the counter.
            const glm::vec3 marker = hr::Camera::main()->worldToScreenPoint(at("coinPoint").position());
            EXPECT_TRUE(counter.contains(glm::vec2(marker)));
        }
    }
}

TEST_F(BattleFeedback, AHitShowsItsPayRisingFromWhereItLandedAndFlashesThePartStruck)
{
    open(1280, 720);
    hr::GameObject& torso = at("hero/pelvis/torso");
    hr::MeshRenderer& look = *at("hero/pelvis/torso/shirt").get<hr::MeshRenderer>();
    hr::MeshRenderer& head = *at("hero/pelvis/torso/head/skull").get<hr::MeshRenderer>();
    const hr::Color torsoColor = look.color, headColor = head.color;
    const glm::vec3 point = torso.position() + glm::vec3(0.1f, 0.2f, -0.2f);

    hitFeedback::report(&torso, point, 7);
    hitFeedback::report(&torso, point, 12); // a second hit while the first still flashes
    const hitFeedback& fb = *at("gameManage").get<hitFeedback>();
    ASSERT_EQ(fb.labels().size(), 2u);
    hr::GameObject& label = *fb.labels()[0].object;
    EXPECT_EQ(label.get<hr::Text>()->text, "+7");
    EXPECT_EQ(fb.labels()[1].object->get<hr::Text>()->text, "+12");

    engine->frames(1);
    const glm::vec2 hitOnScreen(hr::Camera::main()->worldToScreenPoint(point));
    const glm::vec2 start = hr::ui::elementCenter(label);
    EXPECT_LT(glm::length(start - hitOnScreen), 30.0f) << "the label starts at the hit";
    EXPECT_NE(look.color, torsoColor) << "the struck part flashes";
    EXPECT_EQ(head.color, headColor) << "the next part (the head) does not";

    engine->run(0.4);
    EXPECT_GT(hr::ui::elementCenter(label).y, start.y + 20.0f) << "and rises";
    EXPECT_EQ(look.color, torsoColor) << "the flash is over and the part has its own colour back";

    engine->run(0.6);
    EXPECT_TRUE(fb.labels().empty());
    int shown = 0;
    for (hr::GameObject* o : engine->world().objects())
        if (o->name == "plusLabel" && o->activeSelf() && !o->removalPending())
            ++shown;
    EXPECT_EQ(shown, 0) << "labels are gone after their time";
}

TEST_F(BattleFeedback, ABurstOfHitsKeepsOnlyTheNewestLabels)
{
    open(720, 1280);
    hr::GameObject& torso = at("hero/pelvis/torso");
    const hitFeedback& fb = *at("gameManage").get<hitFeedback>();
    for (int i = 0; i < fb.maxLabels + 10; ++i)
        hitFeedback::report(&torso, torso.position(), i);
    ASSERT_EQ(int(fb.labels().size()), fb.maxLabels);
    EXPECT_EQ(fb.labels().back().object->get<hr::Text>()->text, std::string("+").append(std::to_string(fb.maxLabels + 9)));
}

TEST_F(BattleFeedback, ABeamShowsNoFurtherThanTheBodyItHits)
{
    open(1280, 720);
    hr::GameObject& torso = at("hero/pelvis/torso");
    const glm::vec3 target = torso.position();
    const glm::vec3 from = target + glm::vec3(1.2f, 0.1f, -2.0f);
    const hr::Handle<hr::GameObject> beam = hr::instantiate(*hr::content::requireTemplate("Projectiles/beam"), from,
                                                            hr::lookRotation(target - from));
    float longest = 0, longestShown = 0;
    for (int frame = 0; frame < 25; ++frame) {
        engine->frames(1);
        if (!beam || beam->removalPending())
            break;
        longest = std::max(longest, beam->localScale().z);
        longestShown = std::max(longestShown, beam->get<beamLook>()->visibleLength());
    }
    // The body's near side is a little short of its centre.
    const float toCentre = glm::length(target - from);
    EXPECT_GT(longestShown, toCentre - 0.4f) << "the beam reaches the body";
    EXPECT_LE(longestShown, toCentre + 0.05f) << "and shows nothing beyond it";
    EXPECT_GE(longest, longestShown);
}

namespace {
int confettiBursts(hr::World& w)
{
    int n = 0;
    for (hr::GameObject* o : w.roots())
        if (o->name == "confetti" && !o->removalPending())
            ++n;
    return n;
}
} // namespace

TEST_F(BattleFeedback, AnUnlockAndARewardAreCelebrated)
{
    open(1280, 720);
    EXPECT_EQ(confettiBursts(engine->world()), 0);
    at("gameManage").get<gameManage>()->getAtkObj(3); // the new-weapon panel after an unlock
    EXPECT_EQ(confettiBursts(engine->world()), 2) << "a fountain from each lower corner";
    engine->run(2.5);
    EXPECT_EQ(confettiBursts(engine->world()), 0) << "the burst clears away by itself";

    engine.reset();
    engine = std::make_unique<hr::Engine>(boot::gameEngineOptions());
    ASSERT_TRUE(engine->loadScene("charSelect"));
    engine->run(0.3);
    hr::AdService& ads = hr::AdService::instance();
    ads.setReady(true, true);
    at("gameManage").get<freeCoin>()->ShowRewardAD();
    ads.finishRewarded(true); // watched to the end: the reward pays
    engine->frames(1);
    EXPECT_EQ(confettiBursts(engine->world()), 2) << "a fountain from each lower corner";
}


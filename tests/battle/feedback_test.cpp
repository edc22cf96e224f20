// The battle scene "game" as shipped: what a paying hit shows. Coin pieces reach the counter in
// every window shape, a "+N" rises where the hit landed, and the struck part flashes and comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "battle/gameManage.h"
#include "platform/ads/ads.h"
#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/world.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/screen.h"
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

// Adds to the shipped scene what these tests need: a battle in a window of a chosen shape and
// seed, and the coin pieces now in flight.
class BattleFeedback : public ShippedBattle {
protected:
    void open(int width, int height, std::uint64_t seed = 1) { openBattle(width, height, seed); }
    // Finds the pieces by their coinMove component and leaves out those already waiting for
    // removal. The pointers are plain, so a caller that goes on to run frames has to turn them
    // into handles first.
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
            // Pieces disappear while the frames run, so they are kept as handles: one whose piece
            // is gone tests false and is skipped below.
            std::vector<hr::Handle<hr::GameObject>> flying;
            for (hr::GameObject* p : pieces())
                flying.push_back(p);
            // The count is asserted before the flight, since with no pieces at all the comparison
            // of arrived and flying would pass as 0 == 0.
            ASSERT_EQ(flying.size(), 13u);
            // A piece may show its arrived flag for several frames before it is removed, and the
            // set counts it once. The pointers serve as identities and are not followed later.
            std::set<const hr::GameObject*> arrived;
            // Holds the greatest height above the top edge and starts at 0, so coins inside the
            // window leave it alone. In a 720 high window a coin at y 730 makes it 10 and fails
            // the test, while one at 700 gives -20 and changes nothing.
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

TEST_F(BattleFeedback, HitsOfOneKindAddUpToOneTotalBesideTheHeadThatRisesAndFadesAndThePartFlashes)
{
    open(1280, 720);
    hr::GameObject& torso = at("hero/pelvis/torso");
    hr::MeshRenderer& look = *at("hero/pelvis/torso/shirt").get<hr::MeshRenderer>();
    hr::MeshRenderer& head = *at("hero/pelvis/torso/head/skull").get<hr::MeshRenderer>();
    // Copied before the first hit, because a flash changes the renderer's own colour.
    const hr::Color torsoColor = look.color, headColor = head.color;
    const glm::vec3 point = torso.position() + glm::vec3(0.1f, 0.2f, -0.2f);
    hr::GameObject& bullet = *engine->world().createObject("bullet");
    hr::GameObject& knife = *engine->world().createObject("knife");

    // All three hits are reported before a frame runs. The two from the bullet make 7 + 7 = 14 in
    // the first label, and the knife's 5 opens a second one.
    hitFeedback::report(&bullet, &torso, point, 7);
    hitFeedback::report(&bullet, &torso, point, 7); // the same gun again while the first still flashes
    hitFeedback::report(&knife, &torso, point, 5);  // another kind: a total of its own
    const hitFeedback& fb = *at("gameManage").get<hitFeedback>();
    ASSERT_EQ(fb.labels().size(), 2u);
    // The same label object is followed through the whole test: it has to keep its identity while
    // its total grows, and must still exist when its text is read after the merge time.
    hr::GameObject& label = *fb.labels()[0].object;
    EXPECT_EQ(label.get<hr::Text>()->text, "+14");
    EXPECT_EQ(fb.labels()[1].object->get<hr::Text>()->text, "+5");
    // Drawn before the panels, which cover them (the canvas draws its children in order).
    const auto& layers = at("Canvas").children();
    // Climbs from an object to its ancestor directly under the canvas and gives that ancestor's
    // index among the canvas's children; a smaller index is drawn earlier. The object has to lie
    // somewhere below the canvas, as the climb stops nowhere else.
    auto place = [&](const hr::GameObject* o) {
        while (o->parentPtr() != &at("Canvas"))
            o = o->parentPtr();
        return std::find(layers.begin(), layers.end(), o) - layers.begin();
    };
    EXPECT_LT(place(&label), place(&at("Canvas/getAtkObjUI")));
    EXPECT_LT(place(&label), place(&at("Canvas/noMoneyUI")));

    engine->frames(1);
    glm::vec2 headCentre;
    float headRadius = 0;
    // Asserted because the two values are filled in by the call, and the checks that follow mean
    // nothing without them.
    ASSERT_TRUE(fb.headOnScreen(headCentre, headRadius));
    // Both later height checks compare with this position: equal while the total grows, higher
    // once it has stopped.
    const glm::vec2 start = hr::ui::elementCenter(label);
    EXPECT_GT(std::abs(start.x - headCentre.x), headRadius) << "beside the head";
    EXPECT_LT(std::abs(start.y - headCentre.y), 3 * headRadius) << "at its height";
    EXPECT_NE(look.color, torsoColor) << "the struck part flashes";
    EXPECT_EQ(head.color, headColor) << "the next part (the head) does not";

    // Long enough for the flash to end, yet shorter than the merge time, so the next bullet hit
    // joins the open total: 14 + 7 = 21.
    engine->run(0.3);
    // No frame runs between this report and the checks after it. The colour check relies on that:
    // a report by itself is expected to leave the part's colour alone.
    hitFeedback::report(&bullet, &torso, point, 7);
    EXPECT_EQ(label.get<hr::Text>()->text, "+21") << "a hit within the merge time still adds up";
    EXPECT_EQ(hr::ui::elementCenter(label).y, start.y) << "a growing total keeps its place";
    EXPECT_EQ(look.color, torsoColor) << "the flash is over and the part has its own colour back";

    // The wait counts from the last bullet hit, so the total has been closed for about 0.4 seconds
    // and has had time to climb more than 20 pixels.
    engine->run(fb.mergeTime + 0.4f);
    EXPECT_GT(hr::ui::elementCenter(label).y, start.y + 20.0f) << "once it stops growing it rises";
    hitFeedback::report(&bullet, &torso, point, 7);
    EXPECT_EQ(label.get<hr::Text>()->text, "+21") << "a later hit starts a total of its own";

    // The newest total began with the hit just above, so this covers its time of growing and its
    // time of fading, with a tenth of a second to spare.
    engine->run(fb.labelLife + fb.mergeTime + 0.1f);
    EXPECT_TRUE(fb.labels().empty());
    // Looks through the world as well as the list, so a label dropped from the list but left
    // visible is caught. Inactive labels may remain.
    int shown = 0;
    for (hr::GameObject* o : engine->world().objects())
        if (o->name == "plusLabel" && o->activeSelf() && !o->removalPending())
            ++shown;
    EXPECT_EQ(shown, 0) << "totals are gone after their time";
}

TEST_F(BattleFeedback, ManyKindsAtOnceShowTheNewestFewInSlotsOfTheirOwn)
{
    open(720, 1280);
    hr::GameObject& torso = at("hero/pelvis/torso");
    const hitFeedback& fb = *at("gameManage").get<hitFeedback>();
    std::vector<hr::GameObject*> kinds;
    // Four more kinds than there is room for, each with its own object and its own name, so no two
    // of the hits merge.
    for (int i = 0; i < fb.maxLabels + 4; ++i)
        kinds.push_back(engine->world().createObject("shot" + std::to_string(i)));
    // Each hit pays a different amount, which tells the labels apart. If maxLabels were 6 there
    // would be ten kinds paying 10 to 19, and the last label would have to read "+19".
    for (int i = 0; i < int(kinds.size()); ++i) {
        // From either side of the character, so both sides fill.
        const glm::vec3 from = torso.position() + glm::vec3(i % 2 ? 0.3f : -0.3f, 0, 0);
        hitFeedback::report(kinds[std::size_t(i)], &torso, from, 10 + i);
    }
    ASSERT_EQ(int(fb.labels().size()), fb.maxLabels);
    EXPECT_EQ(fb.labels().back().object->get<hr::Text>()->text, "+" + std::to_string(10 + int(kinds.size()) - 1));
    engine->run(0.25); // the pop of a new total has settled
    for (std::size_t i = 0; i < fb.labels().size(); ++i)
        for (std::size_t j = i + 1; j < fb.labels().size(); ++j) {
            const auto a = fb.labels()[i].object->get<hr::RectTransform>()->screenRect();
            const auto b = fb.labels()[j].object->get<hr::RectTransform>()->screenRect();
            // Two boxes are apart if they clear each other on either axis. Vertically one pixel of
            // overlap is allowed: a box ending at y 101 and one starting at y 100 still count as
            // apart.
            const bool apart = a.max().x <= b.min.x || b.max().x <= a.min.x || a.max().y <= b.min.y + 1.0f ||
                               b.max().y <= a.min.y + 1.0f;
            EXPECT_TRUE(apart) << fb.labels()[i].object->get<hr::Text>()->text << " and "
                               << fb.labels()[j].object->get<hr::Text>()->text << " overlap";
        }
}

namespace {
// The head's looks on screen: the box around every visible mesh of the head and what it wears.
hr::RectTransform::Rect headBox(hr::GameObject& head)
{
    // Starts inside out, so the first corner sets both ends. If no mesh were visible the box would
    // keep a negative size.
    glm::vec2 lo(1e9f), hi(-1e9f);
    // The objects still to visit. A hidden object is dropped before its children are added, so
    // nothing below it counts.
    std::vector<hr::GameObject*> todo{&head};
    while (!todo.empty()) {
        hr::GameObject* o = todo.back();
        todo.pop_back();
        if (!o->activeInHierarchy())
            continue;
        if (const auto* r = o->getPtr<hr::MeshRenderer>()) {
            const glm::vec3 size = r->size * o->lossyScale();
            // Half the longest side is used on all three axes: a 0.4 x 0.6 x 0.2 mesh gets 0.3
            // each way. The box can come out larger than the mesh, which makes the test stricter.
            const glm::vec3 half(0.5f * std::max({size.x, size.y, size.z})); // turned any way
            // The three low bits of c pick the sign of x, y and z, which gives all eight corners:
            // c = 5 is +x, -y, +z.
            for (int c = 0; c < 8; ++c) {
                const glm::vec3 corner(c & 1 ? half.x : -half.x, c & 2 ? half.y : -half.y, c & 4 ? half.z : -half.z);
                const glm::vec3 world = o->position() + o->rotation() * (r->offset + corner);
                const glm::vec2 p(hr::Camera::main()->worldToScreenPoint(world));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
        for (hr::GameObject* c : o->children())
            todo.push_back(c);
    }
    // A Rect is a corner and a size, not two corners.
    return {lo, hi - lo};
}
} // namespace

TEST_F(BattleFeedback, UnderMachineGunFireOneTotalGrowsBesideTheHeadAndNeverCoversItInEveryShape)
{
    struct Shape {
        int width, height;
    };
    for (Shape s : {Shape{1280, 720}, Shape{720, 1280}, Shape{2400, 1080}}) {
        SCOPED_TRACE(::testing::Message() << s.width << "x" << s.height);
        open(s.width, s.height);
        gameManage& gm = *at("gameManage").get<gameManage>();
        const hitFeedback& fb = *at("gameManage").get<hitFeedback>();
        hr::GameObject& head = at("hero/pelvis/torso/head");
        const int before = gm.coinCount;
        // Held on the floor before the character, where it fires up at the head.
        hr::instantiate(*hr::content::requireTemplate("Weapons/machineGun"), glm::vec3(0.5f, 0.0f, -4.8f),
                        glm::quat(1, 0, 0, 0));
        // Each frame overwrites a label's entry with its current total, so one that grows 7, 14,
        // 21 counts as 21 in the sum and not as 42.
        std::map<const hr::GameObject*, int> totals; // every total seen, by its label
        std::size_t most = 0;
        // The smallest sideways gap seen. With the head from x 600 to 680, a label from 700 to 760
        // gives 20, and one from 670 to 730 gives -10, an overlap.
        float closest = 1e9f;
        for (int frame = 0; frame < 180; ++frame) {
            engine->frames(1);
            most = std::max(most, fb.labels().size());
            const hr::RectTransform::Rect h = headBox(head);
            for (const hitFeedback::Shown& l : fb.labels()) {
                totals[l.object.get()] = l.total;
                const hr::RectTransform::Rect r = l.object->get<hr::RectTransform>()->screenRect();
                // How far the label's box is from the head's, sideways (negative: they overlap).
                const float gap = std::max(r.min.x - h.max().x, h.min.x - r.max().x);
                // A total wholly above or below the head cannot cover it, so its sideways gap is
                // left out.
                const bool apartVertically = r.min.y >= h.max().y || r.max().y <= h.min.y;
                if (!apartVertically)
                    closest = std::min(closest, gap);
            }
        }
        EXPECT_GT(closest, 0.0f) << "a total came over the head";
        EXPECT_LE(most, 2u) << "one growing total (and the one before it, fading)";
        int shown = 0;
        for (const auto& [label, total] : totals)
            shown += total;
        // Also keeps the sum check below from passing as 0 == 0 when nothing was hit.
        EXPECT_GT(gm.coinCount - before, 60) << "the gun hits";
        EXPECT_LE(totals.size(), 4u) << "hits close together merge";
        // What has not shown yet is the pay of the bullets still flying at the end.
        EXPECT_EQ(shown, gm.coinCount - before) << "the totals add up to what was paid";
    }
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
        // The beam may be gone before the 25 frames are over; the greatest lengths seen until then
        // are kept.
        if (!beam || beam->removalPending())
            break;
        longest = std::max(longest, beam->localScale().z);
        longestShown = std::max(longestShown, beam->get<beamLook>()->visibleLength());
    }
    // The body's near side is a little short of its centre.
    const float toCentre = glm::length(target - from);
    // The start is about 2.33 units from the torso's centre, so the visible length has to end
    // between about 1.93 and 2.38.
    EXPECT_GT(longestShown, toCentre - 0.4f) << "the beam reaches the body";
    EXPECT_LE(longestShown, toCentre + 0.05f) << "and shows nothing beyond it";
    // The object's own z scale may run on past the body; what is drawn may not be longer than that
    // scale.
    EXPECT_GE(longest, longestShown);
}

namespace {
// Counts bursts among the root objects by name, leaving out those already waiting for removal.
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
    // Counted with no frame in between, so both fountains have to be created within the call
    // itself.
    EXPECT_EQ(confettiBursts(engine->world()), 2) << "a fountain from each lower corner";
    engine->run(2.5);
    EXPECT_EQ(confettiBursts(engine->world()), 0) << "the burst clears away by itself";

    // The old engine goes first. Assigning the new one directly would build it while the old one
    // was still alive, as the right-hand side is evaluated before the old object is released.
    engine.reset();
    hr::EngineOptions o;
    engine = std::make_unique<hr::Engine>(o);
    ASSERT_TRUE(engine->loadScene("charSelect"));
    engine->run(0.3);
    hr::AdService& ads = hr::AdService::instance();
    // The order matters: the ad has to be ready before it is asked for, and it can be finished
    // only once it is showing.
    ads.setReady(true, true);
    at("gameManage").get<freeCoin>()->ShowRewardAD();
    ads.finishRewarded(true); // watched to the end: the reward pays
    engine->frames(1);
    EXPECT_EQ(confettiBursts(engine->world()), 2) << "a fountain from each lower corner";
}


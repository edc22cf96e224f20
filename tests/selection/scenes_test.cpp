// The boot and selection scenes as shipped: they load, hand over to each other, and their
// buttons reach the operations they are meant to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "boot/LoadingSimulation.h"
#include "platform/ads/ads.h"
#include "platform/anim/animator.h"
#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "selection/gameManage_charSelect.h"
#include "tests/support/shipped_scene.h"
#include "widgets/ShowBriefly.h"

using namespace hr;

namespace {

class ShippedScenes : public ShippedScene {
protected:
    const std::string& label(const std::string& path) { return at(path).get<Text>()->text; }
    void click(const std::string& path) { at(path).get<Button>()->click(); }
};

} // namespace

TEST_F(ShippedScenes, BootHandsAFreshPlayerOverToTheSelectionScene)
{
    log.mute();
    ASSERT_TRUE(engine.loadScene("boot"));
    engine.run(1.0); // the loading screen stays until its bar has filled
    ASSERT_EQ(engine.world().sceneName(), "charSelect");
    EXPECT_EQ(Prefs::getInt("player0"), 1);
    EXPECT_EQ(Prefs::getInt("BG_0"), 1);
    EXPECT_EQ(Prefs::getInt("CurrentBg"), 0);
    EXPECT_EQ(Prefs::getInt("coin"), 500);
    EXPECT_EQ(label("Canvas/coinBar/coinText"), "500");
    EXPECT_TRUE(at("players/hero").activeSelf());
    EXPECT_FALSE(at("players/robot").activeSelf());
    EXPECT_TRUE(at("rooms/livingRoom").activeSelf());
    EXPECT_EQ(label("Canvas/btnFreeCoin/Text"), "+2500");
    EXPECT_FALSE(at("Canvas/btnFreeCoin").activeSelf()); // no ad ready
    EXPECT_EQ(log.count(log::Level::error), 0);
    EXPECT_EQ(log.count(log::Level::warning), 0);
}

TEST_F(ShippedScenes, TheBootBarCountsInWholeNumbers)
{
    ASSERT_TRUE(engine.loadScene("boot"));
    engine.frames(1, 0.04); // two physics steps of the bar
    EXPECT_EQ(label("Canvas/loadingWindow/loadingBar/percent"), "5");
}

// The loading screen's ball fills with the bar; its rippling surface slides within a mask that
// covers all of it that reaches past the ball, and the mask leaves the ball itself open.
TEST_F(ShippedScenes, TheBootBallFillsWithTheBarAndItsSurfaceStaysInsideTheBall)
{
    ASSERT_TRUE(engine.loadScene("boot"));
    engine.frames(1);
    GameObject& ball = at("Canvas/loadingWindow/ballGauge");
    const Image& fill = *at("Canvas/loadingWindow/ballGauge/fill").get<Image>();
    GameObject& surface = at("Canvas/loadingWindow/ballGauge/surface");
    const Slider& bar = *at("Canvas/loadingWindow/loadingBar").get<Slider>();
    const RectTransform::Rect disc = ball.get<RectTransform>()->screenRect();
    const RectTransform::Rect mask = at("Canvas/loadingWindow/ballGauge/mask").get<RectTransform>()->screenRect();
    // The mask's hole (100 units from its left, 12 from its bottom, 172 across) is the ball.
    const float unit = disc.size.x / 172;
    EXPECT_NEAR(mask.min.x + 100 * unit, disc.min.x, 0.5f);
    EXPECT_NEAR(mask.min.y + 12 * unit, disc.min.y, 0.5f);
    EXPECT_NEAR(mask.size.x, 372 * unit, 0.5f);
    float lowestX = 1e9f, highestX = -1e9f;
    for (int frame = 0; frame < 150 && bar.value < 100; ++frame) {
        engine.frames(1, 0.005); // short frames: the bar fills over many
        EXPECT_NEAR(fill.fillAmount, bar.value / 100, 1e-5f);
        EXPECT_NEAR(surface.localPosition().y, fill.fillAmount * 172, 1e-3f);
        const RectTransform::Rect band = surface.get<RectTransform>()->screenRect();
        // Across the ball at every step, and nowhere past the mask.
        EXPECT_LE(band.min.x, disc.min.x + 0.5f);
        EXPECT_GE(band.max().x, disc.max().x - 0.5f);
        EXPECT_GE(band.min.x, mask.min.x - 0.5f);
        EXPECT_LE(band.max().x, mask.max().x + 0.5f);
        EXPECT_GE(band.min.y, mask.min.y - 0.5f);
        EXPECT_LE(band.max().y, mask.max().y + 0.5f);
        lowestX = std::min(lowestX, surface.localPosition().x);
        highestX = std::max(highestX, surface.localPosition().x);
    }
    EXPECT_EQ(lowestX, 0);
    EXPECT_EQ(highestX, 99); // the whole sweep was seen
    // The ball comes first in the window, so what follows it draws over its mask.
    EXPECT_EQ(at("Canvas/loadingWindow").children().front(), &ball);
}

TEST_F(ShippedScenes, SelectionButtonsReachTheShop)
{
    log.mute();
    Prefs::setInt("coin", 590350);
    ASSERT_TRUE(engine.loadScene("charSelect"));
    engine.frames(1);
    auto* shop = at("gameManage").get<gameManage_charSelect>().get();

    click("Canvas/playerPanel/btnNext"); // sunglasses, 285000
    EXPECT_TRUE(at("players/hero/pelvis/torso/head/sunglasses").activeSelf());
    EXPECT_FALSE(at("players/hero/pelvis/torso/head/cap").activeSelf());
    EXPECT_EQ(label("Canvas/playerPanel/itemCard/price"), "285000");
    click("Canvas/playerPanel/itemCard/btnBuy");
    EXPECT_EQ(Prefs::getInt("parts1"), 1);
    EXPECT_EQ(label("Canvas/coinBar/coinText"), "305350");
    EXPECT_EQ(label("Canvas/successText"), "Purchase Success");
    EXPECT_EQ(label("Canvas/playerPanel/itemCard/btnBuy/Text"), "Owned");

    // Characters cost more than what is left: the no-money panel, closed by its own button.
    for (int i = 0; i < 5; ++i)
        click("Canvas/playerPanel/btnNext");
    EXPECT_EQ(shop->currentPlayer, 1);
    EXPECT_FALSE(at("Canvas/playerPanel/btnPlay").activeSelf());
    click("Canvas/playerPanel/itemCard/btnBuy");
    EXPECT_TRUE(at("Canvas/noMoneyPanel").activeSelf());
    click("Canvas/noMoneyPanel/window/btnClose");
    EXPECT_FALSE(at("Canvas/noMoneyPanel").activeSelf());

    // Rooms: browse to the office, buy it with a rewarded ad's help, select it.
    click("Canvas/playerPanel/btnRooms");
    EXPECT_TRUE(at("Canvas/roomPanel").activeSelf());
    click("Canvas/roomPanel/btnNextBg");
    EXPECT_TRUE(at("rooms/office").activeSelf());
    EXPECT_FALSE(at("Canvas/roomPanel/btnSelectBg").activeSelf());
    AdService::instance().setReady(true, true);
    click("Canvas/roomPanel/roomCard/btnBuyBg"); // 305350 < 310000: refused, and the ad is offered
    ASSERT_TRUE(at("Canvas/noMoneyPanel/window/btnFreeCoin").activeSelf());
    click("Canvas/noMoneyPanel/window/btnFreeCoin");
    AdService::instance().finishRewarded(true);
    engine.frames(1);
    EXPECT_EQ(label("Canvas/coinBar/coinText"), "307850");
    AdService::instance().setReady(true, true);
    click("Canvas/roomPanel/roomCard/btnBuyBg"); // 307850: refused again, another ad
    click("Canvas/noMoneyPanel/window/btnFreeCoin");
    AdService::instance().finishRewarded(true);
    engine.frames(1);
    click("Canvas/noMoneyPanel/window/btnClose");
    click("Canvas/roomPanel/roomCard/btnBuyBg");
    EXPECT_EQ(Prefs::getInt("BG_1"), 1);
    EXPECT_EQ(Prefs::getInt("coin"), 350);
    click("Canvas/roomPanel/btnSelectBg");
    EXPECT_EQ(Prefs::getInt("CurrentBg"), 1);
    EXPECT_TRUE(at("Canvas/playerPanel").activeSelf());
    EXPECT_EQ(log.count(log::Level::error), 0);
}

TEST_F(ShippedScenes, TheShownCharacterMovesOnItsOwn)
{
    Prefs::setInt("CurrentPlayer", 1); // the policeman: his opening move 1 s after being shown
    ASSERT_TRUE(engine.loadScene("charSelect"));
    engine.frames(1);
    auto policeman = at("players/policeman").get<Animator>();
    ASSERT_TRUE(policeman);
    engine.run(0.9);
    EXPECT_FALSE(policeman->getBool("salute"));
    engine.run(0.2);
    EXPECT_TRUE(policeman->getBool("salute"));
    engine.run(0.5);
    EXPECT_EQ(policeman->state(), "salute");

    // Every other character picks a move as soon as it is shown.
    click("Canvas/playerPanel/btnNext");
    auto robot = at("players/robot").get<Animator>();
    bool moved = false;
    for (const auto& name : robot->parameters)
        moved = moved || robot->getBool(name);
    EXPECT_TRUE(moved);
    EXPECT_EQ(log.count(log::Level::error), 0);
}

// The confirmation of a purchase goes away by itself, so it never stands over the next item;
// a second purchase shows it for its full time again.
TEST_F(ShippedScenes, PurchaseSuccessShowsBrieflyThenGoes)
{
    log.mute();
    Prefs::setInt("coin", 300000); // the cap and the sunglasses
    ASSERT_TRUE(engine.loadScene("charSelect"));
    engine.frames(1);
    const float showFor = at("Canvas/successText").get<ShowBriefly>()->showFor;
    click("Canvas/playerPanel/itemCard/btnBuy");
    EXPECT_TRUE(at("Canvas/successText").activeSelf());
    EXPECT_EQ(label("Canvas/successText"), "Purchase Success");
    engine.run(showFor - 0.2);
    EXPECT_TRUE(at("Canvas/successText").activeSelf());
    click("Canvas/playerPanel/btnNext");
    click("Canvas/playerPanel/itemCard/btnBuy"); // a second purchase restarts the time
    engine.run(showFor - 0.1);
    EXPECT_TRUE(at("Canvas/successText").activeSelf());
    engine.run(0.2);
    EXPECT_FALSE(at("Canvas/successText").activeSelf());
    click("Canvas/playerPanel/btnNext"); // an unowned item: nothing over it
    engine.frames(1);
    EXPECT_FALSE(at("Canvas/successText").activeSelf());
}

// Names for what is shown, "Owned" as a flat badge, the open settings tab marked.
TEST_F(ShippedScenes, TheShopNamesWhatItShowsAndMarksWhatIsOwnedAndOpen)
{
    log.mute();
    Prefs::setInt("coin", 5000);
    ASSERT_TRUE(engine.loadScene("charSelect"));
    engine.frames(1);
    const std::string item = "Canvas/playerPanel/itemCard/name";
    struct Step {
        int nexts; // carousel steps forward from the start
        const char* name;
    };
    int at0 = 0;
    for (const Step& s : {Step{0, "Cap"}, Step{1, "Sunglasses"}, Step{5, "Bow tie"}, Step{6, "Policeman"}, Step{7, "Robot"},
                          Step{8, "Cap"}}) {
        for (; at0 < s.nexts; ++at0)
            click("Canvas/playerPanel/btnNext");
        engine.frames(1);
        EXPECT_EQ(label(item), s.name) << s.nexts;
    }
    click("Canvas/playerPanel/btnRooms");
    click("Canvas/roomPanel/btnNextBg");
    engine.frames(1);
    EXPECT_EQ(label("Canvas/roomPanel/roomCard/name"), "Office");

    const auto buy = at("Canvas/playerPanel/itemCard/btnBuy").get<Image>();
    const SpriteRef buttonLook = buy->sprite;
    click("Canvas/roomPanel/btnSelectBg");
    click("Canvas/playerPanel/itemCard/btnBuy"); // the cap
    engine.frames(1);
    EXPECT_NE(buy->sprite.path, buttonLook.path) << "an owned item's button is a badge";
    click("Canvas/playerPanel/btnNext");
    engine.frames(1);
    EXPECT_EQ(buy->sprite.path, buttonLook.path) << "and a button again for the next one to buy";

    click("Canvas/btnSettings");
    engine.frames(1);
    const auto options = at("Canvas/settingsPanel/window/tabs/btnTabOptions").get<Image>();
    const auto name = at("Canvas/settingsPanel/window/tabs/btnTabName").get<Image>();
    EXPECT_NE(options->color, name->color);
    const Color openColor = options->color;
    click("Canvas/settingsPanel/window/tabs/btnTabName");
    engine.frames(1);
    EXPECT_EQ(name->color, openColor);
    EXPECT_NE(options->color, openColor);
}

// The loading screen stays up until its bar is full, though the next scene is ready at once.
TEST_F(ShippedScenes, TheLoadingScreenStaysUntilItsBarHasFilled)
{
    log.mute();
    ASSERT_TRUE(engine.loadScene("boot"));
    auto* bar = at("Canvas/loadingWindow/loadingBar").get<Slider>().get();
    const float speed = at("Canvas/loadingWindow/loadingBar").get<LoadingSimulation>()->loadingSpeed;
    float lastSeen = 0;
    const double start = Time::game();
    while (engine.world().sceneName() == "boot" && Time::game() - start < 5) {
        lastSeen = bar->value;
        engine.frames(1);
    }
    ASSERT_EQ(engine.world().sceneName(), "charSelect");
    const double shown = Time::game() - start;
    EXPECT_GE(lastSeen, 100 - speed) << "the last frame of the boot scene filled the bar";
    EXPECT_GE(shown, 100 / speed * 0.02 - 1e-9);
    EXPECT_NEAR(shown, 0.8, 0.1) << "about a second";
}

// Forward through the carousel and the rooms, each price is at least the one before it.
TEST_F(ShippedScenes, TheShopShowsItsItemsInPriceOrder)
{
    log.mute();
    ASSERT_TRUE(engine.loadScene("charSelect"));
    engine.frames(1);
    const auto& shop = *at("gameManage").get<gameManage_charSelect>();
    auto walk = [&](const char* next, const std::string& price, int steps) {
        std::vector<int> seen;
        for (int i = 0; i < steps; ++i) {
            engine.frames(1);
            seen.push_back(std::stoi(label(price)));
            click(next);
        }
        return seen;
    };
    // Every part, then every character but the first (always owned, never priced).
    const std::vector<int> carousel =
        walk("Canvas/playerPanel/btnNext", "Canvas/playerPanel/itemCard/price", shop.partsObj.count() + shop.players.count() - 1);
    EXPECT_TRUE(std::is_sorted(carousel.begin(), carousel.end())) << ::testing::PrintToString(carousel);
    click("Canvas/playerPanel/btnRooms");
    click("Canvas/roomPanel/btnNextBg"); // room 0 is owned
    const std::vector<int> rooms = walk("Canvas/roomPanel/btnNextBg", "Canvas/roomPanel/roomCard/bgPrice", shop.allBgRef.count() - 1);
    EXPECT_TRUE(std::is_sorted(rooms.begin(), rooms.end())) << ::testing::PrintToString(rooms);
}

// The back action: one road for the window's key, Android's Back and a script's key, closing
// the topmost panel before going back a scene; and the panels of the shipped scenes, one at a
// time, each with a backdrop that takes the taps under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/gameManage.h"
#include "platform/ads/ads.h"
#include "platform/app/engine.h"
#include "platform/audio/sound_bridge.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/input/back.h"
#include "platform/input/input_system.h"
#include "platform/store/prefs.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui.h"
#include "selection/freeCoin.h"
#include "selection/gameManage_charSelect.h"
#include "tests/support/shipped_scene.h"
#include "tests/support/ui_fixture.h"
#include "widgets/BackButton.h"
#include "widgets/BackKey.h"
#include "widgets/ChildGameObjects.h"

using namespace hr;

namespace {

void press(Engine& engine, const std::string& key = "escape")
{
    input::queue({input::RawEvent::keyDown, {}, key});
    engine.frames(1);
    input::queue({input::RawEvent::keyUp, {}, key});
    engine.frames(1);
}

// Counts the quit questions instead of showing one.
struct QuitQuestions {
    int asked = 0;
    QuitQuestions() { input::setQuitQuestion([this] { ++asked; }); }
    ~QuitQuestions() { input::setQuitQuestion(nullptr); }
};

} // namespace

// A scene built here: two panels, listed topmost first, and a back that toggles a marker.
TEST(BackAction, ClosesOpenPanelsTopmostFirstThenGoesBackThenAsksToQuit)
{
    Engine engine{uitest::logicOnly()};
    World& w = engine.world();
    QuitQuestions quit;
    GameObject* canvas = uitest::canvas(w);
    GameObject* lower = uitest::panel(w, canvas, "lower");
    GameObject* upper = uitest::panel(w, canvas, "upper");
    GameObject* marker = w.createObject("marker");
    auto& toggles = canvas->add<ChildGameObjects>();
    (void)toggles;
    auto& back = canvas->add<BackKey>();
    back.panels = {upper, lower};
    Binding leave;
    leave.target = canvas;
    leave.type = "ChildGameObjects";
    leave.operation = "ToggleCurrentGameObject";
    leave.arg = Arg::ofObject(marker);
    back.onBack = {leave};
    engine.frames(1);

    struct Step {
        const char* key;
        bool upper, lower, marker;
        int asked;
    };
    // Both panels open at first (one under the other): each press takes away one thing only.
    const Step steps[] = {{"escape", false, true, true, 0},
                          {"ac back", false, false, true, 0},
                          {"escape", false, false, false, 0},
                          {"escape", false, false, true, 0}};
    for (const Step& s : steps) {
        press(engine, s.key);
        EXPECT_EQ(upper->activeSelf(), s.upper);
        EXPECT_EQ(lower->activeSelf(), s.lower);
        EXPECT_EQ(marker->activeSelf(), s.marker);
        EXPECT_EQ(quit.asked, s.asked);
    }

    // Without a back of its own the scene asks whether to quit; a scene whose back behaviour
    // is gone no longer answers the key.
    back.onBack = {};
    press(engine);
    EXPECT_EQ(quit.asked, 1);
    canvas->setActive(false);
    back.onBack = {leave};
    press(engine);
    EXPECT_EQ(quit.asked, 2);
    EXPECT_TRUE(marker->activeSelf());

    // An ad being shown covers the game: back is the ad's, not the scene's.
    canvas->setActive(true);
    AdService::instance().reset();
    AdService::instance().setReady(true, true);
    AdService::instance().showRewarded();
    press(engine);
    EXPECT_TRUE(marker->activeSelf());
    AdService::instance().finishRewarded(false);
    press(engine);
    EXPECT_FALSE(marker->activeSelf());
    AdService::instance().reset();
    press(engine);
    ASSERT_TRUE(marker->activeSelf());

    // A key held down is one press, not one a frame.
    canvas->setActive(true);
    input::queue({input::RawEvent::keyDown, {}, "escape"});
    engine.frames(5);
    input::queue({input::RawEvent::keyUp, {}, "escape"});
    engine.frames(1);
    EXPECT_FALSE(marker->activeSelf());
}

// A panel with a back button of its own: back presses it (its own way out runs), and a panel
// whose back button is hidden or switched off is only hidden.
TEST(BackAction, PressesThePanelsBackButtonRatherThanOnlyHidingIt)
{
    Engine engine{uitest::logicOnly()};
    World& w = engine.world();
    QuitQuestions quit;
    GameObject* canvas = uitest::canvas(w);
    GameObject* panel = uitest::panel(w, canvas, "panel");
    GameObject* row = uitest::element(w, panel, "row");
    GameObject* close = uitest::panel(w, row, "close");
    GameObject* marker = w.createObject("marker");
    canvas->add<ChildGameObjects>();
    Button& button = close->add<Button>();
    close->add<BackButton>();
    auto toggle = [&](GameObject* target) {
        Binding b;
        b.target = canvas;
        b.type = "ChildGameObjects";
        b.operation = "ToggleCurrentGameObject";
        b.arg = Arg::ofObject(target);
        return b;
    };
    button.onClick = {toggle(marker), toggle(panel)}; // its way out does more than hide the panel
    canvas->add<BackKey>().panels = {panel};
    engine.frames(1);

    struct Case {
        bool closeShown, interactable;
        bool markerAfter; // the button's own way out ran
    };
    for (const Case& c : {Case{true, true, false}, Case{false, true, true}, Case{true, false, true}}) {
        panel->setActive(true);
        marker->setActive(true);
        close->setActive(c.closeShown);
        button.interactable = c.interactable;
        press(engine);
        EXPECT_FALSE(panel->activeSelf()) << c.closeShown << c.interactable;
        EXPECT_EQ(marker->activeSelf(), c.markerAfter) << c.closeShown << c.interactable;
        EXPECT_EQ(quit.asked, 0);
    }
}

class ShippedBack : public ShippedScene {
protected:
    ShippedBack() { log.mute(); }
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    // A real tap at the centre of an element; false when something else is over it.
    bool tapReaches(const std::string& path)
    {
        return ui::clickProblem(at(path)).empty();
    }
    // A real tap at the element's centre, as a player's finger.
    void click(const std::string& path) { uitest::Pointer{engine}.tap(ui::elementCenter(at(path))); }

    QuitQuestions quit;
};

// The order a player meets: a panel first, then the scene: the battle goes back to the
// selection scene, the selection scene asks whether to quit.
TEST_F(ShippedBack, PanelFirstThenBattleToSelectionThenTheQuitQuestion)
{
    ASSERT_TRUE(engine.loadScene("game"));
    engine.frames(2);
    at("gameManage").get<gameManage>()->coinCount = 0;
    click("Canvas/bar/btn#2/btnUnlock");
    engine.frames(1);
    ASSERT_TRUE(shown("Canvas/noMoneyUI"));
    press(engine);
    EXPECT_FALSE(shown("Canvas/noMoneyUI"));
    EXPECT_EQ(engine.world().sceneName(), "game") << "the panel closes, the battle goes on";

    press(engine);
    engine.frames(1);
    ASSERT_EQ(engine.world().sceneName(), "charSelect");
    EXPECT_EQ(quit.asked, 0);

    click("Canvas/btnSettings");
    engine.frames(1);
    press(engine);
    EXPECT_FALSE(shown("Canvas/settingsPanel"));
    EXPECT_EQ(quit.asked, 0);
    at("gameManage").get<gameManage_charSelect>()->coinCount = 0;
    click("Canvas/playerPanel/itemCard/btnBuy");
    engine.frames(1);
    ASSERT_TRUE(shown("Canvas/noMoneyPanel"));
    press(engine);
    EXPECT_FALSE(shown("Canvas/noMoneyPanel"));
    EXPECT_EQ(quit.asked, 0);
    press(engine);
    EXPECT_EQ(quit.asked, 1);
    EXPECT_EQ(engine.world().sceneName(), "charSelect");
}

// One panel at a time: an open panel's backdrop takes every tap around its window.
TEST_F(ShippedBack, AnOpenPanelCoversEverythingUnderIt)
{
    struct Case {
        const char* scene;
        const char* opener; // clicked to open the panel
        const char* panel;
        std::vector<std::string> covered;
        const char* own; // the panel's own button stays reachable
    };
    const std::vector<Case> cases = {
        {"charSelect", "Canvas/playerPanel/itemCard/btnBuy", "Canvas/noMoneyPanel",
         {"Canvas/btnSettings", "Canvas/playerPanel/btnPlay", "Canvas/playerPanel/btnNext"},
         "Canvas/noMoneyPanel/window/btnClose"},
        {"charSelect", "Canvas/btnSettings", "Canvas/settingsPanel",
         {"Canvas/playerPanel/itemCard/btnBuy", "Canvas/btnSettings", "Canvas/playerPanel/btnRooms"},
         "Canvas/settingsPanel/window/titleBar/btnClose"},
        {"charSelect", "Canvas/playerPanel/btnRooms", "Canvas/roomPanel",
         {"Canvas/playerPanel/btnPlay", "Canvas/playerPanel/itemCard/btnBuy"}, "Canvas/roomPanel/btnBackRooms"},
        {"game", "Canvas/bar/btn#2/btnUnlock", "Canvas/noMoneyUI",
         {"Canvas/btnBack", "Canvas/bar/btn#1/btnAtkObj", "Canvas/bar/btn#3/btnUnlock"}, "Canvas/noMoneyUI/btnClose"},
        {"game", "Canvas/bar/btn#2/btnUnlock", "Canvas/getAtkObjUI", {"Canvas/btnBack", "Canvas/bar/btn#1/btnAtkObj"},
         "Canvas/getAtkObjUI/btnClose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        ASSERT_TRUE(engine.loadScene(c.scene));
        engine.frames(2);
        const bool unlock = std::string(c.panel) == "Canvas/getAtkObjUI";
        if (Handle<GameObject> gm = engine.world().findPath("gameManage")) {
            if (auto b = gm->get<gameManage>())
                b->coinCount = unlock ? 100000 : 0;
            if (auto s = gm->get<gameManage_charSelect>())
                s->coinCount = 0;
        }
        click(c.opener);
        engine.frames(2);
        ASSERT_TRUE(shown(c.panel));
        for (const std::string& path : c.covered)
            EXPECT_FALSE(tapReaches(path)) << path;
        EXPECT_TRUE(tapReaches(c.own));
    }
}

// After a rewarded ad from the no-money panel the coins have come: the panel goes.
TEST_F(ShippedBack, TheNoMoneyPanelClosesOnceARewardedAdHasPaid)
{
    ASSERT_TRUE(engine.loadScene("charSelect"));
    engine.frames(2);
    AdService& ads = AdService::instance();
    auto* shop = at("gameManage").get<gameManage_charSelect>().get();
    for (const bool watched : {false, true}) {
        SCOPED_TRACE(watched);
        shop->coinCount = 0;
        ads.setReady(true, true);
        if (shown("Canvas/noMoneyPanel"))
            click("Canvas/noMoneyPanel/window/btnClose");
        click("Canvas/playerPanel/itemCard/btnBuy"); // refused: the panel, with its ad button
        engine.frames(1);
        ASSERT_TRUE(shown("Canvas/noMoneyPanel/window/btnFreeCoin"));
        click("Canvas/noMoneyPanel/window/btnFreeCoin");
        ASSERT_TRUE(ads.rewardedShowing());
        const int stored = Prefs::getInt("coin");
        const int reward = at("gameManage").get<freeCoin>()->freeCoinCount;
        ads.finishRewarded(watched);
        engine.frames(1);
        EXPECT_EQ(shown("Canvas/noMoneyPanel"), !watched) << "a skipped ad pays nothing: the panel still holds";
        EXPECT_EQ(shop->coinCount, watched ? stored + reward : 0);
    }
}

// The rooms panel has a way back whatever room is shown (a room not owned has no select
// button), and both ways back, its button and the back key, leave the room as it was saved.
TEST_F(ShippedBack, TheRoomsPanelGoesBackToTheCharactersInTheSavedRoom)
{
    struct Case {
        int stepsOn;   // rooms browsed past the saved one
        bool backKey;  // the back key rather than the panel's button
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{1, true}}) {
        SCOPED_TRACE(std::to_string(c.stepsOn) + (c.backKey ? " back key" : " back button"));
        Prefs::resetMemory();
        Prefs::setInt("BG_2", 1);
        Prefs::setInt("CurrentBg", 2); // the garage, bought and chosen
        ASSERT_TRUE(engine.loadScene("charSelect"));
        engine.frames(2);
        auto* shop = at("gameManage").get<gameManage_charSelect>().get();
        click("Canvas/playerPanel/btnRooms");
        engine.frames(1);
        for (int i = 0; i < c.stepsOn; ++i)
            click("Canvas/roomPanel/btnNextBg");
        engine.frames(1);
        EXPECT_TRUE(tapReaches("Canvas/roomPanel/btnBackRooms")) << "no way back shown";
        if (c.backKey)
            press(engine);
        else
            click("Canvas/roomPanel/btnBackRooms");
        engine.frames(1);
        EXPECT_FALSE(shown("Canvas/roomPanel"));
        EXPECT_TRUE(shown("Canvas/playerPanel"));
        EXPECT_EQ(shop->currentBg, 2);
        EXPECT_TRUE(shown("rooms/garage"));
        EXPECT_FALSE(shown("rooms/livingRoom"));
        EXPECT_EQ(Prefs::getInt("CurrentBg"), 2);
        EXPECT_EQ(quit.asked, 0);
    }
}

// Without an ad ready the no-money panel offers "OK" where the ad button stands, and says
// nothing of ads; with one it offers the ad. Either way its lower half holds a button.
TEST_F(ShippedBack, TheNoMoneyPanelHasNoEmptyLowerHalf)
{
    ASSERT_TRUE(engine.loadScene("charSelect"));
    engine.frames(2);
    auto* shop = at("gameManage").get<gameManage_charSelect>().get();
    struct Case {
        bool adReady;
        const char* button;  // the one shown at the bottom
        const char* hidden;  // the other
        const char* message; // the one shown
    };
    const Case cases[] = {
        {false, "Canvas/noMoneyPanel/window/btnOk", "Canvas/noMoneyPanel/window/btnFreeCoin", "Canvas/noMoneyPanel/window/message"},
        {true, "Canvas/noMoneyPanel/window/btnFreeCoin", "Canvas/noMoneyPanel/window/btnOk", "Canvas/noMoneyPanel/window/messageAd"},
        {false, "Canvas/noMoneyPanel/window/btnOk", "Canvas/noMoneyPanel/window/btnFreeCoin", "Canvas/noMoneyPanel/window/message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adReady ? "ad ready" : "no ad");
        AdService::instance().setReady(true, c.adReady);
        shop->coinCount = 0;
        click("Canvas/playerPanel/itemCard/btnBuy");
        engine.frames(2);
        ASSERT_TRUE(shown("Canvas/noMoneyPanel"));
        EXPECT_TRUE(tapReaches(c.button));
        EXPECT_FALSE(shown(c.hidden));
        EXPECT_TRUE(shown(c.message));
        EXPECT_FALSE(shown(c.adReady ? "Canvas/noMoneyPanel/window/message" : "Canvas/noMoneyPanel/window/messageAd"));
        const RectTransform::Rect window = at("Canvas/noMoneyPanel/window").get<RectTransform>()->screenRect();
        const RectTransform::Rect bottom = at(c.button).get<RectTransform>()->screenRect();
        EXPECT_LT(bottom.min.y, window.min.y + window.size.y * 0.25f) << "the lower half is empty";
        if (c.adReady)
            click("Canvas/noMoneyPanel/window/btnClose");
        else
            click(c.button); // OK closes it
        engine.frames(1);
        EXPECT_FALSE(shown("Canvas/noMoneyPanel"));
    }
}

// The animation preview opens from the settings, and both its Back button and the back key
// return to the selection (the menu music going on throughout).
TEST_F(ShippedBack, ThePreviewOpensFromTheSettingsAndBackReturnsToTheSelection)
{
    for (const bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "Back button");
        ASSERT_TRUE(engine.loadScene("charSelect"));
        engine.frames(2);
        click("Canvas/btnSettings");
        engine.frames(2);
        ASSERT_TRUE(tapReaches("Canvas/settingsPanel/window/pages/options/btnPreview"));
        click("Canvas/settingsPanel/window/pages/options/btnPreview");
        engine.frames(2);
        ASSERT_EQ(engine.world().sceneName(), "preview");
        EXPECT_EQ(soundBridge().bed(Bed::music), "music/menu");
        EXPECT_TRUE(tapReaches("Canvas/btnBack")) << "no way back shown";
        if (backKey)
            press(engine);
        else
            click("Canvas/btnBack");
        engine.frames(2);
        EXPECT_EQ(engine.world().sceneName(), "charSelect");
        EXPECT_EQ(quit.asked, 0);
    }
}

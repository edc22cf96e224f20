// The weapon bar: assembly and start-up of the bar items, selecting, unlocking, auto-fire with
// its points, ads and cooldown clocks, and the life of an auto-fire weapon.
#include <optional>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "tests/battle/battle_support.h"

using namespace battle_test;
using hr::Prefs::getInt;
using hr::Prefs::setInt;

namespace {

// Drives the weapon bar of a freshly built battle by calling its buttons' press handlers, then
// checks the scene, the stored values, the log and the ad service. Unlocks and coins have to be
// stored before start(), because the items take their first look from them. After that, presses
// change the selection, the coins or the fire points, and frames() or run() let the cooldowns and
// weapon lives elapse. The record gameManage::autoFCurrent, the preferences backend and the ad
// service are shared beyond one room, so what one battle leaves in them can reach the next.
class WeaponBar : public BattleTest {
protected:
    BattleRoom start(const BattleOptions& o = {})
    {
        BattleRoom r = buildBattle(o);
        frames(2); // the manager builds the bar, then the bar's buttons start
        return r;
    }
    // Calls the handler with a default event, with no pointer position or hit test, so a press
    // lands even on a button that is hidden or moved off-screen.
    static void press(btncontrol& b) { b.onPointerPressed(hr::PointerEvent{}); }
};

const hr::Color& colorOf(const BattleRoom& r, int i) { return r.part(i, "btnAtkObj").get<hr::Image>()->color; }
// Asks for the whole parent chain, so a part that is switched on under a hidden parent counts as
// not shown.
bool shown(const BattleRoom& r, int i, const char* name) { return r.part(i, name).activeInHierarchy(); }
// A used auto-fire button leaves the bar by being moved, not switched off, so its state during
// play is read from its position.
glm::vec3 autoFireAt(const BattleRoom& r, int i) { return r.part(i, "btnAutoFire").localPosition(); }
bool near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-4f; }

} // namespace

TEST_F(WeaponBar, BuildsOneItemPerWeaponUnderTheTemplatesParent)
{
    BattleRoom r = start();
    // The template stays in the bar as a seventh child, switched off, beside the six items made
    // from it.
    ASSERT_EQ(r.bar->childCount(), 1 + 6);
    EXPECT_FALSE(r.btn->activeSelf());
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(r.item(i).activeSelf());
        EXPECT_TRUE(near(r.item(i).localScale(), glm::vec3(1.0f)));
        EXPECT_EQ(r.button(i, "btnAtkObj").atkObjNum, i);
        EXPECT_EQ(r.button(i, "btnUnlock").atkObjNum, i);
        // The price follows from the index: weapon 3 costs 300, and weapon 0 costs nothing.
        EXPECT_EQ(r.button(i, "btnUnlock").unlockPiece, 100 * i);
        EXPECT_EQ(r.button(i, "btnAutoFire").atkObjNum, i);
        EXPECT_FLOAT_EQ(r.button(i, "btnAutoFire").autoFireCD, 30.0f);
        EXPECT_FLOAT_EQ(r.button(i, "btnAtkObj").autoFireCD, 0.0f);
        EXPECT_EQ(r.item(i).find("btnAtkObj/Image")->get<hr::Image>()->sprite.path,
                  "icons/test/weapon" + std::to_string(i));
    }
}

TEST_F(WeaponBar, ItemsStartFromTheStoredUnlocks)
{
    // An empty stored means the key is never written, which is a different case from a stored 0;
    // the -1 in the trace only labels it.
    struct Row {
        int weapon;
        std::optional<int> stored;
        bool highlighted, unlock;
        const char* price; // "?" when the template's text is left alone
        bool autoFire, clock;
    };
    // Weapon 3 with a stored 2 shows that two separate conditions are at work: the unlock button
    // stays up because the value is not 1, while auto-fire and its clock appear because it is not
    // 0. Weapon 5 has no auto-fire even when unlocked.
    const Row rows[] = {
        {0, std::nullopt, true, false, "0", false, false}, // price written on the hidden button
        {0, 1, true, false, "?", false, false},
        {5, 1, false, false, "?", false, false},
        {5, std::nullopt, false, true, "500", false, false},
        {3, 1, false, false, "?", true, true},
        {3, std::nullopt, false, true, "300", false, false},
        {3, 0, false, true, "300", false, false},
        {3, 2, false, true, "?", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "weapon " << row.weapon << " stored " << row.stored.value_or(-1));
        // The fixture is recycled by hand so that no row sees the values of the one before. The
        // pairs stay balanced: the first TearDown() closes the framework's own SetUp(), and the
        // last SetUp() is closed by the framework.
        TearDown();
        SetUp();
        if (row.stored)
            setInt("atkObj" + std::to_string(row.weapon), *row.stored);
        BattleRoom r = start();
        const int i = row.weapon;
        // Before any press, the items that are not selected keep the template's colour; they turn
        // white only once a selection is made.
        EXPECT_EQ(colorOf(r, i), row.highlighted ? btncontrol::highlight : templateColor);
        EXPECT_EQ(shown(r, i, "btnUnlock"), row.unlock);
        EXPECT_EQ(r.part(i, "btnUnlock").child("piece")->get<hr::Text>()->text, row.price);
        EXPECT_EQ(shown(r, i, "btnAutoFire"), row.autoFire);
        // This holds for hidden buttons too: at start-up a locked weapon's auto-fire button is
        // inactive but already in its home place.
        EXPECT_TRUE(near(autoFireAt(r, i), btncontrol::homePosition));
        EXPECT_EQ(shown(r, i, "timeText"), row.clock);
    }
}

TEST_F(WeaponBar, PressingAWeaponButtonSelectsAndHighlightsIt)
{
    BattleRoom r = start();
    press(r.button(2, "btnAtkObj"));
    EXPECT_EQ(r.placement->objNum, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(colorOf(r, i), i == 2 ? btncontrol::highlight : btncontrol::white) << i;
}

TEST_F(WeaponBar, UnlockingWithExactlyThePriceStoresBothWritesTogether)
{
    // One weapon that gains auto-fire on unlocking and one that does not.
    for (int weapon : {3, 5}) {
        SCOPED_TRACE(weapon);
        TearDown();
        SetUp();
        RecordingPrefs store;
        store.values["coin"] = 100 * weapon;
        hr::Prefs::setBackend(&store);
        BattleRoom r = start();
        // Drops anything written during start-up, so the journal holds the writes of the press
        // alone.
        store.journal.clear();

        press(r.button(weapon, "btnUnlock"));
        const std::string key = "atkObj" + std::to_string(weapon);
        // Both writes must lie between one begin and one commit; otherwise an interruption could
        // store the payment without the weapon, or the reverse.
        EXPECT_EQ(store.journal, (std::vector<std::string>{"begin", "coin=0", key + "=1", "commit"}));
        EXPECT_EQ(r.gm->coinCount, 0);
        EXPECT_EQ(r.coinText->text, "0");
        EXPECT_FALSE(shown(r, weapon, "btnUnlock"));
        // Weapon 5 never gets an auto-fire button.
        EXPECT_EQ(shown(r, weapon, "btnAutoFire"), weapon != 5);
        EXPECT_EQ(shown(r, weapon, "timeText"), weapon != 5);
        EXPECT_TRUE(r.newWeapon->activeSelf());
        EXPECT_EQ(r.newWeapon->child("Image")->get<hr::Image>()->sprite.path,
                  "icons/test/weapon" + std::to_string(weapon));
        EXPECT_EQ(r.placement->objNum, weapon);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(colorOf(r, i), i == weapon ? btncontrol::highlight : btncontrol::white) << i;
        EXPECT_FALSE(r.noMoney->activeSelf());
        // The store lives only for this pass of the loop, so it must be detached before it goes
        // out of scope.
        hr::Prefs::setBackend(nullptr);
    }
}

TEST_F(WeaponBar, UnlockingWithoutEnoughCoinsOnlyShowsTheNoMoneyPanel)
{
    RecordingPrefs store;
    // One coin short of weapon 3's price of 300.
    store.values["coin"] = 299;
    hr::Prefs::setBackend(&store);
    BattleRoom r = start();
    store.journal.clear();
    press(r.button(3, "btnUnlock"));
    EXPECT_TRUE(r.noMoney->activeSelf());
    // Not even a begin is recorded: the price is checked before a transaction is opened.
    EXPECT_TRUE(store.journal.empty());
    EXPECT_EQ(r.gm->coinCount, 299);
    EXPECT_TRUE(shown(r, 3, "btnUnlock"));
    EXPECT_FALSE(r.newWeapon->activeSelf());
    EXPECT_EQ(r.placement->objNum, 0);
    hr::Prefs::setBackend(nullptr);
}

TEST_F(WeaponBar, AutoFireTakesPointsInOrderAsksForAnAdOnTheSecondUseAndComesBack)
{
    // Three weapons compete for two fire points, so one button is left idle once both are taken.
    for (int i : {1, 2, 3})
        setInt("atkObj" + std::to_string(i), 1);
    BattleRoom r = start();
    hr::AdService& ads = hr::AdService::instance();
    ads.setReady(false, true);
    hr::log::Capture cap;
    cap.mute();

    press(r.button(1, "btnAutoFire"));
    ASSERT_EQ(r.weaponsNamed("weapon1").size(), 1u);
    hr::GameObject* first = r.weaponsNamed("weapon1")[0];
    EXPECT_TRUE(near(first->position(), r.points[0]->position()));
    EXPECT_FLOAT_EQ(first->rotation().w, 1.0f);
    EXPECT_FLOAT_EQ(first->get<autoFireCD>()->autoCD, 30.0f);
    // An inactive point is a taken point; it becomes active again when its weapon's life ends.
    EXPECT_FALSE(r.points[0]->activeSelf());
    // The record holds the number of the weapon, not how many are running.
    EXPECT_EQ(gameManage::autoFCurrent, 1);
    EXPECT_TRUE(cap.contains("Once for + 1 and i is 0"));
    EXPECT_TRUE(cap.contains("and once +is  True"));
    EXPECT_FALSE(cap.contains("ADSSSS"));
    EXPECT_TRUE(near(autoFireAt(r, 1), btncontrol::offScreen));
    EXPECT_TRUE(near(autoFireAt(r, 2), btncontrol::homePosition));
    EXPECT_TRUE(shown(r, 2, "timeText"));

    // Staggers the two 30 s lives. After the later 25.2 s the first weapon is at 30.2 s and gone,
    // while the second is at 25.2 s; 5 s more takes the second to 30.2 s.
    run(5);
    cap.clear();
    press(r.button(2, "btnAutoFire"));
    ASSERT_EQ(r.weaponsNamed("weapon2").size(), 1u);
    EXPECT_FALSE(r.points[1]->activeSelf());
    EXPECT_TRUE(cap.contains("ADSSSSSSSSSSSSSSSSSSS<<<<<<<<<<<<<<<<<<<< 2"));
    EXPECT_TRUE(cap.contains("Once for + 2 and i is 1"));
    // The second use brings the count to 2, which asks for the ad and starts the count again from
    // 0.
    EXPECT_EQ(r.gm->countAutoFire, 0);
    EXPECT_TRUE(ads.fullscreenShowing());
    ads.closeFullscreen();
    // Every point is taken: all auto-fire buttons go off-screen; idle ones lose their clocks.
    for (int i : {1, 2, 3})
        EXPECT_TRUE(near(autoFireAt(r, i), btncontrol::offScreen)) << i;
    EXPECT_TRUE(shown(r, 1, "timeText"));
    EXPECT_TRUE(shown(r, 2, "timeText"));
    EXPECT_FALSE(shown(r, 3, "timeText"));

    // The first weapon's life ends: its point is free and autoFCurrent is cleared although
    // the second weapon still runs; the first button's cooldown brings every idle button home.
    run(25.2);
    EXPECT_TRUE(r.weaponsNamed("weapon1").empty());
    EXPECT_EQ(r.weaponsNamed("weapon2").size(), 1u);
    EXPECT_TRUE(r.points[0]->activeSelf());
    EXPECT_EQ(gameManage::autoFCurrent, 0);
    EXPECT_TRUE(near(autoFireAt(r, 1), btncontrol::homePosition));
    EXPECT_TRUE(near(autoFireAt(r, 3), btncontrol::homePosition));
    EXPECT_TRUE(shown(r, 3, "timeText"));
    EXPECT_TRUE(near(autoFireAt(r, 2), btncontrol::offScreen)); // still cooling down

    run(5);
    EXPECT_TRUE(r.weaponsNamed("weapon2").empty());
    EXPECT_TRUE(near(autoFireAt(r, 2), btncontrol::homePosition));
}

TEST_F(WeaponBar, AnEvenUseWithoutAReadyAdStillResetsTheCount)
{
    for (int i : {1, 2, 3})
        setInt("atkObj" + std::to_string(i), 1);
    BattleRoom r = start();
    hr::log::Capture cap;
    cap.mute();
    // The first two uses take both points, so the third places nothing, yet it is still counted.
    for (int i : {1, 2, 3})
        press(r.button(i, "btnAutoFire"));
    EXPECT_EQ(r.gm->countAutoFire, 1); // 1, 2 -> reset, 1
    const auto& h = hr::AdService::instance().history();
    EXPECT_EQ(std::count(h.begin(), h.end(), "ad shown fullscreen"), 0);
    // Counts lines that begin with the ad marker. The line is logged on the even use even though
    // no ad is shown, so three uses give exactly one.
    int adLines = 0;
    for (const auto& l : cap.lines())
        adLines += l.text.rfind("ADSSS", 0) == 0;
    EXPECT_EQ(adLines, 1);
    EXPECT_TRUE(r.weaponsNamed("weapon3").empty()); // no point was left for the third
}

TEST_F(WeaponBar, ABattleLeftMidTimerLeavesAutoFireWorkingAsAFirstUseInTheNextBattle)
{
    // A builder that succeeds without creating anything, so that loading another scene simply
    // leaves the battle.
    world().setSceneBuilder([](hr::World&, const std::string&) { return true; });
    for (int i : {1, 2})
        setInt("atkObj" + std::to_string(i), 1);
    {
        BattleRoom r = start();
        press(r.button(2, "btnAutoFire"));
        ASSERT_EQ(gameManage::autoFCurrent, 2);
        // Every turret template carries the auto-fire life; a copy placed by hand that goes
        // never started one and leaves the record alone.
        hr::destroy(hr::instantiate(r.gm->atkObj[1], glm::vec3(0.0f), glm::quat(1, 0, 0, 0)));
        // Lets the copy's removal run before the record is read again.
        frames(1);
        ASSERT_EQ(gameManage::autoFCurrent, 2);
        world().loadSceneNow("elsewhere"); // left while weapon 2 still runs
    }
    // The record is static and does not go away with the room; a 2 left here would carry over into
    // the next battle.
    EXPECT_EQ(gameManage::autoFCurrent, 0) << "no auto-fire weapon runs once its battle is gone";

    // In the next battle the same weapon's auto-fire places it at the first point, as at a first use.
    BattleRoom r = start();
    hr::log::Capture cap;
    cap.mute();
    press(r.button(2, "btnAutoFire"));
    EXPECT_EQ(r.weaponsNamed("weapon2").size(), 1u);
    EXPECT_FALSE(r.points[0]->activeSelf());
    EXPECT_TRUE(cap.contains("Once for + 2 and i is 0"));
    EXPECT_EQ(gameManage::autoFCurrent, 2);
}

TEST_F(WeaponBar, TheCooldownClockCountsDownAndTheButtonReturnsHome)
{
    setInt("atkObj1", 1);
    BattleRoom r = start();
    btncontrol& b = r.button(1, "btnAutoFire");
    hr::Text& clock = *r.part(1, "timeText").get<hr::Text>();
    // One second and the start-up frames leave a little under 29 of the 30 seconds, and the clock
    // drops the fraction.
    run(1);
    EXPECT_EQ(clock.text, "0:28"); // never pressed: counts from the start of the application
    press(b);
    frames(2);
    EXPECT_TRUE(clock.text == "0:29" || clock.text == "0:30") << clock.text;
    // Together with the two frames above this stops just short of 30 s: less than a second
    // remains, so the clock already reads zero while the button is still cooling down.
    run(29.05);
    EXPECT_EQ(clock.text, "0:0");
    EXPECT_TRUE(b.autoDO);
    run(1);
    EXPECT_FALSE(b.autoDO);
    EXPECT_TRUE(near(b.gameObject().localPosition(), btncontrol::homePosition));
}

TEST(WeaponBarClock, MinutesAndSecondsWithoutLeadingZeros)
{
    struct Case {
        float remaining;
        const char* text;
    };
    // Fractions are cut, not rounded: 125.7 s is 2 minutes and 5 seconds, and 59.9 s does not
    // become a minute. A time that has run out stays at zero instead of going negative.
    const Case cases[] = {{125.7f, "2:5"}, {60, "1:0"}, {59.9f, "0:59"}, {0.4f, "0:0"}, {-3, "0:0"}, {600, "10:0"}};
    for (const Case& c : cases)
        EXPECT_EQ(btncontrol::clockText(c.remaining), c.text) << c.remaining;
}

TEST_F(WeaponBar, AnAutoFireWeaponHoldsItsPointForItsLifeThenLeaves)
{
    struct Starter {
        const char* name;
        void (*start)(autoFireCD&);
    };
    // Both ways of starting the life must behave alike, so each goes through the same checks.
    const Starter starters[] = {
        {"as the manager starts it", [](autoFireCD& a) { a.startRoutine(a.waitAutoCD()); }},
        {"begin()", [](autoFireCD& a) { a.begin(); }},
    };
    for (const Starter& s : starters) {
        SCOPED_TRACE(s.name);
        hr::GameObject* point = world().createObject("point");
        hr::GameObject* weapon = world().createObject("weapon");
        auto& life = weapon->add<autoFireCD>();
        life.autoCD = 20;
        life.autoFirePoint = point;
        // Any non-zero number would do; it makes the clearing at the end of the life visible.
        gameManage::autoFCurrent = 4;
        const double began = hr::Time::game();
        s.start(life);
        EXPECT_FALSE(point->activeSelf()); // at once
        // The handle turns false once the weapon is removed, where the raw pointer would dangle.
        hr::Handle<hr::GameObject> alive(weapon);
        // Steps by the game clock up to just before the 20 s life ends; the 0.05 s that follow
        // carry it past the end, which pins the moment of release closely.
        while (hr::Time::game() - began < 19.98)
            frames(1);
        EXPECT_FALSE(point->activeSelf());
        EXPECT_TRUE(alive);
        EXPECT_EQ(gameManage::autoFCurrent, 4);
        run(0.05);
        EXPECT_TRUE(point->activeSelf());
        EXPECT_FALSE(alive);
        EXPECT_EQ(gameManage::autoFCurrent, 0);
    }
}

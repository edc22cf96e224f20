/*
 * Drives a selection scene through its start, its carousel of parts and characters, purchases,
 * room browsing and rewarded coins, then checks the stored values, visible objects, label texts
 * and log lines that result. Each test follows one order: write the stored values, build() the
 * rig, adjust the scene if needed, call begin(), then call the manager's button methods directly.
 * The table tests repeat that order for each row on a new rig after resetting the stored values,
 * because the services behind them are shared across rigs. One test swaps in a recording store to
 * see the order and grouping of writes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/selection/selection_rig.h"

using namespace hr;

namespace {

// Members are destroyed in reverse order of declaration, so the rig goes first, while the log
// capture and the services it was built on still exist. Keep the rig last.
class SelectionShop : public ::testing::Test {
protected:
    // Replaces any earlier rig, so a reference from a previous call dangles afterwards. The new
    // rig is constructed before the old one is destroyed, and for that moment both exist.
    SelectionRig& build(const SelectionRig::Shape& s = {})
    {
        rig = std::make_unique<SelectionRig>(s);
        return *rig;
    }
    // Keeps the info lines in the order they were logged and drops other levels, so whole
    // sequences can be compared with ==.
    std::vector<std::string> infoLines() const
    {
        std::vector<std::string> out;
        for (const auto& l : log.lines())
            if (l.level == log::Level::info)
                out.push_back(l.text);
        return out;
    }

    FreshServices fresh;
    log::Capture log;
    std::unique_ptr<SelectionRig> rig;
};

// Logged by every carousel step in the table below and by a refused purchase. It is compared as
// exact text, so a change of wording in the code that logs it must be repeated here.
const std::string kCheck = "Check for Ads gain after 2O first and repeat after 10 seconds";

} // namespace

TEST_F(SelectionShop, StartShowsTheSavedCharacterAndRoomAndGrantsCoinsToAnEmptyPurse)
{
    // Character 2 and room 1 differ from the default of 0, so the visibility checks below can't
    // pass unless the saved choices were really read. Room 1 is also marked as owned.
    Prefs::setInt("CurrentPlayer", 2);
    Prefs::setInt("CurrentBg", 1);
    Prefs::setInt("BG_1", 1);
    auto& r = build();
    // Both panels are put in the opposite of their expected state, which proves that the start
    // sets them itself.
    r.playerPanel->setActive(false);
    r.bgPanel->setActive(true);
    EXPECT_TRUE(AdService::instance().isInitialized()); // on creation, before the first frame
    r.begin();

    // No coin value was stored, so the start grants 500. The stored total, the manager's count and
    // the label must all agree on it.
    EXPECT_EQ(Prefs::getInt("coin"), 500);
    EXPECT_EQ(r.manager->coinCount, 500);
    EXPECT_EQ(r.coinLabel->text, "500");
    EXPECT_TRUE(r.playerPanel->activeSelf());
    EXPECT_FALSE(r.bgPanel->activeSelf());
    EXPECT_EQ(r.shownCharacters(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(r.shownRooms(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(r.manager->freeCoinScript.get(), r.coins);
    EXPECT_TRUE(log.contains("Current Player 2"));
    const auto& h = AdService::instance().history();
    EXPECT_NE(std::find(h.begin(), h.end(), "ad rating requested"), h.end());
}

// A missing total and a stored 0 are treated alike and become 500, while 37 is kept as it is,
// neither topped up nor replaced.
TEST_F(SelectionShop, GrantIsMadeOnlyWhenTheStoredTotalIsZero)
{
    struct Case {
        std::function<void()> setUp;
        int coins;
    };
    const std::vector<Case> cases = {
        {[] {}, 500},
        {[] { Prefs::setInt("coin", 0); }, 500},
        {[] { Prefs::setInt("coin", 37); }, 37},
    };
    for (const auto& c : cases) {
        Prefs::resetMemory();
        c.setUp();
        auto& r = build();
        r.begin();
        EXPECT_EQ(Prefs::getInt("coin"), c.coins);
        EXPECT_EQ(r.coinLabel->text, std::to_string(c.coins));
    }
}

// The carousel from a given position, one step, with the exact lines it logs.
TEST_F(SelectionShop, CarouselStepsBothWays)
{
    // Parts exist on character 0 only, so a position is a character plus a part. For the other
    // characters the part is given as -1.
    struct Case {
        int characters;
        int fromCharacter, fromPart;
        bool forward;
        int toCharacter, toPart; // toPart checked only on character 0
        std::vector<std::string> lines;
    };
    // Forward runs through the parts before changing character: 0/2 goes to character 1, and
    // character 2 wraps to 0/0. Backward from 0/0 takes the part to -1, which moves on to the last
    // character, 2; backward from character 1 lands on the last part, 0/2. With one character both
    // ends wrap within its parts.
    const std::vector<Case> cases = {
        // three parts, three characters
        {3, 0, 0, true, 0, 1, {kCheck}},
        {3, 0, 2, true, 1, -1, {kCheck, "Player Index : 1", "PLAYER : 1 : 0"}},
        {3, 1, -1, true, 2, -1, {kCheck, "PLAYER : 2 : 0"}},
        {3, 2, -1, true, 0, 0, {kCheck, "Setting 0"}},
        {3, 0, 1, false, 0, 0, {kCheck, "Part number : 0", "Current Player : 0"}},
        {3, 0, 0, false, 2, -1, {kCheck, "Part number : -1", "Current Player : 0", "Player Index : 2", "PLAYER : 2 : 0"}},
        {3, 2, -1, false, 1, -1, {kCheck, "PLAYER : 1 : 0"}},
        {3, 1, -1, false, 0, 2, {kCheck}},
        // a single character: the parts alone
        {1, 0, 2, true, 0, 0, {kCheck, "Player Index : 1", "Setting 0"}},
        {1, 0, 0, false, 0, 2, {kCheck, "Part number : -1", "Current Player : 0", "Player Index : 0", "Setting 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.characters << " characters, from " << c.fromCharacter << "/"
                                          << c.fromPart << (c.forward ? " forward" : " backward"));
        Prefs::resetMemory();
        SelectionRig::Shape s;
        s.characters = c.characters;
        auto& r = build(s);
        r.begin();
        // The position is set directly after the start, so each row tests a single step without
        // depending on the steps that would lead there. Clearing the log then leaves only that
        // step's lines.
        r.manager->currentPlayer = c.fromCharacter;
        r.manager->partsNum = c.fromPart;
        log.clear();
        c.forward ? r.manager->btnNext() : r.manager->btnPrevious();
        EXPECT_EQ(r.manager->currentPlayer, c.toCharacter);
        if (c.toCharacter == 0) {
            EXPECT_EQ(r.manager->partsNum, c.toPart);
        }
        EXPECT_EQ(infoLines(), c.lines);
        // Exactly one character may be visible after a step, whatever the size of the list.
        std::vector<bool> shown(std::size_t(c.characters), false);
        shown[std::size_t(c.toCharacter)] = true;
        EXPECT_EQ(r.shownCharacters(), shown);
    }
}

TEST_F(SelectionShop, CarouselPreviewsUnownedPartsAndKeepsOwnedOnesAndForeignValues)
{
    Prefs::setInt("parts1", 1);
    Prefs::setInt("parts2", 2); // neither owned nor not: the scene's own state stands
    auto& r = build();
    // Done before begin(), as if the scene had been saved with part 2 hidden. The stored 2 must
    // leave it hidden at the start.
    r.parts[2]->setActive(false);
    r.begin();

    // The first item, not owned, is previewed with its price and icon.
    EXPECT_EQ(r.shownParts(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(r.pieceLabel->text, "100");
    EXPECT_TRUE(r.pieceLabel->gameObject().activeSelf());
    EXPECT_EQ(r.buyLabel->text, "Buy");
    EXPECT_EQ(r.icon->sprite.path, "icons/items/part0");
    EXPECT_TRUE(r.start->activeSelf());

    // Moving on ends the preview of part 0, which is hidden again because it isn't owned. Part 1
    // stays visible because it is.
    r.manager->btnNext(); // part 1, owned
    EXPECT_EQ(r.shownParts(), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(r.pieceLabel->gameObject().activeSelf());
    EXPECT_EQ(r.buyLabel->text, "Owned");

    r.manager->btnNext(); // part 2, value 2: shown as the preview, and left shown afterwards
    EXPECT_EQ(r.shownParts(), (std::vector<bool>{false, true, true}));
    r.manager->btnNext(); // character 1: every part hidden, no icon, price and "Buy", no start
    EXPECT_EQ(r.shownParts(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(r.icon->gameObject().activeSelf());
    EXPECT_EQ(r.pieceLabel->text, "600");
    EXPECT_TRUE(r.pieceLabel->gameObject().activeSelf());
    EXPECT_EQ(r.buyLabel->text, "Buy");
    EXPECT_FALSE(r.start->activeSelf());

    r.manager->btnPrevious(); // back onto the last part, not part 0
    EXPECT_EQ(r.manager->currentPlayer, 0);
    EXPECT_EQ(r.manager->partsNum, 2);
    EXPECT_TRUE(r.icon->gameObject().activeSelf());
    EXPECT_EQ(r.icon->sprite.path, "icons/items/part2");
}

// Six positions are recorded, each before its step: three parts, two further characters, then the
// start again. Character 0 has no stop of its own apart from its parts.
TEST_F(SelectionShop, ForwardWalkVisitsEveryPartThenEveryCharacterAndComesBack)
{
    auto& r = build();
    r.begin();
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 6; ++i) {
        seen.emplace_back(r.manager->currentPlayer, r.manager->currentPlayer == 0 ? r.manager->partsNum : -1);
        r.manager->btnNext();
    }
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {0, 2}, {1, -1}, {2, -1}, {0, 0}};
    EXPECT_EQ(seen, expected);
}

// A purchase of each kind: what it costs, what it writes, what the panel shows afterwards.
TEST_F(SelectionShop, Purchases)
{
    enum Kind { part, character, room };
    struct Case {
        const char* what;
        Kind kind;
        // Never 0 in the table, because the start would turn an empty purse into 500 and spoil the
        // sums.
        int coins;
        int price;
        bool owned;
        int coinsAfter;
        // Whether the item is owned at the end, so it is also true for rows where it was owned
        // from the beginning.
        bool bought;
        bool noMoneyShown;
        const char* logged; // nullptr: no line of the shop's own
    };
    // Each kind gets the same four rows: coins equal to the price, a price of 0, one coin short,
    // and already owned. With 300 coins a part at 300 leaves 0; with 299 it is refused and the 299
    // stay.
    const std::vector<Case> cases = {
        {"part at exactly its price", part, 300, 300, false, 0, true, false, nullptr},
        {"part for free", part, 50, 0, false, 50, true, false, nullptr},
        {"part too dear", part, 299, 300, false, 299, false, true, nullptr},
        {"part already owned", part, 500, 300, true, 500, true, false, nullptr},
        {"character at exactly its price", character, 600, 600, false, 0, true, false, nullptr},
        {"character for free", character, 10, 0, false, 10, true, false, nullptr},
        {"character too dear", character, 599, 600, false, 599, false, true, nullptr},
        {"character already owned", character, 900, 600, true, 900, true, false, "Already purchased"},
        {"room at exactly its price", room, 500, 500, false, 0, true, false, nullptr},
        {"room for free", room, 1, 0, false, 1, true, false, nullptr},
        {"room too dear", room, 499, 500, false, 499, false, true, nullptr},
        {"room already owned", room, 700, 500, true, 700, true, false, "Already purchased"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::resetMemory();
        // The ad service is a single shared instance, so the readiness set further down would
        // otherwise carry over into the next row.
        AdService::instance().reset();
        Prefs::setInt("coin", c.coins);
        const std::string key = c.kind == part ? "parts1" : c.kind == character ? "player1" : "BG_1";
        if (c.owned)
            Prefs::setInt(key, 1);
        // The price under test sits at index 1 of all three lists, matching the keys parts1,
        // player1 and BG_1.
        SelectionRig::Shape s;
        s.partPrices = {100, c.price, 300};
        s.characterPrices = {0, c.price, 900};
        s.roomPrices = {0, c.price, 800};
        auto& r = build(s);
        r.begin();
        // A part and a room are reached by stepping once from index 0. The character is set
        // directly, which shows that btnBuy goes by the manager's current index and needs no
        // carousel step first.
        if (c.kind == part)
            r.manager->btnNext(); // part 1
        else if (c.kind == character)
            r.manager->currentPlayer = 1;
        else
            r.manager->OnNextBgButtonClick(); // room 1
        AdService::instance().setReady(true, true); // visible to the re-check a refusal makes
        log.clear();

        c.kind == room ? r.manager->OnBuyBgButtonClick() : r.manager->btnBuy();

        EXPECT_EQ(r.manager->coinCount, c.coinsAfter);
        EXPECT_EQ(Prefs::getInt("coin"), c.coinsAfter);
        EXPECT_EQ(Prefs::getInt(key), c.bought ? 1 : 0);
        EXPECT_EQ(r.noMoney->activeSelf(), c.noMoneyShown);
        // A refusal re-evaluates the free-coin buttons; nothing else does here.
        EXPECT_EQ(r.freeButtons[0]->activeSelf(), c.noMoneyShown);
        // An owned character or room logs its own line, a refusal logs the ad check, and a
        // successful purchase logs nothing. An owned part is silent too, hence its nullptr.
        const std::vector<std::string> lines = c.logged ? std::vector<std::string>{c.logged}
                                               : c.noMoneyShown ? std::vector<std::string>{kCheck}
                                                                : std::vector<std::string>{};
        EXPECT_EQ(infoLines(), lines);
        // An item owned beforehand counts as bought but not as purchased: no coins are taken and
        // the success text stays empty.
        const bool purchased = c.bought && !c.owned;
        EXPECT_EQ(r.successLabel->text, purchased ? "Purchase Success" : "");
        if (purchased) {
            EXPECT_EQ(r.coinLabel->text, std::to_string(c.coinsAfter));
            Text* buttonLabel = c.kind == room ? r.buyBgLabel : r.buyLabel;
            Text* priceLabel = c.kind == room ? r.bgPriceLabel : r.pieceLabel;
            EXPECT_EQ(buttonLabel->text, "Owned");
            EXPECT_FALSE(priceLabel->gameObject().activeSelf());
            if (c.kind == character) {
                EXPECT_TRUE(r.start->activeSelf());
            }
            if (c.kind == room) {
                EXPECT_TRUE(r.selectBg->activeSelf());
            }
        }
    }
}

TEST_F(SelectionShop, SpendingEverythingGrantsAFreshStartNextTime)
{
    // Exactly the price of character 1, so the purchase leaves 0. The next start can't tell a
    // spent purse from a new one and grants 500 again.
    Prefs::setInt("coin", 600);
    {
        auto& r = build();
        r.begin();
        r.manager->currentPlayer = 1;
        r.manager->btnBuy();
        EXPECT_EQ(Prefs::getInt("coin"), 0);
    }
    auto& again = build();
    again.begin();
    EXPECT_EQ(Prefs::getInt("coin"), 500);
    EXPECT_EQ(again.manager->coinCount, 500);
}

namespace {
// Records what reaches the store, and which writes were committed together.
class RecordingStore : public PrefBackend {
public:
    // A key that was never written yields the caller's default, so reading doesn't create an
    // entry.
    int getInt(const std::string& key, int def) const override
    {
        auto it = values.find(key);
        return it == values.end() ? def : it->second;
    }
    void setInt(const std::string& key, int value) override
    {
        values[key] = value;
        // A write made inside a transaction gets the prefix "tx ", for example "tx coin=1900"; one
        // made outside has none.
        journal.push_back((depth ? "tx " : "") + key + "=" + std::to_string(value));
    }
    bool hasKey(const std::string& key) const override { return values.count(key) > 0; }
    // Runs the body at once, and its writes go straight into the map, so later reads inside the
    // body see them. The depth is a counter, so writes after a nested transaction still count as
    // inside the outer one.
    void transaction(const std::function<void()>& body) override
    {
        journal.push_back("begin");
        ++depth;
        body();
        --depth;
        journal.push_back("commit");
    }
    std::vector<std::pair<std::string, int>> all() const override { return {values.begin(), values.end()}; }
    std::map<std::string, int> values;
    std::vector<std::string> journal;
    int depth = 0;
};
} // namespace

TEST_F(SelectionShop, APurchaseCommitsItsPriceAndItsItemTogetherCoinsFirst)
{
    RecordingStore store;
    // Put straight into the map, so it leaves no journal entry. Being above 0, it also keeps the
    // starting grant out of the sums.
    store.values["coin"] = 2000;
    // Must come before build() and begin(), so that the whole start already works on this store.
    Prefs::setBackend(&store);
    auto& r = build();
    r.begin();
    // The purchases run in order on one manager and share its balance: 2000 less 100 is 1900, less
    // 900 is 1000, less 500 is 500. Reordering them changes the expected totals.
    const std::vector<std::function<void()>> buys = {
        [&] { r.manager->btnBuy(); },                      // part 0
        [&] { r.manager->currentPlayer = 2; r.manager->btnBuy(); },
        [&] { r.manager->OnNextBgButtonClick(); r.manager->OnBuyBgButtonClick(); },
    };
    // In the room row, BG_0 is written before the transaction opens, so it isn't part of the
    // purchase. Within each transaction the coins come before the item.
    const std::vector<std::vector<std::string>> expected = {
        {"begin", "tx coin=1900", "tx parts0=1", "commit"},
        {"begin", "tx coin=1000", "tx player2=1", "commit"},
        {"BG_0=1", "begin", "tx coin=500", "tx BG_1=1", "commit"},
    };
    for (std::size_t i = 0; i < buys.size(); ++i) {
        store.journal.clear();
        buys[i]();
        EXPECT_EQ(store.journal, expected[i]);
    }
    // The store is a local of this test while the backend setting outlives it, so it has to be
    // detached before the store is destroyed.
    Prefs::setBackend(nullptr);
}

TEST_F(SelectionShop, AStoredRoomOutsideTheListShowsRoomZeroAndStaysStored)
{
    // With three rooms, 3 is the first index past the end, 7 lies well beyond it and -1 lies below
    // the range.
    for (int stored : {3, 7, -1}) {
        SCOPED_TRACE(stored);
        Prefs::resetMemory();
        Prefs::setInt("CurrentBg", stored);
        auto& r = build();
        r.begin();
        EXPECT_EQ(r.manager->currentBg, 0);
        EXPECT_EQ(r.shownRooms(), (std::vector<bool>{true, false, false}));
        EXPECT_TRUE(r.selectBg->activeSelf()); // room 0 is always owned
        EXPECT_EQ(Prefs::getInt("CurrentBg"), stored);
        EXPECT_EQ(log.count(log::Level::error), 0);
        EXPECT_TRUE(log.contains("Current Player 0")); // the start ran to its end
    }
}

TEST_F(SelectionShop, RoomPanelBrowsesWithWrapAndStoresOnlyASelectedRoom)
{
    Prefs::setInt("BG_2", 1);
    auto& r = build();
    r.begin();
    // The test stored only BG_2, so the start itself marks room 0 as owned.
    EXPECT_EQ(Prefs::getInt("BG_0"), 1);

    r.manager->OnRoomsButtonClick();
    EXPECT_FALSE(r.playerPanel->activeSelf());
    EXPECT_TRUE(r.bgPanel->activeSelf());
    EXPECT_TRUE(r.selectBg->activeSelf());
    EXPECT_EQ(r.buyBgLabel->text, "Owned");
    EXPECT_FALSE(r.bgPriceLabel->gameObject().activeSelf());

    r.manager->OnPreviousBgButtonClick(); // wraps to the last room, owned
    EXPECT_EQ(r.shownRooms(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(r.selectBg->activeSelf());
    r.manager->OnNextBgButtonClick(); // wraps to room 0
    r.manager->OnNextBgButtonClick(); // room 1, not owned: price, "Buy", no select
    EXPECT_EQ(r.shownRooms(), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(r.selectBg->activeSelf());
    EXPECT_TRUE(r.bgPriceLabel->gameObject().activeSelf());
    EXPECT_EQ(r.bgPriceLabel->text, "500");
    EXPECT_EQ(r.buyBgLabel->text, "Buy");
    EXPECT_FALSE(Prefs::hasKey("CurrentBg")); // browsing alone stores nothing

    // Steps from room 1 to the owned room 2. Selecting it is what writes CurrentBg, and it also
    // returns to the character panel.
    r.manager->OnNextBgButtonClick();
    r.manager->OnSelectBackgroundButtonClick();
    EXPECT_EQ(Prefs::getInt("CurrentBg"), 2);
    EXPECT_TRUE(r.playerPanel->activeSelf());
    EXPECT_FALSE(r.bgPanel->activeSelf());
}

TEST_F(SelectionShop, PlayStoresTheShownCharacterAndLoadsTheBattle)
{
    auto& r = build();
    std::vector<std::string> loaded;
    // Stands in for real scene building: it notes the requested name and reports success, so no
    // "game" scene is needed. The list is captured by reference and must outlive the frame below.
    r.engine.world().setSceneBuilder([&](World&, const std::string& name) {
        loaded.push_back(name);
        return true;
    });
    r.begin();
    r.manager->currentPlayer = 2;
    r.manager->btnPlay();
    EXPECT_EQ(Prefs::getInt("CurrentPlayer"), 2);
    EXPECT_TRUE(loaded.empty()); // the switch happens at the end of the frame
    r.engine.frames(1);
    EXPECT_EQ(loaded, std::vector<std::string>{"game"});
}

TEST_F(SelectionShop, RewardedCoinsCanBeSpentAtOnce)
{
    // 50 short of character 1's price of 600. The reward of 100 makes 650, and the purchase leaves
    // 50, so it succeeds only if the manager's own count has taken in the reward.
    Prefs::setInt("coin", 550);
    auto& r = build();
    r.begin();
    AdService& ads = AdService::instance();
    ads.setReady(true, true);
    r.coins->ShowRewardAD();
    ads.finishRewarded(true);
    r.engine.frames(1); // notifications arrive in the input phase
    EXPECT_EQ(r.manager->coinCount, 650);
    r.manager->currentPlayer = 1;
    r.manager->btnBuy();
    EXPECT_EQ(Prefs::getInt("player1"), 1);
    EXPECT_EQ(Prefs::getInt("coin"), 50);
}

TEST_F(SelectionShop, MissingSceneContentIsReportedAndTheFrameGoesOn)
{
    auto& r = build();
    // Part 0 keeps its price, so the start can still show it. The step to part 1 is the first to
    // need a missing entry.
    r.manager->pieceCount.resize(1); // fewer prices than parts
    r.begin();
    log.clear();
    log.mute();
    // Sent as a message by name instead of a direct call, so the failure has to end up as one
    // logged error and not escape into the test. The frame after it must still run.
    r.engine.world().sendMessage(r.manager->gameObject(), "btnNext");
    EXPECT_EQ(log.count(log::Level::error), 1);
    r.engine.frames(1);
}

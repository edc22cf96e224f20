// The progress store when the game is killed (kill -9): what a write or a batch promised holds.
#include "platform/core/log.h"
#include "platform/store/pref_store.h"
#include "tests/support/prefs_support.h"

#include <gtest/gtest.h>

using namespace prefs_test;

namespace {

// Each test lets a child process write to the store at path, kills it at a chosen moment, then
// opens the same file here and compares it with what the child had said.
struct PrefsKilled : ::testing::Test {
    TempDir dir;
    std::string path = dir / "progress.db";
    hr::log::Capture log;
    PrefsKilled() { log.mute(); }

    // Opens the store as the next run of the game would, expecting no complaint about the file.
    void reopen(hr::PrefStore& store)
    {
        // Forgets earlier lines, so that the count below covers this open alone.
        log.clear();
        // A failed ASSERT in a helper leaves the helper, not the test, so the caller's own checks
        // still run.
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(log.count(hr::log::Level::warning) + log.count(hr::log::Level::error), 0);
    }
};

void quiet()
{
    // Static because a plain local would end with this call, and the capture with it.
    static hr::log::Capture capture; // the child's own; lives until _exit
    capture.mute();
}

// Turns 7 into "k7"; the test gets the number back with substr(1).
std::string numbered(int i) { return std::to_string(i).insert(0, 1, 'k'); }

// The last step the child said before it died.
int lastStep(Child& child, int heardSoFar)
{
    // The child kept running until the kill landed, so it may have said more than the parent had
    // waited for. Steps are said in rising order, which makes the last one the furthest.
    const auto more = child.drain();
    return more.empty() ? heardSoFar : more.back();
}

TEST_F(PrefsKilled, EveryAcknowledgedWriteSurvives)
{
    for (int killAfter : {1, 30, 300}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " writes");
        // Numbering begins at k0 again in each round, so rows left from the round before would
        // pass for new writes.
        fs::remove(path);
        Child child([&](Child& c) {
            quiet();
            hr::PrefStore store;
            c.check(store.open(path), "open");
            for (int i = 0; i < 1000000; ++i) {
                // The value follows from the key, write 3 storing 22 under k3, and it is never the
                // -1 that the check uses for a missing key.
                store.setInt(numbered(i), i * 7 + 1);
                // Said after setInt has returned, so hearing i means that write i was
                // acknowledged.
                c.say(i);
            }
        });
        // Steps count from 0, so 30 writes are done when step 29 is heard.
        ASSERT_TRUE(child.waitFor(killAfter - 1));
        child.kill();
        const int acked = lastStep(child, killAfter - 1);

        hr::PrefStore store;
        reopen(store);
        for (int i = 0; i <= acked; ++i)
            ASSERT_EQ(store.getInt(numbered(i), -1), i * 7 + 1) << "write " << i;
        // At most the one write under way when the kill came can be there beyond those.
        const auto rows = store.all();
        // With 29 acknowledged, k0 to k29 make 30 rows, and one unacknowledged write may bring
        // them to 31, which is 29 + 2.
        EXPECT_LE(rows.size(), static_cast<std::size_t>(acked) + 2);
        for (const auto& [key, value] : rows)
            EXPECT_EQ(value, std::stoi(key.substr(1)) * 7 + 1) << key;
    }
}

struct KillPoint {
    int step;       // what the child had said when it was killed
    int coin;       // expected after restart
    bool ownsItem;
    friend void PrintTo(const KillPoint& k, std::ostream* os) { *os << "killed at step " << k.step; }
};

struct PrefsKilledInPurchase : PrefsKilled, ::testing::WithParamInterface<KillPoint> {};

TEST_P(PrefsKilledInPurchase, PurchaseIsAllOrNothing)
{
    Child child([&](Child& c) {
        quiet();
        hr::PrefStore store;
        c.check(store.open(path), "open");
        store.setInt("coin", 100);
        c.say(0);
        // The child stands still at each step until told to go on, so the kill hits exactly the
        // point under test and not somewhere near it.
        c.awaitGo();
        store.transaction([&] {
            store.setInt("coin", 60); // the price
            c.say(1);
            c.awaitGo();
            store.setInt("parts2", 1); // the item
            c.say(2);
            c.awaitGo();
        });
        c.say(3);
        c.awaitGo();
    });
    // For step 2 this hears and releases steps 0 and 1; step 2 is then heard but not released, so
    // the child dies inside the open batch.
    for (int s = 0; s < GetParam().step; ++s) {
        ASSERT_TRUE(child.waitFor(s));
        child.go();
    }
    ASSERT_TRUE(child.waitFor(GetParam().step));
    child.kill();

    hr::PrefStore store;
    reopen(store);
    EXPECT_EQ(store.getInt("coin"), GetParam().coin);
    EXPECT_EQ(store.hasKey("parts2"), GetParam().ownsItem);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsKilledInPurchase,
                         ::testing::Values(KillPoint{0, 100, false},  // before it
                                           KillPoint{1, 100, false},  // price taken
                                           KillPoint{2, 100, false},  // item granted, not ended
                                           KillPoint{3, 60, true}),   // ended
                         [](const auto& info) { return "step" + std::to_string(info.param.step); });

// The file is kept between rounds, so later children carry on from a store that a killed one left
// behind.
TEST_F(PrefsKilled, RunsOfPurchasesKilledAnywhereKeepCoinsAndItemsInStep)
{
    constexpr int start = 100000, price = 10;
    for (int killAfter : {3, 40, 400}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " purchases");
        Child child([&](Child& c) {
            quiet();
            hr::PrefStore store;
            c.check(store.open(path), "open");
            if (!store.hasKey("coin"))
                store.setInt("coin", start);
            // One row is the coin and the rest are items. With 6 rows there are 5 items, parts0 to
            // parts4, and buying goes on at parts5.
            const int owned = static_cast<int>(store.all().size()) - 1;
            for (int i = owned;; ++i) {
                store.transaction([&] {
                    store.setInt("coin", store.getInt("coin") - price);
                    store.setInt("parts" + std::to_string(i), 1);
                });
                c.say(i);
            }
        });
        // The first step heard tells where this round began, which depends on how far the previous
        // child got.
        const int first = child.heard();
        ASSERT_GE(first, 0);
        for (int n = 1; n < killAfter; ++n)
            ASSERT_NE(child.heard(), -1);
        child.kill();
        const int acked = lastStep(child, first + killAfter - 1);

        hr::PrefStore store;
        reopen(store);
        int items = 0;
        // Counts upward from parts0 and stops at the first gap; an item beyond a gap would make
        // the row count below too large.
        while (store.hasKey("parts" + std::to_string(items)))
            ++items;
        EXPECT_GE(items, acked + 1) << "every acknowledged purchase is there";
        EXPECT_EQ(static_cast<int>(store.all().size()), items + 1) << "items have no gaps";
        // Holds for an unacknowledged last purchase too, since price and item are saved together:
        // 40 items leave 100000 - 400 = 99600.
        EXPECT_EQ(store.getInt("coin"), start - price * items);
    }
}

} // namespace

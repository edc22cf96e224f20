// The first minute of the game as the greedy player plays it (tools/economy.sh greedy plays the
// hours): from the boot scene on, the first weapon is bought within a minute of the first battle,
// and every tap it makes is one the game takes.
#include <gtest/gtest.h>

#include "tools/economy/greedy_player.h"

TEST(Economy, TheGreedyPlayerBuysItsFirstWeaponWithinAMinuteOfPlay)
{
    economy::Options o;
    o.gameSeconds = 75;
    const economy::Timeline t = economy::play(o);
    EXPECT_TRUE(t.problems.empty()) << economy::describe(t);
    ASSERT_FALSE(t.purchases.empty()) << economy::describe(t);
    EXPECT_EQ(t.purchases.front().shelf, "weapon");
    EXPECT_LE(t.purchases.front().time, 60.0) << economy::describe(t);
    EXPECT_GT(t.purchases.front().time, 5.0) << "earned in play, not bought from the welcome coins";
}

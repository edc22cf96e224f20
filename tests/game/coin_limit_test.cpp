// Coin totals at the store's limit, through the real game: every place that adds coins holds the
// total at the largest 32-bit value instead of wrapping round to a negative one (the store and
// the counter used to show -2147483549).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_process.h"

using namespace game_process;

namespace {

struct Case {
    const char* name;
    const char* scene;
    std::string script;
    std::vector<std::string> answers; // lines expected, in order
};

} // namespace

TEST(CoinLimitGame, TotalsHoldAtTheLargest32BitValue)
{
    const std::vector<Case> cases = {
        // Two hits past the limit, then the periodic save.
        {"hits in the battle", "game",
         "set pref coin 2147483640\nwait 0.5\ncall gameManage coinAdd 5\nprint label Canvas/coins/coinText\n"
         "call gameManage coinAdd 10\ncall gameManage coinAdd 10\nprint label Canvas/coins/coinText\nwait 6\nprint pref coin\n",
         {"label Canvas/coins/coinText = 2147483645", "label Canvas/coins/coinText = 2147483647",
          "pref coin = 2147483647"}},
        // A hit exactly to the limit stays exact.
        {"a hit to the limit", "game",
         "set pref coin 2147483637\nwait 0.5\ncall gameManage coinAdd 10\nwait 6\nprint pref coin\n",
         {"pref coin = 2147483647"}},
        // The reward of a watched ad, twice.
        {"ad reward in the shop", "charSelect",
         "set pref coin 2147483600\nwait 0.5\nad ready rewarded on\ncall gameManage ShowRewardAD\nframes 1\n"
         "ad finish completed\nframes 1\nprint pref coin\nprint label Canvas/coinBar/coinText\n"
         "ad ready rewarded on\ncall gameManage ShowRewardAD\nframes 1\nad finish completed\nframes 1\nprint pref coin\n"
         "print field gameManage gameManage_charSelect coinCount\n",
         {"pref coin = 2147483647", "label Canvas/coinBar/coinText = 2147483647", "pref coin = 2147483647",
          "field gameManage gameManage_charSelect.coinCount = 2147483647"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs_test::TempDir dir;
        const Result r = play(c.scene, c.script, dir / "s.txt", dir / "progress.db", gameContent());
        SCOPED_TRACE(r.out);
        ASSERT_EQ(r.code, 0);
        std::vector<std::string> inOrder;
        std::istringstream in(r.out);
        for (std::string l; std::getline(in, l);)
            if (l.rfind("label ", 0) == 0 || l.rfind("pref ", 0) == 0 || l.rfind("field ", 0) == 0)
                inOrder.push_back(l);
        EXPECT_EQ(inOrder, c.answers);
    }
}

// A payment makes one coin piece for every 5 coins and one more, up to a few dozen: a payment of
// 2^31 - 1 used to make 429 million pieces (the run never ended and grew past 1.4 GB). The amount
// paid is the same either way, and a negative one (a mod's weapon) never takes the total below 0.
TEST(CoinLimitGame, AHugePaymentMakesAFewPiecesAndPaysInFull)
{
    struct Payment {
        const char* amount;
        int pieces;
        const char* total; // after 100 stored coins
    };
    const std::vector<Payment> cases = {
        {"4", 1, "104"},
        {"150", 31, "250"},  // the strongest shipped weapon, as before
        {"194", 39, "294"},
        {"195", 40, "295"},  // the most
        {"100000", 40, "100100"},
        {"2147483647", 40, "2147483647"},
        {"-1000", 0, "0"},
    };
    for (const Payment& c : cases) {
        SCOPED_TRACE(c.amount);
        prefs_test::TempDir dir;
        const Result r = play("game", std::string("set pref coin 100\nwait 0.5\ncall gameManage coinAdd ") + c.amount +
                                          "\nprint label Canvas/coins/coinText\nprint tree\nwait 6\nprint pref coin\n",
                              dir / "s.txt", dir / "progress.db", gameContent());
        SCOPED_TRACE(r.out);
        ASSERT_EQ(r.code, 0);
        EXPECT_EQ(r.lines("coinPiece | ").size(), std::size_t(c.pieces));
        EXPECT_EQ(r.answer("label Canvas/coins/coinText"), c.total);
        EXPECT_EQ(r.answer("pref coin"), c.total);
    }
}

// The real executable killed with SIGKILL at random moments of purchase sessions (the shop in
// "charSelect", weapon unlocks in "game", rewarded ads, the switches between the two): when
// the store is opened again every purchase is whole, the coins taken for exactly the items
// owned. And coins credited before the window lost focus survive a kill after it.
//
// HITROOM_CRASH_KILLS sets the number of kills (tools/soak.sh runs the long form).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/store/pref_store.h"
#include "tests/support/game_process.h"

using namespace game_process;

namespace {

// What the shipped scenes charge and pay, read from the scene files themselves.
struct Prices {
    std::map<std::string, int> byKey; // ownership key -> price
    int reward = 0;                   // coins per completed rewarded ad
};

const nlohmann::json* component(const nlohmann::json& objects, const std::string& type)
{
    for (const auto& o : objects) {
        if (o.contains("components"))
            for (const auto& c : o["components"])
                if (c.value("type", "") == type)
                    return &c;
        if (o.contains("children"))
            if (const auto* c = component(o["children"], type))
                return c;
    }
    return nullptr;
}

Prices shippedPrices()
{
    Prices p;
    auto scene = [](const char* name) {
        std::ifstream in(gameContent() + "/scenes/" + name + ".json");
        return nlohmann::json::parse(in);
    };
    const nlohmann::json shop = scene("charSelect");
    const nlohmann::json battle = scene("game");
    const auto* manager = component(shop["objects"], "gameManage_charSelect");
    const auto* free = component(shop["objects"], "freeCoin");
    const auto* bar = component(battle["objects"], "gameManage");
    if (!manager || !free || !bar)
        return p;
    auto add = [&](const char* prefix, const nlohmann::json& list, int from) {
        for (int i = from; i < int(list.size()); ++i)
            p.byKey[prefix + std::to_string(i)] = list[std::size_t(i)].get<int>();
    };
    add("parts", (*manager)["pieceCount"], 0);
    add("player", (*manager)["playerUnlockCost"], 1);
    add("BG_", (*manager)["bgUnclockCost"], 1);
    add("atkObj", (*bar)["atkObjPiece"], 1);
    p.reward = (*free)["freeCoinCount"].get<int>();
    return p;
}

constexpr int kStart = 10000000; // enough for every weapon, item, character and room

// A session of purchases; every "print pref coin" is a point the killer can count to.
struct Session {
    std::string scene;
    std::string script;
    int markers = 0;
    int ads = 0; // rewarded ads it may complete
};

Session shopSession(std::mt19937& rng)
{
    std::ostringstream s;
    s << "set pref coin " << kStart << "\nframes 2\nprint pref coin\n";
    Session out{"charSelect", "", 1, 0};
    for (int round = 0; round < 14; ++round) {
        switch (rng() % 4) {
        case 0:
        case 1:
            s << "call gameManage btnBuy\ncall gameManage btnNext\n";
            break;
        case 2:
            s << "call gameManage OnRoomsButtonClick\ncall gameManage OnNextBgButtonClick\n"
                 "call gameManage OnBuyBgButtonClick\ncall gameManage OnSelectBackgroundButtonClick\n";
            break;
        default:
            s << "ad ready rewarded on\ncall gameManage ShowRewardAD\nframes 1\nad finish completed\n";
            ++out.ads;
            break;
        }
        s << "frames 1\nprint pref coin\n";
        ++out.markers;
    }
    out.script = s.str();
    return out;
}

std::string unlocks(std::mt19937& rng, Session& out)
{
    std::ostringstream s;
    std::vector<int> weapons{1, 2, 3, 4, 5, 6, 7};
    std::shuffle(weapons.begin(), weapons.end(), rng);
    for (int w : weapons) {
        // Bar item i + 1 carries weapon i (item 0 is the hidden original); the new-weapon panel
        // is closed again so that it covers nothing.
        s << "click Canvas/bar/btn#" << w + 1 << "/btnUnlock\nframes 1\nclick Canvas/getAtkObjUI/btnClose\n"
          << "frames 1\nprint pref coin\n";
        ++out.markers;
    }
    return s.str();
}

Session battleSession(std::mt19937& rng)
{
    Session out{"game", "", 1, 0};
    out.script = "set pref coin " + std::to_string(kStart) + "\nframes 2\nprint pref coin\n" + unlocks(rng, out);
    return out;
}

// Shop, battle with unlocks and back: the switches save on the way.
Session roundTrip(std::mt19937& rng)
{
    Session out = shopSession(rng);
    out.script += "call gameManage btnPlay\nframes 2\nprint pref coin\n" + unlocks(rng, out) +
                  "call gameManage btnCharSelect\nframes 2\nprint pref coin\ncall gameManage btnNext\n"
                  "call gameManage btnBuy\nframes 1\nprint pref coin\n";
    out.markers += 3;
    return out;
}

struct Outcome {
    std::string problem; // empty when the store is whole
    bool killed = false;
    int owned = 0;       // priced items found in the store afterwards
};

// Whole: the coins are the start, plus some rewards, less the prices of exactly what is owned.
std::string checkWhole(const std::string& path, const Session& s, const Prices& prices, int& ownedCount)
{
    // The debug log's sink is one for the process: one check at a time puts its capture there.
    static std::mutex one;
    std::lock_guard<std::mutex> lock(one);
    hr::log::Capture log;
    log.mute();
    hr::PrefStore store;
    if (!store.open(path) || log.count(hr::log::Level::warning) + log.count(hr::log::Level::error) > 0)
        return "the store did not open cleanly after the kill";
    if (!store.hasKey("coin")) {
        for (const auto& [key, price] : prices.byKey)
            if (store.getInt(key) == 1)
                return key + " owned but no coins were ever stored";
        return "";
    }
    long long spent = 0;
    std::string owned;
    for (const auto& [key, price] : prices.byKey)
        if (store.getInt(key) == 1) {
            spent += price;
            owned += " " + key;
            ++ownedCount;
        }
    const long long extra = store.getInt("coin") + spent - kStart;
    const bool whole = prices.reward > 0 ? extra >= 0 && extra % prices.reward == 0 && extra / prices.reward <= s.ads
                                         : extra == 0;
    if (whole)
        return "";
    return "coin " + std::to_string(store.getInt("coin")) + " with" + owned + " (prices " + std::to_string(spent) +
           ", rewards possible " + std::to_string(s.ads) + ")";
}

Outcome killSomewhere(const std::string& dir, int n, std::mt19937& rng, const Prices& prices)
{
    const std::string store = dir + "/kill" + std::to_string(n) + ".db";
    const std::string scriptPath = dir + "/kill" + std::to_string(n) + ".txt";
    Session s;
    switch (n % 3) {
    case 0: s = shopSession(rng); break;
    case 1: s = battleSession(rng); break;
    default: s = roundTrip(rng); break;
    }
    std::ofstream(scriptPath) << s.script;
    Launch l;
    l.content = gameContent();
    l.args = {"--headless", "--scene", s.scene, "--prefs", store, "--script", scriptPath, "--seed", std::to_string(n)};
    Outcome out;
    {
        Process p(l);
        // Count to a random progress point, then a random moment after it (within a few frames).
        const int target = int(rng() % unsigned(s.markers + 1));
        int heard = 0;
        bool alive = true;
        while (heard < target && (alive = p.waitForLine("pref coin")))
            ++heard;
        if (alive) {
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
            p.kill();
            out.killed = true;
        }
        const int code = p.wait();
        if (!out.killed && code != 0)
            out.problem = "the session ended with code " + std::to_string(code) + ":\n" + p.output();
    }
    if (out.problem.empty())
        out.problem = checkWhole(store, s, prices, out.owned);
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((store + suffix).c_str());
    return out;
}

int killsWanted()
{
    const char* v = std::getenv("HITROOM_CRASH_KILLS");
    return v ? std::max(1, std::atoi(v)) : 200;
}

} // namespace

TEST(CrashProgress, PurchasesKilledAnywhereAreWhole)
{
    const Prices prices = shippedPrices();
    ASSERT_FALSE(prices.byKey.empty()) << "prices not found in the scenes";
    prefs_test::TempDir dir;
    const int total = killsWanted();
    std::atomic<int> next{0};
    std::mutex m;
    std::vector<std::string> broken;
    int killed = 0;
    std::map<int, int> ownedAfter; // items owned -> kills
    const unsigned workers = std::max(2u, std::min(6u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&, w] {
            std::mt19937 rng(1234 + w);
            for (int n; (n = next++) < total;) {
                const Outcome o = killSomewhere(dir.path().string(), n, rng, prices);
                std::lock_guard<std::mutex> lock(m);
                killed += o.killed;
                ++ownedAfter[o.owned];
                if (!o.problem.empty())
                    broken.push_back("run " + std::to_string(n) + ": " + o.problem);
            }
        });
    for (auto& t : pool)
        t.join();
    std::printf("%d sessions, %d killed, %zu broken (a half-done purchase or a session that failed); items "
                "owned afterwards:",
                total, killed, broken.size());
    for (const auto& [items, n] : ownedAfter)
        std::printf(" %d items x%d", items, n);
    std::printf("\n");
    EXPECT_TRUE(broken.empty()) << broken.front();
    // Most runs must really be killed, not end by themselves first.
    EXPECT_GE(killed, total * 3 / 4);
}

// The battle writes its live total when the window loses focus: the system may end the game
// without a word after that, and nothing earned may be lost.
TEST(CrashProgress, CoinsEarnedBeforeFocusLossSurviveAKill)
{
    prefs_test::TempDir dir;
    std::mt19937 rng(99);
    for (int n = 0; n < 12; ++n) {
        const std::string store = dir / ("focus" + std::to_string(n) + ".db");
        std::ostringstream s;
        s << "set pref coin 1000\nwait " << 0.1 + 0.9 * double(rng() % 100) / 100 << "\n";
        // Earned after the last periodic save, so only the focus loss can have stored them.
        for (int k = 1 + int(rng() % 6); k > 0; --k)
            s << "call gameManage coinAdd " << 5 * (1 + rng() % 4) << "\nframes " << 1 + rng() % 30 << "\n";
        s << "print field gameManage gameManage coinCount\nfocus lost\nprint pref coin\nframes 100000000\n";
        const std::string scriptPath = dir / "focus.txt";
        std::ofstream(scriptPath) << s.str();
        Launch l;
        l.content = gameContent();
        l.args = {"--headless", "--scene", "game", "--prefs", store, "--script", scriptPath};
        std::string live;
        {
            Process p(l);
            ASSERT_TRUE(p.waitForLine("field gameManage gameManage.coinCount = ", &live)) << p.output();
            ASSERT_TRUE(p.waitForLine("pref coin")) << p.output();
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
            p.kill();
        }
        live = live.substr(live.find("= ") + 2);
        hr::log::Capture log;
        log.mute();
        hr::PrefStore reopened;
        reopened.open(store);
        EXPECT_EQ(std::to_string(reopened.getInt("coin")), live) << "run " << n << "\n" << s.str();
        EXPECT_GT(std::stoi(live), 1000) << "nothing was earned";
    }
}

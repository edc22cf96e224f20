// The whole game through the real executable: a fresh store boots into the selection scene,
// buys an item, plays a battle, earns coins and comes back to find everything in place.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include <glm/glm.hpp>

#include "tests/support/game_process.h"

namespace {

struct Result {
    int code = -1;
    std::string out;
};

Result runGame(const std::string& script, const std::string& args)
{
    const std::string path = "/tmp/hitroom-flow-" + std::to_string(getpid()) + ".txt";
    std::ofstream(path) << script;
    game_process::Launch l;
    l.args = game_process::words("--headless " + args + " --script " + path);
    l.content = game_process::gameContent();
    const game_process::Result run = game_process::run(l);
    Result r;
    r.code = run.code;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[info]", 0) != 0) // answers and failures only
            r.out += line + "\n";
    std::remove(path.c_str());
    return r;
}

const char* kThrowKnife = "down 640 600\nwait 0.15\nup 640 600\nwait 1\n";

} // namespace

TEST(GameFlow, FreshStoreBuysPlaysEarnsAndComesBack)
{
    const std::string script = std::string("wait 1\n"
                                           "expect pref coin 500\n"   // the first arrival's grant
                                           "expect pref player0 1\n"  // the boot's grants
                                           "expect pref BG_0 1\n"
                                           "expect pref CurrentBg 0\n"
                                           "call gameManage btnBuy\n" // part 0 of character 0
                                           "expect pref coin 400\n"
                                           "expect pref parts0 1\n"
                                           "call gameManage btnPlay\n"
                                           "wait 1\n"
                                           "expect pref CurrentPlayer 0\n") +
                               kThrowKnife + kThrowKnife +
                               "print field gameManage gameManage coinCount\n"
                               "call gameManage btnCharSelect\n" // less than a save interval after the hits
                               "wait 1\n"
                               "print pref coin\n"
                               "print field gameManage gameManage_charSelect coinCount\n"
                               "expect pref parts0 1\n"
                               "print active players/hero/pelvis/torso/head/cap\n";
    const Result r = runGame(script, "--seed 2");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out, "field gameManage gameManage.coinCount = 410\n"
                     "pref coin = 410\n"
                     "field gameManage gameManage_charSelect.coinCount = 410\n"
                     "active players/hero/pelvis/torso/head/cap = true\n");
}

TEST(GameFlow, SameSeedReplaysToTheSameCoinsAndStore)
{
    const std::string script = std::string("wait 1\ncall gameManage btnPlay\nwait 1\n") + kThrowKnife + kThrowKnife +
                               kThrowKnife + "wait 6\nprint pref coin\nprint tree\n";
    const Result a = runGame(script, "--seed 7");
    const Result b = runGame(script, "--seed 7");
    ASSERT_EQ(a.code, 0) << a.out;
    EXPECT_EQ(a.out, b.out);
}

namespace {

glm::vec3 positionIn(const std::string& out, const std::string& path, int nth)
{
    std::istringstream in(out);
    const std::string key = "position " + path + " = ";
    int seen = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0 && seen++ == nth) {
            glm::vec3 p;
            std::istringstream(line.substr(key.size())) >> p.x >> p.y >> p.z;
            return p;
        }
    return glm::vec3(1e9f);
}

} // namespace

// The script's pointer takes the road a finger does: a press on the character's chest with no
// weapon held grabs it, a drag of 220 px to the right carries it along, the release flings it, it
// gets up back on its place, and none of it pays; the same seed plays it the same way.
TEST(GameFlow, AScriptedDragGrabsTheCharacterAndItComesBackUnpaid)
{
    // The chest is at (640, 343) on the 1280x720 screen.
    std::string script = "wait 1\nprint position hero/pelvis/torso\ndown 640 343\nframes 1\n";
    for (int i = 1; i <= 30; ++i)
        script += "move " + std::to_string(640 + 220 * i / 30) + " 343\nframes 1\n";
    script += "print position hero/pelvis/torso\nprint field hero ragdoll grabDO\nup 860 343\nwait 7\n"
              "print position hero/pelvis/torso\nprint field gameManage gameManage coinCount\n";
    const Result a = runGame(script, "--scene game --seed 3");
    ASSERT_EQ(a.code, 0) << a.out;
    const glm::vec3 rest = positionIn(a.out, "hero/pelvis/torso", 0);
    const glm::vec3 held = positionIn(a.out, "hero/pelvis/torso", 1);
    const glm::vec3 back = positionIn(a.out, "hero/pelvis/torso", 2);
    EXPECT_GE(held.x - rest.x, 0.25f) << a.out;
    EXPECT_NE(a.out.find("ragdoll.grabDO = true"), std::string::npos) << a.out;
    EXPECT_LT(glm::distance(back, rest), 0.1f) << a.out;
    EXPECT_NE(a.out.find("gameManage.coinCount = 0"), std::string::npos) << "a grab pays nothing\n" << a.out;
    EXPECT_EQ(runGame(script, "--scene game --seed 3").out, a.out);
}

// The executable's own answers: a script's back key takes the same road as the window's, in
// both builds; a player's window with no display to show it on says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/game_process.h"

using namespace game_process;

namespace {

// Answers only: the debug log's lines are left out.
std::string answers(const std::string& out)
{
    std::istringstream in(out);
    std::string line, kept;
    // Each kept line gets its newline back, so the result compares directly with expected text
    // made of whole lines.
    while (std::getline(in, line))
        if (line.rfind("[", 0) != 0 && line.rfind("error: XDG_RUNTIME_DIR", 0) != 0)
            kept += line + "\n";
    return kept;
}

// A run that must end by itself within a minute; one that does not is killed (-9).
Result runBounded(const Launch& l)
{
    Process p(l);
    std::string line;
    while (p.line(line, 60000)) {
    }
    // Comes before wait(), which could otherwise block on a run that is still going.
    p.kill();
    Result r;
    r.code = p.wait();
    r.out = p.output();
    return r;
}

} // namespace

TEST(BackKeyCli, ScriptsEscapeClosesThePanelThenLeavesTheBattleHeadlessAndInTheWindow)
{
    prefs_test::TempDir dir;
    const std::string script = dir / "back.txt";
    // With 0 coins the unlock click opens noMoneyUI. The first escape closes only that panel and
    // bar stays active; the second finds no panel open and leaves the battle, so playerPanel is
    // there to answer. The temporary stream closes at the end of the statement, so the script is
    // complete before the game reads it.
    std::ofstream(script) << "set pref coin 0\n"
                             "wait 0.3\n"
                             "click Canvas/bar/btn#2/btnUnlock\n"
                             "print active Canvas/noMoneyUI\n"
                             "key down escape\nframes 1\nkey up escape\n"
                             "print active Canvas/noMoneyUI\n"
                             "print active Canvas/bar\n"
                             "key down escape\nframes 2\nkey up escape\n"
                             "print active Canvas/playerPanel\n";
    const std::string expected = "active Canvas/noMoneyUI = true\n"
                                 "active Canvas/noMoneyUI = false\n"
                                 "active Canvas/bar = true\n"
                                 "active Canvas/playerPanel = true\n";
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "window" : "headless");
        Launch l;
        l.content = gameContent();
        // Each mode gets its own store, so the window run does not start from what the headless
        // run saved.
        l.args = {"--scene", "game", "--script", script, "--prefs", dir / (window ? "w.db" : "h.db")};
        if (window)
            l.env = {{"SDL_VIDEODRIVER", "offscreen"}};
        else
            l.args.insert(l.args.begin(), "--headless");
        const Result r = runBounded(l);
        // Exit code 4 is excused only for the window run; a headless run that returns it fails the
        // test below.
        if (window && r.code == 4)
            GTEST_SKIP() << "no offscreen GL here";
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(answers(r.out), expected);
    }
}

TEST(WindowCli, APlayersRunWithNoDisplayExitsWithFourAndAScriptedOneRunsOffscreen)
{
    prefs_test::TempDir dir;
    const std::string store = dir / "player.db";
    Launch l;
    l.content = gameContent();
    l.args = {"--prefs", store};
    l.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
    const Result r = runBounded(l);
    EXPECT_EQ(r.code, 4) << r.out;
    EXPECT_NE(r.out.find("no display"), std::string::npos) << r.out;
    // The path lies in a fresh directory, so a file there could only come from this run.
    EXPECT_FALSE(std::filesystem::exists(store)) << "the player's store is not touched";

    const std::string script = dir / "s.txt";
    std::ofstream(script) << "wait 0.2\nprint pref coin\n";
    // The environment without a display carries over from the first run; the script and scene are
    // what differ.
    l.args = {"--prefs", store, "--scene", "charSelect", "--script", script};
    const Result scripted = runBounded(l);
    if (scripted.code == 4)
        GTEST_SKIP() << "no offscreen GL here";
    EXPECT_EQ(scripted.code, 0) << scripted.out;
    // The store is still empty, so the selection scene finds 0 coins and its onStart tops them up
    // to 500.
    EXPECT_EQ(answers(scripted.out), "pref coin = 500\n");
}

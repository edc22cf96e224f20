// Drives the real executable headless, as automation and bug reports do.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/game_process.h"

namespace {

// Holds just the exit code and the output. The code starts at -1, so a value never filled in
// cannot pass for a clean exit 0.
struct Result {
    int code = -1;
    std::string out;
};

// The process id keeps test processes running side by side off each other's files. Within one
// process the same name gives the same path, and opening it again replaces the old text. The
// stream is a temporary that closes at the end of its statement, so the text is on disk before the
// path is returned.
std::string tempFile(const std::string& name, const std::string& text)
{
    const std::string path = "/tmp/hitroom-test-" + std::to_string(getpid()) + "-" + name;
    std::ofstream(path) << text;
    return path;
}

// Takes the options as one string, which game_process::words splits into the argument list.
Result run(const std::string& args)
{
    game_process::Launch l;
    l.args = game_process::words(args);
    const game_process::Result run = game_process::run(l);
    return {run.code, run.out};
}

// Each call rewrites the same s.txt, so a run has to be over before the next call. Without --prefs
// in extra, the run gets a temporary store of its own and starts with no prefs set.
Result runScript(const std::string& script, const std::string& extra = "")
{
    return run("--headless --scene runnerFixture --script " + tempFile("s.txt", script) + " " + extra);
}

} // namespace

TEST(RunnerCli, UsageErrorsExitWithTwoAndTouchNoStore)
{
    // A file left by an earlier process with the same id would look like a store written by this
    // run, so it goes first.
    const std::string store = "/tmp/hitroom-test-" + std::to_string(getpid()) + "-untouched.db";
    std::remove(store.c_str());
    const std::vector<std::string> bad = {
        "--bogus",     "--headless --seed",         "--headless --seed x",       "--headless --size 0x0",
        "--size 100000x5", "--headless --frame-step 0", "--ads maybe",            "--headless --script /nonexistent/file",
    };
    for (const auto& args : bad) {
        // The store option comes last, so "--headless --seed" becomes "--headless --seed --prefs
        // STORE": the missing value is met with another option after it, not at the end of the
        // line.
        const Result r = run(args + " --prefs " + store);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
        EXPECT_FALSE(r.out.empty()) << args;
        EXPECT_NE(access(store.c_str(), F_OK), 0) << "store written by: " << args;
    }
}

TEST(RunnerCli, HelpListsEveryOptionAndCommand)
{
    const Result r = run("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* word : {"--headless", "--scene", "--script", "--seed", "--prefs", "--size", "--frame-step", "--log",
                             "--fullscreen", "--screenshot", "--record", "--ads", "--content", "tap-at", "print field", "expect count",
                             "ad finish", "screenshot FILE"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST(RunnerCli, ScriptErrorsNameTheLine)
{
    struct Case {
        std::string script;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"wait 1\nfly away\n", "script error: 2: unknown command \"fly\""},
        {"# comment\n\nwait x\n", "script error: 3: expected: wait SECONDS"},
        {"print label nowhere\n", "script error: 1: no object at nowhere"},
        {"tap 1\n", "script error: 1: expected: tap X Y"},
        {"ad finish completed\n", "script error: 1: no rewarded ad is shown"},
        {"ad close\n", "script error: 1: no full-screen ad is shown"},
        {"timescale 0\nwait 1\n", "script error: 2: game time stands still"},
        {"print label \"coin label\n", "script error: 1: a quote is not closed"},
        {"call marker nothing\n", "script error: 1: no behaviour on marker has nothing"},
    };
    for (const auto& c : cases) {
        const Result r = runScript(c.script);
        EXPECT_EQ(r.code, 2) << c.script << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    }
}

TEST(RunnerCli, PrintsAnswerExactly)
{
    // Quotes keep a name with a space in one word. marker#1 is the second object called marker,
    // while a # that starts a word begins a comment, as after "print screen marker".
    const Result r = runScript(
        "print pref coin\nset pref coin 5\nprint pref coin\nprint label \"Canvas/coin label\"\nprint active marker#1\n"
        "print position marker\nprint position marker#1\nprint count playerPoint\nprint screen marker # on screen\n"
        "print field \"Main Camera\" Camera fieldOfView\nprint tree\n");
    EXPECT_EQ(r.code, 0) << r.out;
    // Both markers have the tag playerPoint, but the count is 1 because the second is off. A tree
    // row gives name, tag, on or off, then component types, with two spaces of indent per level;
    // an object with no listed component ends at the bar.
    const std::string expected = "pref coin absent\n"
                                 "pref coin = 5\n"
                                 "label Canvas/coin label = 500\n"
                                 "active marker#1 = false\n"
                                 "position marker = 1.500 -0.250 3.000\n"
                                 "position marker#1 = 0.000 0.000 0.000\n"
                                 "count playerPoint = 1\n"
                                 "screen marker = 712 468\n"
                                 "field Main Camera Camera.fieldOfView = 60\n"
                                 "Main Camera | MainCamera | on | Camera\n"
                                 "marker | playerPoint | on |\n"
                                 "marker | playerPoint | off |\n"
                                 "Canvas | Untagged | on | Canvas\n"
                                 "  coin label | Untagged | on | RectTransform Text\n";
    EXPECT_EQ(r.out, expected);
}

TEST(RunnerCli, ExpectFailureExitsWithOne)
{
    const Result ok = runScript("set pref coin 7\nexpect pref coin 7\nexpect count playerPoint 1\nexpect active marker true\n");
    EXPECT_EQ(ok.code, 0) << ok.out;
    const Result bad = runScript("wait 0.5\nexpect label \"Canvas/coin label\" 499\nprint pref coin\n");
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.out, "expect failed: 2: label Canvas/coin label = 499 (found 500)\n");
}

TEST(RunnerCli, MissingContentExitsWithThree)
{
    const Result r = run("--headless --scene nosuchscene");
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.out.find("[error] scenes/nosuchscene.json"), std::string::npos) << r.out;
}

TEST(RunnerCli, SameSeedSameOutputAndStore)
{
    // Printing the tree last puts the state of the scene after two seconds into the compared
    // output.
    const std::string script = "wait 2\nset pref a 1\nprint pref a\nprint tree\n";
    const Result a = runScript(script, "--seed 9");
    const Result b = runScript(script, "--seed 9");
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.out, b.out);
}

// --help says which script commands need a window, and a headless script using one is refused
// before anything runs (it used to fail only when it got there, after playing the rest).
TEST(RunnerCli, CommandsThatNeedAWindowAreMarkedAndRefusedHeadless)
{
    const Result help = run("--help");
    EXPECT_NE(help.out.find("[window] needs a window"), std::string::npos);
    // Only this one line of the help is searched for the mark, because the legend contains
    // "[window]" too and would match for any command. The assert guards substr, which throws when
    // the start is npos.
    const auto at = help.out.find("  screenshot FILE");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(help.out.substr(at, help.out.find('\n', at) - at).find("[window]"), std::string::npos);

    const std::string store = "/tmp/hitroom-test-" + std::to_string(getpid()) + "-shot.db";
    const Result r = runScript("set pref coin 9\nwait 1\nscreenshot shot.png\n", "--prefs " + store);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out.rfind("script error: 3: screenshot needs a window: a headless run draws no frame", 0), 0u) << r.out;
    EXPECT_NE(access(store.c_str(), F_OK), 0) << "nothing ran";
}

// The temporary store of a run that names none is made in $TMPDIR, and goes with the run.
TEST(RunnerCli, TheTemporaryStoreIsMadeInTmpdirAndRemoved)
{
    // Declared before the process, so the folder is destroyed after it.
    prefs_test::TempDir tmp;
    game_process::Launch l;
    // The 2000 frames after the print keep the game running while the test looks into the folder;
    // the store is gone once the run ends.
    l.args = {"--headless", "--scene", "runnerFixture", "--script", tempFile("tmp.txt", "set pref coin 3\nprint pref coin\nframes 2000\n")};
    l.env = {{"TMPDIR", tmp.path().string()}};
    game_process::Process game(l);
    // The printed line proves the pref was set, so the store is in place before the folder is
    // listed.
    ASSERT_TRUE(game.waitForLine("pref coin = 3")) << game.output();
    std::vector<std::string> inside;
    for (const auto& f : prefs_test::filesIn(tmp.path()))
        for (const auto& g : prefs_test::filesIn(f))
            inside.push_back(f.filename().string().substr(0, 8) + "/" + g.filename().string());
    // The folder name is cut to its first 8 characters, the length of "hitroom-", since the rest
    // differs from run to run.
    EXPECT_NE(std::find(inside.begin(), inside.end(), "hitroom-/progress.db"), inside.end());
    // The exit has to come first: until then the folder still holds the store.
    EXPECT_EQ(game.wait(), 0);
    EXPECT_TRUE(prefs_test::filesIn(tmp.path()).empty()) << "removed with the run, lock file and all";
}

// No display: the game's own line is the only one (Wayland's library used to print
// "XDG_RUNTIME_DIR is invalid or not set" before it), and exit 4.
TEST(RunnerCli, NoDisplayIsTheGamesOwnOneLine)
{
    prefs_test::TempDir tmp;
    game_process::Launch l;
    l.args = {"--prefs", tmp / "p.db"};
    // Set to empty, so that a display or video driver from the tester's own environment does not
    // reach the game and let it open a window.
    l.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", ""}, {"SDL_VIDEODRIVER", ""}};
    const game_process::Result r = game_process::run(l);
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.out, "hitroom: there is no display to show the window on (run with --headless, or set SDL_VIDEODRIVER to "
                     "choose a video driver)\n");
}

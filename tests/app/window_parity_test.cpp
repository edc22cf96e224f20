// A script gives the same answers in the window (SDL's offscreen driver) as headless: scripted
// and replayed pointer input reaches the immediate-mode buttons as a hand's does, both
// interfaces share one hit rule, and a scripted window run keeps off the player's own store.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "tests/support/game_process.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string out;
};

std::string temp(const std::string& name) { return "/tmp/hitroom-test-" + std::to_string(getpid()) + "-" + name; }

// The player's own data folder for these runs: an empty one of the test's.
struct DataHome {
    std::string dir = temp("data-home");
    DataHome()
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~DataHome() { fs::remove_all(dir); }
    std::vector<std::string> files() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file())
                out.push_back(e.path().string());
        return out;
    }
};

Outcome game(const DataHome& home, const std::string& args, bool window)
{
    game_process::Launch l;
    l.args = game_process::words((window ? "" : "--headless ") + args);
    l.content = game_process::gameContent();
    l.env = {{"XDG_DATA_HOME", home.dir}, {"SDL_VIDEODRIVER", "offscreen"}};
    l.output = game_process::Output::StdoutOnly;
    const game_process::Result run = game_process::run(l);
    Outcome r;
    r.code = run.code;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[", 0) != 0) // answers only, no log lines
            r.out += line + "\n";
    return r;
}

std::string scriptFile(const std::string& name, const std::string& text)
{
    const std::string path = temp(name);
    std::ofstream(path) << text;
    return path;
}

} // namespace

TEST(PresentWindowParity, TheSameScriptAnswersTheSameInTheWindowAsHeadless)
{
    DataHome home;
    struct Case {
        const char* what;
        std::string args;
        std::string script;
        std::string expected; // headless and window alike
    };
    // The preview's immediate-mode buttons: PREVIOUS spans x 10..145, NEXT 160..295, both y 15..52.
    const std::string index = "print field Preview KrennoDemoGUI currentNomber\n";
    const std::string answer = "field Preview KrennoDemoGUI.currentNomber = ";
    const std::vector<Case> cases = {
        {"taps and a recorded press on the immediate-mode buttons, edges included", "--scene preview",
         "frames 2\n" + index +
             "tap 227 33\nframes 1\n" + index +                            // NEXT
             "down 227 33\nstep 0.016\nup 227 33\nstep 0.016\n" + index + // NEXT, as a recording replays it
             "tap 77 33\nframes 1\n" + index +                             // PREVIOUS
             "tap 145 33\nframes 1\n" + index +                            // PREVIOUS's right edge: nothing
             "tap 77 52\nframes 1\n" + index +                             // its bottom edge: nothing
             "tap 160 15\nframes 1\n" + index,                             // NEXT's top-left corner
         answer + "0\n" + answer + "1\n" + answer + "2\n" + answer + "1\n" + answer + "1\n" + answer + "1\n" + answer +
             "2\n"},
        {"where the interface elements are, and a tap on one", "--scene game --size 720x1280",
         "set pref atkObj3 1\nframes 2\nprint screen Canvas/bar/btn#4/btnAtkObj\nprint screen Canvas/btnBack\n"
         "tap 563 1146\nframes 1\nprint field gameManage control objNum\n",
         "screen Canvas/bar/btn#4/btnAtkObj = 563 1146\nscreen Canvas/btnBack = 704 106\n"
         "field gameManage control.objNum = 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string args = c.args + " --script " + scriptFile("parity.script", c.script);
        const Outcome headless = game(home, args, false);
        const Outcome window = game(home, args, true);
        if (window.code == 4)
            GTEST_SKIP() << "no offscreen GL here";
        EXPECT_EQ(headless.code, 0);
        EXPECT_EQ(window.code, 0);
        EXPECT_EQ(headless.out, c.expected);
        EXPECT_EQ(window.out, c.expected);
    }
    EXPECT_TRUE(home.files().empty()) << "no script run made a store of the player's";
}

TEST(PresentWindowParity, AScriptedWindowRunUsesAFreshStoreAndAPlayersRunTheirOwn)
{
    DataHome home;
    // A scripted window run: a purchase and a stored total, in a temporary store of its own.
    const std::string buy = scriptFile("buy.script", "set pref coin 900000\nframes 2\ncall gameManage btnNext\n"
                                                     "call gameManage btnBuy\nframes 2\nprint pref coin\n");
    const Outcome scripted = game(home, "--scene charSelect --script " + buy, true);
    if (scripted.code == 4)
        GTEST_SKIP() << "no offscreen GL here";
    EXPECT_EQ(scripted.code, 0);
    EXPECT_NE(scripted.out.find("pref coin = "), std::string::npos) << scripted.out;
    EXPECT_EQ(scripted.out.find("pref coin = 900000"), std::string::npos) << "the purchase went through: " << scripted.out;
    EXPECT_TRUE(home.files().empty()) << "the scripted run wrote the player's store: " << home.files().front();
    const Outcome again = game(home, "--scene charSelect --script " + scriptFile("look.script", "print pref coin\n"), true);
    EXPECT_EQ(again.out, "pref coin absent\n") << "each scripted run starts from a fresh store";

    // The player's own run, recorded: the selection scene's start grants 500 coins, in their store.
    const std::string record = temp("hand.script");
    game_process::Launch l;
    l.args = {"--scene", "charSelect", "--size", "400x300", "--record", record};
    l.content = game_process::gameContent();
    l.env = {{"XDG_DATA_HOME", home.dir}, {"SDL_VIDEODRIVER", "offscreen"}};
    l.output = game_process::Output::None;
    game_process::Process player(l);
    std::string text;
    for (int i = 0; i < 200 && text.find("\nstep ") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream in(record);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    player.signal(SIGTERM);
    const int code = player.wait();
    std::remove(record.c_str());
    ASSERT_GE(code, 0) << "ended by a signal";
    EXPECT_EQ(code, 0);
    const std::vector<std::string> stores = home.files();
    ASSERT_FALSE(stores.empty()) << "the player's run used no store of theirs";
    std::string store;
    for (const std::string& f : stores)
        if (f.size() >= 11 && f.compare(f.size() - 11, 11, "progress.db") == 0)
            store = f;
    ASSERT_FALSE(store.empty());
    const Outcome read = game(home, "--prefs " + store + " --script " + scriptFile("read.script", "print pref coin\n"), false);
    EXPECT_EQ(read.out, "pref coin = 500\n");
}

// What the game writes where it is told to: a script's screenshot, --screenshot, --record,
// standard output and the log. A script may come from anyone (a shared replay): its screenshot
// never follows a symbolic link and never replaces a file that is not a PNG (it could overwrite
// ~/.bashrc); a recording replaces only a recording. Whatever cannot be written is never passed
// off as success: exit 2 for a screenshot or a recording, 7 for standard output or the log.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/image.h"
#include "tests/support/game_process.h"
#include "tests/support/small_disk.h"

using namespace game_process;
using namespace prefs_test;

namespace {

// Stands for a file of the player's own. Refused runs compare it byte for byte afterwards, so even
// one byte appended by the game would show.
const std::string kVictim = "export PATH=$HOME/bin:$PATH\n";
// The eight-byte PNG signature, with no picture behind it. A file of these bytes followed by "old"
// counts as an earlier screenshot below, so the leading bytes are enough for a file to be
// replaced; it need not decode.
const std::string kPngHead("\x89PNG\r\n\x1a\n", 8);

// Describes a run in the window, since no --headless is passed; such a run exits with 4 where
// there is no offscreen GL. The store goes into the test's own folder, so p.db being there or not
// also tells whether a run got as far as playing.
Launch windowRun(const TempDir& dir, const std::vector<std::string>& extra)
{
    Launch l;
    // The size comes back in the tests: a written screenshot must measure 160 by 120, and a
    // recording's header must name 160x120.
    l.args = {"--scene", "runnerFixture", "--size", "160x120", "--prefs", dir / "p.db"};
    l.args.insert(l.args.end(), extra.begin(), extra.end());
    l.env = {{"SDL_VIDEODRIVER", "offscreen"}};
    return l;
}

struct Target {
    const char* name;
    // Makes what the screenshot is aimed at; returns the path the script names.
    std::function<std::string(const TempDir&)> make;
    std::string says; // after "cannot write PATH: "; empty when the screenshot is written
};

} // namespace

TEST(WrittenFiles, AScriptsScreenshotNeverFollowsALinkNorReplacesAnotherKindOfFile)
{
    // Made here but filled only after the loop, and its availability is asked only then, so the
    // cases on ordinary files are checked even where no small disk can be had.
    SmallDisk disk(64 * 1024);
    const std::vector<Target> cases = {
        {"a link to the player's own file",
         [](const TempDir& d) {
             writeBytes(d / "bashrc", kVictim);
             fs::create_symlink(d / "bashrc", d / "shot.png");
             return d / "shot.png";
         },
         "it is a symbolic link, which is never followed"},
        {"a link to nothing yet",
         [](const TempDir& d) {
             // The link's target does not exist. Writing through the link would create made.png,
             // which the listing of the folder after the run would show.
             fs::create_symlink(d / "made.png", d / "shot.png");
             return d / "shot.png";
         },
         "it is a symbolic link, which is never followed"},
        {"a file that is not a PNG",
         [](const TempDir& d) {
             // The name ends in .png but the content does not begin as a PNG does: what the file
             // holds decides, not its extension.
             writeBytes(d / "bashrc.png", kVictim);
             return d / "bashrc.png";
         },
         "it is not a PNG, and only a PNG is replaced"},
        {"a folder",
         [](const TempDir& d) {
             fs::create_directory(d / "shots");
             return d / "shots";
         },
         "it is a folder"},
        {"a device that takes nothing", [](const TempDir&) { return std::string("/dev/full"); }, "it is not a regular file"},
        {"an earlier screenshot",
         [](const TempDir& d) {
             writeBytes(d / "shot.png", kPngHead + "old");
             return d / "shot.png";
         },
         ""},
        {"a new file", [](const TempDir& d) { return d / "shot.png"; }, ""},
    };
    for (const Target& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = c.make(dir);
        // Listed after the case has made its files but before the script is written. The later
        // listing therefore leaves out s.txt, the store and the store's lock, which belong to the
        // run itself.
        std::vector<std::string> before;
        for (const fs::path& p : filesIn(dir.path()))
            before.push_back(p.filename().string());
        std::ofstream(dir / "s.txt") << "wait 0.1\nscreenshot " << file << "\nprint pref coin\n";
        const Result r = run(windowRun(dir, {"--script", dir / "s.txt"}));
        SCOPED_TRACE(r.out);
        if (r.code == 4)
            GTEST_SKIP() << "no offscreen GL here";
        if (c.says.empty()) {
            EXPECT_EQ(r.code, 0);
            // Decoding at the run's size shows that a whole new picture took the place of the
            // signature and "old".
            const hr::gfx::Image shot = hr::gfx::readPng(file);
            EXPECT_EQ(shot.width(), 160);
            EXPECT_EQ(shot.height(), 120);
            continue;
        }
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.out.find("script error: 2: cannot take a screenshot: cannot write " + file + ": " + c.says), std::string::npos);
        EXPECT_TRUE(r.lines("pref coin").empty()) << "the script stopped there";
        // Only some cases make this file, so the content is compared where it exists; if a run had
        // removed it, the comparison of the two listings would tell.
        if (fs::exists(dir / "bashrc")) {
            EXPECT_EQ(readBytes(dir / "bashrc"), kVictim);
        }
        if (fs::exists(dir / "bashrc.png")) {
            EXPECT_EQ(readBytes(dir / "bashrc.png"), kVictim);
        }
        std::vector<std::string> after;
        for (const fs::path& p : filesIn(dir.path()))
            if (p.filename().string() != "s.txt" && p.filename().string() != "p.db" &&
                p.filename().string() != ".p.db.lock")
                after.push_back(p.filename().string());
        EXPECT_EQ(after, before) << "nothing made, not even at the far end of a link";
    }

    // A disk with no room left: said, exit 2, and no broken half of a PNG left behind.
    if (!disk.unavailable().empty())
        GTEST_SKIP() << disk.unavailable();
    disk.fill();
    // The script and the store stay on a disk with room, so the screenshot is the one write here
    // that meets the full disk.
    TempDir dir;
    std::ofstream(dir / "s.txt") << "wait 0.1\nscreenshot " << disk / "shot.png" << "\nprint pref coin\n";
    const Result r = run(windowRun(dir, {"--script", dir / "s.txt"}));
    SCOPED_TRACE(r.out);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("cannot write " + disk / "shot.png" + ": No space left on device"), std::string::npos);
    EXPECT_FALSE(fs::exists(disk / "shot.png"));
}

// The files a window run is told to write when it starts: refused before anything plays.
TEST(WrittenFiles, ARecordingOrFinalScreenshotThatWouldReplaceAnotherFileIsRefusedAtTheStart)
{
    // One refusal at the start: the option given, the word the message uses for its file, what
    // makes that file, and the reason expected after the path.
    struct Case {
        const char* option;
        const char* what;
        std::function<std::string(const TempDir&)> make;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"--record", "recording",
         [](const TempDir& d) {
             writeBytes(d / "bashrc", kVictim);
             fs::create_symlink(d / "bashrc", d / "session.script");
             return d / "session.script";
         },
         "it is a symbolic link, which is never followed"},
        {"--record", "recording",
         [](const TempDir& d) {
             writeBytes(d / "bashrc", kVictim);
             return d / "bashrc";
         },
         "it is not a recorded script, and only a recorded script is replaced"},
        {"--record", "recording", [](const TempDir&) { return std::string("/dev/full"); }, "it is not a regular file"},
        {"--screenshot", "screenshot",
         [](const TempDir& d) {
             writeBytes(d / "bashrc", kVictim);
             fs::create_symlink(d / "bashrc", d / "last.png");
             return d / "last.png";
         },
         "it is a symbolic link, which is never followed"},
        {"--screenshot", "screenshot",
         [](const TempDir& d) {
             writeBytes(d / "bashrc", kVictim);
             return d / "bashrc";
         },
         "it is not a PNG, and only a PNG is replaced"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string file = c.make(dir);
        SCOPED_TRACE(std::string(c.option) + " " + file);
        std::ofstream(dir / "s.txt") << "wait 0.1\nprint pref coin\n";
        std::vector<std::string> extra = {c.option, file};
        // Only the screenshot cases are given the script; a --record run starts without one, as in
        // the recording test further down.
        if (std::string(c.option) == "--screenshot")
            extra.insert(extra.end(), {"--script", dir / "s.txt"});
        const Result r = run(windowRun(dir, extra));
        EXPECT_EQ(r.code, 2) << r.out;
        // The whole output is compared, so not even a log line may come before the refusal. Nor is
        // there a skip on exit 4: the refusal must come before a lack of GL could end the run.
        EXPECT_EQ(r.out, "hitroom: cannot write the " + std::string(c.what) + " \"" + file + "\": " + c.says + "\n");
        if (fs::exists(dir / "bashrc")) {
            EXPECT_EQ(readBytes(dir / "bashrc"), kVictim);
        }
        EXPECT_FALSE(fs::exists(dir / "p.db")) << "nothing played";
    }
}

// An earlier recording is replaced by the new one.
TEST(WrittenFiles, ARecordingReplacesAnEarlierRecording)
{
    TempDir dir;
    const std::string file = dir / "session.script";
    // Seed, size and scene all differ from the new run's, so the old header cannot pass for the
    // new one.
    writeBytes(file, "# hitroom --seed 9 --size 64x64 --scene boot\nstep 0.5\n");
    Launch l = windowRun(dir, {"--record", file, "--seed", "3"});
    l.output = Output::None;
    Process game(l);
    const std::string header = "# hitroom --seed 3 --size 160x120 --scene runnerFixture\n";
    // Waits up to 200 times 100 ms, about 20 seconds, for the new header and a first step. The
    // step alone would not do, as the old recording holds one too. Asking the game to close before
    // this could end it with nothing recorded.
    for (int i = 0; i < 200 && !(readBytes(file).rfind(header, 0) == 0 && readBytes(file).find("step ") != std::string::npos); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    game.signal(SIGTERM);
    const int code = game.wait();
    if (code == 4)
        GTEST_SKIP() << "no offscreen GL here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readBytes(file).rfind(header, 0), 0u);
    EXPECT_EQ(readBytes(file).find("--seed 9"), std::string::npos) << "nothing of the old one is left";
}

// Answers that never reached standard output, or a log that could not be written to the end.
TEST(WrittenFiles, OutputThatCannotBeWrittenIsNotSuccess)
{
    TempDir dir;
    std::ofstream(dir / "s.txt") << "print pref coin\nwait 0.5\nprint pref coin\n";
    Launch toFull;
    toFull.binary = "/bin/sh";
    // The shell takes the argument after its command text as $0, here the game's binary, and the
    // rest as "$@". Only standard output goes to /dev/full, where writes fail for lack of space,
    // so the message can still be read. With exec the game replaces the shell, and the exit code
    // is the game's own.
    toFull.args = {"-c", "exec \"$0\" \"$@\" >/dev/full", HITROOM_BINARY, "--headless", "--scene", "runnerFixture",
                   "--prefs", dir / "p.db", "--script", dir / "s.txt"};
    const Result r = run(toFull);
    EXPECT_EQ(r.code, 7) << r.out;
    EXPECT_EQ(r.out, "hitroom: standard output could not be written: answers and log lines are missing\n");

    // Comes after the standard output checks, so a machine without a small disk skips only the
    // log's half.
    SmallDisk disk(64 * 1024);
    if (!disk.unavailable().empty())
        GTEST_SKIP() << disk.unavailable();
    disk.fill();
    // The selection scene logs as it starts.
    Launch logged;
    logged.content = gameContent();
    // Script and store lie outside the full disk, leaving the log as the only thing that cannot be
    // written. The store is a new one, not the p.db of the run above.
    logged.args = {"--headless", "--scene", "charSelect", "--prefs", dir / "q.db", "--script", dir / "s.txt",
                   "--log", disk / "run.log"};
    const Result l = run(logged);
    EXPECT_EQ(l.code, 7) << l.out;
    EXPECT_NE(l.out.find("hitroom: the log could not be written to the end"), std::string::npos) << l.out;
    // The script prints the pref twice, before and after its wait: both answers must arrive, so a
    // failing log neither stops the script nor swallows its output.
    EXPECT_EQ(l.lines("pref coin").size(), 2u) << "the answers themselves went out";
}

// Content files the game cannot use as they are: a FIFO (the read used to hang in open()), a link
// to a device (read without end: 4.2 GB of /dev/zero), a folder, a file past the size bound,
// JSON nested past the nesting bound. A scene is refused at the start, a template when it is
// first used in the middle of a battle: one error line naming the file, exit 3, and the
// progress made until then saved.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/store/pref_store.h"
#include "tests/support/game_process.h"

using namespace game_process;
using namespace prefs_test;

namespace {

struct Bad {
    const char* name;
    std::function<void(const std::string& file)> make;
    std::string says; // after "FILE: "
};

std::string nested(int depth) { return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']'); }

const std::vector<Bad>& badFiles()
{
    static const std::vector<Bad> all = {
        {"a FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "is not a regular file"},
        {"a link to /dev/zero", [](const std::string& f) { fs::create_symlink("/dev/zero", f); }, "is not a regular file"},
        {"a folder", [](const std::string& f) { fs::create_directory(f); }, "is a folder, not a file"},
        {"a file past the size bound",
         [](const std::string& f) {
             // Valid JSON that only the size tells apart: an object with one long string.
             writeBytes(f, "{\"objects\": [], \"settings\": {\"pad\": \"" +
                               std::string(std::size_t(hr::content::kMostFileBytes), ' ') + "\"}}");
         },
         "is larger than a content file may be (" + std::to_string(hr::content::kMostFileBytes + 40) + " bytes; at most " +
             std::to_string(hr::content::kMostFileBytes) + ")"},
        {"JSON nested past the bound", [](const std::string& f) { writeBytes(f, nested(hr::content::kMostNesting + 1)); },
         "nested more than " + std::to_string(hr::content::kMostNesting) + " deep at byte " +
             std::to_string(hr::content::kMostNesting + 1)},
    };
    return all;
}

} // namespace

TEST(ContentFiles, ASceneThatIsNoUsableFileIsOneLineAndExitThree)
{
    for (const Bad& b : badFiles()) {
        SCOPED_TRACE(b.name);
        TempDir dir;
        fs::create_directories(dir.path() / "scenes");
        b.make(dir / "scenes/start.json");
        Launch l;
        l.args = {"--headless", "--scene", "start", "--prefs", dir / "p.db", "--content", dir.path().string()};
        const Result r = run(l);
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.out, "[error] scenes/start.json: " + b.says + "\n");
    }
    // The bounds leave room for what content does: objects nested sixty deep, each with its
    // children, load.
    TempDir dir;
    fs::create_directories(dir.path() / "scenes");
    std::string object = R"({"name": "leaf", "tag": "deepest"})";
    for (int depth = 0; depth < 60; ++depth)
        object = R"({"name": "n", "components": [{"type": "Camera", "enabled": false}], "children": [)" + object + "]}";
    std::ofstream(dir / "scenes/start.json") << R"({"objects": [)" << object << "]}";
    std::ofstream(dir / "s.txt") << "print count deepest\n";
    Launch l;
    l.args = {"--headless", "--scene", "start", "--prefs", dir / "p.db", "--content", dir.path().string(), "--script", dir / "s.txt"};
    const Result r = run(l);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out, "count deepest = 1\n");
}

// The coin piece's template is first loaded by the first hit of a battle.
TEST(ContentFiles, ATemplateFirstUsedMidBattleThatCannotBeLoadedEndsTheRunWithThreeAfterSaving)
{
    std::vector<Bad> cases = badFiles();
    cases.push_back({"a broken template", [](const std::string& f) { writeBytes(f, "{\"name\": \"coinPiece\", \"components\": [}"); },
                     "syntax error"});
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.name);
        TempDir dir;
        const fs::path content = dir.path() / "content";
        fs::copy(gameContent(), content, fs::copy_options::recursive);
        const std::string coin = (content / "templates/FX/coin.json").string();
        fs::remove(coin);
        b.make(coin);
        const std::string store = dir / "progress.db";
        std::ofstream(dir / "s.txt") << "set pref coin 100\nwait 0.5\ncall gameManage coinAdd 5\nprint pref coin\n";
        Launch l;
        l.content = content.string();
        l.args = {"--headless", "--scene", "game", "--prefs", store, "--script", dir / "s.txt"};
        const Result r = run(l);
        SCOPED_TRACE(r.out);
        EXPECT_EQ(r.code, 3);
        const auto errors = r.lines("[error]");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("templates/FX/coin.json: " + b.says), std::string::npos) << errors[0];
        EXPECT_TRUE(r.lines("pref coin").empty()) << "the script stopped at the failure";
        hr::log::Capture log;
        log.mute();
        hr::PrefStore saved;
        ASSERT_TRUE(saved.open(store));
        EXPECT_EQ(saved.getInt("coin"), 105) << "the hit was paid and saved before the run ended";
    }
}

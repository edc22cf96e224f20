// The real game started on a damaged, foreign, locked or read-only progress store. Damage is
// recovered: the file kept aside next to itself, one clear line, and play from a fresh store
// (the selection scene grants 500 coins). A lock or a read-only place is reported and play goes
// on from memory; the progress the file holds is never written over with less.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/pref_store.h"
#include "tests/support/game_process.h"

using namespace game_process;
using namespace prefs_test;

namespace {

using Rows = std::vector<std::pair<std::string, int>>;

// From the boot scene into the selection scene, then one purchase (item 0 costs 100).
const char* kPlay = "wait 4\nprint pref coin\nprint label Canvas/coinBar/coinText\ncall gameManage btnBuy\n"
                    "print pref coin\nprint pref parts0\n";

// A player's store with progress worth keeping.
void progressStore(const std::string& path)
{
    hr::log::Capture log;
    log.mute();
    hr::PrefStore store;
    store.open(path);
    for (const auto& [k, v] : Rows{{"coin", 400000}, {"parts1", 1}, {"CurrentBg", 2}, {"BG_2", 1}, {"BG_0", 1}, {"player0", 1}})
        store.setInt(k, v);
    store.close();
}

Result playOn(const std::string& store, const TempDir& dir, bool asNobody = false)
{
    std::ofstream(dir / "play.txt") << kPlay;
    Launch l;
    l.content = gameContent();
    l.args = {"--headless", "--prefs", store, "--script", dir / "play.txt"};
    l.asNobody = asNobody;
    return run(l);
}

std::vector<fs::path> movedAside(const fs::path& folder)
{
    std::vector<fs::path> found;
    for (const auto& f : filesIn(folder))
        if (f.filename().string().find(".damaged-") != std::string::npos && f.extension() != ".db-wal" &&
            f.string().find("-wal") == std::string::npos && f.string().find("-shm") == std::string::npos)
            found.push_back(f);
    return found;
}

struct Damage {
    const char* name;
    std::function<void(const std::string&)> make;
    bool movedAside; // false: the file is taken as a new store
};

} // namespace

TEST(DamagedStoreGame, DamageIsKeptAsideAndPlayStartsFresh)
{
    const std::vector<Damage> cases = {
        {"empty file", [](const std::string& p) { writeBytes(p, ""); }, false},
        {"truncated file",
         [](const std::string& p) {
             progressStore(p);
             const std::string bytes = readBytes(p);
             writeBytes(p, bytes.substr(0, bytes.size() / 2));
         },
         true},
        {"random bytes after an SQLite header",
         [](const std::string& p) {
             std::string bytes(9000, '\0');
             unsigned x = 12345;
             for (char& c : bytes)
                 c = char((x = x * 1103515245u + 12345u) >> 16);
             writeBytes(p, std::string("SQLite format 3", 16) + bytes);
         },
         true},
        {"a newer layout of ours",
         [](const std::string& p) {
             progressStore(p);
             rawExec(p, "PRAGMA user_version=9;");
         },
         true},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string store = dir / "progress.db";
        c.make(store);
        const std::string before = readBytes(store);
        const Result r = playOn(store, dir);
        ASSERT_EQ(r.code, 0) << r.out;
        const auto errors = r.lines("[error]");
        const auto aside = movedAside(dir.path());
        if (c.movedAside) {
            ASSERT_EQ(errors.size(), 1u) << r.out;
            EXPECT_NE(errors[0].find("progress store " + store + " is unusable ("), std::string::npos) << errors[0];
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_NE(errors[0].find("moved it to " + aside[0].string() + " and started a new store"), std::string::npos);
            EXPECT_EQ(readBytes(aside[0].string()), before) << "the damaged file is kept as it was";
        } else {
            EXPECT_TRUE(errors.empty()) << r.out;
            EXPECT_TRUE(aside.empty());
        }
        // A fresh start: the grant, and a purchase from it that is saved.
        EXPECT_EQ(r.answer("pref coin"), "500");
        EXPECT_EQ(r.answer("label Canvas/coinBar/coinText"), "500");
        EXPECT_EQ(r.lines("pref coin").back(), "pref coin = 400");
        EXPECT_EQ(r.answer("pref parts0"), "1");
        hr::log::Capture log;
        log.mute();
        hr::PrefStore reopened;
        EXPECT_TRUE(reopened.open(store));
        EXPECT_EQ(reopened.getInt("coin"), 400);
        EXPECT_EQ(reopened.getInt("parts0"), 1);
    }
}

namespace {

// Another process holding the store: either writing (it can still be read) or exclusively.
struct LockCase {
    const char* name;
    const char* sql;
    bool readable;
};

} // namespace

TEST(DamagedStoreGame, LockedStoreIsReportedAndNeverWrittenOverWithLess)
{
    const std::vector<LockCase> cases = {
        {"write under way", "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('other', 9);", true},
        {"held exclusively", "PRAGMA locking_mode=EXCLUSIVE; SELECT count(*) FROM prefs;", false},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string store = dir / "progress.db";
        progressStore(store);
        Child holder([&](Child& child) {
            sqlite3* db = nullptr;
            sqlite3_open(store.c_str(), &db);
            child.check(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr) == SQLITE_OK, sqlite3_errmsg(db));
            child.say(1);
            child.awaitGo();
            sqlite3_close(db);
        });
        ASSERT_TRUE(holder.waitFor(1));

        // The game plays while the lock is held, and buys again once it has gone (a room, 310000).
        std::ofstream(dir / "play.txt") << "wait 4\nprint pref coin\ncall gameManage btnBuy\nprint pref coin\n"
                                           "print pref parts0\nframes 3000\ncall gameManage OnRoomsButtonClick\n"
                                           "call gameManage OnPreviousBgButtonClick\ncall gameManage OnBuyBgButtonClick\n"
                                           "print pref coin\n";
        Launch l;
        l.content = gameContent();
        l.args = {"--headless", "--prefs", store, "--script", dir / "play.txt"};
        Process game(l);
        ASSERT_TRUE(game.waitForLine("pref parts0")) << game.output();
        holder.go();
        expectCleanExit(holder);
        const Result r{game.wait(), game.output()};
        SCOPED_TRACE(r.out);
        // Saved in the end, or (not even read) said lost, with its own exit code.
        ASSERT_EQ(r.code, c.readable ? 0 : 6);
        ASSERT_EQ(r.lines("[warning]").size(), 1u);
        // Play went on: the item bought and kept in memory.
        EXPECT_EQ(r.answer("pref parts0"), "1");
        const std::vector<std::string> coins = r.lines("pref coin");
        ASSERT_EQ(coins.size(), 3u);

        hr::log::Capture log;
        log.mute();
        hr::PrefStore reopened;
        ASSERT_TRUE(reopened.open(store));
        if (c.readable) {
            // Read at the start, the run carried on from the real progress; what waited in
            // memory while the other process wrote is saved with the next purchase.
            EXPECT_NE(r.lines("[warning]")[0].find("cannot be saved"), std::string::npos);
            EXPECT_TRUE(r.lines("[error]").empty());
            EXPECT_EQ(coins, (std::vector<std::string>{"pref coin = 400000", "pref coin = 399900", "pref coin = 89900"}));
            EXPECT_EQ(reopened.getInt("coin"), 89900);
            EXPECT_EQ(reopened.getInt("parts0"), 1);
            EXPECT_EQ(reopened.getInt("BG_1"), 1);
        } else {
            // Not even read: the run started from nothing, and what it did is not saved over
            // the player's real progress, not even after the lock has gone.
            EXPECT_NE(r.lines("[warning]")[0].find("cannot be read"), std::string::npos);
            ASSERT_EQ(r.lines("[error]").size(), 1u);
            EXPECT_NE(r.lines("[error]")[0].find("changed values lost, not saved"), std::string::npos);
            EXPECT_EQ(coins, (std::vector<std::string>{"pref coin = 500", "pref coin = 400", "pref coin = 400"}));
            EXPECT_EQ(reopened.getInt("coin"), 400000);
            EXPECT_EQ(reopened.getInt("CurrentBg"), 2);
            EXPECT_EQ(reopened.getInt("parts0"), 0);
        }
        EXPECT_EQ(reopened.getInt("parts1"), 1);
    }
}

TEST(DamagedStoreGame, ReadOnlyPlaceIsReportedAndPlayGoesOnFromMemory)
{
    SKIP_UNLESS_NOBODY_REACHES_THE_SYSTEM();
    struct Case {
        const char* name;
        bool existing;       // the player's store is there
        bool folderWritable; // only the file is read-only
        const char* startCoins;
    };
    // Root owns the files and folders; the game runs as "nobody".
    const std::vector<Case> cases = {
        {"new store in a read-only folder", false, false, "500"},
        {"store in a read-only folder", true, false, "400000"},
        {"read-only store file", true, true, "400000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path folder = dir.path() / "store";
        fs::create_directory(folder);
        const std::string store = (folder / "progress.db").string();
        if (c.existing)
            progressStore(store);
        if (c.folderWritable)
            giveToNobody(folder);
        const Rows before = c.existing ? rawRows(store) : Rows{};
        const Result r = playOn(store, dir, true);
        ASSERT_EQ(r.code, 6) << r.out; // progress made that could not be saved
        ASSERT_EQ(r.lines("[warning]").size(), 1u) << r.out;
        EXPECT_EQ(r.answer("pref coin"), c.startCoins) << r.out;
        EXPECT_EQ(r.lines("pref coin").back(), "pref coin = " + std::to_string(std::stoi(c.startCoins) - 100));
        EXPECT_EQ(r.answer("pref parts0"), "1");
        // What could not be saved is said at the end; the file is as it was.
        const auto errors = r.lines("[error]");
        ASSERT_EQ(errors.size(), 1u) << r.out;
        EXPECT_NE(errors[0].find("changed values lost, not saved"), std::string::npos);
        if (c.existing) {
            EXPECT_EQ(rawRows(store), before);
        } else {
            EXPECT_FALSE(fs::exists(store));
        }
    }
}

// A damaged store reached through a symbolic link: the file itself is moved aside beside itself
// and the new store made in its place, so the link still leads to the player's store (the link
// used to be renamed, and a plain file made where it was).
TEST(DamagedStoreGame, DamageThroughALinkIsMovedAsideBesideTheFileAndTheLinkStays)
{
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    const std::string file = dir / "real/progress.db";
    progressStore(file);
    const std::string bytes = readBytes(file);
    writeBytes(file, bytes.substr(0, bytes.size() / 2));
    const std::string damaged = readBytes(file);
    const std::string link = dir / "progress.db";
    fs::create_symlink(file, link);
    const Result r = playOn(link, dir);
    SCOPED_TRACE(r.out);
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), fs::path(file));
    const auto aside = movedAside(dir.path() / "real");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0].string()), damaged);
    EXPECT_EQ(r.lines("pref coin").back(), "pref coin = 400");
    EXPECT_EQ(rawRows(file).size(), 5u) << "the new store is the file the link names";
}

// The real game and stores that must not be trusted as they are: values no coin total can be,
// files that are not the game's, a folder that comes and goes, a store deleted under a running
// game, and copies of the game started together. The player's progress on disk is never
// replaced by a fresh game's values, and never lost without a word.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/pref_store.h"
#include "tests/support/game_process.h"

using namespace game_process;
using namespace prefs_test;

namespace {

using Rows = std::vector<std::pair<std::string, int>>;

// A store of ours whose table takes any value, as an editor or another program may leave it.
void storeHolding(const std::string& path, const std::string& coinValue)
{
    {
        hr::log::Capture log;
        log.mute();
        hr::PrefStore store;
        store.open(path);
        for (const auto& [k, v] : Rows{{"BG_0", 1}, {"player0", 1}, {"CurrentBg", 0}})
            store.setInt(k, v);
    }
    rawExec(path, "CREATE TEMP TABLE kept AS SELECT * FROM prefs; DROP TABLE prefs;"
                  "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                  "INSERT INTO prefs SELECT * FROM kept; INSERT INTO prefs VALUES('coin', " + coinValue + ");");
}

// The raw value of a key, as SQLite gives it in text, or "absent".
std::string rawValue(const std::string& path, const std::string& key)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string out = "absent";
    if (sqlite3_prepare_v2(db, "SELECT typeof(value), quote(value) FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            out = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + " " +
                  reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

std::vector<fs::path> copiesOf(const std::string& store)
{
    std::vector<fs::path> found;
    for (const fs::path& f : filesIn(fs::path(store).parent_path()))
        if (f.filename().string().rfind(fs::path(store).filename().string() + ".copy-", 0) == 0)
            found.push_back(f);
    return found;
}

Launch headless(const std::string& scene, const std::string& store, const std::string& script, const TempDir& dir)
{
    std::ofstream(dir / "s.txt", std::ios::trunc) << script;
    Launch l;
    l.content = gameContent();
    l.args = {"--headless", "--scene", scene, "--prefs", store, "--script", dir / "s.txt"};
    return l;
}

} // namespace

// A stored coin total that no total can be reads as the nearest one that can (never shown
// negative), with one warning; one that is no number is kept in a copy of the store before the
// game writes its own over it.
TEST(StoreTrustGame, StoredCoinsThatCannotBeReadAsTheNearestTotalAndNoNumberIsKept)
{
    struct Case {
        const char* stored;
        const char* shop;   // the selection scene's counter (0 coins there is a fresh start: 500)
        const char* battle; // the battle's counter
        const char* warns;  // in the one warning
        bool copied;
    };
    const std::vector<Case> cases = {
        {"-5", "500", "0", "\"coin\" holds -5, which is not a count", false},
        {"-2147483648", "500", "0", "\"coin\" holds -2147483648, which is not a count", false},
        {"2147483648", "2147483647", "2147483647", "\"coin\" 2147483648 as 2147483647", false},
        {"1500.75", "1500", "1500", "\"coin\" 1500.75 as 1500", false},
        {"'lots'", "500", "0", "values that are no number read as absent (\"coin\")", true},
        {"x'0102ff'", "500", "0", "values that are no number read as absent (\"coin\")", true},
    };
    for (const Case& c : cases) {
        for (const char* scene : {"charSelect", "game"}) {
            SCOPED_TRACE(std::string(c.stored) + " in " + scene);
            TempDir dir;
            const std::string store = dir / "progress.db";
            storeHolding(store, c.stored);
            const std::string before = rawValue(store, "coin");
            const std::string label = std::string(scene) == "game" ? "Canvas/coins/coinText" : "Canvas/coinBar/coinText";
            const Result r = run(headless(scene, store, "wait 1\nprint label " + label + "\nwait 6\n", dir));
            SCOPED_TRACE(r.out);
            ASSERT_EQ(r.code, 0);
            EXPECT_EQ(r.answer("label " + label), std::string(scene) == "game" ? c.battle : c.shop);
            const auto warnings = r.lines("[warning]");
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(c.warns), std::string::npos) << warnings[0];
            const auto copies = copiesOf(store);
            ASSERT_EQ(copies.size(), c.copied ? 1u : 0u);
            if (c.copied) {
                EXPECT_EQ(rawValue(copies[0].string(), "coin"), before) << "the value as it was, kept";
                EXPECT_EQ(r.lines("[info] progress store " + store + ": copied to " + copies[0].string()).size(), 1u);
            }
        }
    }
}

namespace {

struct Foreign {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* says;
};

const std::vector<Foreign>& foreignFiles()
{
    static const std::vector<Foreign> all = {
        {"another program's database",
         [](const std::string& p) {
             rawExec(p, "CREATE TABLE prefs(name TEXT, value TEXT, changed INTEGER); INSERT INTO prefs VALUES('coin', 'lots', 1);");
         },
         "it is another program's SQLite database (it has tables of its own and no application id)"},
        {"another application id",
         [](const std::string& p) { rawExec(p, "PRAGMA application_id = 1297436739; CREATE TABLE mail(id INTEGER);"); },
         "it is another program's SQLite database (application id 0x4d555043)"},
        {"ours with a trigger",
         [](const std::string& p) {
             hr::log::Capture log;
             log.mute();
             hr::PrefStore store;
             store.open(p);
             store.setInt("coin", 777);
             store.close();
             rawExec(p, "CREATE TRIGGER gift AFTER UPDATE ON prefs BEGIN UPDATE prefs SET value = 0; END;");
         },
         "it holds more than a progress store does: trigger \"gift\""},
    };
    return all;
}

} // namespace

// A database that is not the game's store, named directly or through a symbolic link, or found
// where the player's own store is kept: refused with exit 2, one line, and left exactly as it was
// (it used to be renamed "*.damaged-..." and replaced; through a link, the link was renamed).
TEST(StoreTrustGame, ADatabaseThatIsNotTheGamesIsRefusedAndLeftAsItIs)
{
    for (const Foreign& f : foreignFiles()) {
        for (const char* how : {"named", "through a link", "the player's own"}) {
            SCOPED_TRACE(std::string(f.name) + ", " + how);
            TempDir dir;
            const std::string how_ = how;
            const std::string data = dir / "data";
            const std::string file =
                how_ == "the player's own" ? data + "/hitroom/hitroom/progress.db" : dir / "theirs.db";
            fs::create_directories(fs::path(file).parent_path());
            f.make(file);
            const std::string bytes = readBytes(file);
            std::string named = file;
            if (how_ == "through a link") {
                named = dir / "progress.db";
                fs::create_symlink(file, named);
            }
            std::vector<std::string> before;
            for (const fs::path& p : filesIn(fs::path(file).parent_path()))
                before.push_back(p.filename().string());
            Launch l;
            l.content = gameContent();
            l.env = {{"XDG_DATA_HOME", data}, {"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
            if (how_ == "the player's own")
                l.args = {}; // a player's window run: its own store
            else
                l.args = {"--headless", "--prefs", named};
            const Result r = run(l);
            SCOPED_TRACE(r.out);
            EXPECT_EQ(r.code, 2);
            const std::string line = how_ == "the player's own"
                                         ? "hitroom: the saved progress " + file + " cannot be used: " + f.says
                                         : "hitroom: --prefs \"" + named + "\" cannot hold saved progress: " + f.says;
            EXPECT_NE(r.out.find(line + "; the file is left as it is"), std::string::npos);
            EXPECT_EQ(readBytes(file), bytes);
            std::vector<std::string> after;
            for (const fs::path& p : filesIn(fs::path(file).parent_path()))
                if (p.filename().string() != ".progress.db.lock" || std::count(before.begin(), before.end(), p.filename().string()))
                    after.push_back(p.filename().string());
            EXPECT_EQ(after, before) << "nothing moved aside or made beside it";
            if (how_ == "through a link") {
                EXPECT_TRUE(fs::is_symlink(named)) << "the link is as it was";
            }
        }
    }
}

// The store's folder cannot be read when the game starts and can be later: the game plays from
// memory and says why, and never writes its fresh start (500 coins) over the player's 777, not
// even once it could (the folder's EACCES used to be read as "no file").
TEST(StoreTrustGame, AFolderThatCannotBeReadAtTheStartIsNeverWrittenOverLater)
{
    SKIP_UNLESS_NOBODY_REACHES_THE_SYSTEM();
    TempDir dir;
    const fs::path folder = dir.path() / "store";
    fs::create_directory(folder);
    const std::string store = (folder / "progress.db").string();
    {
        hr::log::Capture log;
        log.mute();
        hr::PrefStore s;
        s.open(store);
        s.setInt("coin", 777);
        s.setInt("player0", 1);
    }
    for (const fs::path& f : filesIn(folder))
        giveToNobody(f);
    giveToNobody(folder);
    ::chmod(folder.c_str(), 0000);

    Launch l = headless("charSelect", store,
                        "wait 1\nprint pref coin\nframes 3000\ncall gameManage btnBuy\nwait 6\nprint pref coin\n", dir);
    l.asNobody = true;
    Process game(l);
    ASSERT_TRUE(game.waitForLine("pref coin")) << game.output();
    ::chmod(folder.c_str(), 0755); // readable again while the game plays on
    const Result r{game.wait(), game.output()};
    SCOPED_TRACE(r.out);
    EXPECT_EQ(r.code, 6) << "what was played could not be saved";
    const auto warnings = r.lines("[warning]");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("progress store " + store + " cannot be read (its folder " + folder.string() +
                               " cannot be searched: Permission denied); this run plays from memory and saves nothing"),
              std::string::npos);
    EXPECT_EQ(r.lines("[info] progress store " + store + " is saving again").size(), 0u);
    EXPECT_EQ(rawRows(store), (Rows{{"coin", 777}, {"player0", 1}}));
}

// The store deleted, or moved away, under a running game: said once, the game writes a new one
// with everything it holds (it used to go on "saving" into the deleted file), and the lock,
// beside the store, holds for the whole run: a second copy started then exits with 5.
TEST(StoreTrustGame, AStoreDeletedOrMovedUnderARunningGameIsSaidAndTheLockHolds)
{
    for (const char* how : {"deleted", "moved away"}) {
        SCOPED_TRACE(how);
        TempDir dir;
        const std::string store = dir / "progress.db";
        {
            hr::log::Capture log;
            log.mute();
            hr::PrefStore s;
            s.open(store);
            s.setInt("coin", 777);
            s.setInt("atkObj1", 1);
        }
        Process game(headless("game", store, "wait 1\nprint pref coin\nframes 3000\ncall gameManage coinAdd 50\nwait 6\nprint pref coin\n", dir));
        ASSERT_TRUE(game.waitForLine("pref coin = 777")) << game.output();
        if (std::string(how) == "deleted") {
            for (const char* s : {"", "-wal", "-shm"})
                fs::remove(store + s);
        } else {
            fs::rename(store, store + ".old");
        }
        // A second copy while the first plays on.
        std::ofstream(dir / "second.txt") << "wait 1\nprint pref coin\n";
        Launch second;
        second.content = gameContent();
        second.args = {"--headless", "--prefs", store, "--script", dir / "second.txt"};
        const Result other = run(second);
        EXPECT_EQ(other.code, 5) << other.out;
        EXPECT_TRUE(other.lines("pref coin").empty());

        const Result r{game.wait(), game.output()};
        SCOPED_TRACE(r.out);
        EXPECT_EQ(r.code, 0);
        const auto warnings = r.lines("[warning]");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("progress store " + store +
                                   " is gone from its place (deleted or moved) while the game ran; a new one is written there "
                                   "with this run's progress"),
                  std::string::npos);
        EXPECT_EQ(rawRows(store), (Rows{{"atkObj1", 1}, {"coin", 827}})) << "everything the run held, saved again";
    }
}

// Copies of the game started together on one damaged store: the first to take the lock moves
// the damage aside and plays; every other one exits with 5 having read and changed nothing, in
// each of a thousand racing starts (the lock taken after the move aside used to let two run).
TEST(StoreTrustGame, ACopyStartedAlongsideAnotherOnADamagedStoreExitsWithFive)
{
    // A thousand starts: rounds of ten copies on one store, a few rounds at a time.
    constexpr int kRounds = 100, kCopies = 10, kAtOnce = 5;
    TempDir dir;
    std::ofstream(dir / "play.txt") << "frames 100000000\n";
    int owners = 0, refused = 0;
    for (int first = 0; first < kRounds; first += kAtOnce) {
        std::vector<std::vector<std::unique_ptr<Process>>> rounds(kAtOnce);
        for (int k = 0; k < kAtOnce; ++k) {
            const std::string store = dir / ("r" + std::to_string(first + k) + ".db");
            writeBytes(store, std::string("SQLite format 3", 16) + std::string(8192, '\x5a'));
        }
        for (int i = 0; i < kCopies; ++i)
            for (int k = 0; k < kAtOnce; ++k) {
                Launch l;
                l.content = fixtureContent();
                l.args = {"--headless", "--scene", "runnerFixture", "--prefs", dir / ("r" + std::to_string(first + k) + ".db"),
                          "--script", dir / "play.txt"};
                l.output = Output::None;
                rounds[k].push_back(std::make_unique<Process>(l));
            }
        for (int k = 0; k < kAtOnce; ++k) {
            const int round = first + k;
            auto& copies = rounds[k];
            // Every copy but the owner ends by itself, having found the store in use; the owner
            // plays until it is stopped, once it has moved the damage aside.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            std::vector<Process*> running;
            for (;;) {
                running.clear();
                for (auto& p : copies)
                    if (!p->ended())
                        running.push_back(p.get());
                if (running.size() <= 1 || std::chrono::steady_clock::now() > deadline)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ASSERT_EQ(running.size(), 1u) << "round " << round << ": exactly one copy plays";
            for (auto& p : copies)
                if (p.get() != running.front()) {
                    const int code = p->wait();
                    EXPECT_EQ(code, 5) << "round " << round;
                    refused += code == 5;
                }
            int aside = 0;
            while (aside == 0 && std::chrono::steady_clock::now() < deadline) {
                for (const fs::path& f : filesIn(dir.path()))
                    aside += f.filename().string().rfind("r" + std::to_string(round) + ".db.damaged-", 0) == 0 &&
                             f.string().find("-wal") == std::string::npos && f.string().find("-shm") == std::string::npos;
                if (aside == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_EQ(aside, 1) << "round " << round << ": the damage moved aside once";
            EXPECT_FALSE(running.front()->ended()) << "round " << round << ": the owner plays on";
            running.front()->kill();
            ++owners;
        }
    }
    EXPECT_EQ(owners, kRounds);
    EXPECT_EQ(refused, kRounds * (kCopies - 1));
}

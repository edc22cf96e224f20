// The real game on a store in an odd place: a read-only disk, a full one, a store another copy
// of the game is using, a path that names something else, and the log files a move aside cut
// short leaves behind. The player's progress is read wherever it can be, never written over
// with less, and never mixed with another file's.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/pref_store.h"
#include "tests/support/game_process.h"
#include "tests/support/small_disk.h"

using namespace game_process;
using namespace prefs_test;

namespace {

using Rows = std::vector<std::pair<std::string, int>>;

// A player's store: 5000 coins, weapon 1 unlocked, an item bought.
const Rows kProgress = {{"BG_0", 1}, {"atkObj1", 1}, {"coin", 5000}, {"parts1", 1}, {"player0", 1}};

void progressStore(const std::string& path)
{
    hr::log::Capture log;
    log.mute();
    hr::PrefStore store;
    store.open(path);
    for (const auto& [k, v] : kProgress)
        store.setInt(k, v);
    store.close();
}

// The battle from the player's store: what it starts with, then 6000 coins earned.
const char* kBattle = "wait 1\nprint pref coin\nprint label Canvas/coins/coinText\n"
                      "print active Canvas/bar/btn#2/btnUnlock\ncall gameManage coinAdd 6000\nwait 6\n"
                      "print pref coin\n";

Launch battle(const std::string& store, const std::string& script, const TempDir& dir)
{
    std::ofstream(dir / "battle.txt") << script;
    Launch l;
    l.content = gameContent();
    l.args = {"--headless", "--scene", "game", "--prefs", store, "--script", dir / "battle.txt"};
    return l;
}

// Runs to the end, or is killed (-9) after a minute: a copy that went on to play would
// otherwise run until the player closed it.
Result runBriefly(const Launch& l)
{
    Process p(l);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::string line;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !p.line(line, static_cast<int>(left.count())))
            break;
    }
    p.kill(); // ended already: its own exit code is kept
    return {p.wait(), p.output()};
}

std::vector<std::string> names(const fs::path& folder)
{
    std::vector<std::string> out;
    for (const fs::path& f : filesIn(folder))
        out.push_back(f.filename().string());
    return out;
}

} // namespace

// A read-only disk: the store's log index (-shm) cannot be made, and the store used to be taken
// for a new one (0 coins, weapons locked).
TEST(StorePlacesGame, ReadOnlyDiskIsReadAndNeverWritten)
{
    SmallDisk disk(1 << 20);
    if (!disk.unavailable().empty())
        GTEST_SKIP() << disk.unavailable();
    const std::string store = disk / "progress.db";
    progressStore(store);
    const std::vector<std::string> filesBefore = names(disk.path());
    ASSERT_TRUE(disk.makeReadOnly());

    TempDir dir;
    const Result r = run(battle(store, kBattle, dir));
    SCOPED_TRACE(r.out);
    ASSERT_EQ(r.code, 6) << "what was earned could not be saved";
    EXPECT_NE(r.out.find("hitroom: progress made in this run could not be saved in " + store), std::string::npos);
    // The player's progress, from the file.
    EXPECT_EQ(r.lines("pref coin").front(), "pref coin = 5000");
    EXPECT_EQ(r.answer("label Canvas/coins/coinText"), "5000");
    EXPECT_EQ(r.answer("active Canvas/bar/btn#2/btnUnlock"), "false") << "weapon 1 stays unlocked";
    EXPECT_EQ(r.lines("pref coin").back(), "pref coin = 11000") << "play goes on in memory";
    // Said once, and what is in the way.
    const auto warnings = r.lines("[warning]");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("progress store " + store + " cannot be saved (its disk is read-only)"), std::string::npos);
    EXPECT_EQ(r.out.find("No such file or directory"), std::string::npos);
    EXPECT_EQ(names(disk.path()), filesBefore);
    ASSERT_TRUE(disk.makeReadOnly(false)); // to read it back as any program would
    EXPECT_EQ(rawRows(store), kProgress);
}

// A full disk at the start: the store used to be taken for a new one, and what was earned never
// saved even once room came back.
TEST(StorePlacesGame, FullDiskAtTheStartIsReadAndSavedOnceThereIsRoom)
{
    SmallDisk disk(1 << 20);
    if (!disk.unavailable().empty())
        GTEST_SKIP() << disk.unavailable();
    const std::string store = disk / "progress.db";
    progressStore(store);
    disk.fill();

    // Room comes back while the battle goes on (the frames give the test time to make it).
    TempDir dir;
    Process game(battle(store, std::string(kBattle) + "frames 3000\ncall gameManage coinAdd 7\nwait 6\nprint pref coin\n", dir));
    ASSERT_TRUE(game.waitForLine("pref coin = 11000")) << game.output();
    disk.makeRoom();
    const Result r{game.wait(), game.output()};
    SCOPED_TRACE(r.out);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.lines("pref coin").front(), "pref coin = 5000");
    EXPECT_EQ(r.answer("label Canvas/coins/coinText"), "5000");
    EXPECT_EQ(r.answer("active Canvas/bar/btn#2/btnUnlock"), "false");
    const auto warnings = r.lines("[warning]");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cannot be saved"), std::string::npos);
    EXPECT_NE(warnings[0].find("said once, until saving works again"), std::string::npos);
    EXPECT_EQ(r.lines("[info] progress store " + store + " is saving again").size(), 1u);
    EXPECT_TRUE(r.lines("[error]").empty()) << "nothing was lost";
    // What the player really has: the stored progress and everything earned.
    Rows expected = kProgress;
    for (auto& [k, v] : expected)
        if (k == "coin")
            v = 11007;
    EXPECT_EQ(rawRows(store), expected);
}

// One copy of the game owns a store while it runs. A second one on the same store says so and
// ends at once with code 5, in every kind of run, without reading or writing anything (its
// purchase would otherwise be saved beside the first copy's totals).
TEST(StorePlacesGame, ASecondCopyOnTheSameStoreSaysSoAndTouchesNothing)
{
    TempDir dir;
    const std::string store = dir / "progress.db";
    progressStore(store);
    Launch first = battle(store, "wait 1\nprint pref coin\nframes 1000000\n", dir);
    Process owner(first);
    ASSERT_TRUE(owner.waitForLine("pref coin = 5000")) << owner.output();
    std::ofstream(dir / "buy.txt") << "wait 4\ncall gameManage btnBuy\nprint pref coin\n";
    const std::vector<std::string> filesBefore = names(dir.path());

    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {"headless", {"--headless", "--prefs", store, "--script", dir / "buy.txt"}},
        {"scripted window", {"--prefs", store, "--script", dir / "buy.txt"}},
        {"player's window", {"--prefs", store}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch l;
        l.content = gameContent();
        l.args = c.args;
        // No display for the player's message box, which would wait to be closed.
        l.env = {{"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
        const Result r = runBriefly(l);
        SCOPED_TRACE(r.out);
        EXPECT_EQ(r.code, 5);
        EXPECT_NE(r.out.find("hitroom: The saved progress " + store +
                             " is in use by another copy of hitroom that is running. Close that one first"),
                  std::string::npos);
        EXPECT_TRUE(r.lines("pref coin").empty()) << "the script never ran";
        EXPECT_EQ(names(dir.path()), filesBefore);
    }
    owner.kill();
    hr::log::Capture log;
    log.mute();
    hr::PrefStore reopened;
    ASSERT_TRUE(reopened.open(store)) << "free again once the owner has gone";
    EXPECT_FALSE(reopened.inUseElsewhere());
    EXPECT_EQ(reopened.getInt("coin"), 5000);
    EXPECT_EQ(reopened.getInt("parts0"), 0) << "the second copy bought nothing";
}

// --prefs naming what is not a store: refused, exit 2, and left exactly as it was. It used to be
// moved aside as damage (a text file) or to get a journal written next to it (a device).
TEST(StorePlacesGame, PrefsNamingSomethingElseIsRefusedAndLeftAlone)
{
    TempDir dir;
    const std::string text = dir / "notes.txt";
    writeBytes(text, "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n");
    const std::string binary = dir / "picture.png";
    writeBytes(binary, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, '\x42'));
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = dir / "folder";
    fs::create_directory(folder);
    struct Case {
        std::string path;
        std::string says;
    };
    const std::vector<Case> cases = {
        {text, "it is neither a progress store nor any other SQLite database"},
        {binary, "it is neither a progress store nor any other SQLite database"},
        {"/dev/null", "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {"/dev/full", "it is not a regular file"},
        {fifo, "it is not a regular file"},
        {folder, "it is a folder"},
    };
    std::ofstream(dir / "s.txt") << "wait 4\ncall gameManage btnBuy\nprint pref coin\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string before = fs::is_regular_file(c.path) ? readBytes(c.path) : "";
        const std::vector<std::string> filesBefore = names(fs::path(c.path).parent_path());
        Launch l;
        l.content = gameContent();
        l.args = {"--headless", "--prefs", c.path, "--script", dir / "s.txt"};
        const Result r = run(l);
        SCOPED_TRACE(r.out);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.out.find("hitroom: --prefs \"" + c.path + "\" cannot hold saved progress: " + c.says +
                             "; the file is left as it is"),
                  std::string::npos);
        EXPECT_TRUE(r.lines("pref coin").empty());
        if (!before.empty()) {
            EXPECT_EQ(readBytes(c.path), before);
        }
        EXPECT_EQ(names(fs::path(c.path).parent_path()), filesBefore) << "nothing moved or made next to it";
    }
}

namespace {

// A damaged store of ours (the header says SQLite, the rest is noise) and a log beside it.
std::string noise(std::size_t n, unsigned seed)
{
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = char((seed = seed * 1103515245u + 12345u) >> 16);
    return bytes;
}

bool isLog(const std::string& name)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (name.size() > std::strlen(suffix) && name.compare(name.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
            return true;
    return false;
}

struct Staged {
    const char* name;
    // Where a kill left things: the store and its -wal, each at the store's path or aside.
    bool storeAside;
    bool walAside;
};

} // namespace

// A move aside of a damaged store killed half way, staged: the store or its log moved, the
// other not. The next start finishes the move, so that the log stays with its store (it used to
// be deleted, or would be replayed into the new store), says what went where, and starts fresh.
TEST(StorePlacesGame, AMoveAsideCutShortIsFinishedWithTheLogKeptBesideItsStore)
{
    const std::vector<Staged> cases = {
        {"store moved, its log left behind", true, false},
        {"log moved, the store left behind", false, true},
        {"nothing moved yet", false, false},
    };
    for (const Staged& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string store = dir / "progress.db";
        const std::string aside = store + ".damaged-20260101-120000";
        const std::string storeBytes = std::string("SQLite format 3", 16) + noise(12000, 7);
        const std::string walBytes = noise(197 * 1024, 11);
        writeBytes(c.storeAside ? aside : store, storeBytes);
        writeBytes((c.walAside ? aside : store) + "-wal", walBytes);

        std::ofstream(dir / "s.txt") << "wait 4\nprint pref coin\ncall gameManage btnBuy\nprint pref coin\n";
        Launch l;
        l.content = gameContent();
        l.args = {"--headless", "--prefs", store, "--script", dir / "s.txt"};
        const Result r = run(l);
        SCOPED_TRACE(r.out);
        ASSERT_EQ(r.code, 0);
        // The pair is together, as it was, wherever the interrupted move was taking it.
        std::string target = aside;
        if (!c.storeAside && !c.walAside) {
            std::vector<std::string> found;
            for (const std::string& n : names(dir.path()))
                if (n.find(".damaged-") != std::string::npos && !isLog(n))
                    found.push_back(n);
            ASSERT_EQ(found.size(), 1u);
            target = dir / found[0];
        }
        EXPECT_EQ(readBytes(target), storeBytes);
        EXPECT_EQ(readBytes(target + "-wal"), walBytes);
        std::vector<std::string> leftovers;
        for (const std::string& n : names(dir.path()))
            if (n.find(".damaged-") != std::string::npos && (dir / n).rfind(target, 0) != 0)
                leftovers.push_back(n);
        EXPECT_TRUE(leftovers.empty()) << leftovers.front();
        // Said: what was moved where, and that progress starts over.
        const std::string said = r.out;
        EXPECT_NE(said.find(target + "-wal"), std::string::npos);
        EXPECT_NE(said.find("197 KB"), std::string::npos);
        if (!c.storeAside) {
            EXPECT_NE(said.find("moved it to " + target + " and started a new store: coins, purchases and choices start over"),
                      std::string::npos);
        } else {
            EXPECT_NE(said.find("was left behind when the store was moved aside; moved it to " + target + "-wal"),
                      std::string::npos);
        }
        // A fresh store, playable and saved.
        EXPECT_EQ(r.answer("pref coin"), "500");
        EXPECT_EQ(r.lines("pref coin").back(), "pref coin = 400");
        EXPECT_EQ(rawRows(store).size(), 5u) << "the grants and the purchase, nothing of the old log";
    }
}

// A disk a little larger than the store: the log fills it again and again. The log is cut back
// when a write meets the full disk, so saving goes on; what cannot be helped is said once per
// episode, not every time the log fills (it used to be a warning and a recovery every 20 s).
TEST(StorePlacesGame, ATinyDiskKeepsSavingAndComplainsAtMostOncePerEpisode)
{
    SmallDisk disk(96 * 1024);
    if (!disk.unavailable().empty())
        GTEST_SKIP() << disk.unavailable();
    const std::string store = disk / "progress.db";
    std::string script = "wait 0.5\n";
    for (int second = 0; second < 120; ++second)
        script += "call gameManage coinAdd 5\nwait 1\n";
    TempDir dir;
    const Result r = run(battle(store, script + "print pref coin\n", dir));
    SCOPED_TRACE(r.out);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.answer("pref coin"), "600");
    const auto warnings = r.lines("[warning]");
    EXPECT_LE(warnings.size(), 1u);
    for (const std::string& w : warnings)
        EXPECT_NE(w.find("said once, until saving works again"), std::string::npos);
    EXPECT_TRUE(r.lines("[error]").empty());
    hr::log::Capture log;
    log.mute();
    hr::PrefStore reopened;
    ASSERT_TRUE(reopened.open(store));
    EXPECT_EQ(reopened.getInt("coin"), 600) << "every coin reached the file";
}

namespace {

// The player's store, made by a run of the game that was killed: its last writes are still in
// its log (-wal) with the log's index (-shm) beside it.
void progressStoreLeftByAKill(const std::string& path)
{
    Child writer([&](Child&) {
        hr::log::Capture log;
        log.mute();
        auto* store = new hr::PrefStore; // never closed: the process ends as a killed one does
        store->open(path);
        for (const auto& [k, v] : kProgress)
            store->setInt(k, v);
        ::_exit(0);
    });
    expectCleanExit(writer);
}

void flipByte(const std::string& path, std::size_t at, char to)
{
    std::string bytes = readBytes(path);
    bytes[at] = to;
    writeBytes(path, bytes);
}

struct Fault {
    const char* name;
    // Lays the fault out in dir (the player's store holds kProgress) and returns what --prefs names.
    std::function<std::string(const TempDir& dir)> make;
    bool asNobody;
    int code;
    std::string says;  // in the one warning (exit 6), or in the refusal (exit 2)
    bool readsFile;    // the run starts from the player's coins
};

} // namespace

// Each way a store can be out of reach, named by what is really in the way (a loop of links or a
// folder that cannot be searched used to be "the file is read-only"), and never written over.
TEST(StorePlacesGame, EachFaultIsNamedByItsRealCause)
{
    const std::vector<Fault> cases = {
        {"a loop of symbolic links",
         [](const TempDir& d) {
             fs::create_symlink(d / "b.db", d / "a.db");
             fs::create_symlink(d / "a.db", d / "b.db");
             return d / "a.db";
         },
         false, 2, "it is a loop of symbolic links", false},
        {"a symbolic link to nothing",
         [](const TempDir& d) {
             fs::create_symlink(d / "nowhere.db", d / "link.db");
             return d / "link.db";
         },
         false, 2, "it is a symbolic link to @/nowhere.db, which does not exist", false},
        {"a store its player may not read",
         [](const TempDir& d) {
             fs::create_directory(d.path() / "s");
             progressStore(d / "s/progress.db");
             giveToNobody(d.path() / "s");
             ::chmod((d / "s/progress.db").c_str(), 0600); // root's
             return d / "s/progress.db";
         },
         true, 6, "cannot be read (the file cannot be read: Permission denied)", false},
        {"a folder its player may not search",
         [](const TempDir& d) {
             fs::create_directory(d.path() / "s");
             progressStore(d / "s/progress.db");
             ::chmod((d / "s").c_str(), 0700); // root's
             return d / "s/progress.db";
         },
         true, 6, "cannot be read (its folder @/s cannot be searched: Permission denied)", false},
        {"a folder its player may not write in",
         [](const TempDir& d) {
             fs::create_directory(d.path() / "s");
             progressStore(d / "s/progress.db");
             for (const fs::path& f : filesIn(d.path() / "s"))
                 giveToNobody(f);
             return d / "s/progress.db";
         },
         true, 6, "cannot be saved (its folder is read-only (the log files cannot be made there))", true},
        {"a header asking for a newer SQLite",
         [](const TempDir& d) {
             progressStore(d / "progress.db");
             flipByte(d / "progress.db", 18, 3);
             return d / "progress.db";
         },
         false, 6, "cannot be saved (its header asks for a newer SQLite to write it (file format 3))", true},
    };
    for (const Fault& c : cases) {
        if (c.asNobody && !prefs_test::nobodyReachesTheSystem())
            continue; // nobody reaches no file on a system whose root is closed to others
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string store = c.make(dir);
        const std::string root = dir.path().string();
        std::string says = c.says;
        if (const auto at = says.find('@'); at != std::string::npos)
            says.replace(at, 1, root);
        const std::vector<std::string> filesBefore = names(dir.path());
        Launch l = battle(store, kBattle, dir);
        l.asNobody = c.asNobody;
        const Result r = run(l);
        SCOPED_TRACE(r.out);
        EXPECT_EQ(r.code, c.code);
        if (c.code == 2) {
            EXPECT_NE(r.out.find("hitroom: --prefs \"" + store + "\" cannot hold saved progress: " + says), std::string::npos);
            EXPECT_TRUE(r.lines("pref coin").empty()) << "nothing played";
            std::vector<std::string> filesAfter = names(dir.path());
            filesAfter.erase(std::remove(filesAfter.begin(), filesAfter.end(), "battle.txt"), filesAfter.end());
            EXPECT_EQ(filesAfter, filesBefore) << "nothing made beside it, nor at the far end of a link";
            continue;
        }
        const auto warnings = r.lines("[warning]");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("progress store " + store + " " + says), std::string::npos) << warnings[0];
        EXPECT_EQ(r.lines("pref coin").front(), c.readsFile ? "pref coin = 5000" : "pref coin = 0");
        EXPECT_NE(r.out.find("hitroom: progress made in this run could not be saved"), std::string::npos);
        ::chmod((dir / "s").c_str(), 0755);
        ::chmod((dir / "s/progress.db").c_str(), 0644);
        if (c.code == 6 && std::string(c.name) != "a header asking for a newer SQLite") {
            EXPECT_EQ(rawRows(store), kProgress) << "the player's progress as it was";
        }
    }
}

// A read-only disk under a store whose last writes are still in its log: read where SQLite can
// (the log's index is there), else said why it cannot be (it used to be "the file is read-only"),
// and in neither case written.
TEST(StorePlacesGame, AReadOnlyDiskUnderALogIsReadOrSaidWhyNot)
{
    for (const bool indexThere : {true, false}) {
        SCOPED_TRACE(indexThere ? "with its index" : "without its index");
        SmallDisk disk(1 << 20);
        if (!disk.unavailable().empty())
            GTEST_SKIP() << disk.unavailable();
        const std::string store = disk / "progress.db";
        progressStoreLeftByAKill(store);
        ASSERT_GT(fs::file_size(store + "-wal"), 0u);
        if (!indexThere)
            fs::remove(store + "-shm");
        ASSERT_TRUE(disk.makeReadOnly());
        TempDir dir;
        const Result r = run(battle(store, kBattle, dir));
        SCOPED_TRACE(r.out);
        EXPECT_EQ(r.code, 6);
        const auto warnings = r.lines("[warning]");
        ASSERT_EQ(warnings.size(), 1u);
        if (indexThere) {
            EXPECT_NE(warnings[0].find("cannot be saved (its disk is read-only)"), std::string::npos);
            EXPECT_EQ(r.lines("pref coin").front(), "pref coin = 5000");
        } else {
            EXPECT_NE(warnings[0].find("cannot be read (its disk is read-only, and its log " + store +
                                       "-wal cannot be read without the index file (-shm) that cannot be made there)"),
                      std::string::npos);
        }
        ASSERT_TRUE(disk.makeReadOnly(false));
        EXPECT_EQ(rawRows(store), kProgress);
    }
}

// A store that cannot be written for a while (locked by another process, read-only, disk full):
// reported once, kept in memory, and saved on a later write once the fault has gone; unless the
// file could not even be read at the start, when it is never written over.
#include "platform/core/log.h"
#include "platform/store/pref_store.h"
#include "tests/support/prefs_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace prefs_test;

namespace {

using Rows = std::vector<std::pair<std::string, int>>;

int problems(const hr::log::Capture& log)
{
    return log.count(hr::log::Level::warning) + log.count(hr::log::Level::error);
}

void makeStore(const std::string& path)
{
    hr::PrefStore store;
    store.open(path);
    store.setInt("coin", 7);
    store.setInt("player1", 1);
}

// What the game does while the file cannot be written: a write, then a purchase. Checks are
// made through report, so that the same steps run in this process or in a child.
void writeWhileFaulty(hr::PrefStore& store, const hr::log::Capture& log,
                      const std::function<void(bool, const std::string&)>& report)
{
    store.setInt("parts1", 1);
    store.transaction([&] {
        store.setInt("coin", 3);
        store.setInt("parts2", 1);
    });
    report(store.getInt("coin") == 3 && store.getInt("parts1") == 1 && store.getInt("parts2") == 1,
           "reads see the values kept in memory");
    report(!store.allSaved(), "nothing could be saved");
    report(problems(log) == 1, "reported once, not per write: " + std::to_string(problems(log)));
}

void writeOnceFixed(hr::PrefStore& store, const hr::log::Capture& log,
                    const std::function<void(bool, const std::string&)>& report)
{
    store.setInt("parts3", 1);
    report(store.allSaved(), "the next write saved everything");
    report(problems(log) == 1, "no new complaint");
    report(log.count(hr::log::Level::info) == 1, "saving again is logged");
    report(store.getInt("coin") == 3, "values written in this run win over the file's");
}

// A file that could not even be read when the store opened: the run's values came from an empty
// start, so the file is never written over, even once it could be.
void writeOnceFixedButBlind(hr::PrefStore& store, const hr::log::Capture& log,
                            const std::function<void(bool, const std::string&)>& report)
{
    store.setInt("parts3", 1);
    report(!store.allSaved(), "nothing is saved over a file the run never read");
    report(problems(log) == 1, "no new complaint");
    report(store.getInt("coin") == 3, "reads still see the values kept in memory");
}

const Rows untouched = {{"coin", 7}, {"player1", 1}};
const Rows afterFix = {{"coin", 3}, {"parts1", 1}, {"parts2", 1}, {"parts3", 1}};
const Rows afterFixWithOld = {{"coin", 3}, {"parts1", 1}, {"parts2", 1}, {"parts3", 1}, {"player1", 1}};

// --- Locked by another process -------------------------------------------------------------

struct Lock {
    const char* name;
    const char* sql;
    bool canRead;
    friend void PrintTo(const Lock& l, std::ostream* os) { *os << l.name; }
};

struct PrefsLocked : ::testing::TestWithParam<Lock> {
    TempDir dir;
    std::string path = dir / "progress.db";
    hr::log::Capture log;
    PrefsLocked() { log.mute(); }
};

TEST_P(PrefsLocked, WritesWaitInMemoryUntilTheOtherProcessLetsGo)
{
    makeStore(path);
    Child holder([&](Child& c) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        c.check(sqlite3_exec(db, GetParam().sql, nullptr, nullptr, nullptr) == SQLITE_OK,
                sqlite3_errmsg(db));
        c.say(1);
        c.awaitGo();
        sqlite3_close(db);
    });
    ASSERT_TRUE(holder.waitFor(1));

    hr::PrefStore store;
    EXPECT_EQ(store.open(path), GetParam().canRead);
    EXPECT_EQ(store.getInt("coin"), GetParam().canRead ? 7 : 0);
    auto report = [](bool ok, const std::string& what) { EXPECT_TRUE(ok) << what; };
    writeWhileFaulty(store, log, report);

    holder.go();
    expectCleanExit(holder);
    if (!GetParam().canRead) {
        writeOnceFixedButBlind(store, log, report);
        store.close();
        EXPECT_EQ(rawRows(path), untouched);
        return;
    }
    writeOnceFixed(store, log, report);
    EXPECT_EQ(store.getInt("player1"), 1) << "what the file held is read once it can be";
    store.close();
    EXPECT_EQ(rawRows(path), afterFixWithOld);
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, PrefsLocked,
    ::testing::Values(Lock{"write_under_way",
                           "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('other', 9);", true},
                      Lock{"held_exclusively",
                           "PRAGMA locking_mode=EXCLUSIVE; SELECT count(*) FROM prefs;", false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Read-only, as an ordinary user ----------------------------------------------------------

struct ReadOnly {
    const char* name;
    bool existing;       // a store is there already
    bool folderWritable; // only the file is read-only
    bool readsFile;      // the values in the file are seen at once
    friend void PrintTo(const ReadOnly& r, std::ostream* os) { *os << r.name; }
};

struct PrefsReadOnly : ::testing::TestWithParam<ReadOnly> {
    TempDir dir;
    fs::path folder = dir.path() / "store";
    std::string path = (folder / "progress.db").string();
    PrefsReadOnly() { fs::create_directory(folder); }
};

TEST_P(PrefsReadOnly, WritesWaitInMemoryUntilTheFileCanBeWritten)
{
    SKIP_UNLESS_NOBODY_REACHES_THE_SYSTEM();
    const ReadOnly& c = GetParam();
    if (c.existing)
        makeStore(path); // owned by root, mode 0644, in a root folder of mode 0755
    if (c.folderWritable)
        giveToNobody(folder);

    Child game([&](Child& child) {
        hr::log::Capture log;
        log.mute();
        child.check(dropToNobody(), "drop to nobody");
        auto report = [&](bool ok, const std::string& what) { child.check(ok, what); };
        hr::PrefStore store;
        report(!store.open(path), "open tells the file cannot be used");
        report(problems(log) == 1, "the open is reported");
        report(store.getInt("coin") == (c.readsFile ? 7 : 0), "coin before");
        writeWhileFaulty(store, log, report);
        child.say(1);
        child.awaitGo();
        if (c.existing && !c.readsFile) {
            writeOnceFixedButBlind(store, log, report);
            return;
        }
        writeOnceFixed(store, log, report);
        if (c.existing)
            report(store.getInt("player1") == 1, "the file's values are read once it can be");
    });
    ASSERT_TRUE(game.waitFor(1));
    giveToNobody(folder);
    for (const auto& f : filesIn(folder))
        giveToNobody(f);
    game.go();
    expectCleanExit(game);
    EXPECT_EQ(rawRows(path), !c.existing ? afterFix : c.readsFile ? afterFixWithOld : untouched);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsReadOnly,
                         ::testing::Values(ReadOnly{"new_store_in_read_only_folder", false, false, false},
                                           ReadOnly{"store_in_read_only_folder", true, false, true},
                                           ReadOnly{"read_only_file", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Disk full (the file size limit stands in for it) -----------------------------------------

TEST(PrefsDiskFull, WritesWaitInMemoryUntilThereIsRoomAgain)
{
    TempDir dir;
    const std::string path = dir / "progress.db";
    Child game([&](Child& child) {
        hr::log::Capture log;
        log.mute();
        auto report = [&](bool ok, const std::string& what) { child.check(ok, what); };
        ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing us
        hr::PrefStore store;
        report(store.open(path), "open");
        store.setInt("coin", 7);
        store.setInt("player1", 1);

        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit full{static_cast<rlim_t>(fs::file_size(path + "-wal")), limit.rlim_max};
        report(::setrlimit(RLIMIT_FSIZE, &full) == 0, "set file size limit");
        writeWhileFaulty(store, log, report);
        report(::setrlimit(RLIMIT_FSIZE, &limit) == 0, "lift file size limit");
        writeOnceFixed(store, log, report);
    });
    expectCleanExit(game);
    EXPECT_EQ(rawRows(path), afterFixWithOld);
}

} // namespace

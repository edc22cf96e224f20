// Damaged files of ours: moved aside untouched, with one log line, and a new store started. Files
// that are not ours: refused, and left as they are.
#include "platform/core/log.h"
#include "platform/store/pref_store.h"
#include "tests/support/prefs_support.h"

#include <gtest/gtest.h>

#include <random>

using namespace prefs_test;

namespace {

using Rows = std::vector<std::pair<std::string, int>>;

// Fills the store with keys parts0 up to parts(keys - 1), each holding its own index, so a count
// of 3 gives parts0=0, parts1=1, parts2=2. The store object ends with the function, so callers can
// damage or copy the file without a store still open on it.
void makeStore(const std::string& path, int keys)
{
    hr::PrefStore store;
    store.open(path);
    store.transaction([&] {
        for (int i = 0; i < keys; ++i)
            store.setInt("parts" + std::to_string(i), i);
    });
}

// Picks out moved stores by the name prefix progress.db.damaged-. SQLite's companion files carry
// the same prefix when moved along, so names containing -wal or -shm are skipped and one moved
// store counts as one entry.
std::vector<fs::path> movedAside(const fs::path& folder)
{
    std::vector<fs::path> moved;
    for (const auto& p : filesIn(folder)) {
        const std::string name = p.filename().string();
        if (name.rfind("progress.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            moved.push_back(p);
    }
    return moved;
}

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> make;
    // GoogleTest finds this through argument-dependent lookup and prints the case's name instead
    // of the raw bytes of the struct.
    friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
};

// Each entry leaves a file at the given path that open must move aside, from plain garbage to
// sound SQLite databases whose contents the store cannot use.
const Damage damages[] = {
    {"truncated to half",
     [](const std::string& p) {
         // 400 rows take more than one 4096-byte page, so cutting the file in half loses table
         // data while the 100-byte SQLite header at the front survives.
         makeStore(p, 400);
         fs::resize_file(p, fs::file_size(p) / 2);
     }},
    {"truncated inside the header",
     [](const std::string& p) {
         makeStore(p, 3);
         // 50 bytes keep the signature at the start of the SQLite header but lose its later
         // fields, among them the user version at offset 60 and the application id at offset 68.
         fs::resize_file(p, 50);
     }},
    {"random bytes",
     [](const std::string& p) {
         // The fixed seed gives the same bytes on every run, so a failure can be repeated.
         std::mt19937 rng(7);
         std::string bytes(8192, '\0');
         for (char& c : bytes)
             c = static_cast<char>(rng());
         writeBytes(p, bytes);
     }},
    {"our file without its table",
     [](const std::string& p) {
         makeStore(p, 3);
         // Dropping the table leaves the header fields, the application id included, as they were.
         rawExec(p, "DROP TABLE prefs;");
     }},
    {"our file with other columns",
     [](const std::string& p) {
         makeStore(p, 3);
         // The table keeps its name and its key column, so a check for the table's name alone
         // would accept this file.
         rawExec(p, "DROP TABLE prefs; CREATE TABLE prefs(key TEXT PRIMARY KEY, amount REAL);");
     }},
    {"our file from a newer layout",
     [](const std::string& p) {
         makeStore(p, 3);
         // Table and rows stay intact here; only the version number in the header differs.
         rawExec(p, "PRAGMA user_version = 2;");
     }},
};

// Gives each test its own folder and log capture. The member order matters: path is built from
// dir, so dir must be declared first. Setting SHOWLOG in the environment leaves the log unmuted.
struct PrefsDamaged : ::testing::TestWithParam<Damage> {
    TempDir dir;
    std::string path = dir / "progress.db";
    hr::log::Capture log;
    PrefsDamaged() { if (!std::getenv("SHOWLOG")) log.mute(); }
    // Counts whatever is not info, so a warning and an error weigh the same.
    std::vector<hr::log::Capture::Line> problems() const
    {
        std::vector<hr::log::Capture::Line> found;
        for (const auto& l : log.lines())
            if (l.level != hr::log::Level::info)
                found.push_back(l);
        return found;
    }
};

TEST_P(PrefsDamaged, FileIsMovedAsideUntouchedAndANewStoreStarts)
{
    GetParam().make(path);
    // Taken after the damage and before the open, as the reference for the byte-for-byte
    // comparison with the moved file.
    const std::string original = readBytes(path);
    {
        hr::PrefStore store;
        ASSERT_TRUE(store.open(path));
        EXPECT_TRUE(store.all().empty());
        store.setInt("coin", 500);
    }

    const auto moved = movedAside(dir.path());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(readBytes(moved[0]), original) << "moved as it was";
    const auto lines = problems();
    ASSERT_EQ(lines.size(), 1u);
    // The space after the path matters: the moved file's name begins with the same path, so
    // without it this check would pass on a line that named only the new location.
    EXPECT_NE(lines[0].text.find(path + " "), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find(moved[0].string()), std::string::npos) << lines[0].text;

    // Clearing the log lets the second open be judged alone: it must find the saved coin and have
    // nothing to complain about.
    log.clear();
    hr::PrefStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.all(), (Rows{{"coin", 500}}));
    EXPECT_TRUE(problems().empty());
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsDamaged, ::testing::ValuesIn(damages),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "truncated to half" becomes "truncated_to_half".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Reuses the fixture for tests without a parameter, so GetParam() must not be called in them.
struct PrefsDamage : PrefsDamaged {};

TEST_F(PrefsDamage, RepeatedDamageNeverOverwritesAnEarlierMovedFile)
{
    // Each round writes over the store that the previous round started, then opens it again. Had
    // two moves shared a name, one text would be lost and the set below would hold fewer than
    // three.
    for (int i = 0; i < 3; ++i) {
        writeBytes(path, "damage " + std::to_string(i));
        hr::PrefStore store;
        ASSERT_TRUE(store.open(path));
    }
    std::set<std::string> contents;
    for (const auto& p : movedAside(dir.path()))
        contents.insert(readBytes(p));
    EXPECT_EQ(contents, (std::set<std::string>{"damage 0", "damage 1", "damage 2"}));
}

// Files that are not ours: another program's database, or ours with what it never makes. Each
// is refused, and left exactly as it was: not moved aside, not written, its log not replayed and
// no log files made beside it.
TEST_F(PrefsDamage, AFileThatIsNotOursIsRefusedAndLeftAsItIs)
{
    struct Foreign {
        const char* name;
        std::function<void(const std::string&)> make;
        // Compared as a prefix of the refusal, so a case may give only the start of the reason. An
        // application id is reported in hexadecimal: 1179796809 appears as 0x46524549.
        const char* says;
    };
    const std::vector<Foreign> cases = {
        {"another program's database",
         [](const std::string& p) { rawExec(p, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);"); },
         "it is another program's SQLite database (it has tables of its own and no application id)"},
        {"another program's table named prefs",
         [](const std::string& p) {
             // The table's name and columns look like the store's own, so the missing application
             // id has to tell them apart.
             rawExec(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL); INSERT INTO prefs VALUES('coin', 3);");
         },
         "it is another program's SQLite database (it has tables of its own and no application id)"},
        {"another program's application id",
         [](const std::string& p) { rawExec(p, "PRAGMA application_id = 1179796809; CREATE TABLE t(x);"); },
         "it is another program's SQLite database (application id 0x46524549)"},
        {"another program's database in WAL mode, its last rows only in its log",
         [](const std::string& p) {
             const std::string source = p + ".src";
             sqlite3* db = nullptr;
             sqlite3_open(source.c_str(), &db);
             sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE scores(points INTEGER); INSERT INTO scores VALUES(42);",
                          nullptr, nullptr, nullptr);
             // Both files must be copied while the connection is open: closing the last connection
             // moves the log's rows into the main file and deletes the log.
             fs::copy_file(source, p);
             fs::copy_file(source + "-wal", p + "-wal");
             sqlite3_close(db);
             for (const char* s : {"", "-wal", "-shm"})
                 fs::remove(source + s);
         },
         "it is another program's SQLite database"},
        {"ours with a trigger",
         [](const std::string& p) {
             // The file starts as a real store, so it is the added table and trigger that get it
             // refused.
             makeStore(p, 2);
             rawExec(p, "CREATE TABLE log(k); CREATE TRIGGER spy AFTER UPDATE ON prefs BEGIN INSERT INTO log VALUES(new.key); END;");
         },
         "it holds more than a progress store does: table \"log\", trigger \"spy\""},
        {"ours with a view",
         [](const std::string& p) {
             makeStore(p, 2);
             rawExec(p, "CREATE VIEW rich AS SELECT * FROM prefs WHERE value > 1000;");
         },
         "it holds more than a progress store does: view \"rich\""},
    };
    for (const Foreign& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string p = folder / "progress.db";
        c.make(p);
        const std::string bytes = readBytes(p), logBytes = readBytes(p + "-wal");
        // Lock files are left out of both listings, so one appearing during the open does not
        // count as a change.
        std::vector<fs::path> before;
        for (const auto& f : filesIn(folder.path()))
            if (f.filename().string().rfind(".progress.db.lock", 0) != 0)
                before.push_back(f);
        log.clear();
        {
            hr::PrefStore store;
            EXPECT_FALSE(store.open(p));
            EXPECT_EQ(store.refusedBecause().rfind(c.says, 0), 0u) << store.refusedBecause();
            EXPECT_TRUE(store.all().empty()) << "nothing of it is read";
            // A refused store still accepts values; the 1 from close matches the single value that
            // was set and could not be saved.
            store.setInt("coin", 500);
            EXPECT_EQ(store.close(), 1u) << "nothing is written to it";
        }
        EXPECT_EQ(readBytes(p), bytes);
        EXPECT_EQ(readBytes(p + "-wal"), logBytes);
        std::vector<fs::path> after;
        for (const auto& f : filesIn(folder.path()))
            if (f.filename().string().rfind(".progress.db.lock", 0) != 0)
                after.push_back(f);
        EXPECT_EQ(after, before) << "nothing moved aside or made beside it";
        EXPECT_TRUE(movedAside(folder.path()).empty());
    }
}

TEST_F(PrefsDamage, EmptyFileIsANewStore)
{
    // SQLite treats a file of zero length as an empty database, so this is neither damage nor
    // another program's file, and the store starts in place.
    writeBytes(path, "");
    hr::PrefStore store;
    ASSERT_TRUE(store.open(path));
    store.setInt("coin", 2);
    store.close();
    EXPECT_TRUE(movedAside(dir.path()).empty());
    EXPECT_TRUE(problems().empty());
    EXPECT_EQ(rawRows(path), (Rows{{"coin", 2}}));
}

TEST_F(PrefsDamage, ValueOutsideThirtyTwoBitsReadsAsTheNearestAndTheRestIsKept)
{
    makeStore(path, 2);
    // 1099511627776 is 2^40. It must read as 2147483647, the largest 32-bit int; simply dropping
    // the upper bits would give 0. The later write of 7 replaces this row and must leave the other
    // two alone.
    rawExec(path, "INSERT INTO prefs VALUES('coin', 1099511627776);");
    {
        hr::PrefStore store;
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(store.all(), (Rows{{"coin", 2147483647}, {"parts0", 0}, {"parts1", 1}}));
        EXPECT_EQ(problems().size(), 1u);
        store.setInt("coin", 7);
    }
    EXPECT_TRUE(movedAside(dir.path()).empty());
    EXPECT_EQ(rawRows(path), (Rows{{"coin", 7}, {"parts0", 0}, {"parts1", 1}}));
}

TEST_F(PrefsDamage, FolderInTheWayIsReportedNotMoved)
{
    // A folder cannot be opened as a database, but it is not a damaged store either, so it has to
    // stay where it is. The store goes on in memory, where the second write wins and coin reads 4.
    fs::create_directory(path);
    hr::PrefStore store;
    EXPECT_FALSE(store.open(path));
    store.setInt("coin", 3);
    store.setInt("coin", 4);
    EXPECT_EQ(store.getInt("coin"), 4);
    EXPECT_FALSE(store.allSaved());
    EXPECT_EQ(problems().size(), 1u) << "reported once, not per write";
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(movedAside(dir.path()).empty());
}

} // namespace

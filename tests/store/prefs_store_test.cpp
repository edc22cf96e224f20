// The progress store's everyday behaviour: reads, writes, reopening, and batches of writes.
#include "platform/core/log.h"
#include "platform/store/pref_store.h"
#include "tests/support/prefs_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <stdexcept>

using namespace prefs_test;

namespace {

// Each test gets its own temporary folder and a path in it, drives a store through the public
// calls, then checks the result through the store, a reopened store or rawRows, which reads the
// file over a separate SQLite connection. Log output is muted but still counted, so a test can
// demand that nothing was reported. The batch tests start from an open store whose file already
// holds coin = 100. dir must stay declared before path, which is built from it.
struct PrefsStore : ::testing::Test {
    TempDir dir;
    std::string path = dir / "progress.db";
    hr::log::Capture log;
    PrefsStore() { log.mute(); }
    int problems() const
    {
        return log.count(hr::log::Level::warning) + log.count(hr::log::Level::error);
    }
};

TEST_F(PrefsStore, AbsentKeyReadsTheDefaultUntilWrittenEvenWithZero)
{
    hr::PrefStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("coin"), 0);
    // The caller's default is only returned, not stored: the key is still absent on the next line.
    EXPECT_EQ(store.getInt("coin", 500), 500);
    EXPECT_FALSE(store.hasKey("coin"));

    store.setInt("coin", 0);
    EXPECT_TRUE(store.hasKey("coin"));
    EXPECT_EQ(store.getInt("coin", 500), 0);

    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(store.hasKey("coin"));
    EXPECT_FALSE(store.hasKey("CurrentBg"));
}

TEST_F(PrefsStore, KeysOfAnyShapeAndExtremeValuesComeBackAfterReopening)
{
    // "a" follows "a\0b" on purpose: if keys were cut at the NUL, both would be "a" and the 4
    // would read back as 5.
    const std::vector<std::pair<std::string, int>> cases = {
        {"coin", 500},
        {"", 1},
        {"BG_0", INT_MIN},
        {"atkObj12", INT_MAX},
        {"parts3", -1},
        {"it's'; DROP TABLE prefs; --", 2},
        {"\xce\xba\xce\xbb\xce\xb5\xce\xaf", 3}, // UTF-8
        {std::string("a\0b", 3), 4},             // must not be cut at the NUL
        {"a", 5},
        {std::string(2000, 'k'), 6},
    };
    // Ordered by unsigned bytes, so the empty key comes first and the UTF-8 key last, the order
    // both all() and rawRows must give.
    std::map<std::string, int> expected;
    {
        hr::PrefStore store;
        ASSERT_TRUE(store.open(path));
        for (const auto& [key, value] : cases) {
            // Flipping the lowest bit always gives a different value and cannot overflow: 500
            // becomes 501, INT_MAX becomes INT_MAX - 1.
            store.setInt(key, value ^ 1); // overwritten just below
            store.setInt(key, value);
            expected[key] = value;
        }
        EXPECT_TRUE(store.allSaved());
    }
    hr::PrefStore store;
    ASSERT_TRUE(store.open(path));
    // 99 is none of the stored values, so a lost key cannot pass by returning the default.
    for (const auto& [key, value] : cases)
        EXPECT_EQ(store.getInt(key, 99), value) << "key of " << key.size() << " bytes";
    const std::vector<std::pair<std::string, int>> sorted(expected.begin(), expected.end());
    EXPECT_EQ(store.all(), sorted);
    EXPECT_EQ(rawRows(path), sorted) << "the file itself holds the same";
    EXPECT_EQ(problems(), 0);
}

TEST_F(PrefsStore, OpenCreatesMissingFoldersAndUsesAWriteAheadLog)
{
    const std::string deep = dir / "a/b/c/progress.db";
    hr::PrefStore store;
    ASSERT_TRUE(store.open(deep));
    store.setInt("coin", 1);
    EXPECT_TRUE(fs::exists(deep));
    // Checked while the store is open, since SQLite normally deletes the log when the last
    // connection closes.
    EXPECT_TRUE(fs::exists(deep + "-wal")) << "a commit is an append to the log";
}

TEST_F(PrefsStore, DefaultPathIsInTheUsersDataFolder)
{
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer getenv returned; after that, old only tells
    // unset from empty.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    const std::string p = hr::PrefStore::defaultPath("hitroom");
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    // rfind from position 0 matches only a prefix, and the added slash rules out a sibling folder
    // whose name merely begins the same.
    EXPECT_EQ(p.rfind(dir.path().string() + "/", 0), 0u) << p;
    EXPECT_EQ(fs::path(p).filename(), "progress.db");
    hr::PrefStore store;
    EXPECT_TRUE(store.open(p));
}

TEST_F(PrefsStore, WorksFromMemoryWhenNeverOpened)
{
    hr::PrefStore store;
    store.setInt("coin", 5);
    EXPECT_EQ(store.getInt("coin"), 5);
    EXPECT_EQ(problems(), 0);
}

// --- Batches -------------------------------------------------------------------------------

struct PrefsTransaction : PrefsStore {
    hr::PrefStore store;
    void SetUp() override
    {
        ASSERT_TRUE(store.open(path));
        store.setInt("coin", 100);
    }
    using Rows = std::vector<std::pair<std::string, int>>;
};

TEST_F(PrefsTransaction, WritesAreSeenAtOnceButReachTheFileOnlyAtTheEnd)
{
    Rows onDiskInside;
    store.transaction([&] {
        store.setInt("coin", 60);
        EXPECT_EQ(store.getInt("coin"), 60);
        store.transaction([&] { store.setInt("parts2", 1); }); // nested: no commit of its own
        EXPECT_EQ(store.getInt("parts2"), 1);
        // Read after the nested batch has ended but before the outer one has, so a commit by the
        // nested batch would show up here as parts2.
        onDiskInside = rawRows(path);
    });
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(onDiskInside, (Rows{{"coin", 100}}));
    EXPECT_EQ(rawRows(path), (Rows{{"coin", 60}, {"parts2", 1}}));
}

TEST_F(PrefsTransaction, ThrowingBodyUndoesItsWritesInMemoryAndInTheFile)
{
    EXPECT_THROW(store.transaction([&] {
        store.setInt("coin", 60);
        store.setInt("parts2", 1);
        throw std::runtime_error("purchase failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(store.getInt("coin"), 100);
    // Undoing a first write removes the key again rather than leaving it at 0.
    EXPECT_FALSE(store.hasKey("parts2"));
    store.close();
    EXPECT_EQ(rawRows(path), (Rows{{"coin", 100}}));
}

TEST_F(PrefsTransaction, InnerFailureCaughtByOuterUndoesOnlyTheInnerWrites)
{
    store.transaction([&] {
        store.setInt("coin", 60);
        try {
            store.transaction([&] {
                store.setInt("coin", 10);
                store.setInt("player1", 1);
                throw std::runtime_error("second purchase failed");
            });
        } catch (const std::runtime_error&) {
        }
        // Back to the outer batch's uncommitted 60, not to the 100 in the file.
        EXPECT_EQ(store.getInt("coin"), 60);
        EXPECT_FALSE(store.hasKey("player1"));
        // The outer batch must still accept writes after the inner failure and commit them with
        // its own.
        store.setInt("parts2", 1);
    });
    EXPECT_EQ(rawRows(path), (Rows{{"coin", 60}, {"parts2", 1}}));
}

TEST_F(PrefsTransaction, ClosingInsideABatchSavesNoneOfIt)
{
    store.transaction([&] {
        store.setInt("coin", 60);
        store.close();
        store.setInt("parts2", 1);
    });
    EXPECT_EQ(rawRows(path), (Rows{{"coin", 100}}));
    // One error covers the whole sequence: the close, the later write and the end of the batch.
    EXPECT_EQ(log.count(hr::log::Level::error), 1);
}

} // namespace

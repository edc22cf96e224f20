// Saved progress: 32-bit integers by string key, kept in memory and written through to an
// SQLite file, so reads are cheap and a write that has returned survives the process dying.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace hr {

// Not thread-safe: the game uses it from its main thread only.
class PrefStore {
public:
    PrefStore() = default;
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Opens or creates the store at path (through symbolic links: the store, its log files and
    // its lock live beside the file a link names), creating its folders, and holds it for this
    // process until close: a lock file beside it (".NAME.lock", never removed) is held for the
    // whole run, whatever happens to the store's own name, and a second process opening the
    // same store finds it in use (inUseElsewhere) and reads and writes nothing. A damaged file
    // of ours is moved aside (next to itself, with its log files) and a new store started; a
    // file that is not ours (another program's SQLite database, or ours with tables or
    // triggers it never makes) is refused (refusedBecause) and left as it is. Returns false
    // when the file cannot be used for now (locked, read-only, disk full, unreadable): the
    // store then runs from memory and tries again to save on every later write. Either way the
    // store is usable. What a file holds is read even where it cannot be written (a read-only
    // disk, a full one). A file that is there but cannot even be read (or whose presence
    // cannot be told) is never written in this run: what the game did from its empty start
    // would overwrite the player's real progress. Values that are not 32-bit whole numbers
    // read as the nearest one (a fraction as its whole part); one that is no number at all
    // reads as absent, and the store is copied beside itself before anything replaces it.
    bool open(const std::string& path);
    // Makes a last attempt to save, then forgets everything. Meant for outside transactions:
    // inside one, the unfinished batch is dropped. Returns how many changed values were lost.
    std::size_t close();

    // SDL's per-user preference folder + "progress.db".
    static std::string defaultPath();

    // Why the file at path must not be opened as a store, or "" when it may be: another
    // program's SQLite database, and (strict) anything but a regular file (a device, a folder,
    // a FIFO, a loop of symbolic links or one that leads nowhere). A file named by the player
    // (strict) must also be empty or an SQLite database, so that a file named by mistake is
    // left alone instead of being moved aside as damage.
    static std::string refusal(const std::string& path, bool strict);
    // The lock file held beside the store at path while a process uses it.
    static std::string lockPath(const std::string& path);

    // The last open found the file held by another running process of the game.
    bool inUseElsewhere() const { return inUse_; }
    // Why the last open refused the file as not the game's store ("" when it did not).
    const std::string& refusedBecause() const { return refused_; }

    int getInt(const std::string& key, int def = 0) const;
    void setInt(const std::string& key, int value);
    bool hasKey(const std::string& key) const;
    // Every key and its value, sorted by key.
    std::vector<std::pair<std::string, int>> all() const;

    // Runs body so that the writes it makes reach the file together or not at all. Writes
    // inside are visible to reads at once; they are saved when the outermost transaction ends.
    // Nestable. If body throws, its writes are undone (in memory as well) and the exception
    // goes on to the caller.
    void transaction(const std::function<void()>& body);

    // True when every value in memory has reached the file.
    bool allSaved() const { return unsaved_.empty(); }

private:
    enum class Attach { ready, unavailable, damaged, foreign };
    enum class Lock { owned, elsewhere, unknown };
    struct Undo {
        std::string key;
        std::optional<int> previous;
    };
    using Values = std::map<std::string, int, std::less<>>;

    enum class Access { write, readOnly, immutable };

    bool connect(bool opening);
    Lock lock(std::string& why);
    void unlock();
    bool checkStillThere();
    bool keepCopy(std::string& why);
    Attach attach(std::string& why, Values& loaded, bool& loadedAny, bool& created,
                  Access access = Access::write);
    bool readWithoutWriting(Values& loaded, std::string& why);
    bool adoptOrphans();
    Attach createSchema(std::string& why);
    Attach checkSchema(std::string& why);
    Attach checkNothingElse(std::string& why);
    Attach load(std::string& why, Values& loaded);
    bool moveAside(std::string& movedTo, std::string& movedWith, std::string& why);
    void undoTo(std::size_t mark);
    void persist();
    bool writeUnsaved(std::string& why);
    bool writeUnsavedOnce(std::string& why, int& rc);
    void detach();
    void reportTrouble(const std::string& why);
    Attach fail(std::string& why, int rc) const;

    std::string shown_; // as it was named, for messages
    std::string path_;  // the file itself, through symbolic links
    bool opened_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    Values values_;
    std::set<std::string, std::less<>> unsaved_; // in memory but not yet in the file
    std::vector<Undo> undo_;                     // writes of the open transactions, oldest first
    int depth_ = 0;
    bool troubleReported_ = false;
    bool fileRead_ = false; // the file's values (or its being new) have been seen in this run
    bool blind_ = false;    // the file held progress that could not be read at open: never written
    int busyTimeoutMs_ = 0;
    mutable int lastFailure_ = 0; // SQLite's primary code of the last failure in attaching
    int lockFd_ = -1;     // held open with an exclusive flock while this process owns the store
    bool inUse_ = false;  // another process owns it: nothing is read or written
    std::string refused_; // not the game's store: nothing is read or written
    bool fileKnown_ = false; // fileDev_ and fileIno_ name the file the connection writes
    unsigned long long fileDev_ = 0, fileIno_ = 0;
    bool goneReported_ = false;
    bool valuesReported_ = false; // values read as the nearest number, or as absent, were said
    std::vector<std::string> notNumbers_; // keys whose stored values are no number at all
    std::string copyKept_; // where the store was copied before such values could be replaced
};

} // namespace hr

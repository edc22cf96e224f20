#include "platform/store/pref_store.h"

#include "platform/core/log.h"
#include "platform/core/numbers.h"

#ifdef __EMSCRIPTEN__
#include "platform/store/web_store.h"
#endif

#include <SDL.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <vector>

namespace hr {
namespace {

// Tells our file from any other SQLite file ("HRPS"), and which layout it has.
constexpr int kApplicationId = 0x48525053;
constexpr int kLayoutVersion = 1;

// Long enough to ride over another connection's short write, short enough not to stall a frame
// for long when the file stays locked.
constexpr int kBusyTimeoutMs = 100;
// Opening waits longer for a lock held by another process to go: a run that cannot read the
// file at its start plays from nothing and may not save (see open).
constexpr int kOpenBusyTimeoutMs = 2000;

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::string errorText(sqlite3* db, int rc)
{
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db) {
        if (int e = sqlite3_system_errno(db); e != 0 && (rc & 0xff) != SQLITE_BUSY)
            text += std::string(": ") + std::strerror(e);
    }
    return text;
}

// Runs a statement that yields one value in its first row (a pragma or a count).
int queryInt(sqlite3* db, const char* sql, int& out)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_int(st, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

int queryText(sqlite3* db, const char* sql, std::string& out)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            out = text ? text : "";
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Renames without ever replacing an existing file. Returns 0 or an errno value.
int moveNoReplace(const std::string& from, const std::string& to)
{
#ifndef __EMSCRIPTEN__ // no renameat2 there: the link below refuses to replace as well
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
#endif
    // The file system cannot rename atomically without replacing: a hard link also refuses to
    // replace, and where there are no hard links check first.
    if (::link(from.c_str(), to.c_str()) == 0)
        return ::unlink(from.c_str()) == 0 ? 0 : errno;
    if (errno == EEXIST)
        return EEXIST;
    if (exists(to))
        return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

long long fileSize(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

std::string folderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Why the store at path cannot be read or written, as the file system tells it, or "" when it
// tells nothing against it (SQLite's own words are used then). Each cause is named as it is: a
// folder that cannot be reached is not a read-only one.
std::string whyNot(const std::string& path)
{
    const std::string folder = folderOf(path);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0)
        return "its folder " + folder + " cannot be reached: " + std::strerror(errno);
    if (::access(folder.c_str(), X_OK) != 0)
        return "its folder " + folder + " cannot be searched: " + std::strerror(errno);
    if (::lstat(path.c_str(), &st) != 0 && errno != ENOENT)
        return std::string("it cannot be looked at: ") + std::strerror(errno);
    const bool there = ::lstat(path.c_str(), &st) == 0;
    if (there && !S_ISREG(st.st_mode))
        return "it is not a regular file";
    if (there && ::access(path.c_str(), R_OK) != 0)
        return std::string("the file cannot be read: ") + std::strerror(errno);
    for (const char* companion : kCompanions) {
        const std::string log = path + companion;
        if (exists(log) && ::access(log.c_str(), R_OK) != 0)
            return "its log file " + log + " cannot be read: " + std::strerror(errno);
    }
    struct statvfs vfs;
    const bool readOnlyDisk = ::statvfs(folder.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY);
    if (readOnlyDisk) {
        // The log's index cannot be made on such a disk, and without it the log cannot be read.
        if (fileSize(path + "-wal") > 0 && !exists(path + "-shm"))
            return "its disk is read-only, and its log " + path + "-wal cannot be read without the index file (-shm) "
                   "that cannot be made there";
        return "its disk is read-only";
    }
    if (there && ::access(path.c_str(), W_OK) != 0)
        return "the file is read-only";
    for (const char* companion : kCompanions) {
        const std::string log = path + companion;
        if (exists(log) && ::access(log.c_str(), W_OK) != 0)
            return "its log file " + log + " is read-only";
    }
    if (::access(folder.c_str(), W_OK) != 0)
        return there ? "its folder is read-only (the log files cannot be made there)" : "its folder is read-only";
    // SQLite refuses to write a file whose header asks for a newer file format.
    if (there) {
        unsigned char header[20] = {};
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            const ssize_t n = ::read(fd, header, sizeof header);
            ::close(fd);
            if (n == 20 && header[18] > 2)
                return "its header asks for a newer SQLite to write it (file format " + std::to_string(header[18]) + ")";
        }
    }
    return "";
}

// The file a path names through symbolic links, or "" with why when they lead nowhere. A path
// that cannot be looked at comes back as it is: the open says why.
std::string throughLinks(const std::string& path, std::string& why)
{
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno == ENOENT && hops > 0) {
                why = "it is a symbolic link to " + at + ", which does not exist";
                return "";
            }
            return at;
        }
        if (!S_ISLNK(st.st_mode))
            return at;
        std::error_code ec;
        std::filesystem::path target = std::filesystem::read_symlink(at, ec);
        if (ec) {
            why = "its symbolic link cannot be read: " + ec.message();
            return "";
        }
        if (target.is_relative())
            target = std::filesystem::path(at).parent_path() / target;
        at = target.lexically_normal().string();
    }
    why = "it is a loop of symbolic links";
    return "";
}

// Another program's SQLite database, told from its header alone, so that nothing of SQLite
// (which would make log files next to a database in WAL mode) touches it: an application id
// that is not ours, or none on a file that has tables (its schema has changed) or a log.
std::string foreignHeader(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return "";
    unsigned char h[100] = {};
    const ssize_t n = ::read(fd, h, sizeof h);
    ::close(fd);
    if (n < 100 || std::memcmp(h, "SQLite format 3", 16) != 0)
        return "";
    // A header that is whole: a page size SQLite makes, file format 1 or 2, and the payload
    // fractions every SQLite file has. Anything else is damage, even of a file of ours.
    const unsigned pageSize = unsigned(h[16]) << 8 | h[17];
    const bool whole = (pageSize == 1 || (pageSize >= 512 && (pageSize & (pageSize - 1)) == 0)) && h[18] >= 1 &&
                       h[18] <= 2 && h[19] >= 1 && h[19] <= 2 && h[21] == 64 && h[22] == 32 && h[23] == 32;
    if (!whole)
        return "";
    auto word = [&](int at) { return std::uint32_t(h[at]) << 24 | std::uint32_t(h[at + 1]) << 16 | std::uint32_t(h[at + 2]) << 8 | h[at + 3]; };
    const std::uint32_t appId = word(68);
    if (appId == std::uint32_t(kApplicationId))
        return "";
    char id[16];
    std::snprintf(id, sizeof id, "0x%08x", unsigned(appId));
    if (appId != 0)
        return std::string("it is another program's SQLite database (application id ") + id + ")";
    if (word(40) != 0 || h[18] == 2)
        return "it is another program's SQLite database (it has tables of its own and no application id)";
    return ""; // an empty database: a new store is made in it
}

// A file name as an SQLite URI path (file:...), so that the URI's own parameters can be given.
std::string uriPath(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string sizeText(long long bytes)
{
    if (bytes < 10 * 1024)
        return std::to_string(bytes) + " bytes";
    return std::to_string((bytes + 512) / 1024) + " KB";
}

std::string timeStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A name beside the store for moving a damaged one aside, held by neither a store nor any of
// its log files ("" when a thousand are taken).
std::string freshAsideName(const std::string& path)
{
    const std::string stamp = path + ".damaged-" + timeStamp();
    for (int n = 1; n < 1000; ++n) {
        const std::string t = n == 1 ? stamp : stamp + "-" + std::to_string(n);
        bool taken = exists(t);
        for (const char* companion : kCompanions)
            taken = taken || exists(t + companion);
        if (!taken)
            return t;
    }
    return {};
}

} // namespace

PrefStore::~PrefStore() { close(); }

std::string PrefStore::defaultPath()
{
    char* folder = SDL_GetPrefPath("hitroom", "hitroom");
    if (!folder) {
        log::warning(std::string("no preference folder (") + SDL_GetError() +
                     "); the progress store goes in the working folder");
        return "progress.db";
    }
    std::string path = folder;
    SDL_free(folder);
    return path + "progress.db";
}

std::string PrefStore::lockPath(const std::string& path)
{
    const std::filesystem::path p(path);
    return (p.parent_path() / ("." + p.filename().string() + ".lock")).string();
}

std::string PrefStore::refusal(const std::string& path, bool strict)
{
    std::string why;
    const std::string file = throughLinks(path, why);
    if (file.empty())
        return strict ? why : "";
    struct stat st;
    if (::stat(file.c_str(), &st) != 0)
        return ""; // not there: a new store is made (or it cannot be looked at: open says so)
    if (!S_ISREG(st.st_mode))
        return !strict ? "" : S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
    if (st.st_size == 0)
        return "";
    if (std::string foreign = foreignHeader(file); !foreign.empty())
        return foreign;
    if (!strict)
        return "";
    // O_NONBLOCK: the file may have been replaced by a FIFO since; opening must not hang.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return ""; // cannot be read: open says so and never writes it
    char header[16] = {};
    const ssize_t n = ::read(fd, header, sizeof header);
    ::close(fd);
    static const char sqliteHeader[16] = "SQLite format 3"; // with its final NUL
    if (n == 16 && std::memcmp(header, sqliteHeader, 16) == 0)
        return "";
    return "it is neither a progress store nor any other SQLite database";
}

bool PrefStore::open(const std::string& path)
{
    close();
    shown_ = path;
    path_ = path;
    opened_ = true;
    const bool ok = connect(true);
    if (db_)
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    return ok;
}

std::size_t PrefStore::close()
{
    std::size_t lost = 0;
    if (opened_) {
        if (depth_ > 0) {
            // Closed from inside a batch: save none of it rather than half of it.
            undoTo(0);
            depth_ = 0;
            log::error("progress store " + shown_ +
                       " closed inside a transaction; its writes are dropped");
        }
        persist();
        lost = unsaved_.size();
        if (!unsaved_.empty())
            log::error("progress store " + shown_ + ": changed values lost, not saved: " +
                       std::to_string(unsaved_.size()));
        detach();
        unlock();
    }
    values_.clear();
    unsaved_.clear();
    undo_.clear();
    depth_ = 0;
    path_.clear();
    shown_.clear();
    opened_ = false;
    troubleReported_ = false;
    fileRead_ = false;
    blind_ = false;
    inUse_ = false;
    refused_.clear();
    fileKnown_ = false;
    goneReported_ = false;
    valuesReported_ = false;
    notNumbers_.clear();
    copyKept_.clear();
    return lost;
}

int PrefStore::getInt(const std::string& key, int def) const
{
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second;
}

bool PrefStore::hasKey(const std::string& key) const { return values_.contains(key); }

std::vector<std::pair<std::string, int>> PrefStore::all() const
{
    return {values_.begin(), values_.end()};
}

void PrefStore::setInt(const std::string& key, int value)
{
    auto it = values_.find(key);
    if (depth_ > 0)
        undo_.push_back({key, it == values_.end() ? std::nullopt : std::optional<int>(it->second)});
    if (it != values_.end() && it->second == value && !unsaved_.contains(key)) {
        persist(); // the file already holds it; only retry what is pending
        return;
    }
    if (it == values_.end())
        values_.emplace(key, value);
    else
        it->second = value;
    unsaved_.insert(key);
    persist();
}

void PrefStore::transaction(const std::function<void()>& body)
{
    const std::size_t mark = undo_.size();
    ++depth_;
    try {
        body();
    } catch (...) {
        undoTo(mark);
        if (depth_ > 0) // a close() in body has already ended the batch
            --depth_;
        throw;
    }
    if (depth_ > 0 && --depth_ == 0) {
        undo_.clear();
        persist();
    }
}

void PrefStore::undoTo(std::size_t mark)
{
    for (std::size_t i = undo_.size(); i-- > mark;) {
        const Undo& u = undo_[i];
        if (u.previous)
            values_[u.key] = *u.previous;
        else
            values_.erase(u.key);
    }
    if (undo_.size() > mark)
        undo_.resize(mark);
}

// Gets a working connection, moving a damaged file aside, and takes in what the file holds.
// Values written in this run stay as they are: they are newer than the file.
bool PrefStore::connect(bool opening)
{
    // Played from memory for the rest of the run: says why once and saves nothing.
    auto blind = [&](const std::string& says) {
        blind_ = true;
        troubleReported_ = true;
        log::warning("progress store " + shown_ + " " + says);
        return false;
    };
    if (opening) {
        std::string why;
        const std::string file = throughLinks(shown_, why);
        if (file.empty())
            return blind("cannot be used (" + why + "); this run plays from memory and saves nothing");
        path_ = file;
    }
    struct stat st;
    const bool fileThere = ::lstat(path_.c_str(), &st) == 0;
    if (!fileThere && errno != ENOENT && opening) {
        // Whether progress is there cannot be told (a folder that cannot be searched): an
        // empty start saved later would write over it.
        const std::string why = whyNot(path_);
        return blind("cannot be read (" + (why.empty() ? std::string(std::strerror(errno)) : why) +
                     "); this run plays from memory and saves nothing, so that the progress the file may hold is not "
                     "written over");
    }
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            reportTrouble("cannot create folder " + folder.string() + ": " + ec.message());
            return false;
        }
    }

    if (opening) {
        if (const std::string refused = refusal(path_, false); !refused.empty()) {
            // Another program's database: not ours to move or to write in.
            refused_ = refused;
            blind_ = true;
            troubleReported_ = true;
            return false;
        }
        if (fileThere && !S_ISREG(st.st_mode))
            // Not a file SQLite should open (it would write a journal next to a device).
            return blind("cannot be used (it is not a regular file); this run plays from memory and saves nothing");
    }
    if (opening || lockFd_ < 0) {
        // Before anything is read or moved: the lock decides which copy of the game may.
        std::string why;
        switch (lock(why)) {
        case Lock::owned:
            break;
        case Lock::elsewhere:
            // Another running copy owns the store: its totals are the player's, and anything
            // this process wrote (or read and later wrote back) would undo its purchases.
            if (opening) {
                inUse_ = true;
                blind_ = true;
                troubleReported_ = true;
                return false;
            }
            return blind("is now held by another running copy of the game; this run saves nothing more");
        case Lock::unknown:
            if (opening)
                return blind("cannot be read (" + why +
                             "); this run plays from memory and saves nothing, so that the progress the file may hold "
                             "is not written over");
            reportTrouble(why);
            return false;
        }
    }
    if (opening && !fileThere)
        adoptOrphans();

    std::string why;
    Values loaded;
    bool loadedAny = false;
    bool created = false;
    lastFailure_ = SQLITE_OK;
    busyTimeoutMs_ = opening ? kOpenBusyTimeoutMs : kBusyTimeoutMs;
    const bool hadLog = exists(path_ + "-wal"), hadIndex = exists(path_ + "-shm");
    Attach result = attach(why, loaded, loadedAny, created);
    if (result == Attach::foreign) {
        detach();
        // Reading it made an empty log and its index beside it: they go again.
        if (!hadLog && fileSize(path_ + "-wal") == 0) {
            std::remove((path_ + "-wal").c_str());
            if (!hadIndex)
                std::remove((path_ + "-shm").c_str());
        }
        if (opening) {
            refused_ = why;
            blind_ = true;
            troubleReported_ = true;
            return false;
        }
        return blind("cannot be saved (" + why + ", put there while the game ran); this run saves nothing more");
    }
    if (result == Attach::damaged) {
        detach();
        std::string movedTo, movedWith, moveWhy;
        if (!moveAside(movedTo, movedWith, moveWhy)) {
            log::error("progress store " + shown_ + " is unusable (" + why +
                       ") and cannot be moved aside (" + moveWhy +
                       "); progress is kept in memory and saving is retried on each change");
            troubleReported_ = true;
            return false;
        }
        log::error("progress store " + shown_ + " is unusable (" + why + "); moved it to " +
                   movedTo + " and started a new store: coins, purchases and choices start over" +
                   (movedWith.empty() ? "" : "; its log files went with it: " + movedWith));
        result = attach(why, loaded, loadedAny, created);
        if (result == Attach::damaged || result == Attach::foreign)
            result = Attach::unavailable; // never move a second file aside in one go
    }
    if (created) {
        for (const auto& [key, value] : values_)
            unsaved_.insert(key); // the new file has none of them
    }
    if (loadedAny) {
        for (auto& [key, value] : loaded)
            if (!unsaved_.contains(key))
                values_[key] = value;
    }
    fileRead_ = fileRead_ || loadedAny || created;
    if (result != Attach::ready) {
        detach();
        if (opening && fileThere && !fileRead_) {
            // It cannot be written (a read-only disk or folder, a full disk), but may still be
            // read: the run then plays on from the player's progress and saves it, with what
            // it adds, if writing becomes possible.
            // Not so when another process holds it: the file may be half way through a change.
            Values held;
            std::string readWhy;
            if (lastFailure_ != SQLITE_BUSY && lastFailure_ != SQLITE_LOCKED &&
                readWithoutWriting(held, readWhy)) {
                for (auto& [key, value] : held)
                    if (!unsaved_.contains(key))
                        values_[key] = value;
                fileRead_ = true;
                reportTrouble(why);
                return false;
            }
        }
        if (opening && fileThere && !fileRead_) {
            // The game starts from what it reads now: from nothing, as a first run (500 coins,
            // room 0). Saving that later would write over the progress the file holds.
            return blind("cannot be read (" + why +
                         "); this run plays from memory and saves nothing, so that the progress "
                         "the file holds is not written over");
        }
        reportTrouble(why);
        return false;
    }
    // The file this connection writes, so that one deleted or replaced under the game is seen.
    if (::stat(path_.c_str(), &st) == 0) {
        fileKnown_ = true;
        fileDev_ = st.st_dev;
        fileIno_ = st.st_ino;
    }
    return true;
}

PrefStore::Attach PrefStore::fail(std::string& why, int rc) const
{
    why = errorText(db_, rc);
    const int primary = rc & 0xff;
    lastFailure_ = primary;
    // What SQLite calls "unable to open database file" or "attempt to write a readonly
    // database" has a cause in the file system: say that one.
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM ||
        primary == SQLITE_AUTH || primary == SQLITE_IOERR) {
        if (const std::string reason = whyNot(path_); !reason.empty())
            why = reason;
    }
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? Attach::damaged
                                                                  : Attach::unavailable;
}

PrefStore::Attach PrefStore::attach(std::string& why, Values& loaded, bool& loadedAny,
                                    bool& created, Access access)
{
    detach();
    loadedAny = false;
    int rc = SQLITE_OK;
    if (access == Access::write)
        rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    else
        rc = sqlite3_open_v2(
            (uriPath(path_) + (access == Access::readOnly ? "?mode=ro" : "?immutable=1")).c_str(),
            &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc != SQLITE_OK)
        return fail(why, rc);
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    // Nothing the file holds runs as code here (a trigger or view of someone else's making).
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    // Look at the file before changing anything in it: a foreign file is left as it was, and
    // closing must not fold a foreign write-ahead log into its file (it moves along instead).
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::string check;
    if ((rc = queryText(db_, "PRAGMA quick_check", check)) != SQLITE_OK)
        return fail(why, rc);
    if (check != "ok") {
        why = "integrity check: " + check;
        return Attach::damaged;
    }
    int appId = 0, version = 0, objects = 0;
    if ((rc = queryInt(db_, "PRAGMA application_id", appId)) != SQLITE_OK ||
        (rc = queryInt(db_, "PRAGMA user_version", version)) != SQLITE_OK ||
        (rc = queryInt(db_, "SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK)
        return fail(why, rc);

    Attach result = Attach::ready;
    if (appId == 0 && version == 0 && objects == 0 && access != Access::write) {
        loadedAny = true; // an empty file: nothing to read
        return Attach::ready;
    }
    if (appId == 0 && version == 0 && objects == 0) {
        result = createSchema(why); // a new (or empty) file
        created = result == Attach::ready;
    } else if (appId != kApplicationId) {
        // Told from the header before SQLite opened it, save for a log not yet folded in.
        why = appId != 0 ? "it is another program's SQLite database" : "it is another program's SQLite database (it has tables of its own and no application id)";
        return Attach::foreign;
    } else if (version != kLayoutVersion) {
        why = "unknown layout version " + std::to_string(version);
        return Attach::damaged;
    }
    if (result == Attach::ready)
        result = checkSchema(why);
    if (result == Attach::ready)
        result = checkNothingElse(why);
    if (result != Attach::ready)
        return result;
    if (access != Access::write) {
        if ((result = load(why, loaded)) == Attach::ready)
            loadedAny = true;
        return result;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    // WAL: a commit is one append to the log, and with synchronous=NORMAL it is in the
    // operating system's hands when it returns, so it survives the process being killed (only
    // a power cut can lose the last commits, never the file).
    std::string mode;
    if ((rc = queryText(db_, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK)
        return fail(why, rc);
    if (mode != "wal") {
        why = "cannot use a write-ahead log (journal mode " + mode + ")";
        return Attach::unavailable;
    }
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) !=
        SQLITE_OK)
        return fail(why, rc);

    if ((result = load(why, loaded)) != Attach::ready)
        return result;
    loadedAny = true;

    if (sqlite3_db_readonly(db_, "main") == 1) {
        why = whyNot(path_);
        if (why.empty())
            why = "SQLite opened it read-only";
        return Attach::unavailable;
    }
    // Values that are no number are kept in a copy before anything can replace them.
    if (!notNumbers_.empty() && copyKept_.empty() && !keepCopy(why))
        return Attach::unavailable;
    rc = sqlite3_prepare_v3(db_,
                            "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK)
        return fail(why, rc);
    return Attach::ready;
}

// SQLite's read-only open still needs the log's index file (-shm) next to the store, which a
// read-only disk or a full one cannot give; the immutable open needs nothing but ignores the
// log, so it is taken only when the log holds nothing.
bool PrefStore::readWithoutWriting(Values& loaded, std::string& why)
{
    bool loadedAny = false, created = false;
    Attach result = attach(why, loaded, loadedAny, created, Access::readOnly);
    if (result != Attach::ready && fileSize(path_ + "-wal") <= 0 && fileSize(path_ + "-journal") <= 0) {
        loaded.clear();
        result = attach(why, loaded, loadedAny, created, Access::immutable);
    }
    detach();
    return result == Attach::ready && loadedAny;
}

// One process owns a store for as long as it has it open: an exclusive flock on a lock file
// beside it, which SQLite's own (record) locks never meet, and which stays whatever happens to
// the store's name (moved aside as damage, deleted, replaced). Where no lock file can be made
// (a read-only folder or disk) the store file itself is locked, and where neither is there
// nothing can be written to own. Unknown when the folder cannot even be looked into.
PrefStore::Lock PrefStore::lock(std::string& why)
{
    unlock();
#ifdef __EMSCRIPTEN__
    // In a browser each tab has its own copy of the file: the page's lock says who owns it.
    if (web::storeOwnedElsewhere())
        return Lock::elsewhere;
#endif
    const std::string at = lockPath(path_);
    // O_NOFOLLOW: a link put where the lock file goes is not followed to write elsewhere.
    int fd = ::open(at.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(at.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK); // there, not writable
    if (fd < 0 && errno == ENOENT) {
        // Not there and not makeable (a read-only folder or disk): the store itself, if it is.
        fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0 && errno == ENOENT)
            return Lock::owned; // nothing there to own, and nothing can be written there
    }
    if (fd < 0) {
        const int e = errno;
        why = whyNot(path_);
        if (why.empty())
            why = "its lock file " + at + " cannot be opened: " + std::strerror(e);
        return Lock::unknown;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK)
            return Lock::elsewhere;
        why = "its lock file " + at + " cannot be locked: " + std::strerror(e);
        return Lock::unknown;
    }
    lockFd_ = fd;
    return Lock::owned;
}

void PrefStore::unlock()
{
    if (lockFd_ >= 0)
        ::close(lockFd_);
    lockFd_ = -1;
}

// A move aside cut short (the process killed between its renames) can leave the log files of a
// damaged store behind with no store. They belong with it, never with a new store: SQLite would
// delete a log that matches no file, or replay it into the new one. They go next to the newest
// file moved aside that lacks them, or aside on their own. True when any were moved.
bool PrefStore::adoptOrphans()
{
    std::vector<std::string> orphans;
    for (const char* companion : kCompanions)
        if (exists(path_ + companion))
            orphans.push_back(companion);
    if (orphans.empty())
        return false;

    const std::filesystem::path me(path_);
    const std::string prefix = me.filename().string() + ".damaged-";
    std::string target;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folderOf(path_), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0)
            continue;
        bool isCompanion = false;
        for (const char* companion : kCompanions) {
            const std::string c = companion;
            isCompanion = isCompanion || (name.size() > c.size() && name.ends_with(c));
        }
        if (isCompanion)
            continue;
        const std::string candidate = entry.path().string();
        bool free = true;
        for (const std::string& companion : orphans)
            free = free && !exists(candidate + companion);
        if (free && candidate > target)
            target = candidate;
    }
    if (target.empty())
        target = freshAsideName(path_);
    bool moved = false;
    for (const std::string& companion : orphans) {
        const long long bytes = fileSize(path_ + companion);
        if (target.empty()) {
            log::error("progress store " + shown_ + ": its " + companion + " file (" + sizeText(bytes) +
                       ") is left from a store moved aside, and there is no free name to move it to");
            continue;
        }
        if (int e = moveNoReplace(path_ + companion, target + companion)) {
            log::error("progress store " + shown_ + ": its " + companion + " file (" + sizeText(bytes) +
                       ") is left from a store moved aside and cannot be moved to " + target + companion +
                       " (" + std::strerror(e) + ")");
            continue;
        }
        log::warning("progress store " + shown_ + ": its " + companion + " file (" + sizeText(bytes) +
                     ") was left behind when the store was moved aside; moved it to " + target + companion +
                     ", and a new store starts");
        moved = true;
    }
    return moved;
}

PrefStore::Attach PrefStore::createSchema(std::string& why)
{
    const std::string sql =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT;"
        "PRAGMA application_id=" + std::to_string(kApplicationId) + ";"
        "PRAGMA user_version=" + std::to_string(kLayoutVersion) + ";"
        "COMMIT;";
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Attach result = fail(why, rc);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return result;
    }
    return Attach::ready;
}

PrefStore::Attach PrefStore::checkSchema(std::string& why)
{
    struct Column {
        const char* name;
        const char* type;
        int notNull;
        int pk;
    };
    static constexpr Column expected[] = {{"key", "TEXT", 1, 1}, {"value", "INTEGER", 1, 0}};

    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(
        db_, "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info('prefs') ORDER BY cid",
        -1, &st, nullptr);
    if (rc != SQLITE_OK)
        return fail(why, rc);
    std::size_t n = 0;
    bool same = true;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (n < std::size(expected)) {
            const Column& c = expected[n];
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            same = same && name && type && std::strcmp(name, c.name) == 0 &&
                   std::strcmp(type, c.type) == 0 && sqlite3_column_int(st, 2) == c.notNull &&
                   sqlite3_column_int(st, 3) == c.pk;
        }
        ++n;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return fail(why, rc);
    if (n == 0) {
        why = "no prefs table";
        return Attach::damaged;
    }
    if (!same || n != std::size(expected)) {
        why = "the prefs table has other columns";
        return Attach::damaged;
    }
    return Attach::ready;
}

// Besides its table (and the index of its keys) our store holds nothing: a trigger would run
// with every save, another table is someone else's data.
PrefStore::Attach PrefStore::checkNothingElse(std::string& why)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_,
                                "SELECT type, name FROM sqlite_schema WHERE NOT (type = 'table' AND name = 'prefs') "
                                "AND NOT (type = 'index' AND name = 'sqlite_autoindex_prefs_1') ORDER BY name",
                                -1, &st, nullptr);
    if (rc != SQLITE_OK)
        return fail(why, rc);
    std::string others;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        others += std::string(others.empty() ? "" : ", ") + (type ? type : "?") + " \"" + (name ? name : "") + "\"";
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return fail(why, rc);
    if (others.empty())
        return Attach::ready;
    why = "it holds more than a progress store does: " + others;
    return Attach::foreign;
}

PrefStore::Attach PrefStore::load(std::string& why, Values& loaded)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs ORDER BY key", -1, &st, nullptr);
    if (rc != SQLITE_OK)
        return fail(why, rc);
    std::string adjusted;
    int adjustedCount = 0;
    notNumbers_.clear();
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* keyBytes = static_cast<const char*>(sqlite3_column_blob(st, 0));
        const std::string key(keyBytes ? keyBytes : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        // The nearest 32-bit whole number: a fraction loses its part, a larger value holds at
        // the limit. What is no number at all is absent.
        int value = 0;
        std::string was;
        switch (sqlite3_column_type(st, 1)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(st, 1);
            value = int(std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
            if (value != v)
                was = std::to_string(v);
            break;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(st, 1);
            value = clampToInt<int>(std::trunc(v));
            if (double(value) != v) {
                char text[32];
                std::snprintf(text, sizeof text, "%.17g", v);
                was = text;
            }
            break;
        }
        default:
            notNumbers_.push_back(key);
            continue;
        }
        if (!was.empty() && ++adjustedCount <= 5)
            adjusted += std::string(adjusted.empty() ? "" : ", ") + "\"" + key + "\" " + was + " as " + std::to_string(value);
        loaded[key] = value;
    }
    Attach result = rc == SQLITE_DONE ? Attach::ready : fail(why, rc);
    sqlite3_finalize(st);
    if (result == Attach::ready && !valuesReported_ && (adjustedCount > 0 || !notNumbers_.empty())) {
        valuesReported_ = true;
        std::string line = "progress store " + shown_ + ":";
        if (adjustedCount > 0)
            line += " values that are not 32-bit whole numbers read as the nearest one: " + adjusted +
                    (adjustedCount > 5 ? " and " + std::to_string(adjustedCount - 5) + " more" : "") +
                    (notNumbers_.empty() ? "" : ";");
        if (!notNumbers_.empty()) {
            std::string keys;
            for (std::size_t i = 0; i < notNumbers_.size() && i < 5; ++i)
                keys += std::string(i ? ", " : "") + "\"" + notNumbers_[i] + "\"";
            if (notNumbers_.size() > 5)
                keys += " and " + std::to_string(notNumbers_.size() - 5) + " more";
            line += " values that are no number read as absent (" + keys +
                    "); the store as it is is copied beside it before anything replaces them";
        }
        log::warning(line);
    }
    return result;
}

// A copy of the store as it is now (its log folded in), under a fresh name beside it.
bool PrefStore::keepCopy(std::string& why)
{
    const std::string stamp = path_ + ".copy-" + timeStamp();
    std::string target;
    for (int n = 1; n < 1000 && target.empty(); ++n) {
        const std::string t = n == 1 ? stamp : stamp + "-" + std::to_string(n);
        if (!exists(t))
            target = t;
    }
    if (target.empty()) {
        why = "no free name beside it for a copy of its values that are no number";
        return false;
    }
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, target.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        why = "cannot keep a copy before replacing its values that are no number: " + errorText(db_, rc);
        std::remove(target.c_str());
        return false;
    }
    copyKept_ = target;
    log::info("progress store " + shown_ + ": copied to " + target + " before its values that are no number are replaced");
    return true;
}

bool PrefStore::moveAside(std::string& movedTo, std::string& movedWith, std::string& why)
{
    // The log files go first, so that a kill between the renames leaves the store where it
    // was (found damaged again next time, and moved after them) rather than a log with no
    // store. A target holding log files but no store is such a move cut short: it is finished.
    std::string target;
    const std::string prefix = std::filesystem::path(path_).filename().string() + ".damaged-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folderOf(path_), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0)
            continue;
        for (const char* companion : kCompanions) {
            const std::string c = companion;
            if (name.size() <= c.size() || !name.ends_with(c))
                continue;
            const std::string base = entry.path().string().substr(0, entry.path().string().size() - c.size());
            if (!exists(base) && base > target)
                target = base;
        }
    }
    if (target.empty())
        target = freshAsideName(path_);
    if (target.empty()) {
        why = "no free name next to it";
        return false;
    }
    std::string carried;
    for (const char* companion : kCompanions) {
        if (exists(target + companion) && !exists(path_ + companion)) {
            carried += std::string(carried.empty() ? "" : ", ") + target + companion + " (" +
                       sizeText(fileSize(target + companion)) + ", there already from a move cut short)";
            continue;
        }
        if (!exists(path_ + companion))
            continue;
        const long long bytes = fileSize(path_ + companion);
        if (int e = moveNoReplace(path_ + companion, target + companion)) {
            why = "cannot move its " + std::string(companion) + " file to " + target + companion + ": " +
                  std::strerror(e);
            return false;
        }
        carried += std::string(carried.empty() ? "" : ", ") + target + companion + " (" + sizeText(bytes) + ")";
    }
    if (int e = moveNoReplace(path_, target)) {
        why = "moved its log files to " + target + " but not the store: " + std::strerror(e);
        return false;
    }
    movedTo = target;
    movedWith = carried;
    return true;
}

// The file the connection writes is still the one at the store's name. One deleted while the
// game runs would take every later save with it unseen: a new store is written in its place
// with everything this run holds. One replaced by another file is not written over.
bool PrefStore::checkStillThere()
{
    if (!db_ || !fileKnown_)
        return true;
    struct stat st;
    if (::stat(path_.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return true; // cannot be told: the connection goes on writing where it did
        if (!goneReported_)
            log::warning("progress store " + shown_ +
                         " is gone from its place (deleted or moved) while the game ran; a new one is written there with "
                         "this run's progress");
        goneReported_ = true;
        detach(); // the last connection to the deleted file takes its log files with it
        fileKnown_ = false;
        for (const auto& [key, value] : values_)
            unsaved_.insert(key);
        return true;
    }
    if (st.st_dev == fileDev_ && st.st_ino == fileIno_)
        return true;
    detach();
    blind_ = true;
    troubleReported_ = true;
    log::warning("progress store " + shown_ +
                 " was replaced by another file while the game ran; this run saves nothing more, so that it is not "
                 "written over");
    return false;
}

void PrefStore::persist()
{
    if (!opened_ || depth_ > 0 || unsaved_.empty() || blind_)
        return;
    if (!checkStillThere())
        return;
    if (!db_ && !connect(false))
        return;
    std::string why;
    if (!writeUnsaved(why)) {
        // Start over with a new connection next time: a read-only or broken one stays so.
        detach();
        reportTrouble(why);
        return;
    }
    unsaved_.clear();
#ifdef __EMSCRIPTEN__
    web::storeWritten();
#endif
    if (troubleReported_) {
        log::info("progress store " + shown_ + " is saving again");
        troubleReported_ = false;
    }
}

bool PrefStore::writeUnsaved(std::string& why)
{
    int rc = SQLITE_OK;
    if (writeUnsavedOnce(why, rc))
        return true;
    // A full disk: folding the log into the store and cutting it back may free enough room
    // (on a small disk the log fills it long before the store does).
    if ((rc & 0xff) != SQLITE_FULL ||
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        return false;
    return writeUnsavedOnce(why, rc);
}

bool PrefStore::writeUnsavedOnce(std::string& why, int& failed)
{
    const bool batch = unsaved_.size() > 1;
    if (batch) {
        if (int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            rc != SQLITE_OK) {
            why = errorText(db_, rc);
            failed = rc;
            return false;
        }
    }
    for (const std::string& key : unsaved_) {
        auto it = values_.find(key);
        if (it == values_.end())
            continue; // undone to absent by a failed transaction
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, it->second);
        const int rc = sqlite3_step(upsert_);
        if (rc != SQLITE_DONE)
            why = errorText(db_, rc);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        if (rc != SQLITE_DONE) {
            failed = rc;
            if (batch)
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (batch) {
        if (int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
            why = errorText(db_, rc);
            failed = rc;
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    return true;
}

void PrefStore::detach()
{
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PrefStore::reportTrouble(const std::string& why)
{
    if (troubleReported_)
        return;
    log::warning("progress store " + shown_ + " cannot be saved (" + why +
                 "); progress is kept in memory and saving is retried on each change (said once, "
                 "until saving works again)");
    troubleReported_ = true;
}

} // namespace hr

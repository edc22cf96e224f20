#include "platform/store/pref_store.h"

#include "platform/core/log.h"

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

#include <cctype>
#include <cerrno>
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

// Why nothing can be written at path, in the player's words, or "" when it is not for that.
std::string notWritable(const std::string& path)
{
    const std::string folder = folderOf(path);
    struct statvfs vfs;
    if (::statvfs(folder.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY))
        return "its disk is read-only";
    if (exists(path) && ::access(path.c_str(), W_OK) != 0)
        return "the file is read-only";
    if (::access(folder.c_str(), W_OK) != 0)
        return "its folder is read-only";
    return "";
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

std::string PrefStore::refusal(const std::string& path, bool strict)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return ""; // not there: a new store is made
    if (!S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
    if (!strict || st.st_size == 0)
        return "";
    // O_NONBLOCK: the file may have been replaced by a FIFO since; opening must not hang.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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
    path_ = path;
    opened_ = true;
    const bool ok = connect(true);
    if (db_)
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    return ok;
}

void PrefStore::close()
{
    if (opened_) {
        if (depth_ > 0) {
            // Closed from inside a batch: save none of it rather than half of it.
            undoTo(0);
            depth_ = 0;
            log::error("progress store " + path_ +
                       " closed inside a transaction; its writes are dropped");
        }
        persist();
        if (!unsaved_.empty())
            log::error("progress store " + path_ + ": changed values lost, not saved: " +
                       std::to_string(unsaved_.size()));
        detach();
        unlock();
    }
    values_.clear();
    unsaved_.clear();
    undo_.clear();
    depth_ = 0;
    path_.clear();
    opened_ = false;
    troubleReported_ = false;
    fileRead_ = false;
    blind_ = false;
    inUse_ = false;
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
    const bool fileThere = exists(path_);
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
            // Not a file SQLite should open (it would write a journal next to a device).
            blind_ = true;
            troubleReported_ = true;
            log::warning("progress store " + path_ + " cannot be used (" + refused +
                         "); this run plays from memory and saves nothing");
            return false;
        }
        if (!fileThere)
            adoptOrphans();
        if (!lock()) {
            // Another running copy owns the file: its totals are the player's, and anything
            // this process wrote (or read and later wrote back) would undo its purchases.
            inUse_ = true;
            blind_ = true;
            troubleReported_ = true;
            return false;
        }
    }

    std::string why;
    Values loaded;
    bool loadedAny = false;
    bool created = false;
    lastFailure_ = SQLITE_OK;
    busyTimeoutMs_ = opening ? kOpenBusyTimeoutMs : kBusyTimeoutMs;
    Attach result = attach(why, loaded, loadedAny, created);
    if (result == Attach::damaged) {
        detach();
        std::string movedTo, movedWith, moveWhy;
        if (!moveAside(movedTo, movedWith, moveWhy)) {
            log::error("progress store " + path_ + " is unusable (" + why +
                       ") and cannot be moved aside (" + moveWhy +
                       "); progress is kept in memory and saving is retried on each change");
            troubleReported_ = true;
            return false;
        }
        log::error("progress store " + path_ + " is unusable (" + why + "); moved it to " +
                   movedTo + " and started a new store: coins, purchases and choices start over" +
                   (movedWith.empty() ? "" : "; its log files went with it: " + movedWith));
        result = attach(why, loaded, loadedAny, created);
        if (result == Attach::damaged)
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
            blind_ = true;
            troubleReported_ = true;
            log::warning("progress store " + path_ + " cannot be read (" + why +
                         "); this run plays from memory and saves nothing, so that the progress "
                         "the file holds is not written over");
            return false;
        }
        reportTrouble(why);
        return false;
    }
    return true;
}

PrefStore::Attach PrefStore::fail(std::string& why, int rc) const
{
    why = errorText(db_, rc);
    const int primary = rc & 0xff;
    lastFailure_ = primary;
    if (primary == SQLITE_CANTOPEN && !exists(path_)) {
        if (::access(folderOf(path_).c_str(), W_OK) != 0)
            why = "cannot create the file: " + std::string(std::strerror(errno));
    }
    // A log file that cannot be made next to the store is SQLite's "unable to open database
    // file": say what is really in the way.
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY) {
        if (const std::string reason = notWritable(path_); !reason.empty())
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
        why = "not a progress store";
        return Attach::damaged;
    } else if (version != kLayoutVersion) {
        why = "unknown layout version " + std::to_string(version);
        return Attach::damaged;
    }
    if (result == Attach::ready)
        result = checkSchema(why);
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
        why = "the file is read-only";
        return Attach::unavailable;
    }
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

// One process owns a store for as long as it has it open: an exclusive flock on the file
// itself, which SQLite's own (record) locks never meet. False when another process holds it.
bool PrefStore::lock()
{
    unlock();
#ifdef __EMSCRIPTEN__
    // In a browser each tab has its own copy of the file: the page's lock says who owns it.
    if (web::storeOwnedElsewhere())
        return false;
#endif
    // O_NONBLOCK: a FIFO put where the store was must not hang the start.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return true; // neither there nor makeable: there is nothing to own, and nothing is written
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        return e != EWOULDBLOCK;
    }
    lockFd_ = fd;
    return true;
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
            log::error("progress store " + path_ + ": its " + companion + " file (" + sizeText(bytes) +
                       ") is left from a store moved aside, and there is no free name to move it to");
            continue;
        }
        if (int e = moveNoReplace(path_ + companion, target + companion)) {
            log::error("progress store " + path_ + ": its " + companion + " file (" + sizeText(bytes) +
                       ") is left from a store moved aside and cannot be moved to " + target + companion +
                       " (" + std::strerror(e) + ")");
            continue;
        }
        log::warning("progress store " + path_ + ": its " + companion + " file (" + sizeText(bytes) +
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

PrefStore::Attach PrefStore::load(std::string& why, Values& loaded)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK)
        return fail(why, rc);
    int skipped = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const sqlite3_int64 value = sqlite3_column_int64(st, 1);
        if (sqlite3_column_type(st, 1) != SQLITE_INTEGER ||
            value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            ++skipped;
            continue;
        }
        const auto* key = static_cast<const char*>(sqlite3_column_blob(st, 0));
        const int bytes = sqlite3_column_bytes(st, 0);
        loaded[std::string(key ? key : "", static_cast<std::size_t>(bytes))] =
            static_cast<int>(value);
    }
    Attach result = rc == SQLITE_DONE ? Attach::ready : fail(why, rc);
    sqlite3_finalize(st);
    if (skipped > 0)
        log::warning("progress store " + path_ + ": ignored values that are not 32-bit integers: " +
                     std::to_string(skipped));
    return result;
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
    // The lock went with the old file: hold the new one.
    lock();
    return true;
}

void PrefStore::persist()
{
    if (!opened_ || depth_ > 0 || unsaved_.empty() || blind_)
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
        log::info("progress store " + path_ + " is saving again");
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
    log::warning("progress store " + path_ + " cannot be saved (" + why +
                 "); progress is kept in memory and saving is retried on each change (said once, "
                 "until saving works again)");
    troubleReported_ = true;
}

} // namespace hr

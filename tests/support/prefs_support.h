// Helpers for the progress store tests: a temporary folder, raw access to an SQLite file, and a
// forked child process that reports its steps and failed checks through a pipe.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace prefs_test {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "hitroom-prefs-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        // Lets a child that dropped to "nobody" reach the folders inside.
        fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on the file through a connection of its own (the store's view is not involved).
inline void rawExec(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("sql failed: " + text + " in: " + sql);
}

// Key and value rows as another connection sees them now, or "error: ..." when unreadable.
inline std::vector<std::pair<std::string, int>> rawRows(const std::string& path)
{
    std::vector<std::pair<std::string, int>> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &st, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.emplace_back(
                std::string(static_cast<const char*>(sqlite3_column_blob(st, 0)),
                            static_cast<std::size_t>(sqlite3_column_bytes(st, 0))),
                sqlite3_column_int(st, 1));
    } else {
        rows.emplace_back(std::string("error: ") + sqlite3_errmsg(db), 0);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

inline std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A forked child running body. The child says numbered steps and can wait for the parent's
// go-ahead; checks that fail in the child come back to the parent as test failures.
class Child {
public:
    using Body = std::function<void(Child&)>;

    explicit Child(const Body& body)
    {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0)
            throw std::runtime_error("pipe failed");
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ < 0)
            throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            toParent_ = up[1];
            fromParent_ = down[0];
            try {
                body(*this);
            } catch (const std::exception& e) {
                check(false, std::string("exception: ") + e.what());
            }
            ::_exit(failed_ ? 1 : 0); // no test-framework teardown in the child
        }
        ::close(up[1]);
        ::close(down[0]);
        fromChild_ = up[0];
        toChild_ = down[1];
    }
    ~Child()
    {
        if (pid_ > 0 && !reaped_)
            kill();
        if (fromChild_ >= 0)
            ::close(fromChild_);
        if (toChild_ >= 0)
            ::close(toChild_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // In the child.
    void say(int step) { send("S " + std::to_string(step) + "\n"); }
    void awaitGo()
    {
        char c;
        if (::read(fromParent_, &c, 1) != 1)
            ::_exit(3); // the parent is gone
    }
    void check(bool ok, std::string what)
    {
        if (ok)
            return;
        failed_ = true;
        for (char& c : what)
            if (c == '\n')
                c = ' ';
        send("F " + what + "\n");
    }

    // In the parent. The next step the child said, or -1 once it has ended.
    int heard()
    {
        std::string line;
        while (readLine(line)) {
            if (line.rfind("S ", 0) == 0)
                return std::stoi(line.substr(2));
            failures_.push_back(line.substr(2));
        }
        return -1;
    }
    // Reads until the child says step; false if it ended first.
    bool waitFor(int step)
    {
        for (int s = heard(); s != -1; s = heard())
            if (s == step)
                return true;
        return false;
    }
    void go()
    {
        const char c = 'g';
        if (::write(toChild_, &c, 1) != 1)
            ADD_FAILURE() << "child is gone";
    }
    void kill()
    {
        ::kill(pid_, SIGKILL);
        reap();
    }
    // Reads everything left, waits for the end, and returns the exit code (or -signal).
    int finish()
    {
        while (heard() != -1) {
        }
        return reap();
    }
    const std::vector<std::string>& failures() const { return failures_; }
    // Steps said after the last one read: they were said before the child ended.
    std::vector<int> drain()
    {
        std::vector<int> steps;
        for (int s = heard(); s != -1; s = heard())
            steps.push_back(s);
        return steps;
    }

private:
    void send(const std::string& text)
    {
        const char* p = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            const ssize_t n = ::write(toParent_, p, left);
            if (n <= 0)
                ::_exit(3);
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    bool readLine(std::string& line)
    {
        for (;;) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return true;
            }
            char chunk[4096];
            const ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
            if (n <= 0)
                return false;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    int reap()
    {
        if (reaped_)
            return status_;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        return status_;
    }

    pid_t pid_ = -1;
    int toParent_ = -1, fromParent_ = -1; // child's ends
    int fromChild_ = -1, toChild_ = -1;   // parent's ends
    bool failed_ = false;
    bool reaped_ = false;
    int status_ = 0;
    std::string buffer_;
    std::vector<std::string> failures_;
};

// Waits for the child to end and turns what it reported into failures of the current test.
inline void expectCleanExit(Child& child)
{
    const int code = child.finish();
    for (const auto& f : child.failures())
        ADD_FAILURE() << "in child: " << f;
    EXPECT_EQ(code, 0) << "child exit code";
}

// Whether a process dropped to "nobody" can reach any file at all. A system whose root folder is
// closed to others (a chroot unpacked into a folder made by mktemp -d, mode 700) lets it reach
// nothing, not even its own program: the tests that drop to it have nothing to say there.
inline bool nobodyReachesTheSystem()
{
    std::error_code ec;
    return (fs::status("/", ec).permissions() & fs::perms::others_exec) != fs::perms::none;
}

#define SKIP_UNLESS_NOBODY_REACHES_THE_SYSTEM()                                                          \
    if (!prefs_test::nobodyReachesTheSystem())                                                           \
    GTEST_SKIP() << "the system's root folder is closed to others: a process dropped to nobody reaches " \
                    "no file here"

// What setpriv --reuid=nobody --regid=nogroup --clear-groups does, inside the child.
inline bool dropToNobody()
{
    const passwd* pw = ::getpwnam("nobody");
    if (!pw)
        return false;
    return ::setgroups(0, nullptr) == 0 && ::setresgid(pw->pw_gid, pw->pw_gid, pw->pw_gid) == 0 &&
           ::setresuid(pw->pw_uid, pw->pw_uid, pw->pw_uid) == 0 && ::geteuid() == pw->pw_uid;
}

inline void giveToNobody(const fs::path& path)
{
    const passwd* pw = ::getpwnam("nobody");
    if (!pw || ::chown(path.c_str(), pw->pw_uid, pw->pw_gid) != 0)
        throw std::runtime_error("chown failed for " + path.string());
}

} // namespace prefs_test

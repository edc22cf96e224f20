// Runs the real hitroom executable as a child process: arguments without a shell, its standard
// output and error read line by line (or either sent nowhere), extra environment, an optional
// drop to "nobody", and a signal at any moment. Every test that starts the game goes through it.
#pragma once
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/prefs_support.h"

namespace game_process {

// Content folders: the test fixtures, or the game's own scenes.
inline std::string fixtureContent() { return std::string(HITROOM_SOURCE_DIR) + "/tests/content"; }
inline std::string gameContent() { return std::string(HITROOM_SOURCE_DIR) + "/content"; }

// Where the child's output goes: both streams to the test, only standard output (errors and
// log lines dropped), or nowhere (a child left running while the test watches its files).
enum class Output { Both, StdoutOnly, None };

struct Launch {
    std::string binary = HITROOM_BINARY; // a copy elsewhere runs as if installed there
    std::vector<std::string> args;
    std::string content = fixtureContent();
    bool asNobody = false;
    std::vector<std::pair<std::string, std::string>> env;
    Output output = Output::Both;
};

// Whether "nobody" can reach path: every folder on the way searchable by others, and the file
// itself readable by them. A checkout under /root (mode 700 on Debian) is not.
inline bool othersReach(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path full = fs::absolute(path, ec);
    if ((fs::status(full, ec).permissions() & fs::perms::others_read) == fs::perms::none)
        return false;
    for (fs::path p = full.parent_path(); !p.empty(); p = p.parent_path()) {
        if ((fs::status(p, ec).permissions() & fs::perms::others_exec) == fs::perms::none)
            return false;
        if (p == p.root_path())
            break;
    }
    return true;
}

// The executable or a content folder where "nobody" can reach it: as it is, or copied (the
// executable hard-linked where it can be) into a folder of this test program's, made once.
inline std::string reachableByNobody(const std::string& path)
{
    namespace fs = std::filesystem;
    if (path.empty() || othersReach(path))
        return path;
    struct Copies {
        prefs_test::TempDir dir;
        std::map<std::string, std::string> made;
    };
    static Copies copies;
    if (auto it = copies.made.find(path); it != copies.made.end())
        return it->second;
    const fs::path to = copies.dir.path() / std::to_string(copies.made.size()) / fs::path(path).filename();
    fs::create_directories(to.parent_path());
    fs::permissions(to.parent_path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
    std::error_code ec;
    if (fs::is_directory(path)) {
        fs::copy(path, to, fs::copy_options::recursive);
        for (const auto& e : fs::recursive_directory_iterator(to))
            fs::permissions(e.path(), e.is_directory() ? fs::perms::others_read | fs::perms::others_exec : fs::perms::others_read,
                            fs::perm_options::add);
    } else if ((fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none) {
        // A program is linked (the sanitizer build is large), so the modes added below reach
        // it too; a data file is copied, so that the checkout's own files keep their modes.
        fs::create_hard_link(path, to, ec);
        if (ec)
            fs::copy_file(path, to);
    } else {
        fs::copy_file(path, to);
    }
    fs::permissions(to, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    return copies.made[path] = to.string();
}

// NAME=VALUE of the environment, with each suppressions=FILE of a sanitizer's options made
// reachable by "nobody" (the sanitizer of a child that cannot read it stops the run).
inline std::string sanitizerOptionsForNobody(const std::string& entry)
{
    static const char* const names[] = {"ASAN_OPTIONS=", "LSAN_OPTIONS=", "UBSAN_OPTIONS="};
    bool named = false;
    for (const char* n : names)
        named = named || entry.rfind(n, 0) == 0;
    if (!named)
        return entry;
    std::string out = entry;
    const std::string key = "suppressions=";
    for (auto at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
        const auto from = at + key.size();
        const auto end = out.find(':', from);
        const std::string file = out.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (!file.empty() && std::filesystem::is_regular_file(file))
            out.replace(from, file.size(), reachableByNobody(file));
    }
    return out;
}

// Arguments written as one line, split at spaces (no quoting: no test passes a space inside one).
inline std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

class Process {
public:
    explicit Process(const Launch& l)
    {
        // Everything the child needs is made here: between fork and exec it may only make
        // system calls (another thread of the tests may hold the allocator's lock).
        // A run dropped to "nobody" starts from copies it can reach when the originals are not.
        std::vector<std::string> argv{l.asNobody ? reachableByNobody(l.binary) : l.binary};
        argv.insert(argv.end(), l.args.begin(), l.args.end());
        std::vector<std::pair<std::string, std::string>> vars{
            {"HITROOM_CONTENT", l.asNobody ? reachableByNobody(l.content) : l.content}, {"SDL_AUDIODRIVER", "dummy"}};
        vars.insert(vars.end(), l.env.begin(), l.env.end());
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const auto& [k, v] : vars)
                replaced = replaced || entry.rfind(k + "=", 0) == 0;
            if (!replaced)
                env.push_back(l.asNobody ? sanitizerOptionsForNobody(entry) : entry);
        }
        for (const auto& [k, v] : vars)
            env.push_back(k + "=" + v);
        std::vector<char*> cargv, cenv;
        for (auto& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);
        for (auto& e : env)
            cenv.push_back(e.data());
        cenv.push_back(nullptr);
        uid_t uid = 0;
        gid_t gid = 0;
        if (l.asNobody) {
            const passwd* pw = ::getpwnam("nobody");
            if (!pw)
                throw std::runtime_error("no user nobody");
            uid = pw->pw_uid;
            gid = pw->pw_gid;
        }
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        const int nowhere = l.output == Output::Both ? -1 : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (l.output != Output::Both && nowhere < 0)
            throw std::runtime_error("cannot open /dev/null");
        // Said by the child when it cannot start the program (followed by errno's number), so
        // that a failure shows why: a folder on the way that the user cannot search, say.
        const std::string cannotStart = "test: cannot start " + argv[0] + (l.asNobody ? " as nobody" : "") + ": errno ";
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ < 0)
            throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            ::dup2(l.output == Output::None ? nowhere : out[1], 1);
            ::dup2(l.output == Output::Both ? out[1] : nowhere, 2);
            if (l.asNobody && (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0))
                ::_exit(125);
            ::execve(cargv[0], cargv.data(), cenv.data());
            char digits[16];
            int n = sizeof digits, e = errno;
            digits[--n] = '\n';
            do
                digits[--n] = static_cast<char>('0' + e % 10);
            while ((e /= 10) > 0 && n > 0);
            [[maybe_unused]] ssize_t w = ::write(1, cannotStart.data(), cannotStart.size());
            w = ::write(1, digits + n, sizeof digits - static_cast<std::size_t>(n));
            ::_exit(126);
        }
        ::close(out[1]);
        if (nowhere >= 0)
            ::close(nowhere);
        fd_ = out[0];
    }
    ~Process()
    {
        if (pid_ > 0 && !reaped_)
            kill();
        if (fd_ >= 0)
            ::close(fd_);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The next line of output, or false once the child has closed its output (or after the
    // timeout).
    bool line(std::string& l, int timeoutMs = 600000)
    {
        for (;;) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                l = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                all_ += l + "\n";
                return true;
            }
            if (eof_)
                return false;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0)
                return false;
            char chunk[8192];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0)
                eof_ = true;
            else
                buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Reads lines until one starts with prefix; false if the output ended first.
    bool waitForLine(const std::string& prefix, std::string* found = nullptr)
    {
        std::string l;
        while (line(l))
            if (l.rfind(prefix, 0) == 0) {
                if (found)
                    *found = l;
                return true;
            }
        return false;
    }
    void kill()
    {
        signal(SIGKILL);
        wait();
    }
    // Sends a signal (SIGTERM: the system asks the game to close, as a desktop does) without
    // waiting for the end.
    void signal(int sig) { ::kill(pid_, sig); }
    // Reads what is left and returns the exit code, or -signal.
    int wait()
    {
        std::string l;
        while (line(l)) {
        }
        if (!reaped_) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            reaped_ = true;
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        return code_;
    }
    // Whether the child has ended, without waiting for it (its output is not read).
    bool ended()
    {
        if (reaped_)
            return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_)
            return false;
        reaped_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        return true;
    }
    // Everything read so far.
    const std::string& output() const { return all_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool eof_ = false;
    bool reaped_ = false;
    int code_ = -1;
    std::string buffer_;
    std::string all_;
};

struct Result {
    int code = -1;
    std::string out;
    // Lines starting with prefix, in order.
    std::vector<std::string> lines(const std::string& prefix) const
    {
        std::vector<std::string> found;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);)
            if (l.rfind(prefix, 0) == 0)
                found.push_back(l);
        return found;
    }
    // The value after "= " on the first line starting with prefix, or "" when there is none.
    std::string answer(const std::string& prefix) const
    {
        const auto found = lines(prefix);
        if (found.empty())
            return "";
        const auto eq = found.front().find("= ");
        return eq == std::string::npos ? "" : found.front().substr(eq + 2);
    }
};

inline Result run(const Launch& l)
{
    Process p(l);
    Result r;
    r.code = p.wait();
    r.out = p.output();
    return r;
}

// Runs a script headless on a scene with a given store.
inline Result play(const std::string& scene, const std::string& script, const std::string& scriptPath,
                   const std::string& prefs, const std::string& content = fixtureContent())
{
    std::ofstream(scriptPath, std::ios::trunc) << script;
    Launch l;
    l.args = {"--headless", "--scene", scene, "--script", scriptPath};
    if (!prefs.empty()) {
        l.args.push_back("--prefs");
        l.args.push_back(prefs);
    }
    l.content = content;
    return run(l);
}

} // namespace game_process

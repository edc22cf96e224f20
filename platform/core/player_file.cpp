/*
 * Decides whether a chosen path may be written, and empties and fills the file there, reporting a
 * refusal as text. cannotWrite and open both look at the name with lstat, then test the leading
 * bytes through a descriptor. open repeats these checks itself, so it does not depend on an
 * earlier cannotWrite. write runs open, writeAll and close in turn.
 */
#include "platform/core/player_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace hr::playerFile {
namespace {

std::string kindRefusal(const struct stat& st, const Kind& kind)
{
    // This can match only because the callers use lstat; stat would describe the link's target.
    if (S_ISLNK(st.st_mode))
        return "it is a symbolic link, which is never followed";
    if (S_ISDIR(st.st_mode))
        return "it is a folder";
    if (!S_ISREG(st.st_mode))
        return "it is not a regular file";
    (void)kind;
    return "";
}

// Whether the open file starts as the kind does (an empty one may be written over too).
bool ofKind(int fd, off_t size, const Kind& kind)
{
    if (size == 0)
        return true;
    std::string head(kind.signature.size(), '\0');
    // pread leaves the file offset at 0, so open's caller writes from the start. A 3-byte file
    // against an 8-byte signature gives n = 3 and is refused.
    const ssize_t n = ::pread(fd, head.data(), head.size(), 0);
    return n == ssize_t(head.size()) && head == kind.signature;
}

std::string notOfKind(const Kind& kind)
{
    return std::string("it is not ") + kind.name + ", and only " + kind.name + " is replaced";
}

// O_NOFOLLOW: a symbolic link at the name (even one put there between the look and the open)
// fails the open instead of being followed. O_NONBLOCK: a FIFO there does not hang it.
int openNoFollow(const std::string& path, int flags, std::string& why)
{
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        why = errno == ELOOP ? "it is a symbolic link, which is never followed" : std::strerror(errno);
    return fd;
}

} // namespace

std::string cannotWrite(const std::string& path, const Kind& kind)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
        if (std::string why = kindRefusal(st, kind); !why.empty())
            return why;
        std::string why;
        // Opened for writing too, though only read, so that missing write permission shows up
        // here.
        const int fd = openNoFollow(path, O_RDWR, why);
        if (fd < 0)
            return why;
        const bool same = ofKind(fd, st.st_size, kind);
        ::close(fd);
        return same ? "" : notOfKind(kind);
    }
    if (errno != ENOENT)
        return std::strerror(errno);
    std::string why;
    // O_EXCL fails if something took the name since lstat, so an existing file is not mistaken for
    // the trial one and unlinked.
    const int fd = openNoFollow(path, O_WRONLY | O_CREAT | O_EXCL, why);
    if (fd < 0)
        return why;
    ::close(fd);
    ::unlink(path.c_str());
    return "";
}

int open(const std::string& path, const Kind& kind, std::string& why)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
        // Devices and FIFOs are not even opened: opening some of them does something.
        if (why = kindRefusal(st, kind); !why.empty())
            return -1;
    } else if (errno != ENOENT) {
        why = std::strerror(errno);
        return -1;
    }
    const int fd = openNoFollow(path, O_RDWR | O_CREAT, why);
    if (fd < 0)
        return -1;
    // Asks about the descriptor, since the name may have changed since lstat; it also fills st
    // when the file was just created.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "it is not a regular file";
        return -1;
    }
    if (!ofKind(fd, st.st_size, kind)) {
        ::close(fd);
        why = notOfKind(kind);
        return -1;
    }
    // Emptied only now, not by O_TRUNC at opening, so a refused file keeps its content.
    if (::ftruncate(fd, 0) != 0) {
        why = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, std::string_view bytes, std::string& why)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = n < 0 ? std::strerror(errno) : "nothing could be written";
            return false;
        }
        // A write may take only part: 4 of 10 bytes leaves 6 for the next round.
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

bool write(const std::string& path, const Kind& kind, std::string_view bytes, std::string& why)
{
    struct stat st;
    // Noted before open, which would create a missing file.
    const bool existed = ::lstat(path.c_str(), &st) == 0;
    const int fd = open(path, kind, why);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, bytes, why);
    // close runs even after a failed write, but then the first reason is kept.
    if (::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!ok && !existed)
        ::unlink(path.c_str());
    return ok;
}

} // namespace hr::playerFile

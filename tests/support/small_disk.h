// A small tmpfs mounted on a fresh folder, to fill up or make read-only, for the tests of what
// the game does on such a disk.
#pragma once
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/prefs_support.h"

namespace prefs_test {

// Mounting needs root; where it cannot be done, unavailable() says why and the test is skipped.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes)
    {
        if (::geteuid() != 0) {
            why_ = "mounting a small disk needs root";
            return;
        }
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("hitroom-test", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    const std::string& unavailable() const { return why_; }
    std::string operator/(const std::string& name) const { return dir_ / name; }
    const fs::path& path() const { return dir_.path(); }

    bool makeReadOnly(bool readOnly = true)
    {
        return ::mount(nullptr, dir_.path().c_str(), nullptr,
                       MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
    }
    // Writes a filler file until the disk has no room left.
    void fill()
    {
        std::FILE* f = std::fopen((dir_ / "filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        std::fclose(f);
        // What is left below a whole block too.
        f = std::fopen((dir_ / "filler2").c_str(), "wb");
        if (f) {
            while (std::fputc('x', f) != EOF && std::fflush(f) == 0) {
            }
            std::fclose(f);
        }
    }
    void makeRoom()
    {
        fs::remove(dir_ / "filler");
        fs::remove(dir_ / "filler2");
    }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

} // namespace prefs_test

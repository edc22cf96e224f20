// A fresh saved-progress store in a temporary folder of its own ($TMPDIR, else /tmp), removed
// with everything SQLite put beside it when the tool is done.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace tools {

struct TempStore {
    std::string dir, path;
    explicit TempStore(const std::string& name)
    {
        const char* tmp = ::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-XXXXXX";
        if (char* d = ::mkdtemp(pattern.data())) {
            dir = d;
            path = dir + "/progress.db";
        }
    }
    ~TempStore()
    {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::remove((path + suffix).c_str());
        if (!dir.empty())
            ::rmdir(dir.c_str());
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;
};

} // namespace tools

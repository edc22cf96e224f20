// A fresh saved-progress store in a temporary folder of its own ($TMPDIR, else /tmp), removed
// with everything beside it (SQLite's files and the lock file) when it goes.
#pragma once
#include <string>

namespace hr {

class TempStore {
public:
    // The folder is named NAME-XXXXXX; path() is empty when no folder could be made.
    explicit TempStore(const std::string& name);
    ~TempStore();
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string dir_, path_;
};

} // namespace hr

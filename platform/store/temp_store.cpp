/*
 * Gives one store a uniquely named folder, then deletes the store's files by name before the
 * folder, because rmdir removes only an empty one.
 */
#include "platform/store/temp_store.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "platform/store/pref_store.h"

namespace hr {

TempStore::TempStore(const std::string& name)
{
    const char* tmp = ::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + (name.empty() ? std::string("store") : name) + "-XXXXXX";
    // mkdtemp fills in the X's in place, so it needs the writable buffer.
    if (char* d = ::mkdtemp(pattern.data())) {
        dir_ = d;
        path_ = dir_ + "/progress.db";
    }
}

TempStore::~TempStore()
{
    // Without a folder path_ is empty, and the names below would be relative to the working
    // directory.
    if (dir_.empty())
        return;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::remove((path_ + suffix).c_str());
    std::remove(PrefStore::lockPath(path_).c_str());
    ::rmdir(dir_.c_str());
}

} // namespace hr

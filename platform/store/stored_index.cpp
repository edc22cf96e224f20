/*
 * Range checks over getInt that replace an unusable stored number with 0 at the moment of reading.
 */
#include "platform/store/stored_index.h"

#include "platform/core/log.h"
#include "platform/store/prefs.h"

namespace hr::Prefs {

int getIndex(const std::string& key, int count, const std::string& entries)
{
    const int v = getInt(key);
    if (v >= 0 && v < count)
        return v;
    log::warning("\"" + key + "\" holds " + std::to_string(v) + ", which is not one of the " + std::to_string(count) + " " +
                 entries + ": showing the first");
    // When count is 0 even this 0 is outside the list, so a caller must not index an empty list
    // with it.
    return 0;
}

int getCount(const std::string& key)
{
    const int v = getInt(key);
    if (v >= 0)
        return v;
    log::warning("\"" + key + "\" holds " + std::to_string(v) + ", which is not a count: reading it as 0");
    return 0;
}

} // namespace hr::Prefs

// Values of the saved progress that only some numbers make sense for: a position in a list (the
// chosen character, the chosen room) and a count (the coins).
#pragma once
#include <string>

namespace hr::Prefs {

// Reads `key` as an index into a list of `count` entries. A value outside the list (negative,
// or at or past its end) reads as 0, with one warning line naming the key and the value; the
// stored value itself is left as it is.
int getIndex(const std::string& key, int count, const std::string& entries);

// Reads `key` as a count, 0 or more. A negative value (from a damaged or edited store) reads as
// 0, with one warning line naming the key and the value; the store is not changed here.
int getCount(const std::string& key);

} // namespace hr::Prefs

// A position in a list kept in the saved progress (the chosen character, the chosen room).
#pragma once
#include <string>

namespace hr::Prefs {

// Reads `key` as an index into a list of `count` entries. A value outside the list (negative,
// or at or past its end) reads as 0, with one warning line naming the key and the value; the
// stored value itself is left as it is.
int getIndex(const std::string& key, int count, const std::string& entries);

} // namespace hr::Prefs

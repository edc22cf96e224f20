// The names the selection scene reaches its objects by, besides the battle's.
#pragma once
#include <string_view>

#include "battle/names.h"

namespace messages {

inline constexpr std::string_view celebrate = "Celebrate"; // confetti, where the scene has it

} // namespace messages

namespace routines {

inline constexpr std::string_view freeCoinCheck = "freeCoinCheck"; // freeCoin's repeated check of its buttons

} // namespace routines

// The names the battle reaches its scene by, besides those it shares with the weapons.
#pragma once
#include <string_view>

#include "weapons/names.h"

namespace tags {

inline constexpr std::string_view groud = "groud"; // the floor a weapon is dropped on (spelt as the scenes spell it)
inline constexpr std::string_view btnAtkObj = "btnAtkObj";     // a weapon's button in the bar
inline constexpr std::string_view btnAutoFire = "btnAutoFire"; // the auto-fire toggle

} // namespace tags

namespace scenes {

inline constexpr std::string_view game = "game";             // the battle
inline constexpr std::string_view charSelect = "charSelect"; // the selection scene the battle leaves for

} // namespace scenes

namespace triggers {

inline constexpr std::string_view hit = "hit";   // the character's head flinches
inline constexpr std::string_view play = "play"; // the coin counter's bounce

} // namespace triggers

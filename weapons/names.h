// The names the weapons reach their room by: the tags of the objects they look for or hit, and
// the messages they take and send. The spelling is the content's (scenes and templates name the
// same tags), so a misspelt name here fails to compile rather than finding nothing.
#pragma once
#include <string_view>

namespace tags {

inline constexpr std::string_view gameManage = "gameManage";   // the scene's manager (coins, saves)
inline constexpr std::string_view playerPoint = "playerPoint"; // the points on the character weapons aim at
inline constexpr std::string_view body = "body";               // a part of the character that takes hits
inline constexpr std::string_view coinPoint = "coinPoint";     // where flying coins land, by the counter
inline constexpr std::string_view mainCamera = "MainCamera";
inline constexpr std::string_view atkTank = "atkTank";     // the tank while it is in the room
inline constexpr std::string_view tankPoint = "tankPoint"; // where the tank's shell leaves the barrel

} // namespace tags

namespace messages {

inline constexpr std::string_view mouseUp = "mouseUp"; // a weapon let go of where it was dropped
inline constexpr std::string_view coinAdd = "coinAdd"; // to the manager: coins a hit earned (int)

} // namespace messages

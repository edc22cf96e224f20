// The names the weapons reach their room by: the tags of the objects they look for or hit, the
// physics layers they stand on, and the messages they take and send. The spelling is the content's (scenes and templates name the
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

// The physics layers content puts the weapons' colliders on (a collider's "layer").
namespace layers {

inline constexpr int weapons = 2;     // a dropped weapon or turret
inline constexpr int projectiles = 3; // bullets, shells, flames
inline constexpr int casings = 4;     // spent cases falling from the guns
inline constexpr int coins = 5;       // the coins a hit throws

} // namespace layers

namespace messages {

inline constexpr std::string_view mouseUp = "mouseUp"; // a weapon let go of where it was dropped
inline constexpr std::string_view coinAdd = "coinAdd"; // to the manager: coins a hit earned (int)

} // namespace messages

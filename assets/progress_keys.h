// The keys of the saved progress, in one place: the boot scene, the battle, the selection
// scene and the shop all read and write the one store, so its format is read here. The
// spelling is the stored format's: changing one loses every player's progress under it.
#pragma once

namespace progress {

inline constexpr const char* coin = "coin";                   // the coin total
inline constexpr const char* currentBg = "CurrentBg";         // the room chosen, an index
inline constexpr const char* currentPlayer = "CurrentPlayer"; // the character chosen, an index
// Ownership flags (1: owned), each followed by its index: "parts3", "player0", "BG_2", "atkObj4".
inline constexpr const char* parts = "parts";   // a character's item
inline constexpr const char* player = "player"; // a character
inline constexpr const char* bg = "BG_";        // a room
inline constexpr const char* atkObj = "atkObj"; // a weapon unlocked in the battle

} // namespace progress

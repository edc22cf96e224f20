// The sounds the game makes by code at start: their resource paths, and the book of recipes
// the app hands to the sound service.
#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "platform/audio/clip_book.h"

namespace hr::assets {

// Every clip below with its recipe, in the order of `clips::all`.
void addGameClips(audio::ClipBook& book);
audio::ClipBook gameClips();
// The clip for one of the paths below; nothing for any other path.
std::optional<audio::Clip> synthesize(std::string_view path);
// Whether a path names one of the game's clips (no synthesis needed to know).
bool exists(std::string_view path);
// Whether a path names one of the game's endless sounds (music, ambience).
bool streamExists(std::string_view path);

namespace clips {

inline constexpr std::string_view gunShot = "sounds/gunShot";
inline constexpr std::string_view shotgunShot = "sounds/shotgunShot";
inline constexpr std::string_view machineGunShot = "sounds/machineGunShot";
inline constexpr std::string_view minigunShot = "sounds/minigunShot";
inline constexpr std::string_view flameWhoosh = "sounds/flameWhoosh";
inline constexpr std::string_view laserBeam = "sounds/laserBeam";
inline constexpr std::string_view knifeThrow = "sounds/knifeThrow";
inline constexpr std::string_view knifeHit = "sounds/knifeHit";
inline constexpr std::string_view bodyHit = "sounds/bodyHit";
inline constexpr std::string_view coinDing = "sounds/coinDing";
inline constexpr std::string_view coinTick = "sounds/coinTick"; // one note of the coins' roll
inline constexpr std::string_view tankEngine = "sounds/tankEngine"; // loops seamlessly
inline constexpr std::string_view tankShot = "sounds/tankShot";
inline constexpr std::string_view explosion = "sounds/explosion";
inline constexpr std::string_view buttonDown = "sounds/buttonDown";
inline constexpr std::string_view buttonUp = "sounds/buttonUp";
inline constexpr std::string_view buttonHover = "sounds/buttonHover";
inline constexpr std::string_view purchase = "sounds/purchase"; // a purchase's jingle
inline constexpr std::string_view unlock = "sounds/unlock";     // a weapon unlocked
inline constexpr std::string_view reward = "sounds/reward";     // a rewarded ad paid

inline constexpr std::array all = {gunShot,    shotgunShot, machineGunShot, minigunShot, flameWhoosh, laserBeam,
                                   knifeThrow, knifeHit,    bodyHit,        coinDing,    coinTick,    tankEngine,
                                   tankShot,   explosion,   buttonDown,     buttonUp,    buttonHover, purchase,
                                   unlock,     reward};

// The endless sounds, made while they play: the music of the menus (boot, selection, the
// animation preview) and of the battle, and the battle room's ambience.
inline constexpr std::string_view menuMusic = "music/menu";
inline constexpr std::string_view battleMusic = "music/battle";
inline constexpr std::string_view roomAmbience = "ambience/room";
inline constexpr std::array streams = {menuMusic, battleMusic, roomAmbience};

} // namespace clips
} // namespace hr::assets

// The resource paths of the sounds the game makes by code at start.
#pragma once
#include <array>
#include <string_view>

namespace hr::audio::clips {

// Gives the sounds constant paths, so that code storing a clip and code asking for it can share
// one spelling. ClipBook and Mixer match a path only when it is exactly equal, case included.
inline constexpr std::string_view gunShot = "sounds/gunShot";
inline constexpr std::string_view shotgunShot = "sounds/shotgunShot";
inline constexpr std::string_view machineGunShot = "sounds/machineGunShot";
inline constexpr std::string_view flameWhoosh = "sounds/flameWhoosh";
inline constexpr std::string_view laserBeam = "sounds/laserBeam";
inline constexpr std::string_view knifeThrow = "sounds/knifeThrow";
inline constexpr std::string_view knifeHit = "sounds/knifeHit";
inline constexpr std::string_view bodyHit = "sounds/bodyHit";
inline constexpr std::string_view coinDing = "sounds/coinDing";
inline constexpr std::string_view tankEngine = "sounds/tankEngine"; // loops seamlessly
inline constexpr std::string_view tankShot = "sounds/tankShot";
inline constexpr std::string_view explosion = "sounds/explosion";
inline constexpr std::string_view buttonDown = "sounds/buttonDown";
inline constexpr std::string_view buttonUp = "sounds/buttonUp";
inline constexpr std::string_view buttonHover = "sounds/buttonHover";
inline constexpr std::string_view purchase = "sounds/purchase";   // unlock / purchase jingle

// Element type and count are deduced from the initialiser, so a new constant has to be added here
// by hand. Leaving it out still compiles, and the sound is then missing from whatever walks this
// array.
inline constexpr std::array all = {gunShot,   shotgunShot, machineGunShot, flameWhoosh, laserBeam, knifeThrow,
                                   knifeHit,  bodyHit,     coinDing,       tankEngine,  tankShot,  explosion,
                                   buttonDown, buttonUp,   buttonHover,    purchase};

} // namespace hr::audio::clips

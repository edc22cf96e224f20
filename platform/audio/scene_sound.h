// The beds a scene plays under everything else, named in its settings:
//   "settings": {"music": "music/menu", "ambience": "ambience/room"}
// A bed the next scene names too goes on without a break (the boot scene's music carries on
// into the selection scene); one it names differently fades over; one it leaves out fades away.
#pragma once
#include "platform/core/system.h"

namespace hr::audio {

class SceneSound : public EngineSystem {
public:
    static constexpr double kFadeOver = 1.5; // seconds from one track to the next
    void sceneLoaded() override;
};

} // namespace hr::audio

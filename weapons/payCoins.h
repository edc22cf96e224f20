// The one way weapons and projectiles pay for a hit: coinAdd on the battle manager, the object
// tagged "gameManage". Called by name so weapons do not depend on the manager's header; a scene
// without that object is a fault the engine reports for the calling hook.
#pragma once
#include "platform/core/world.h"

inline void payCoins(int scoreAtk)
{
    hr::sendMessage(*hr::findWithTag("gameManage"), "coinAdd", hr::Arg::ofInt(scoreAtk));
}

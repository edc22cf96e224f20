// The one way weapons and projectiles pay for a hit: coinAdd on the battle manager, the object
// tagged "gameManage". Called by name so weapons do not depend on the manager's header; a scene
// without that object is a fault the engine reports for the calling hook.
#pragma once
#include "platform/core/world.h"
#include "weapons/hitFeedback.h"
#include "weapons/names.h"

// `part` is the body part struck and `point` where: the hit is shown there ("+N", a flash).
inline void payCoins(int scoreAtk, hr::GameObject* part, const glm::vec3& point)
{
    hr::sendMessage(*hr::findWithTag(tags::gameManage), messages::coinAdd, hr::Arg::ofInt(scoreAtk));
    hitFeedback::report(part, point, scoreAtk);
}

// The one way weapons and projectiles pay for a hit: coinAdd on the battle manager, the object
// tagged "gameManage". Called by name so weapons do not depend on the manager's header; a scene
// without that object is a fault the engine reports for the calling hook.
#pragma once
#include "platform/core/world.h"
#include "weapons/hitFeedback.h"
#include "weapons/names.h"

// `payer` is what struck (the projectile, the knife), `part` the body part struck and `point`
// where: the hit is shown beside the character ("+N") and on the part (a flash).
inline void payCoins(int scoreAtk, const hr::GameObject& payer, hr::GameObject* part, const glm::vec3& point)
{
    hr::sendMessage(*hr::findWithTag(tags::gameManage), messages::coinAdd, hr::Arg::ofInt(scoreAtk));
    hitFeedback::report(&payer, part, point, scoreAtk);
}

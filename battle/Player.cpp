#include "battle/Player.h"

#include "platform/core/registry.h"

HR_REGISTER(Player) { t.field("headAnimatorRef", &Player::headAnimatorRef); }

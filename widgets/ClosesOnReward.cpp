#include "widgets/ClosesOnReward.h"

#include "platform/ads/ads.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

using namespace hr;

void ClosesOnReward::onEnabled()
{
    // Through a handle: a panel torn down with its whole world hears nothing more.
    const Handle<ClosesOnReward> self(this);
    AdService::instance().addRewardedCompleted(this, [self](const std::string&, const std::string&) {
        if (ClosesOnReward* me = self ? self.get() : nullptr)
            me->gameObject().world()->guarded(*me, "rewarded ad completed", [&] { me->gameObject().setActive(false); });
    });
}

void ClosesOnReward::onDisabled() { AdService::instance().removeRewardedCompleted(this); }

#include "widgets/ClosesOnReward.h"

#include "platform/ads/ads.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

using namespace hr;

void ClosesOnReward::onEnabled()
{
    AdService::instance().addRewardedCompleted(this, [this](const std::string&, const std::string&) {
        gameObject().setActive(false);
    });
}

void ClosesOnReward::onDisabled() { AdService::instance().removeRewardedCompleted(this); }

HR_REGISTER(ClosesOnReward) {}

#include "selection/freeCoin.h"

#include <string>

#include "battle/gameManage.h"
#include "platform/ads/ads.h"
#include "platform/core/log.h"
#include "platform/core/numbers.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"
#include "platform/store/stored_index.h"
#include "selection/gameManage_charSelect.h"
#include "selection/names.h"

void freeCoin::onEnabled()
{
    auto& ads = hr::AdService::instance();
    // Notifications arrive outside any hook: through a handle, so that a behaviour gone without
    // being told (its whole world torn down) hears nothing, and with a fault reported like a
    // hook's.
    const hr::Handle<freeCoin> self(this);
    ads.addRewardedCompleted(this, [self](const std::string& n, const std::string& p) {
        if (freeCoin* me = self ? self.get() : nullptr)
            me->gameObject().world()->guarded(*me, "RewardedAdCompletedHandler",
                                              [&] { me->RewardedAdCompletedHandler(n, p); });
    });
    ads.addRewardedSkipped(this, [self](const std::string& n, const std::string& p) {
        if (freeCoin* me = self ? self.get() : nullptr)
            me->gameObject().world()->guarded(*me, "RewardedAdSkippedHandler",
                                              [&] { me->RewardedAdSkippedHandler(n, p); });
    });
}

void freeCoin::onDisabled()
{
    auto& ads = hr::AdService::instance();
    ads.removeRewardedCompleted(this);
    ads.removeRewardedSkipped(this);
}

void freeCoin::onStart()
{
    hr::log::info(std::to_string(freeCoinBtn.count()));
    for (int i = 0; i < freeCoinBtn.count(); ++i) {
        if (freeCoinText[i])
            freeCoinText[i]->setText(std::string("+").append(std::to_string(freeCoinCount)));
        if (freeCoinBtn[i])
            freeCoinBtn[i]->setActive(hr::AdService::instance().isRewardedReady());
        hr::log::info(freeCoinBtn[i]->tag);
    }
    // The ad's card says what watching it gives before it plays.
    hr::AdService::instance().setRewardOffer(std::to_string(freeCoinCount) + " coins");
    invoke(routines::freeCoinCheck, 20, 10);
}

void freeCoin::freeCoinCheck()
{
    for (auto& btn : freeCoinBtn)
        if (btn)
            btn->setActive(hr::AdService::instance().isRewardedReady());
    hr::log::info("Check for Ads gain after 2O first and repeat after 10 seconds");
}

void freeCoin::ShowRewardAD()
{
    auto& ads = hr::AdService::instance();
    if (ads.isRewardedReady())
        ads.showRewarded();
    for (auto& btn : freeCoinBtn)
        if (btn)
            btn->setActive(false);
}

void freeCoin::RewardedAdCompletedHandler(const std::string&, const std::string&)
{
    hr::log::info("Rewarded ad has completed. The user should be rewarded now.");
    const hr::Handle<hr::GameObject> manager = hr::findWithTag(tags::gameManage);
    const hr::Handle<gameManage_charSelect> shop = manager ? manager->get<gameManage_charSelect>() : nullptr;
    const hr::Handle<gameManage> battle = manager && !shop ? manager->get<gameManage>() : nullptr;
    // The battle keeps its coins in a live count that reaches the store only every few seconds:
    // store it first, so that the reward adds to what the player really has.
    if (battle)
        battle->saveCoins();

    const int total = hr::saturatingAdd(hr::Prefs::getCount(coinName), freeCoinCount);
    hr::Prefs::setInt(coinName, total);
    for (auto& label : coinText)
        if (label)
            label->setText(std::to_string(total));

    if (shop)
        shop->coinCount = total;
    else if (battle)
        battle->coinCount = total;
    hr::sendMessage(gameObject(), messages::celebrate); // confetti, where the scene has it
}

void freeCoin::RewardedAdSkippedHandler(const std::string&, const std::string&)
{
    hr::log::info("Rewarded ad was skipped. The user should NOT be rewarded.");
}

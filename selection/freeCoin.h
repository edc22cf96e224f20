// freeCoin — free coins for watching a rewarded ad: keeps the free-coin buttons visible exactly
// while an ad is ready, starts the ad on a press, and pays the reward when it was watched.
#pragma once
#include <string>

#include "assets/progress_keys.h"
#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/errors.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui.h"

class freeCoin : public hr::Behaviour {
public:
    hr::List<hr::Handle<hr::Text>> coinText;          // labels showing the coin total
    std::string coinName = progress::coin;            // preference key of the coin total
    int freeCoinCount = 0;                            // coins per completed rewarded ad
    hr::List<hr::Handle<hr::GameObject>> freeCoinBtn; // the free-coin buttons
    hr::List<hr::Handle<hr::Text>> freeCoinText;      // entry i labels button i (may be empty)

    void onEnabled() override;
    void onDisabled() override;
    void onStart() override;

    // Shows each button exactly while a rewarded ad is ready.
    void freeCoinCheck();
    // Bound to the free-coin buttons.
    void ShowRewardAD();

private:
    void RewardedAdCompletedHandler(const std::string& network, const std::string& location);
    void RewardedAdSkippedHandler(const std::string& network, const std::string& location);
};

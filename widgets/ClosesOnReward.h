// ClosesOnReward — a panel that offers a rewarded ad (the no-money panel) closes itself once the
// ad has been watched to the end: the coins have come, and the panel's message no longer holds.
#pragma once
#include "platform/core/behaviour.h"

class ClosesOnReward : public hr::Behaviour {
public:
    void onEnabled() override;
    void onDisabled() override;
};

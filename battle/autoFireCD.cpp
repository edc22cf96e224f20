#include "battle/autoFireCD.h"

#include "battle/gameManage.h"
#include "platform/core/world.h"

hr::Routine autoFireCD::waitAutoCD()
{
    autoFirePoint->setActive(false); // taken from the first moment
    running_ = true;
    co_await hr::seconds(autoCD);
    running_ = false;
    autoFirePoint->setActive(true);
    gameManage::autoFCurrent = 0; // cleared whoever set it last
    hr::destroy(&gameObject());
}

void autoFireCD::onRemoved()
{
    // Without this, the weapon index would outlive the weapon: in the next battle that weapon's
    // auto-fire would place nothing until some other auto-fire weapon's life had ended.
    if (running_)
        gameManage::autoFCurrent = 0;
}

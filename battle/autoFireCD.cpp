#include "battle/autoFireCD.h"

#include "battle/gameManage.h"
#include "platform/core/world.h"

hr::Routine autoFireCD::waitAutoCD()
{
    autoFirePoint->setActive(false); // taken from the first moment
    co_await hr::seconds(autoCD);
    autoFirePoint->setActive(true);
    gameManage::autoFCurrent = 0; // cleared whoever set it last
    hr::destroy(&gameObject());
}

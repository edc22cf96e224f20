#include "widgets/PriceTag.h"

#include <charconv>

#include "battle/gameManage.h"
#include "battle/names.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "selection/gameManage_charSelect.h"

using namespace hr;

namespace {
// The live coins of whichever manager the scene has; -1 when there is none.
int liveCoins()
{
    Handle<GameObject> gm = findWithTag(tags::gameManage);
    if (!gm)
        return -1;
    if (auto b = gm->get<gameManage>())
        return b->coinCount;
    if (auto s = gm->get<gameManage_charSelect>())
        return s->coinCount;
    return -1;
}
} // namespace

void PriceTag::onLateFrame()
{
    auto label = gameObject().get<Text>();
    if (!label)
        return;
    int price = 0;
    const std::string& t = label->text;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), price);
    const int coins = liveCoins();
    if (ec != std::errc() || p != t.data() + t.size() || coins < 0)
        return; // not a price (yet): leave the label as the scene has it
    label->color = coins >= price ? affordable : unaffordable;
}

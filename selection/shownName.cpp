#include "selection/shownName.h"

#include "platform/core/registry.h"
#include "selection/gameManage_charSelect.h"

namespace {
std::string nameAt(const hr::List<std::string>& names, int i)
{
    return i >= 0 && i < names.count() ? names[i] : std::string();
}
} // namespace

void shownName::onLateFrame()
{
    // Character 0 is shown with one of its parts: the part is what is for sale.
    if (itemName)
        itemName->setText(shop->currentPlayer < 1 ? nameAt(partNames, shop->partsNum)
                                                  : nameAt(characterNames, shop->currentPlayer));
    if (roomName)
        roomName->setText(nameAt(roomNames, shop->currentBg));
}

#include "platform/ui/layout.h"

#include "platform/ui/placement.h"
#include "platform/ui/ui.h"

namespace hr::ui {

void layout(const LayoutGroup& group)
{
    if (auto box = group.gameObject().get<RectTransform>())
        arrange(group, box->rect());
}

void layoutAll() { placeInterface(true); }

} // namespace hr::ui

/*
 * Forwards the layout pass to placeInterface, which does the work.
 */
#include "platform/ui/layout.h"

#include "platform/ui/detail/placement.h"
#include "platform/ui/ui.h"

namespace hr::ui {

void layoutAll() { placeInterface(true); }

} // namespace hr::ui

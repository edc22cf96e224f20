#include "widgets/ShowBriefly.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"

using namespace hr;

// Hiding ends the routine, so showing again starts the time over.
void ShowBriefly::onEnabled() { startRoutine(hideLater()); }

Routine ShowBriefly::hideLater()
{
    co_await seconds(showFor);
    gameObject().setActive(false);
}

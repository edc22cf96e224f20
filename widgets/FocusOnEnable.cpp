/*
 * Looks up the button once at creation; each enabling starts a routine that waits and then selects
 * it.
 */
#include "widgets/FocusOnEnable.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"

using namespace hr;

void FocusOnEnable::onCreated() { m_Button = gameObject().get<Button>(); }

void FocusOnEnable::onEnabled() { startRoutine(SelectAfterDelay()); }

Routine FocusOnEnable::SelectAfterDelay()
{
    co_await realSeconds(kDelay);
    ui::setSelected(&m_Button->gameObject());
}

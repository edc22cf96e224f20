/*
 * Compares the two elements' own active flags and calls setActive only on a mismatch.
 */
#include "widgets/StandIn.h"

using namespace hr;

void StandIn::onEnabled() { follow(); }

void StandIn::onLateFrame() { follow(); }

void StandIn::follow()
{
    const bool wanted = !standsFor->activeSelf();
    if (standIn->activeSelf() != wanted)
        standIn->setActive(wanted);
}

/*
 * Requests the delayed removal once, at start, without counting frames itself.
 */
#include "weapons/existTime.h"

#include "platform/core/world.h"

void existTime::onStart() { hr::destroy(&gameObject(), eTime); }

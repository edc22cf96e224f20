#include "weapons/existTime.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"

void existTime::onStart() { hr::destroy(&gameObject(), eTime); }

HR_REGISTER(existTime) { t.field("eTime", &existTime::eTime); }

// Which content types a program has: every engine subsystem's, then the app's own. The program's
// start names its own types once (the game passes its registerGameTypes); the registry is filled
// from them the first time content needs it.
#pragma once
#include "platform/core/registry.h"

namespace hr {

// The engine subsystems' types, subsystem by subsystem.
void registerEngineTypes(TypeRegistry& r);
// Called once at program start, before any content is read.
void useContentTypes(TypeRegistration appTypes);

} // namespace hr

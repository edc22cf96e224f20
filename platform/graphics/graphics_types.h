// The graphics subsystem's content types: cameras, mesh renderers, particle systems.
#pragma once

namespace hr {

class TypeRegistry;
void registerGraphicsTypes(TypeRegistry& r);

} // namespace hr

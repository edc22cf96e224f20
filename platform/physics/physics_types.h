// The physics subsystem's content types: rigid bodies, colliders and joints.
#pragma once

namespace hr {

class TypeRegistry;
void registerPhysicsTypes(TypeRegistry& r);

} // namespace hr

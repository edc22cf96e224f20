// The animation subsystem's content types: animators.
#pragma once

namespace hr {

class TypeRegistry;
void registerAnimTypes(TypeRegistry& r);

} // namespace hr

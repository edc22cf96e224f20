// The audio subsystem's content types: sound sources.
#pragma once

namespace hr {

class TypeRegistry;
void registerAudioTypes(TypeRegistry& r);

} // namespace hr

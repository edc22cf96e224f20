// The interface subsystem's content types: canvas, rectangles, labels, images, controls, pointer triggers.
#pragma once

namespace hr {

class TypeRegistry;
void registerUiTypes(TypeRegistry& r);

} // namespace hr

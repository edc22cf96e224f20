#include "platform/graphics/mesh_renderer.h"

#include "platform/core/registry.h"

namespace hr {

} // namespace hr

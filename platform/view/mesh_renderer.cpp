/*
 * Registers the renderer's fields by pairing a name with a member pointer; the string is the
 * registered name, so renaming a C++ member need not change it.
 */
#include "platform/view/mesh_renderer.h"

#include "platform/core/registry.h"

namespace hr {

HR_REGISTER(MeshRenderer)
{
    t.field("shape", &MeshRenderer::shape);
    t.field("size", &MeshRenderer::size);
    t.field("roundness", &MeshRenderer::roundness);
    t.field("color", &MeshRenderer::color);
    t.field("texture", &MeshRenderer::texture);
    t.field("tiling", &MeshRenderer::tiling);
    t.field("emissive", &MeshRenderer::emissive);
    t.field("castShadow", &MeshRenderer::castShadow);
    t.field("visible", &MeshRenderer::visible);
    t.field("offset", &MeshRenderer::offset);
    t.field("rotation", &MeshRenderer::rotation);
}

} // namespace hr

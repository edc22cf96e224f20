// Groups a draw list into instanced batches: one per mesh, texture and opacity, in the order
// each first appears, so thousands of bullets or coins cost a single draw call.
#pragma once
#include "platform/render/draw_list.h"

#include <cstdint>
#include <vector>

namespace hr::gfx {

// Exactly what one instance sends to the GPU.
struct InstanceData {
    glm::mat4 world;
    glm::vec4 color;  // linear RGB, alpha
    glm::vec4 params;  // x: emissive (0 or 1)
};

struct Batch {
    MeshId mesh = 0;
    TextureId texture = noTexture;
    bool transparent = false; // alpha below one: drawn after the opaque ones, blended
    bool castsShadow = false; // any of its instances cast one
    std::uint32_t firstInstance = 0, instanceCount = 0;
};

// Fills `instances` (batch after batch) and returns the batches, opaque ones first.
// Items with mesh 0 or alpha 0 are left out.
std::vector<Batch> buildBatches(const std::vector<DrawItem>& items, std::vector<InstanceData>& instances);

} // namespace hr::gfx

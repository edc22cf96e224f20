// The 3D pass: a shadow map from the directional light, then instanced, lit batches.
#pragma once
#include "platform/graphics/batching.h"
#include "platform/graphics/camera_view.h"
#include "platform/graphics/gl/detail/gl_program.h"
#include "platform/graphics/gl/detail/gpu_resources.h"
#include "platform/graphics/gl/renderer.h"

#include <vector>

namespace hr::gfx {

class ScenePass {
public:
    bool init(bool gles, int shadowSize = 1024);
    ~ScenePass();

    // First the batches and the shadow map (into its own framebuffer: done before the frame's
    // framebuffer is touched, so tiled GPUs need not store and reload it in between)...
    void prepare(const DrawList& list, const Light& light, GpuResources& resources, FrameStats& stats);
    // ...then the lit batches into the bound framebuffer.
    void draw(const CameraView& camera, const Light& light, GpuResources& resources, FrameStats& stats, bool encodeSrgb);

    // The light's view-projection covering the given sphere (exposed for the shadow tests).
    static glm::mat4 lightMatrix(glm::vec3 direction, glm::vec3 centre, float radius);

private:
    void shadowPass(const std::vector<Batch>& batches, const glm::mat4& lightViewProjection, GpuResources& resources,
                    FrameStats& stats);
    void fitShadow(const DrawList& list, const GpuResources& resources, glm::vec3& centre, float& radius) const;

    GlProgram lit_, shadow_;
    GLuint shadowTexture_ = 0, shadowFbo_ = 0;
    int shadowSize_ = 0;
    std::vector<InstanceData> instances_;
    std::vector<Batch> batches_;
    glm::mat4 lightViewProjection_{1};
    bool shadowsDrawn_ = false;
};

} // namespace hr::gfx

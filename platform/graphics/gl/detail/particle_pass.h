// Camera-facing particles, instanced: alpha-blended ones sorted back to front, then additive
// ones.
#pragma once
#include "platform/graphics/camera_view.h"
#include "platform/graphics/gl/detail/gl_program.h"
#include "platform/graphics/gl/detail/gpu_resources.h"
#include "platform/graphics/gl/renderer.h"

#include <vector>

namespace hr::gfx {

struct ParticleInstance {
    glm::vec4 positionSize;
    glm::vec4 color; // linear
    glm::vec4 uvRect; // u0, v0 (top), u1, v1
    float rotation;
};

class ParticlePass {
public:
    bool init(bool gles);
    ~ParticlePass();
    void draw(const CameraView& camera, const std::vector<Particle>& particles, const SpriteAtlas* atlas,
              GpuResources& resources, FrameStats& stats, bool encodeSrgb);

private:
    void drawGroup(std::size_t first, std::size_t count, GLuint texture, FrameStats& stats);

    GlProgram program_;
    GLuint vao_ = 0, quad_ = 0, instances_ = 0, glow_ = 0;
    std::vector<ParticleInstance> data_;
};

} // namespace hr::gfx

// Draws a DrawList2D over the frame, in sRGB like any paint program blends.
#pragma once
#include "platform/graphics/draw_list_2d.h"
#include "platform/graphics/gl/detail/gl_program.h"
#include "platform/graphics/gl/detail/gpu_resources.h"
#include "platform/graphics/gl/renderer.h"

namespace hr::gfx {

class UiPass {
public:
    bool init(bool gles);
    ~UiPass();
    // linearOutput: the target encodes to sRGB itself and that cannot be switched off (GLES).
    void draw(const DrawList2D& canvas, GpuResources& resources, FrameStats& stats, int width, int height,
              bool linearOutput);

private:
    GlProgram program_;
    GLuint vao_ = 0, vertices_ = 0, indices_ = 0;
};

} // namespace hr::gfx

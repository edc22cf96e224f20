/*
 * Uploads an interface canvas's vertices and indices and draws them over the bound framebuffer.
 * init must succeed with a GL context current before draw is called, because it builds the program
 * and records the vertex layout that draw rebinds. Commands are ranges of one shared index buffer
 * drawn in list order without a depth test, so later ones cover earlier ones.
 */
#include "platform/graphics/gl/detail/ui_pass.h"

#include "platform/graphics/gl/detail/shader_sources.h"

namespace hr::gfx {

bool UiPass::init(bool gles)
{
    if (!program_.build("interface", shaders::uiVertex, shaders::uiFragment, gles))
        return false;
    program_.use();
    // Sampler units are set once here, so draw has to keep the command's texture on unit 0 and the
    // glyphs on unit 1.
    glUniform1i(program_.uniform("u_texture"), 0);
    glUniform1i(program_.uniform("u_glyphs"), 1);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &indices_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    // The vertex array records this binding, so vao_ must be bound at this point.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, local)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, shape)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, fill)));
    glEnableVertexAttribArray(5);
    // Normalized bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    return true;
}

UiPass::~UiPass()
{
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vertices_);
    glDeleteBuffers(1, &indices_);
}

void UiPass::draw(const DrawList2D& canvas, GpuResources& resources, FrameStats& stats, int width, int height,
                  bool linearOutput)
{
    if (canvas.indices().empty())
        return;
    GLuint atlas = resources.atlasTexture(canvas.atlas());
    // Without a font, the glyph sampler still gets a valid texture.
    GLuint glyphs = canvas.font() ? resources.glyphTexture(canvas.font()->atlas()) : resources.whiteTexture();

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(canvas.vertices().size() * sizeof(UiVertex)), canvas.vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(canvas.indices().size() * sizeof(std::uint32_t)), canvas.indices().data(), GL_STREAM_DRAW);

    program_.use();
    glUniform2f(program_.uniform("u_screen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(program_.uniform("u_linearOutput"), linearOutput ? 1 : 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so an opaque target stays opaque: 0.5 drawn over 1.0 gives 0.5 +
    // 1.0 * 0.5 = 1.0.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glyphs);
    // Unit 0 is made active last, so the binds in the loop leave the glyphs alone.
    glActiveTexture(GL_TEXTURE0);
    for (const UiCommand& cmd : canvas.commands()) {
        glBindTexture(GL_TEXTURE_2D, cmd.texture == noTexture ? atlas : resources.texture(cmd.texture));
        // The last argument is a byte offset: firstIndex 6 becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(cmd.firstIndex * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        stats.triangles += cmd.indexCount / 3;
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

} // namespace hr::gfx

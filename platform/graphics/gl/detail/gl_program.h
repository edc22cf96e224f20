// Compiles one shader program from sources written for both GLSL 3.30 core and GLSL ES 3.00:
// the #version line and precision statements are put in front here.
#pragma once
#include "platform/graphics/gl/detail/gl.h"

#include <string_view>

namespace hr::gfx {

// True when the current context is OpenGL ES.
bool contextIsGles();
// The first lines for the current context ("#version 330 core" or "#version 300 es" + precision).
const char* shaderPrelude(bool gles);

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Logs the compiler's message and returns false on failure.
    bool build(std::string_view name, std::string_view vertex, std::string_view fragment, bool gles);
    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    void use() const { glUseProgram(id_); }

private:
    GLuint id_ = 0;
};

} // namespace hr::gfx

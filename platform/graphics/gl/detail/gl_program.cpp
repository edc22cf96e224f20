/*
 * Compiles vertex and fragment source behind a shared prelude and links them into the program a
 * GlProgram owns. build() compiles both stages before checking either, so one call can log errors
 * from both. A GL context must be current for building, and for destruction once a program is
 * held.
 */
#include "platform/graphics/gl/detail/gl_program.h"

#include "platform/core/log.h"

#include <cstring>
#include <string>

namespace hr::gfx {
namespace {

GLuint compile(GLenum type, std::string_view name, std::string_view body, bool gles)
{
    GLuint shader = glCreateShader(type);
    // The body is a string_view and may lack a terminating zero, so lengths are passed for both
    // parts. The prelude leads because GLSL wants #version ahead of other code.
    const char* parts[2] = {shaderPrelude(gles), body.data()};
    GLint lengths[2] = {static_cast<GLint>(std::strlen(parts[0])), static_cast<GLint>(body.size())};
    glShaderSource(shader, 2, parts, lengths);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char msg[2048] = {};
        glGetShaderInfoLog(shader, sizeof msg, nullptr, msg);
        log::error(std::string("shader ") + std::string(name) + (type == GL_VERTEX_SHADER ? " (vertex): " : " (fragment): ") + msg);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

bool contextIsGles()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strstr(version, "OpenGL ES") != nullptr;
}

const char* shaderPrelude(bool gles)
{
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n#define GLES 1\n"
                : "#version 330 core\n";
}

GlProgram::~GlProgram()
{
    if (id_)
        glDeleteProgram(id_);
}

bool GlProgram::build(std::string_view name, std::string_view vertex, std::string_view fragment, bool gles)
{
    GLuint vs = compile(GL_VERTEX_SHADER, name, vertex, gles);
    GLuint fs = compile(GL_FRAGMENT_SHADER, name, fragment, gles);
    if (!vs || !fs) {
        if (vs)
            glDeleteShader(vs);
        if (fs)
            glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deletion of an attached shader waits until its program goes, so this frees both stages
    // whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char msg[2048] = {};
        glGetProgramInfoLog(program, sizeof msg, nullptr, msg);
        log::error(std::string("shader ") + std::string(name) + " (link): " + msg);
        glDeleteProgram(program);
        return false;
    }
    // Reached only after a good link: a failed rebuild keeps the previous program in use.
    if (id_)
        glDeleteProgram(id_);
    id_ = program;
    return true;
}

} // namespace hr::gfx

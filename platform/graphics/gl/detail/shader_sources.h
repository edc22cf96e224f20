// GLSL bodies shared by desktop GL 3.3 and GLES 3.0; gl_program.h puts the #version in front.
#pragma once

namespace hr::gfx::shaders {

extern const char* const sceneVertex;
extern const char* const sceneFragment;
extern const char* const shadowVertex;
extern const char* const shadowFragment;
extern const char* const particleVertex;
extern const char* const particleFragment;
extern const char* const uiVertex;
extern const char* const uiFragment;

} // namespace hr::gfx::shaders

// GL entry points for the renderer's own .cpp files only (never included by public headers).
// Prototypes come straight from libGL (GLVND), which also serves EGL contexts such as SDL's
// offscreen driver, so no loader is needed on desktop.
#pragma once
#ifdef __EMSCRIPTEN__
// A browser's WebGL 2: the GLES 3.0 entry points.
#include <GLES3/gl3.h>
// Desktop names on paths a GLES context never takes.
#define GL_FRAMEBUFFER_SRGB 0x8DB9
#define GL_BACK_LEFT 0x0402
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif

// GL entry points for the GL backend's own sources.
// Prototypes come straight from libGL (GLVND), which also serves EGL contexts such as SDL's
// offscreen driver, so no loader is needed on desktop.
#pragma once
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

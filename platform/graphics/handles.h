// Plain ids for resources that live on the GPU, so scene and interface code can name them
// without seeing GL.
#pragma once

namespace hr::gfx {

using MeshId = int;
using TextureId = int;
inline constexpr TextureId noTexture = 0;

} // namespace hr::gfx

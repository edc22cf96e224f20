// The GPU side of meshes and textures, owned by the renderer.
#pragma once
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/graphics/gl/detail/gl.h"
#include "platform/graphics/handles.h"
#include "platform/graphics/mesh.h"
#include "platform/graphics/sprite_atlas.h"

#include <vector>

namespace hr::gfx {

struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    glm::vec3 boundsMin{0}, boundsMax{0};
};

class GpuResources {
public:
    GpuResources();
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    // The mesh's VAO also gets instance attributes 3..8, pointed at instanceBuffer().
    MeshId addMesh(const MeshData& mesh);
    const GpuMesh* mesh(MeshId id) const;
    TextureId addTexture(const Bitmap& image, bool repeat, bool srgb);
    // noTexture (and unknown ids) give a white pixel, so untextured items need no shader switch.
    GLuint texture(TextureId id) const;
    GLuint whiteTexture() const { return textures_.front(); }

    // Uploaded again only when the atlas or font has changed since the last call.
    GLuint atlasTexture(const SpriteAtlas& atlas);
    GLuint glyphTexture(const GlyphAtlas& glyphs);

    GLuint instanceBuffer() const { return instanceBuffer_; }
    // Points instance attributes 3..8 of the bound VAO at the given instance of the buffer.
    static void pointInstances(std::size_t firstInstance);

private:
    std::vector<GpuMesh> meshes_;     // index = id - 1
    std::vector<GLuint> textures_;    // index = id; 0 is white
    GLuint instanceBuffer_ = 0;
    GLuint atlas_ = 0;
    const SpriteAtlas* atlasSource_ = nullptr;
    unsigned atlasVersion_ = 0;
    GLuint glyphs_ = 0;
    const GlyphAtlas* glyphSource_ = nullptr;
    unsigned glyphVersion_ = 0;
};

} // namespace hr::gfx

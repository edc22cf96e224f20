/*
 * Uploads meshes, bitmaps and the two atlases to GL and hands back ids or texture names. Mesh ids
 * start at 1 and index meshes_ one lower; texture ids index textures_ directly, with the white
 * pixel in slot 0. One instance buffer is shared by the VAOs of all meshes, and pointInstances()
 * moves a VAO's view of it before a draw. The atlas textures are cached by source address and
 * version. A current GL context is needed for construction, uploads and destruction.
 */
#include "platform/graphics/gl/detail/gpu_resources.h"

#include "platform/graphics/batching.h"

#include <cstdint>

namespace hr::gfx {
namespace {

GLuint makeTexture(int w, int h, GLenum internalFormat, GLenum format, const void* pixels, bool repeat, bool mipmaps)
{
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Rows are read as tightly packed. The default alignment of 4 would misread a
    // one-byte-per-pixel image whose width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (mipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
    return tex;
}

} // namespace

GpuResources::GpuResources()
{
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Pushed first so that it takes index 0; texture() and whiteTexture() rely on textures_ never
    // being empty.
    textures_.push_back(makeTexture(1, 1, GL_RGBA8, GL_RGBA, white, true, false));
    glGenBuffers(1, &instanceBuffer_);
}

GpuResources::~GpuResources()
{
    for (GpuMesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    glDeleteBuffers(1, &instanceBuffer_);
    if (atlas_)
        glDeleteTextures(1, &atlas_);
    if (glyphs_)
        glDeleteTextures(1, &glyphs_);
}

MeshId GpuResources::addMesh(const MeshData& data)
{
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.indices);
    // The element buffer binding is stored in the VAO, so the VAO must be bound here and unbound
    // before other index buffers are bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(), GL_STATIC_DRAW);
    auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at that moment, so the
    // switch from mesh vertices to instances has to come before pointInstances(). A divisor of 1
    // advances attributes 3 to 8 once per instance.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    pointInstances(0);
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    m.boundsMin = data.boundsMin;
    m.boundsMax = data.boundsMax;
    meshes_.push_back(m);
    return static_cast<MeshId>(meshes_.size());
}

void GpuResources::pointInstances(std::size_t firstInstance)
{
    auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    std::size_t base = firstInstance * sizeof(InstanceData);
    // A mat4 attribute takes four vec4 slots: column 2, for example, goes to attribute 5 and
    // starts 32 bytes into world. The base offset selects the batch because GL 3.3 and ES 3.0 draw
    // calls have no first-instance argument.
    for (GLuint col = 0; col < 4; ++col)
        glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, world) + col * sizeof(glm::vec4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(InstanceData, params)));
}

const GpuMesh* GpuResources::mesh(MeshId id) const
{
    if (id <= 0 || static_cast<std::size_t>(id) > meshes_.size())
        return nullptr;
    // The pointer goes into a vector, so a later addMesh() may invalidate it.
    return &meshes_[static_cast<std::size_t>(id) - 1];
}

TextureId GpuResources::addTexture(const Bitmap& image, bool repeat, bool srgb)
{
    if (image.empty())
        return noTexture;
    textures_.push_back(makeTexture(image.width(), image.height(), srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, GL_RGBA,
                                    image.data(), repeat, true));
    // The first added image gets id 1, as slot 0 is taken.
    return static_cast<TextureId>(textures_.size() - 1);
}

GLuint GpuResources::texture(TextureId id) const
{
    if (id <= 0 || static_cast<std::size_t>(id) >= textures_.size())
        return textures_.front();
    return textures_[static_cast<std::size_t>(id)];
}

GLuint GpuResources::atlasTexture(const SpriteAtlas& atlas)
{
    // Both address and version must match, since two atlases can carry the same version number.
    if (atlas_ && atlasSource_ == &atlas && atlasVersion_ == atlas.version())
        return atlas_;
    if (atlas_)
        glDeleteTextures(1, &atlas_);
    const Bitmap& img = atlas.image();
    atlas_ = makeTexture(img.width(), img.height(), GL_RGBA8, GL_RGBA, img.data(), false, false);
    atlasSource_ = &atlas;
    atlasVersion_ = atlas.version();
    return atlas_;
}

GLuint GpuResources::glyphTexture(const GlyphAtlas& glyphs)
{
    if (glyphs_ && glyphSource_ == &glyphs && glyphVersion_ == glyphs.version)
        return glyphs_;
    // Same atlas with new contents: the existing storage and its nearest filtering are kept and
    // only the pixels are replaced.
    if (glyphs_ && glyphSource_ == &glyphs) {
        glBindTexture(GL_TEXTURE_2D, glyphs_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, glyphs.size, glyphs.size, GL_RED, GL_UNSIGNED_BYTE, glyphs.pixels.data());
    } else {
        if (glyphs_)
            glDeleteTextures(1, &glyphs_);
        // Glyphs are baked at the size they are drawn at: nearest keeps them sharp.
        glyphs_ = makeTexture(glyphs.size, glyphs.size, GL_R8, GL_RED, glyphs.pixels.data(), false, false);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    glyphSource_ = &glyphs;
    glyphVersion_ = glyphs.version;
    return glyphs_;
}

} // namespace hr::gfx

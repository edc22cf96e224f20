// Procedural meshes built on the CPU (no GL needed), ready to upload.
//
// Left-handed world, +Y up. Front faces are wound so that cross(b - a, c - a) points out of the
// surface, which in a left-handed world means clockwise when seen from outside; the renderer
// culls with that convention.
#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace hr::gfx {

struct Vertex {
    glm::vec3 position{0};
    glm::vec3 normal{0, 1, 0};
    glm::vec2 uv{0};
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices; // three per triangle
    glm::vec3 boundsMin{0}, boundsMax{0};

    // Appends another mesh moved by a transform (weapons are several parts in one mesh).
    void append(const MeshData& other, const glm::mat4& transform);
    void computeBounds();
};

// All shapes are centred on the origin unless they say otherwise.
MeshData makeBox(glm::vec3 size);
MeshData makeRoundedBox(glm::vec3 size, float radius, int segmentsPerCorner = 4);
MeshData makeSphere(float radius, int segments = 24, int rings = 16);
// Along +Y; height is the full height including both caps.
MeshData makeCapsule(float radius, float height, int segments = 24, int ringsPerCap = 8);
MeshData makeCylinder(float radius, float height, int segments = 24);
// Base at y = -height/2, tip at +height/2.
MeshData makeCone(float radius, float height, int segments = 24);
// In the XZ plane facing +Y; uvRepeat tiles a texture across it.
MeshData makePlane(float width, float depth, float uvRepeat = 1.0f);

} // namespace hr::gfx

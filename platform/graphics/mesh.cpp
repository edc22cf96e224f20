/*
 * Generates simple shapes as indexed triangle meshes centred on the origin, and joins and measures
 * such meshes. A surface is given as a function from grid column and row to a vertex; Builder
 * stores the vertices first and then connects them, taking the winding from their normals, so a
 * surface function has to supply outward normals. Several surfaces can be added to one mesh in
 * turn. The make functions end with computeBounds, because adding vertices does not update the
 * bounds.
 */
#include "platform/graphics/mesh.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace hr::gfx {
namespace {

constexpr float pi = glm::pi<float>();

// Builds meshes from grids of vertices; each quad is emitted so its front faces along the
// vertex normals, and zero-area triangles (at poles and tips) are dropped.
class Builder {
public:
    // Keeps a reference, so the mesh must outlive the builder.
    explicit Builder(MeshData& mesh) : mesh_(mesh) {}

    // A (cols + 1) x (rows + 1) grid of vertices from f(column, row).
    void grid(int cols, int rows, const std::function<Vertex(int, int)>& f)
    {
        // Indices count from the vertices already present, which lets a second grid or a cap
        // follow the first. With 2 columns and 1 row, index(1, 1) is base + 4.
        auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c)
                mesh_.vertices.push_back(f(c, r));
        auto index = [&](int c, int r) { return base + static_cast<std::uint32_t>(r * (cols + 1) + c); };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                quad(index(c, r), index(c + 1, r), index(c + 1, r + 1), index(c, r + 1));
    }

    std::uint32_t vertex(const Vertex& v)
    {
        mesh_.vertices.push_back(v);
        return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
    }

    // a, b, c, d go round the quad in either direction.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
    {
        const auto& v = mesh_.vertices;
        // The cross product of the diagonals still gives a direction when two corners coincide, as
        // at a pole or in a cap's wedge, where the cross product of two edges could be zero.
        glm::vec3 area = glm::cross(v[c].position - v[a].position, v[d].position - v[b].position);
        glm::vec3 n = v[a].normal + v[b].normal + v[c].normal + v[d].normal;
        // Swapping b and d reverses the way round but keeps the diagonal from a to c, so the same
        // two triangles come out facing the other way.
        if (glm::dot(area, n) < 0)
            std::swap(b, d);
        triangle(a, b, c);
        triangle(a, c, d);
    }

    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        const auto& v = mesh_.vertices;
        glm::vec3 n = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        // Compares the squared length with a small threshold instead of zero, because the float
        // sine of pi is not exactly 0 and can leave slivers at a bottom pole.
        if (glm::dot(n, n) < 1e-14f)
            return;
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }

private:
    MeshData& mesh_;
};

// A flat disc cap at height y facing up (+1) or down (-1).
void cap(Builder& b, float radius, float y, float facing, int segments)
{
    // The cap has vertices of its own even where it meets a side wall: the positions match but the
    // normals differ, which keeps the rim sharp.
    std::uint32_t centre = b.vertex({{0, y, 0}, {0, facing, 0}, {0.5f, 0.5f}});
    std::vector<std::uint32_t> ring;
    // Runs to segments inclusive, so the last ring vertex repeats the first position and ring[i +
    // 1] needs no wrapping below.
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * pi * i / segments;
        float x = std::cos(a), z = std::sin(a);
        ring.push_back(b.vertex({{x * radius, y, z * radius}, {0, facing, 0}, {0.5f + x * 0.5f, 0.5f + z * 0.5f}}));
    }
    for (int i = 0; i < segments; ++i)
        b.quad(centre, ring[i], ring[i + 1], centre);
}

// Coordinates along one axis of a rounded box face: the flat middle and, at each end, points
// spaced so that the corner's arc is cut into equal angles.
std::vector<float> roundedAxis(float half, float radius, int steps)
{
    // With half 1, radius 0.5 and 2 steps, the result is about -1, -0.707, -0.5, 0.5, 0.707, 1.
    // The outermost points land on the half size because tan(pi / 4) is 1.
    std::vector<float> out;
    float inner = half - radius;
    for (int i = steps; i >= 1; --i)
        out.push_back(-inner - radius * std::tan(pi / 4 * i / steps));
    out.push_back(-inner);
    // When the radius takes up the whole half size, both inner points would be 0; adding just one
    // avoids a column of no width.
    if (inner > 0)
        out.push_back(inner);
    for (int i = 1; i <= steps; ++i)
        out.push_back(inner + radius * std::tan(pi / 4 * i / steps));
    return out;
}

} // namespace

void MeshData::computeBounds()
{
    // An empty mesh gets a zero box at the origin. Otherwise the search starts from a real vertex,
    // so that a mesh lying away from the origin does not have the origin drawn into its bounds.
    if (vertices.empty()) {
        boundsMin = boundsMax = glm::vec3(0);
        return;
    }
    boundsMin = boundsMax = vertices.front().position;
    for (const auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

void MeshData::append(const MeshData& other, const glm::mat4& transform)
{
    // Taken before any vertex is added, since the other mesh's indices are shifted by it. The
    // other mesh must not be this one, as the loop below grows the vector it would be reading.
    auto base = static_cast<std::uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling, and
    // it needs a transform that can be inverted.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns the winding inside out; swap two corners to keep it.
    bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
    for (Vertex v : other.vertices) {
        v.position = glm::vec3(transform * glm::vec4(v.position, 1));
        v.normal = glm::normalize(normalMatrix * v.normal);
        vertices.push_back(v);
    }
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        std::uint32_t a = other.indices[i], b = other.indices[i + 1], c = other.indices[i + 2];
        if (mirrored)
            std::swap(b, c);
        indices.insert(indices.end(), {base + a, base + b, base + c});
    }
    computeBounds();
}

MeshData makeBox(glm::vec3 size)
{
    return makeRoundedBox(size, 0.0f, 0);
}

MeshData makeRoundedBox(glm::vec3 size, float radius, int segmentsPerCorner)
{
    MeshData mesh;
    Builder b(mesh);
    glm::vec3 half = size * 0.5f;
    // The radius cannot exceed half the smallest side: a 2 x 1 x 1 box asked for 0.8 gets 0.5.
    radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    // A face covers only 45 degrees of each rounded edge and its neighbour covers the rest, hence
    // half the segments. An odd count rounds down, so 5 gives 2 steps per face.
    int steps = radius > 0 ? std::max(1, segmentsPerCorner / 2) : 0;
    glm::vec3 inner = half - glm::vec3(radius);

    // Each face is a grid on the cube's surface pulled onto the rounded shape:
    // the point moves to the inner box plus the radius along the direction away from it.
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            std::vector<float> us = roundedAxis(half[ua], radius, steps);
            std::vector<float> vs = roundedAxis(half[va], radius, steps);
            // A sharp box needs only the two ends of each axis, so each face is a single quad.
            if (radius <= 0) {
                us = {-half[ua], half[ua]};
                vs = {-half[va], half[va]};
            }
            b.grid(static_cast<int>(us.size()) - 1, static_cast<int>(vs.size()) - 1, [&](int c, int r) {
                glm::vec3 p;
                p[axis] = side * half[axis];
                p[ua] = us[c];
                p[va] = vs[r];
                Vertex v;
                // With half 1 and radius 0.5, the face point (1, 1, 0) has (0.5, 0.5, 0) inside.
                // Its normal is then about (0.707, 0.707, 0) and it moves to about (0.854, 0.854,
                // 0). The neighbouring face reaches the same point and normal, so shading runs on
                // across the join.
                glm::vec3 inside = glm::clamp(p, -inner, inner);
                glm::vec3 out = p - inside;
                if (radius > 0 && glm::length(out) > 0) {
                    v.normal = glm::normalize(out);
                    v.position = inside + v.normal * radius;
                } else {
                    v.normal = glm::vec3(0);
                    v.normal[axis] = side;
                    v.position = p;
                }
                // Uses the point before it was pulled in, so the texture spans 0 to 1 across the
                // whole face, rounded borders included.
                v.uv = {(p[ua] / half[ua]) * 0.5f + 0.5f, (p[va] / half[va]) * 0.5f + 0.5f};
                return v;
            });
        }
    }
    mesh.computeBounds();
    return mesh;
}

MeshData makeSphere(float radius, int segments, int rings)
{
    MeshData mesh;
    Builder b(mesh);
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    // The last column repeats the first column's positions with u at 1 instead of 0, so the
    // texture can close round the sphere without running backwards in the final strip.
    b.grid(segments, rings, [&](int c, int r) {
        float theta = pi * r / rings; // from the top pole down
        float phi = 2 * pi * c / segments;
        glm::vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        return Vertex{n * radius, n, {static_cast<float>(c) / segments, static_cast<float>(r) / rings}};
    });
    mesh.computeBounds();
    return mesh;
}

MeshData makeCapsule(float radius, float height, int segments, int ringsPerCap)
{
    MeshData mesh;
    Builder b(mesh);
    segments = std::max(segments, 3);
    ringsPerCap = std::max(ringsPerCap, 1);
    // The height includes both caps: radius 0.5 and height 2 leave a half body of 0.5. A height
    // under twice the radius gives a plain sphere, and the empty body strip is dropped as zero
    // area.
    float halfBody = std::max(0.0f, height * 0.5f - radius);
    int rows = ringsPerCap * 2 + 1; // top cap, the straight body, bottom cap
    b.grid(segments, rows, [&](int c, int r) {
        // Rows 0..ringsPerCap walk the top cap, the next row starts the bottom cap.
        bool top = r <= ringsPerCap;
        // The equator is visited twice, once at each end of the body. With 4 rings per cap, rows 4
        // and 5 both get k = 4, but the first is raised and the second lowered.
        int k = top ? r : r - 1;
        float theta = pi * 0.5f * k / ringsPerCap; // 0..pi over both caps together
        float phi = 2 * pi * c / segments;
        glm::vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        glm::vec3 p = n * radius + glm::vec3(0, top ? halfBody : -halfBody, 0);
        float total = 2 * halfBody + pi * radius;
        // v follows the length along the outline so that the texture is not stretched on the body.
        // With radius 0.5 and height 2, the two equators fall at about 0.31 and 0.69.
        float along = top ? radius * theta : 2 * halfBody + radius * theta;
        return Vertex{p, n, {static_cast<float>(c) / segments, total > 0 ? along / total : 0}};
    });
    mesh.computeBounds();
    return mesh;
}

MeshData makeCylinder(float radius, float height, int segments)
{
    MeshData mesh;
    Builder b(mesh);
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    b.grid(segments, 1, [&](int c, int r) {
        float phi = 2 * pi * c / segments;
        glm::vec3 n{std::cos(phi), 0, std::sin(phi)};
        return Vertex{{n.x * radius, r == 0 ? h : -h, n.z * radius}, n, {static_cast<float>(c) / segments, static_cast<float>(r)}};
    });
    cap(b, radius, h, 1, segments);
    cap(b, radius, -h, -1, segments);
    mesh.computeBounds();
    return mesh;
}

MeshData makeCone(float radius, float height, int segments)
{
    MeshData mesh;
    Builder b(mesh);
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    // The side's normal rises by radius over height: for radius 1 and height 2, (1, 0.5) is
    // perpendicular to the edge (1, -2). The lower limit on the height avoids a division by zero.
    float slope = radius / std::max(height, 1e-6f);
    b.grid(segments, 1, [&](int c, int r) {
        float phi = 2 * pi * c / segments;
        glm::vec3 n = glm::normalize(glm::vec3(std::cos(phi), slope, std::sin(phi)));
        // The tip is a full row of coincident vertices, because each column needs its own normal
        // there.
        float rr = r == 0 ? 0.0f : radius;
        return Vertex{{std::cos(phi) * rr, r == 0 ? h : -h, std::sin(phi) * rr}, n, {static_cast<float>(c) / segments, static_cast<float>(r)}};
    });
    cap(b, radius, -h, -1, segments);
    mesh.computeBounds();
    return mesh;
}

MeshData makePlane(float width, float depth, float uvRepeat)
{
    MeshData mesh;
    Builder b(mesh);
    b.grid(1, 1, [&](int c, int r) {
        return Vertex{{(c - 0.5f) * width, 0, (r - 0.5f) * depth}, {0, 1, 0},
                      {c * uvRepeat, r * uvRepeat}};
    });
    mesh.computeBounds();
    return mesh;
}

} // namespace hr::gfx

// Procedural meshes: valid indices, unit outward normals, front faces wound for the
// left-handed world (cross of the edges along the normal), closed shapes without holes, and
// the size asked for.
#include "platform/graphics/mesh.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

using namespace hr::gfx;

namespace {

struct Shape {
    std::string name;
    std::function<MeshData()> make;
    // An axis may be 0, as y is for the flat plane.
    glm::vec3 size; // expected extent of the bounds
    // Only closed shapes go through the hole test; the plane has a rim whose edges belong to one
    // triangle.
    bool closed;
};

// Some rows pin down how arguments are read. A radius of 5 on a unit box must be limited so that
// the size stays 1, and a capsule's height includes its caps: radius 0.5 with height 1 leaves no
// straight part.
const Shape shapes[] = {
    {"box", [] { return makeBox({2, 1, 0.5f}); }, {2, 1, 0.5f}, true},
    {"rounded box", [] { return makeRoundedBox({2, 1, 0.6f}, 0.2f, 6); }, {2, 1, 0.6f}, true},
    {"rounded box, radius too big", [] { return makeRoundedBox({1, 1, 1}, 5.0f, 4); }, {1, 1, 1}, true},
    {"sphere", [] { return makeSphere(0.5f, 16, 10); }, {1, 1, 1}, true},
    {"capsule", [] { return makeCapsule(0.25f, 2.0f, 12, 4); }, {0.5f, 2, 0.5f}, true},
    {"capsule, all caps", [] { return makeCapsule(0.5f, 1.0f, 12, 4); }, {1, 1, 1}, true},
    {"cylinder", [] { return makeCylinder(0.5f, 2.0f, 12); }, {1, 2, 1}, true},
    {"cone", [] { return makeCone(0.5f, 1.0f, 12); }, {1, 1, 1}, true},
    {"plane", [] { return makePlane(3, 2); }, {3, 0, 2}, false},
};

using Key = std::tuple<long, long, long>;
// Corners that share a place but differ in normal or texture coordinate are separate vertices.
// Rounding to a grid of 1/10000 gives them one key, so 0.5 and 0.500001 both become 5000.
Key weld(glm::vec3 p)
{
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

} // namespace

TEST(RenderMesh, ShapesAreWellFormed)
{
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        MeshData m = s.make();
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // This stops the test before the loops below use an index to read past the vertices.
        for (auto i : m.indices)
            ASSERT_LT(i, m.vertices.size());

        glm::vec3 extent = m.boundsMax - m.boundsMin;
        EXPECT_NEAR(extent.x, s.size.x, 1e-3);
        EXPECT_NEAR(extent.y, s.size.y, 1e-3);
        EXPECT_NEAR(extent.z, s.size.z, 1e-3);
        // For a shape centred on the origin the two bounds are opposite, so their sum is zero.
        EXPECT_NEAR(glm::length(m.boundsMax + m.boundsMin), 0, 1e-3) << "centred";

        for (const Vertex& v : m.vertices) {
            ASSERT_NEAR(glm::length(v.normal), 1, 1e-3);
            // Every shape here is convex around the origin: outward normals point away from it.
            EXPECT_GE(glm::dot(v.position, v.normal), -1e-4f);
        }

        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const Vertex& a = m.vertices[m.indices[t]];
            const Vertex& b = m.vertices[m.indices[t + 1]];
            const Vertex& c = m.vertices[m.indices[t + 2]];
            // The cross product has twice the triangle's area as its length, so zero means
            // collapsed corners, and its direction shows the winding. It is compared with the sum
            // of the three normals because on curved shapes they differ from corner to corner.
            glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            ASSERT_GT(glm::length(face), 0) << "degenerate triangle " << t / 3;
            ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << t / 3 << " faces inwards";
        }
    }
}

TEST(RenderMesh, ClosedShapesHaveNoHoles)
{
    for (const Shape& s : shapes) {
        if (!s.closed)
            continue;
        SCOPED_TRACE(s.name);
        MeshData m = s.make();
        // Each edge, with positions welded, is walked once in each direction by its two triangles.
        std::map<std::pair<Key, Key>, int> edges;
        for (std::size_t t = 0; t < m.indices.size(); t += 3)
            for (int e = 0; e < 3; ++e) {
                Key from = weld(m.vertices[m.indices[t + e]].position);
                Key to = weld(m.vertices[m.indices[t + (e + 1) % 3]].position);
                // An edge whose ends weld to one point is its own reverse and would say nothing
                // about holes.
                if (from != to)
                    ++edges[{from, to}];
            }
        for (const auto& [edge, count] : edges) {
            // A count of 2 would mean that two triangles run along the edge in the same direction,
            // so one is flipped or doubled. The next check finds the neighbour by looking for the
            // reversed edge.
            ASSERT_EQ(count, 1) << "edge used twice the same way";
            ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << "open edge";
        }
    }
}

TEST(RenderMesh, PlaneFacesUpAndTilesItsTexture)
{
    // The third argument is the number of texture repeats, so coordinates run up to 3 rather than
    // 1.
    MeshData m = makePlane(4, 4, 3);
    for (const Vertex& v : m.vertices) {
        EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
        EXPECT_GE(v.uv.x, 0);
        EXPECT_LE(v.uv.x, 3);
    }
    const Vertex& a = m.vertices[m.indices[0]];
    const Vertex& b = m.vertices[m.indices[1]];
    const Vertex& c = m.vertices[m.indices[2]];
    // Seen from above (+Y) looking down, in a left-handed world, the front face winds clockwise.
    EXPECT_GT(glm::cross(b.position - a.position, c.position - a.position).y, 0);
}

TEST(RenderMesh, AppendingKeepsWindingEvenWhenMirrored)
{
    // The last two scales have a negative determinant (-1 and -3). Such a transform mirrors the
    // mesh and reverses its winding, so append has to swap the order of the corners to keep faces
    // outward.
    for (glm::vec3 scale : {glm::vec3(1, 1, 1), glm::vec3(-1, 1, 1), glm::vec3(2, 0.5f, -3)}) {
        // The trace number tells the scales apart: 101, -99 and 197.
        SCOPED_TRACE(scale.x * 100 + scale.z);
        MeshData part = makeBox({1, 1, 1});
        MeshData whole;
        whole.append(part, glm::translate(glm::mat4(1), glm::vec3(3, 0, 0)) * glm::scale(glm::mat4(1), scale));
        EXPECT_EQ(whole.vertices.size(), part.vertices.size());
        // The unit box is moved to x = 3, so a scale of 2 puts its left side at 2 and a scale of
        // -1 at 2.5.
        EXPECT_NEAR(whole.boundsMin.x, 3 - std::abs(scale.x) / 2, 1e-5);
        glm::vec3 centre{3, 0, 0};
        for (std::size_t t = 0; t < whole.indices.size(); t += 3) {
            glm::vec3 a = whole.vertices[whole.indices[t]].position;
            glm::vec3 b = whole.vertices[whole.indices[t + 1]].position;
            glm::vec3 c = whole.vertices[whole.indices[t + 2]].position;
            glm::vec3 n = whole.vertices[whole.indices[t]].normal;
            ASSERT_GT(glm::dot(glm::cross(b - a, c - a), n), 0);
            // Positions are taken relative to the moved centre. Without that, the left face at x =
            // 2.5 with normal -x would give -2.5 and fail although it is right.
            ASSERT_GT(glm::dot(a - centre, n), 0) << "normal points out of the moved box";
        }
    }
}

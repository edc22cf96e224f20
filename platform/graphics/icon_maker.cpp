#include "platform/graphics/icon_maker.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/graphics/scene_collector.h"

namespace hr::present {

gfx::Bitmap IconMaker::render(const GameObject& root, const glm::mat4& rootWorld, glm::vec3 view)
{
    gfx::DrawList list;
    scene_.collectTree(root, rootWorld, list);
    if (list.items.empty())
        return {};
    // The corners of every part's box, framed as seen along `view`: the picture is filled
    // by the object's outline from that side, not by a sphere around it (a knife is long and thin).
    std::vector<glm::vec3> corners;
    for (const gfx::DrawItem& item : list.items) {
        glm::vec3 a, b;
        scene_.meshes().bounds(item.mesh, a, b);
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 c{i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z};
            corners.push_back(glm::vec3(item.world * glm::vec4(c, 1.0f)));
        }
    }
    const glm::vec3 forward = glm::normalize(view);
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
    const glm::vec3 up = glm::cross(forward, right);
    glm::vec3 lo(1e30f), hi(-1e30f); // along right, up, forward
    for (const glm::vec3& c : corners) {
        const glm::vec3 p{glm::dot(c, right), glm::dot(c, up), glm::dot(c, forward)};
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const glm::vec3 mid = (lo + hi) * 0.5f;
    const glm::vec3 centre = right * mid.x + up * mid.y + forward * mid.z;
    const float half = std::max(std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f, 0.01f);
    const float depth = (hi.z - lo.z) * 0.5f;
    constexpr float fov = 26.0f;
    // The nearest face must fit too: step back by half the depth, then a little margin.
    const float distance = half * 1.1f / std::tan(glm::radians(fov * 0.5f)) + depth;
    const glm::vec3 eye = centre - forward * distance;
    const CameraView cam = CameraView::lookAt(eye, centre, fov, {float(size), float(size)},
                                              std::max(distance - depth * 2 - 1, 0.01f), distance + depth * 2 + 1);
    gfx::Light light = sunLight();
    light.shadows = false;
    light.ambient = 0.78f;
    for (gfx::DrawItem& item : list.items)
        item.castShadow = false;
    return draw_(cam, list, light, size, size);
}

} // namespace hr::present

#include "platform/present/icon_maker.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/present/scene_collector.h"

namespace hr::present {
namespace {

const GameObject* findNamed(const GameObject& o, const std::string& name)
{
    for (const GameObject* ch : o.children()) {
        if (ch->name == name)
            return ch;
        if (const GameObject* f = findNamed(*ch, name))
            return f;
    }
    return nullptr;
}

GameObject* templateAt(const std::string& path)
{
    if (!content::isSafeResourcePath(path))
        return nullptr;
    try {
        return content::requireTemplate(path);
    } catch (const std::exception&) {
        return nullptr; // a broken template is reported where the game loads it
    }
}

} // namespace

gfx::Image IconMaker::render(const GameObject& root, const glm::mat4& rootWorld, glm::vec3 view)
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
    return renderer_.renderToImage(cam, list, light, size, size);
}

bool IconMaker::make(const std::string& spritePath)
{
    static const std::string prefix = "icons/", items = "icons/items/";
    if (spritePath.rfind(prefix, 0) != 0)
        return false;
    gfx::Image picture;
    if (spritePath.rfind(items, 0) == 0) {
        // A part worn by the first character, upright as it sits on the character.
        const GameObject* hero = templateAt("Characters/hero");
        const GameObject* part = hero ? findNamed(*hero, spritePath.substr(items.size())) : nullptr;
        if (!part)
            return false;
        glm::mat4 m(1.0f);
        for (const GameObject* o = part; o && o != hero; o = o->parentPtr())
            m = o->localMatrix() * m;
        m[3] = glm::vec4(0, 0, 0, 1);
        picture = render(*part, m, {-0.45f, -0.35f, 1.0f});
    } else {
        const std::string path = spritePath.substr(prefix.size());
        const GameObject* t = templateAt(path);
        if (!t)
            return false;
        // Rooms are seen from their open front and above; weapons from the side, pointing right.
        const bool room = path.rfind("Rooms/", 0) == 0;
        picture = render(*t, glm::mat4(1.0f), room ? glm::vec3(-0.3f, -0.75f, 1.0f) : glm::vec3(-1.0f, -0.5f, 0.35f));
    }
    if (picture.empty())
        return false;
    return atlas_.add(spritePath, picture).has_value();
}

} // namespace hr::present

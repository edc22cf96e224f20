#include "platform/present/icon_maker.h"

#include <algorithm>
#include <cmath>
#include <functional>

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
    // A sphere around every part's box frames the whole object.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const gfx::DrawItem& item : list.items) {
        glm::vec3 a, b;
        scene_.meshes().bounds(item.mesh, a, b);
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 c{i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z};
            const glm::vec3 w = glm::vec3(item.world * glm::vec4(c, 1.0f));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    const float radius = std::max(glm::length(hi - lo) * 0.5f, 0.01f);
    constexpr float fov = 28.0f;
    const float distance = radius / std::sin(glm::radians(fov * 0.5f)) * 1.02f;
    const glm::vec3 eye = centre - glm::normalize(view) * distance;
    const gfx::Camera cam = gfx::Camera::lookAt(eye, centre, fov, 1.0f, distance * 0.05f, distance * 3.0f);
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

// The game's icons: a weapon's icon "icons/Weapons/knife" from its template, a room's
// "icons/Rooms/office" from the room, an item's "icons/items/cap" from that part of the first
// character.
#include "assets/icon_rules.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/graphics/icon_maker.h"

namespace hr::assets {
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

bool makeGameIcon(const std::string& spritePath, present::IconMaker& maker)
{
    // Held as strings made once: a short literal turned into a string at the call is compiled
    // into immediate words ("Characte", "rs/hero"), which spell checkers of binaries then flag.
    static const std::string prefix = "icons/", items = "icons/items/", firstCharacter = "Characters/hero";
    if (spritePath.rfind(prefix, 0) != 0)
        return false;
    gfx::Bitmap picture;
    if (spritePath.rfind(items, 0) == 0) {
        // A part worn by the first character, upright as it sits on the character.
        const GameObject* hero = templateAt(firstCharacter);
        const GameObject* part = hero ? findNamed(*hero, spritePath.substr(items.size())) : nullptr;
        if (!part)
            return false;
        glm::mat4 m(1.0f);
        for (const GameObject* o = part; o && o != hero; o = o->parentPtr())
            m = o->localMatrix() * m;
        m[3] = glm::vec4(0, 0, 0, 1);
        picture = maker.render(*part, m, {-0.45f, -0.35f, 1.0f});
    } else {
        const std::string path = spritePath.substr(prefix.size());
        const GameObject* t = templateAt(path);
        if (!t)
            return false;
        // Rooms are seen from their open front and above; weapons from the side, pointing right.
        const bool room = path.rfind("Rooms/", 0) == 0;
        picture = maker.render(*t, glm::mat4(1.0f), room ? glm::vec3(-0.3f, -0.75f, 1.0f) : glm::vec3(-1.0f, -0.5f, 0.35f));
    }
    if (picture.empty())
        return false;
    return maker.atlas().add(spritePath, picture).has_value();
}

} // namespace hr::assets

// Icons drawn from the game's own objects, once, into the interface atlas: a weapon's icon
// "icons/Weapons/knife" from its template, a room's "icons/Rooms/office" from the room, an
// item's "icons/items/cap" from that part of the first character. Needs the renderer.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/render/renderer.h"
#include "platform/render/sprite_atlas.h"

namespace hr {

class GameObject;

namespace present {

class SceneCollector;

class IconMaker {
public:
    IconMaker(gfx::Renderer& renderer, gfx::SpriteAtlas& atlas, SceneCollector& scene)
        : renderer_(renderer), atlas_(atlas), scene_(scene)
    {
    }
    int size = 128; // pixels

    // Makes the sprite of that name when it names something drawable; true when it did.
    bool make(const std::string& spritePath);
    // One object tree on a transparent background, seen from `view` (toward the object).
    gfx::Image render(const GameObject& root, const glm::mat4& rootWorld, glm::vec3 view);

private:
    gfx::Renderer& renderer_;
    gfx::SpriteAtlas& atlas_;
    SceneCollector& scene_;
};

} // namespace present
} // namespace hr

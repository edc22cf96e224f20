// Icons drawn from objects, once, into the interface atlas: which sprite names are drawn from
// which object is the game's rule (handed over with its art); the maker frames and renders.
// Needs the renderer.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/app/game_art.h"
#include "platform/graphics/gl/renderer.h"
#include "platform/graphics/sprite_atlas.h"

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
    IconRule rule;  // none: no sprite is made

    // Makes the sprite of that name when the rule knows it; true when it did.
    bool make(const std::string& spritePath) { return rule && rule(spritePath, *this); }
    // One object tree on a transparent background, seen from `view` (toward the object).
    gfx::Bitmap render(const GameObject& root, const glm::mat4& rootWorld, glm::vec3 view);
    gfx::SpriteAtlas& atlas() { return atlas_; }

private:
    gfx::Renderer& renderer_;
    gfx::SpriteAtlas& atlas_;
    SceneCollector& scene_;
};

} // namespace present
} // namespace hr

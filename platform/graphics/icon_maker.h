// Icons drawn from objects, once, into the interface atlas: which sprite names are drawn from
// which object is the game's rule (handed over with its art); the maker frames them and has
// the renderer draw them offscreen.
#pragma once
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/camera_view.h"
#include "platform/graphics/draw_list.h"
#include "platform/graphics/sprite_atlas.h"

namespace hr {

class GameObject;

namespace present {

class SceneCollector;
class IconMaker;

// Makes the sprite of that name with the icon maker when the name is one of the game's; true
// when it did.
using IconRule = std::function<bool(const std::string& spritePath, IconMaker&)>;

class IconMaker {
public:
    // Draws a list alone into a picture with a transparent background, top row first (the
    // renderer's offscreen drawing, handed over by whoever owns the renderer).
    using DrawOffscreen = std::function<gfx::Bitmap(const CameraView& camera, const gfx::DrawList& list,
                                                    const gfx::Light& light, int width, int height)>;

    IconMaker(DrawOffscreen draw, gfx::SpriteAtlas& atlas, SceneCollector& scene)
        : draw_(std::move(draw)), atlas_(atlas), scene_(scene)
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
    DrawOffscreen draw_;
    gfx::SpriteAtlas& atlas_;
    SceneCollector& scene_;
};

} // namespace present
} // namespace hr

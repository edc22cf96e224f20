// What one frame of the 3D scene is made of, as plain data: the scene graph fills it in.
#pragma once
#include "platform/graphics/handles.h"
#include "platform/graphics/sprite_atlas.h"
#include "platform/graphics/srgb.h"

#include <glm/glm.hpp>

#include <vector>

namespace hr::gfx {

struct DrawItem {
    MeshId mesh = 0;
    glm::mat4 world{1};
    Color color{1.0f};
    TextureId texture = noTexture;
    bool emissive = false;   // shown at full colour, unlit (beams, flames, muzzle flashes)
    bool castShadow = true;  // floors and walls only receive
};

enum class ParticleBlend { alpha, additive };

// A camera-facing square.
struct Particle {
    glm::vec3 position{0};
    float size = 0.1f;       // world units, edge length
    Color color{1.0f};
    float rotation = 0;      // radians, about the view direction
    SpriteId sprite = -1;    // from the renderer's sprite atlas; -1 is a soft round glow
    ParticleBlend blend = ParticleBlend::alpha;
};

struct Light {
    glm::vec3 direction = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.55f)); // the way the light travels
    Color color = hexColor(0xfff4e0);
    float intensity = 1.0f;
    Color sky = hexColor(0xc9defa);     // ambient from above
    Color ground = hexColor(0xa89a8c);  // ambient from below
    float ambient = 0.55f;
    float rim = 0.25f;                    // soft light on silhouettes
    bool shadows = true;
    // The region the shadow map covers; a radius of 0 fits it to the shadow casters.
    glm::vec3 shadowCentre{0};
    float shadowRadius = 0;
};

struct DrawList {
    std::vector<DrawItem> items;
    std::vector<Particle> particles;

    void clear()
    {
        items.clear();
        particles.clear();
    }
    DrawItem& add(MeshId mesh, const glm::mat4& world, Color color, TextureId texture = noTexture)
    {
        items.push_back({mesh, world, color, texture});
        return items.back();
    }
};

} // namespace hr::gfx

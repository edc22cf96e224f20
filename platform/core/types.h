// Small value types that content files name: colours, gradients, and resource references.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/color.h"
#include "platform/core/entity.h"

namespace hr {

class GameObject;

struct GradientColorKey {
    glm::vec3 color{1.0f};
    float time = 0;
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

// Colour and alpha keys over 0..1, blended linearly.
struct Gradient {
    std::vector<GradientColorKey> colorKeys{{glm::vec3(1.0f), 0.0f}, {glm::vec3(1.0f), 1.0f}};
    std::vector<GradientAlphaKey> alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}};
    Color evaluate(float t) const;
    bool operator==(const Gradient&) const;
};

// A stored template (loaded by resource path) from which copies are made.
struct TemplateRef {
    std::string path;
    Handle<GameObject> object; // the stored template's root
    explicit operator bool() const { return object.isSet() && Entity::lookupAny(object); }
};

// An image made by the game's code, by resource path ("icons/knife").
struct SpriteRef {
    std::string path;
    explicit operator bool() const { return !path.empty(); }
    bool operator==(const SpriteRef&) const = default;
};

// A sound clip made by the game's code, by resource path ("sounds/coin").
struct ClipRef {
    std::string path;
    explicit operator bool() const { return !path.empty(); }
    bool operator==(const ClipRef&) const = default;
};

} // namespace hr

// How an object looks: one procedural mesh with a material, drawn at the object's transform.
// Objects are built from several of these (a character's parts, a sofa's cushions).
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/types.h"

namespace hr {

class MeshRenderer : public Component {
public:
    // "box", "roundedBox", "sphere", "capsule", "cylinder", "cone" or "plane".
    std::string shape = "box";
    // box / roundedBox: the size; sphere: x is the diameter; capsule, cylinder, cone: x is the
    // diameter and y the height (along local y); plane: x by z.
    glm::vec3 size{1.0f};
    float roundness = 0.08f;   // corner radius of a rounded box
    Color color{1, 1, 1, 1};
    std::string texture;       // "", "checker", "wood", "stripes"
    float tiling = 0;          // plane: texture repeats across it (0: about one every three units)
    bool emissive = false;     // unlit, full colour (flames, beams, flashes)
    bool castShadow = true;
    bool visible = true;
    glm::vec3 offset{0.0f};    // in the object's own frame
    glm::vec3 rotation{0.0f};  // Euler degrees, in the object's own frame
};

} // namespace hr

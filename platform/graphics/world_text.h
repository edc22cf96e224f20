// Words in the room: a flat card with text painted on it (a sign's board), lit like the room.
// The card lies in its object's x-y plane, readable from the side its object's +z points to,
// whichever way the object is turned or mirrored.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/types.h"

namespace hr {

class WorldText : public Component {
public:
    std::string text;
    glm::vec2 size{1.0f, 0.4f};      // the card, metres across and high
    Color color{0.2f, 0.2f, 0.2f, 1}; // the ink
    Color background{1, 1, 1, 1};    // the card
    bool bold = true;
    glm::vec3 offset{0.0f};          // in the object's own frame
};

namespace gfx {
class Font;
class Image;
// The card's picture: the text centred on the background, as large as fits, `height` pixels high.
Image paintCard(Font& font, const WorldText& card, int height);
} // namespace gfx

} // namespace hr

// Gathers the retained interface of the live scene into a 2D canvas: every element under an
// active Canvas in draw order (canvases by sortOrder, parents before children, siblings in
// order), drawn from its Image, Text, Button state, Slider and InputField. Needs no GL.
#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/graphics/draw_list_2d.h"

namespace hr {

class GameObject;

namespace present {

class InterfaceCollector {
public:
    // Without a font, text is left out.
    InterfaceCollector(gfx::SpriteAtlas& atlas, gfx::Font* font) : atlas_(atlas), font_(font) {}

    // Asked for a sprite the atlas does not have yet (icons made from templates); true when it
    // added one under that name.
    using SpriteMaker = std::function<bool(const std::string& path)>;
    void setSpriteMaker(SpriteMaker maker) { maker_ = std::move(maker); }

    // Builds the whole interface into `out` (cleared first).
    void collect(gfx::DrawList2D& out);
    // Draws one element (and not its children).
    void element(const GameObject& o, gfx::DrawList2D& out);

    // The sprite for a resource path, made on first use when the maker can; none otherwise.
    std::optional<gfx::SpriteId> sprite(const std::string& path);

private:
    gfx::SpriteAtlas& atlas_;
    gfx::Font* font_;
    SpriteMaker maker_;
    std::set<std::string> missing_;
};

// Text alignment 0..8 (rows top, middle, bottom by columns left, centre, right).
void alignment(int code, gfx::HAlign& h, gfx::VAlign& v);

} // namespace present
} // namespace hr

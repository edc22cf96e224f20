#include "platform/ui/interface_collector.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/graphics/scene_collector.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui.h"

namespace hr::present {
namespace {

// Where an element lands on screen: an upright rectangle, and the turn or mirror that maps
// it onto the element's real placement (identity for the usual upright element).
struct Placement {
    gfx::Rect rect;
    glm::vec2 centre{0.0f};
    glm::mat2 turn{1.0f};
    bool turned = false;
    float scale = 1; // pixels per unit of the element's own plane, for text and borders
};

Placement place(const RectTransform& rt)
{
    Placement p;
    const RectTransform::Rect local = rt.rect();
    const RectTransform::Affine m = rt.localToScreen();
    // The columns are where the element's x and y axes land on screen, so their lengths are the
    // scale along each axis.
    const glm::vec2 c0 = m.linear[0], c1 = m.linear[1];
    const float sx = glm::length(c0), sy = glm::length(c1);
    // One scale for text and borders: the geometric mean, so 2 by 8 gives 4.
    p.scale = std::sqrt(std::max(sx * sy, 0.0f));
    // Upright allows a sideways part below a ten-thousandth of the axis length. Both diagonal
    // terms must be positive, which sends mirrored elements to the turned branch.
    const bool upright = std::abs(c0.y) < 1e-4f * std::max(sx, 1e-6f) && std::abs(c1.x) < 1e-4f * std::max(sy, 1e-6f) &&
                         c0.x > 0 && c1.y > 0;
    // A zero scale is taken here too, since the code below divides by sx and sy.
    if (upright || sx <= 0 || sy <= 0) {
        const RectTransform::Rect r = rt.screenRect();
        p.rect = {r.min.x, r.min.y, r.size.x, r.size.y};
        p.centre = r.center();
        return p;
    }
    // A 100 by 50 element at scale 2 turned a quarter gets a 200 by 100 rectangle about its
    // centre; the turn is applied later.
    const glm::vec2 size = glm::abs(local.size) * glm::vec2(sx, sy);
    p.centre = m.apply(local.center());
    p.rect = {p.centre.x - size.x * 0.5f, p.centre.y - size.y * 0.5f, size.x, size.y};
    // The linear map with the scale divided out: a rotation, or a rotation with a mirror.
    p.turn = glm::mat2(c0 / sx, c1 / sy);
    p.turned = true;
    return p;
}

gfx::Fill fillOf(const Image& img)
{
    switch (img.fillMethod) {
    case 1:
        return {gfx::FillMode::horizontal, img.fillAmount};
    case 2:
        return {gfx::FillMode::vertical, img.fillAmount};
    case 3:
        return {gfx::FillMode::radial, img.fillAmount};
    // Any other code gives a default Fill, and fillAmount is not used.
    default:
        return {};
    }
}

// A button tints its own image by its state.
Color buttonTint(const Button& b)
{
    // Tested before hovered, because a button held under the pointer has both flags set.
    if (b.pressed)
        return b.pressedColor;
    if (b.hovered)
        return b.hoverColor;
    return b.normalColor;
}

bool hasImageBelow(const GameObject& o)
{
    for (const GameObject* ch : o.children()) {
        // An inactive child is skipped with its whole subtree, so hidden pictures do not count.
        if (ch->removalPending() || !ch->activeInHierarchy())
            continue;
        if (ch->get<Image>() || hasImageBelow(*ch))
            return true;
    }
    return false;
}

bool hasTextBelow(const GameObject& o)
{
    for (const GameObject* ch : o.children()) {
        if (ch->removalPending() || !ch->activeInHierarchy())
            continue;
        if (ch->get<Text>() || hasTextBelow(*ch))
            return true;
    }
    return false;
}

} // namespace

void alignment(int code, gfx::HAlign& h, gfx::VAlign& v)
{
    // Codes run row by row: 5 is row 1, column 2, so middle right. The clamp keeps the indexes
    // inside both tables; 12 is treated as 8, bottom right.
    const int c = std::clamp(code, 0, 8);
    static constexpr gfx::VAlign rows[3] = {gfx::VAlign::top, gfx::VAlign::middle, gfx::VAlign::bottom};
    static constexpr gfx::HAlign cols[3] = {gfx::HAlign::left, gfx::HAlign::centre, gfx::HAlign::right};
    v = rows[c / 3];
    h = cols[c % 3];
}

std::optional<gfx::SpriteId> InterfaceCollector::sprite(const std::string& path)
{
    // The atlas is asked before missing_, so a path that failed once is still found if its sprite
    // is added later.
    if (auto id = atlas_.find(path))
        return id;
    if (missing_.count(path))
        return std::nullopt;
    if (maker_ && maker_(path))
        if (auto id = atlas_.find(path))
            return id;
    // Remembering the path keeps maker_ and the warning from running again for it on every frame.
    missing_.insert(path);
    log::warning("interface: no sprite \"" + path + "\"");
    return std::nullopt;
}

void InterfaceCollector::collect(gfx::DrawList2D& out)
{
    out.clear();
    for (const GameObject* o : ui::drawOrder())
        element(*o, out);
}

void InterfaceCollector::element(const GameObject& o, gfx::DrawList2D& out)
{
    auto rt = o.get<RectTransform>();
    if (!rt || o.get<Canvas>())
        return;
    auto canvas = o.getInParent<Canvas>();
    const float canvasScale = canvas ? canvas->scale() : 1.0f;
    const Placement p = place(*rt);
    if (!(p.rect.w > 0) || !(p.rect.h > 0))
        return;
    // Marks where this element's vertices begin, so that the final transform leaves earlier
    // elements alone.
    const std::size_t first = out.vertices().size();
    const float k = p.scale; // pixels per unit, canvas and parents' scale included

    auto button = o.get<Button>();
    for (const auto& img : o.getAll<Image>()) {
        Color color = img->color;
        if (button)
            color *= buttonTint(*button);
        if (color.a <= 0)
            continue;
        gfx::Rect r = p.rect;
        // An image without a sprite is drawn with the white one, which shows its plain colour.
        std::optional<gfx::SpriteId> id = img->sprite ? sprite(img->sprite.path) : atlas_.find(gfx::sprites::white);
        if (!id)
            continue;
        if (img->preserveAspect) {
            const gfx::Sprite& s = atlas_.sprite(*id);
            const float aspect = float(s.rect.w) / float(std::max(s.rect.h, 1));
            // The largest fit, centred: a square sprite in a 200 by 100 rectangle becomes 100 by
            // 100, moved in by 50. The max above avoids dividing by a zero height.
            const float w = std::min(r.w, r.h * aspect), h = w / aspect;
            r = {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
        }
        out.sprite(r, *id, color, fillOf(*img));
    }

    if (auto slider = o.get<Slider>(); slider && !hasImageBelow(o)) {
        // A slider without pictures of its own: a track, the filled part and a round handle.
        const float t = std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
        // At k 2 in a rectangle 60 high, the track is 32 high and the handle 60, as 1.9 times 32
        // exceeds the rectangle.
        const float h = std::min(p.rect.h, 16.0f * k);
        const gfx::Rect track{p.rect.x, p.rect.y + (p.rect.h - h) * 0.5f, p.rect.w, h};
        out.roundedRect(track, h * 0.5f, hexColor(0xe6e0f0));
        // The whole track is passed again with a partial fill, so the coloured part keeps the
        // track's shape and rounded start.
        out.roundedRect(track, h * 0.5f, hexColor(0x7cc4ff), {gfx::FillMode::horizontal, t});
        const float d = std::min(p.rect.h, h * 1.9f);
        // The handle's centre runs from one end of the track to the other, so at either end half
        // of it extends beyond.
        const glm::vec2 c{track.x + track.w * t, track.y + track.h * 0.5f};
        if (auto shadow = atlas_.find(gfx::sprites::circle))
            out.sprite({c.x - d * 0.5f, c.y - d * 0.5f - 2 * k, d, d}, *shadow, hexColor(0x3a3550, 0.25f));
        out.roundedRect({c.x - d * 0.5f, c.y - d * 0.5f, d, d}, d * 0.5f, hexColor(0xffffff));
    }

    if (auto field = o.get<InputField>(); field && font_ && !hasTextBelow(o)) {
        const bool empty = field->text.empty();
        // Half the height up to a limit: 40 gives 20, while 80 gives 28 at canvas scale 1. The
        // limit follows the canvas scale, not the element's own.
        gfx::TextStyle st{std::round(std::min(p.rect.h * 0.5f, 28.0f * canvasScale)),
                          empty ? hexColor(0x9a92ab) : hexColor(0x3a3550), gfx::HAlign::left,
                          gfx::VAlign::middle};
        const float pad = 12 * k;
        out.text({p.rect.x + pad, p.rect.y, p.rect.w - 2 * pad, p.rect.h}, empty ? field->placeholder : field->text, st);
    }

    if (auto text = o.get<Text>(); text && font_ && !text->text.empty() && text->color.a > 0) {
        gfx::TextStyle st;
        // Baked at the exact pixel size drawn, so it stays crisp on dense screens.
        st.size = std::max(1.0f, std::round(text->fontSize * k));
        if (text->bestFit) {
            // Whole pixels, shrunk until the widest line fits (a bold copy sits a little right).
            const float room = p.rect.w - (text->bold ? std::max(1.0f, std::round(st.size / 24.0f)) : 0.0f);
            // At size 30, a width of 400 in a room of 300 gives 22.5, floored to 22, then measured
            // again. Rounding down makes each step smaller, the factor is at least a half, and
            // size 1 ends the loop even if the text still does not fit.
            while (st.size > 1 && font_->measure(text->text, st.size).width > room)
                st.size = std::max(1.0f, std::floor(st.size * std::max(0.5f, room / font_->measure(text->text, st.size).width)));
        }
        st.color = text->color;
        alignment(text->alignment, st.h, st.v);
        if (text->outline.a > 0) {
            gfx::TextStyle ol = st;
            ol.color = text->outline;
            // Eight shifted copies form the outline, 2 pixels out at size 32. They go in before
            // the text itself, which must lie on top.
            const float w = std::max(1.0f, std::round(st.size / 16.0f));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx || dy) {
                        gfx::Rect r = p.rect;
                        r.x += dx * w;
                        r.y += dy * w;
                        out.text(r, text->text, ol);
                    }
        }
        out.text(p.rect, text->text, st);
        if (text->bold) {
            // The regular face drawn again a little to the right reads as bold.
            gfx::Rect r = p.rect;
            r.x += std::max(1.0f, std::round(st.size / 24.0f));
            out.text(r, text->text, st);
        }
    }

    // Must stay last: anything added after it would remain upright while the rest of the element
    // is turned.
    if (p.turned)
        out.transformSince(first, p.centre, p.turn);
}

} // namespace hr::present

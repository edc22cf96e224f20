/*
 * Packs named bitmaps into one square picture and records where each landed. Adding looks the name
 * up first, reserves a rectangle if one is needed, then copies the pixels and sets the texture
 * coordinates through place. An id is an index into the sprite list, which is only appended to, so
 * ids stay valid.
 */
#include "platform/graphics/sprite_atlas.h"

namespace hr::gfx {

// Padding of 2 leaves room for the one-pixel border that place writes around a sprite.
SpriteAtlas::SpriteAtlas(int size) : image_(size, size), packer_(size, size, 2) {}

std::optional<SpriteId> SpriteAtlas::find(std::string_view name) const
{
    auto it = byName_.find(std::string(name));
    if (it == byName_.end())
        return std::nullopt;
    return it->second;
}

std::optional<SpriteId> SpriteAtlas::add(std::string_view name, const Bitmap& image, Insets border)
{
    if (image.empty())
        return std::nullopt;
    if (auto existing = find(name)) {
        Sprite& s = sprites_[static_cast<std::size_t>(*existing)];
        // A changed size takes a new rectangle under the same id; if none is free, the old sprite
        // is left untouched.
        if (s.rect.w != image.width() || s.rect.h != image.height()) {
            auto r = packer_.insert(image.width(), image.height());
            if (!r)
                return std::nullopt;
            s.rect = *r;
        }
        s.border = border;
        place(s, image);
        return existing;
    }
    auto r = packer_.insert(image.width(), image.height());
    if (!r)
        return std::nullopt;
    Sprite s{std::string(name), *r, 0, 0, 0, 0, border};
    place(s, image);
    // Taken before push_back, so it equals the new sprite's index.
    auto id = static_cast<SpriteId>(sprites_.size());
    sprites_.push_back(std::move(s));
    byName_.emplace(std::string(name), id);
    return id;
}

void SpriteAtlas::place(Sprite& s, const Bitmap& image)
{
    // One pixel of the edge is repeated outside the sprite, so filtering never picks up a neighbour.
    const PixelRect& r = s.rect;
    for (int y = -1; y <= r.h; ++y)
        for (int x = -1; x <= r.w; ++x) {
            int sx = x < 0 ? 0 : (x >= r.w ? r.w - 1 : x);
            int sy = y < 0 ? 0 : (y >= r.h ? r.h - 1 : y);
            image_.at(r.x + x, r.y + y) = image.at(sx, sy);
        }
    // The picture is square, so its width serves both axes.
    float size = static_cast<float>(image_.width());
    s.u0 = r.x / size;
    s.v0 = r.y / size;
    s.u1 = (r.x + r.w) / size;
    s.v1 = (r.y + r.h) / size;
    ++version_;
}

Bitmap spritePicture(const SpriteAtlas& atlas, SpriteId id)
{
    const Sprite& s = atlas.sprite(id);
    Bitmap out(s.rect.w, s.rect.h);
    const Bitmap& from = atlas.image();
    for (int y = 0; y < s.rect.h; ++y)
        for (int x = 0; x < s.rect.w; ++x)
            out.at(x, y) = from.at(s.rect.x + x, s.rect.y + y);
    return out;
}

} // namespace hr::gfx

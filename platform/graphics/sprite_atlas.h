// Interface sprites gathered into one picture so the whole interface draws from one texture.
// Sprites are registered by name; the renderer uploads the picture again when it changes.
#pragma once
#include <functional>
#include "platform/graphics/bitmap.h"
#include "platform/graphics/shelf_packer.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hr::gfx {

using SpriteId = int;

// Nine-slice insets in source pixels: the corners keep their size when a sprite is stretched.
struct Insets {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool any() const { return left || right || top || bottom; }
};

struct Sprite {
    std::string name;
    PixelRect rect;          // where it sits in the atlas picture
    float u0, v0, u1, v1;    // the same in texture coordinates, v = 0 at the top row
    Insets border;
};

class SpriteAtlas {
public:
    explicit SpriteAtlas(int size = 1024);

    // Adds a sprite, or replaces the picture of one with the same name (it keeps its id while it
    // fits where it was). Nothing when the atlas is full.
    std::optional<SpriteId> add(std::string_view name, const Bitmap& image, Insets border = {});
    std::optional<SpriteId> find(std::string_view name) const;
    const Sprite& sprite(SpriteId id) const { return sprites_[static_cast<std::size_t>(id)]; }
    std::size_t size() const { return sprites_.size(); }

    const Bitmap& image() const { return image_; }
    // Bumped on every change, so an uploaded copy knows when it is stale.
    unsigned version() const { return version_; }

private:
    void place(Sprite& sprite, const Bitmap& image);

    Bitmap image_;
    ShelfPacker packer_;
    std::vector<Sprite> sprites_;
    std::unordered_map<std::string, SpriteId> byName_;
    unsigned version_ = 1;
};

// The sprites every interface needs, drawn by code; names of the built-in ones.
namespace sprites {
inline constexpr std::string_view panel = "panel";   // white rounded rectangle, nine-sliced
inline constexpr std::string_view button = "button"; // rounded with a darker bottom lip, nine-sliced
inline constexpr std::string_view circle = "circle";
inline constexpr std::string_view ring = "ring";
inline constexpr std::string_view advert = "advert"; // the stand-in advert's picture, in its own colours
inline constexpr std::string_view lock = "lock";
inline constexpr std::string_view clock = "clock";
inline constexpr std::string_view star = "star";
inline constexpr std::string_view shadow = "shadow"; // soft dark blur behind panels, nine-sliced
inline constexpr std::string_view white = "white";   // a plain square for flat fills
} // namespace sprites

// `advert` paints the picture of the stand-in advert (the game's); none: it has none.
void addBuiltinSprites(SpriteAtlas& atlas, const std::function<Bitmap(int size)>& advert = {});

// The picture of one sprite as it sits in the atlas.
Bitmap spritePicture(const SpriteAtlas& atlas, SpriteId id);

} // namespace hr::gfx

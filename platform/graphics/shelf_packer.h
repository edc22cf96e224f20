// Places rectangles into a fixed square page, row by row; enough for sprites and glyphs that
// arrive one at a time.
#pragma once
#include <optional>

namespace hr::gfx {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0; // top-left origin, like the images they live in
};

class ShelfPacker {
public:
    ShelfPacker(int width, int height, int padding = 1);
    // A free place for a w x h rectangle (padding kept around it), or nothing when full.
    std::optional<PixelRect> insert(int w, int h);
    void reset();

private:
    int width_, height_, padding_;
    int shelfY_ = 0, shelfHeight_ = 0, cursorX_ = 0;
};

} // namespace hr::gfx

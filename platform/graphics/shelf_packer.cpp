/*
 * Packs rectangles left to right on shelves stacked from the top down, with only the latest shelf
 * open.
 */
#include "platform/graphics/shelf_packer.h"

#include <algorithm>

namespace hr::gfx {

ShelfPacker::ShelfPacker(int width, int height, int padding) : width_(width), height_(height), padding_(padding) {}

void ShelfPacker::reset()
{
    shelfY_ = shelfHeight_ = cursorX_ = 0;
}

std::optional<PixelRect> ShelfPacker::insert(int w, int h)
{
    int pw = w + 2 * padding_, ph = h + 2 * padding_;
    if (w <= 0 || h <= 0 || pw > width_ || ph > height_)
        return std::nullopt;
    // The row is full, so the next shelf starts below the tallest padded item; space left on the
    // old one is not used again.
    if (cursorX_ + pw > width_) {
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
        cursorX_ = 0;
    }
    if (shelfY_ + ph > height_)
        return std::nullopt;
    PixelRect r{cursorX_ + padding_, shelfY_ + padding_, w, h};
    cursorX_ += pw;
    shelfHeight_ = std::max(shelfHeight_, ph);
    return r;
}

} // namespace hr::gfx

/*
 * Holds pictures as tightly packed RGBA8 rows and moves them to and from PNG files. Drawing goes
 * through blend, which converts a pixel to floating point, mixes and rounds back.
 */
#include "platform/graphics/image.h"

#include "platform/core/player_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace hr::gfx {
namespace {

// Adding 0.5 rounds to nearest where the cast alone would cut off: 0.5 gives 128, and each byte
// survives toColor and back.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

} // namespace

// Negative sizes become 0. pixels_ is sized from the clamped members, which are declared, and so
// initialised, before it.
Image::Image(int width, int height, Rgba8 fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, fill)
{
}

Rgba8 toRgba8(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

Color toColor(Rgba8 p) { return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f}; }

void Image::blend(int x, int y, Color c, float coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (sa <= 0)
        return;
    Color d = toColor(at(x, y));
    // Alpha is not premultiplied, hence the division by oa. Half-covered black on opaque white
    // gives sa 0.5, oa 1 and grey 128; on a fully transparent pixel the new colour comes through
    // unchanged.
    float oa = sa + d.a * (1 - sa);
    auto mix = [&](float s, float dc) { return oa > 0 ? (s * sa + dc * d.a * (1 - sa)) / oa : 0.0f; };
    at(x, y) = toRgba8({mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), oa});
}

void Image::flipVertically()
{
    // Stops at half the height; with an odd number of rows the middle one stays.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_,
                         pixels_.begin() + static_cast<std::ptrdiff_t>(y + 1) * width_,
                         pixels_.begin() + static_cast<std::ptrdiff_t>(height_ - 1 - y) * width_);
}

bool writePng(const Image& image, const std::string& path, std::string* why)
{
    std::string reason;
    if (image.empty()) {
        reason = "there is no picture";
    } else {
        // Made in memory, then written as a file that is never a link and never replaces
        // anything but a PNG.
        std::string bytes;
        // The encoder may deliver its output in several pieces, so each is appended.
        const auto append = [](void* out, void* data, int size) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), std::size_t(size));
        };
        if (stbi_write_png_to_func(append, &bytes, image.width(), image.height(), 4, image.data(), image.width() * 4) == 0)
            reason = "the picture cannot be encoded";
        else if (playerFile::write(path, kPngFile, bytes, reason))
            return true;
    }
    if (why)
        *why = reason;
    return false;
}

Image readPng(const std::string& path)
{
    int w = 0, h = 0, n = 0;
    // Asks for four channels whatever the file holds, which is what makes the copy below fit; n
    // receives the file's own count.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!pixels)
        return {};
    Image image(w, h);
    std::memcpy(image.data(), pixels, static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}

} // namespace hr::gfx

// An RGBA8 picture in memory, top row first: the common currency of procedural textures,
// sprites, icons and screenshots.
#pragma once
#include "platform/core/player_file.h"
#include "platform/graphics/color.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hr::gfx {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba8 fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    Rgba8& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const Rgba8& at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(pixels_.data()); }
    std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(pixels_.data()); }

    // Blends colour over the pixel with the given coverage (0..1), in sRGB space like a paint program.
    void blend(int x, int y, Color c, float coverage);
    void flipVertically();

private:
    int width_ = 0, height_ = 0;
    std::vector<Rgba8> pixels_;
};

Rgba8 toRgba8(Color c);
Color toColor(Rgba8 p);

// PNG files as the game writes them: never through a symbolic link, never over anything else.
inline constexpr playerFile::Kind kPngFile{std::string_view("\x89PNG\r\n\x1a\n", 8), "a PNG"};
// Writes image as a PNG file at path; false (with why, when asked) when it cannot.
bool writePng(const Image& image, const std::string& path, std::string* why = nullptr);
// Reads a PNG (tests compare screenshots with it); an empty image when it cannot be read.
Image readPng(const std::string& path);

} // namespace hr::gfx

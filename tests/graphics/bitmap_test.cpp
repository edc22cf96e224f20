// Colours and pictures: the sRGB curve, painting with coverage, PNG files.
#include "platform/graphics/bitmap.h"
#include "platform/graphics/srgb.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace hr::gfx;
using hr::Color;
using hr::hexColor;

// Checks colour conversion, coverage blending and PNG storage against values worked out by hand.
// Colours pass through as floats from 0 to 1 and land in bitmaps as 8-bit channels, so rounding is
// part of what is pinned. The PNG test writes a temporary file and removes it after reading it
// back.
TEST(RenderColor, SrgbCurveKnownPointsAndRoundTrip)
{
    EXPECT_FLOAT_EQ(srgbToLinear(0), 0);
    EXPECT_FLOAT_EQ(srgbToLinear(1), 1);
    EXPECT_NEAR(srgbToLinear(0.5f), 0.214f, 1e-3); // mid grey is about a fifth of the light
    for (int i = 0; i <= 255; ++i) {
        float c = i / 255.0f;
        ASSERT_NEAR(linearToSrgb(srgbToLinear(c)), c, 1e-5);
    }
    EXPECT_EQ(hexColor(0xff8000), (Color{1, 128 / 255.0f, 0, 1}));
}

TEST(RenderImage, BlendingPaintsByCoverage)
{
    Bitmap img(4, 1, {0, 0, 255, 255});
    img.blend(0, 0, hexColor(0xff0000), 1);
    img.blend(1, 0, hexColor(0xff0000), 0.5f);
    img.blend(2, 0, hexColor(0xff0000), 0);
    img.blend(9, 0, hexColor(0xff0000), 1); // outside: ignored
    EXPECT_EQ(img.at(0, 0), (Rgba8{255, 0, 0, 255}));
    // Half of 255 is 127.5, stored as 128. The mix is made on the stored sRGB values; mixing in
    // linear light would give about 188.
    EXPECT_EQ(img.at(1, 0), (Rgba8{128, 0, 128, 255}));
    EXPECT_EQ(img.at(2, 0), (Rgba8{0, 0, 255, 255}));

    Bitmap clear(1, 1);
    clear.blend(0, 0, hexColor(0x00ff00), 0.5f);
    EXPECT_EQ(clear.at(0, 0), (Rgba8{0, 255, 0, 128})) << "over nothing, the colour stays pure";
}

TEST(RenderImage, PngRoundTripKeepsTopRowFirst)
{
    Bitmap img(3, 2);
    img.at(0, 0) = {255, 0, 0, 255};
    // Marks in opposite corners of an uneven picture show up a flipped row order or swapped sides.
    img.at(2, 1) = {0, 0, 255, 128};
    std::string path = ::testing::TempDir() + "hitroom_png_test.png";
    ASSERT_TRUE(writePng(img, path));
    Bitmap back = readPng(path);
    ASSERT_EQ(back.width(), 3);
    ASSERT_EQ(back.height(), 2);
    EXPECT_EQ(back.at(0, 0), img.at(0, 0));
    EXPECT_EQ(back.at(2, 1), img.at(2, 1));
    std::remove(path.c_str());

    img.flipVertically();
    EXPECT_EQ(img.at(0, 1), (Rgba8{255, 0, 0, 255}));
    EXPECT_FALSE(writePng(Bitmap(), path));
    EXPECT_TRUE(readPng("/nonexistent/x.png").empty());
}

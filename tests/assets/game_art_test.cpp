// The game's own art, drawn by code: its icon and the coin, which keeps its gold where the
// engine's shapes are white for tinting.
#include "assets/game_icon.h"
#include "assets/game_sprites.h"

#include <gtest/gtest.h>

using namespace hr;
using namespace hr::gfx;

TEST(GameArt, TheIconIsARoundedTileWithACoin)
{
    Bitmap icon = assets::paintGameIcon(64);
    EXPECT_EQ(icon.at(0, 0).a, 0) << "rounded corners";
    Rgba8 middle = icon.at(32, 40);
    EXPECT_GT(middle.r, middle.b + 60) << "gold in the middle";
    EXPECT_EQ(icon.at(32, 2).a, 255);
}

TEST(GameArt, TheCoinKeepsItsGold)
{
    SpriteAtlas atlas;
    assets::addGameSprites(atlas);
    const auto id = atlas.find(assets::coinSprite);
    ASSERT_TRUE(id);
    const PixelRect& coin = atlas.sprite(*id).rect;
    Rgba8 middle = atlas.image().at(coin.x + coin.w / 2, coin.y + coin.h * 3 / 4);
    EXPECT_GT(middle.r, middle.b + 80);
    EXPECT_LT(atlas.image().at(coin.x, coin.y).a, 20) << "round, not a square";
}

#include "assets/game_assets.h"

#include <string>

#include "assets/clips.h"
#include "assets/game_sprites.h"
#include "assets/icon_rules.h"

namespace hr::assets {

present::GameArt gameArt()
{
    present::GameArt art;
    art.sprites = addGameSprites;
    art.icons = makeGameIcon;
    art.pressSound = std::string(clips::buttonDown); // the cards click as the game's own buttons do
    return art;
}

GameAssets gameAssets()
{
    GameAssets a;
    addGameClips(a.clips);
    a.art = gameArt();
    return a;
}

} // namespace hr::assets

#include "assets/game_assets.h"

#include <string>

#include "assets/clips.h"
#include "assets/game_icon.h"
#include "assets/game_sprites.h"
#include "assets/icon_rules.h"

namespace hr::assets {

present::GameArt gameArt()
{
    present::GameArt art;
    art.sprites = addGameSprites;
    art.icons = makeGameIcon;
    art.windowIcon = paintGameIcon;
    art.adPicture = paintCoin; // the stand-in advert shows the game's coin
    // The engine's cards in the game's words.
    art.cards.adLine = "Drop it. Hit it. Collect coins!";
    art.cards.rewardedHeading = "Free coins video";
    art.cards.ratingQuestion = "Enjoying " + std::string(programName) + "?";
    art.cards.quitQuestion = "Quit " + std::string(programName) + "?";
    art.cards.quitNote = "Your coins are saved.";
    art.pressSound = std::string(clips::buttonDown); // the cards click as the game's own buttons do
    // The game's soft purple instead of Dear ImGui's default blue.
    art.buttons = present::ButtonColors{{0.49f, 0.42f, 0.94f, 0.92f}, {0.58f, 0.52f, 0.98f, 1.0f},
                                        {0.38f, 0.31f, 0.82f, 1.0f}, {1, 1, 1, 1}, 8};
    return art;
}

GameAssets gameAssets()
{
    GameAssets a;
    a.name = std::string(programName);
    addGameClips(a.clips);
    a.art = gameArt();
    a.progress = "coins, purchases and choices";
    return a;
}

} // namespace hr::assets

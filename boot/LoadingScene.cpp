#include "boot/LoadingScene.h"

#include "platform/core/prefs.h"
#include "platform/core/world.h"

void LoadingScene::onStart()
{
    // Rewritten on every boot: character 0 and room 0 are always owned.
    hr::Prefs::setInt("player0", 1);
    hr::Prefs::setInt("BG_0", 1);
    if (!hr::Prefs::hasKey("CurrentBg"))
        hr::Prefs::setInt("CurrentBg", 0);
    hr::loadSceneAsync(mainScene, !holdUntilShown);
    if (holdUntilShown)
        startRoutine(waitForTheBar());
}

hr::Routine LoadingScene::waitForTheBar()
{
    while (!holdUntilShown->activeInHierarchy())
        co_await hr::nextFrame();
    hr::allowSceneActivation();
}

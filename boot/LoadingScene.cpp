/*
 * Writes the starting progress first, then begins the background load; if a window is set, a
 * routine checks it each frame before letting the new scene in.
 */
#include "boot/LoadingScene.h"

#include "assets/progress_keys.h"
#include "platform/core/prefs.h"
#include "platform/core/world.h"

void LoadingScene::onStart()
{
    // Rewritten on every boot: character 0 and room 0 are always owned.
    hr::Prefs::setInt(std::string(progress::player) + "0", 1);
    hr::Prefs::setInt(std::string(progress::bg) + "0", 1);
    if (!hr::Prefs::hasKey(progress::currentBg))
        hr::Prefs::setInt(progress::currentBg, 0);
    // Without a window, the scene may activate as soon as it is loaded.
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

// LoadingScene — the boot scene's behaviour: grants the first character and room, makes sure a
// room is chosen, then loads the main scene in the background. The loading screen stays up
// until `holdUntilShown` shows (the full bar's window), so a player sees it fill even when the
// load is done sooner.
#pragma once
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"

class LoadingScene : public hr::Behaviour {
public:
    std::string mainScene;                    // scene that replaces the boot scene once loaded
    hr::Handle<hr::GameObject> holdUntilShown; // the load takes over once this shows; none: at once

    void onStart() override;

private:
    hr::Routine waitForTheBar();
};

// LoadingScene — the boot scene's behaviour: grants the first character and room, makes sure a
// room is chosen, then loads the main scene in the background.
#pragma once
#include <string>

#include "platform/core/behaviour.h"

class LoadingScene : public hr::Behaviour {
public:
    std::string mainScene; // scene that replaces the boot scene once loaded

    void onStart() override;
};

// SceneLink — a way to another scene, for a button or the back key: the settings panel's way
// into the animation preview, and the preview's way back to the selection.
#pragma once
#include <string>

#include "platform/core/behaviour.h"

class SceneLink : public hr::Behaviour {
public:
    std::string scene; // the scene it opens, in place of this one

    void Open();
};

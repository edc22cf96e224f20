// Hides all child objects of its object on request, and toggles any object on request.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/errors.h"
#include "platform/core/game_object.h"

class ChildGameObjects : public hr::Behaviour {
public:
    hr::List<hr::Handle<hr::GameObject>> childrenGO; // refilled by CloseAllChildren; nothing reads it

    void CloseAllChildren();
    void ToggleCurrentGameObject(hr::Handle<hr::GameObject> go);
};

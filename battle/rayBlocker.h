// battle/rayBlocker.h — on an interface rectangle (the weapon bar, a panel): keeps a box
// collider just in front of the main camera over exactly that rectangle, so a tap on it never
// reaches the floor and drops a weapon. The box shows while this behaviour's object shows.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class rayBlocker : public hr::Behaviour {
public:
    hr::Handle<hr::GameObject> blocker; // an object with a BoxCollider, child of the main camera
    float distance = 0.5f;              // how far in front of the camera the box stands

    void onEnabled() override;
    void onDisabled() override;
    void onStart() override;
    void onLateFrame() override;

private:
    void fit();
};

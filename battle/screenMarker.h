// battle/screenMarker.h — keeps its object in the world right behind an interface element (the
// coin counter), so things flying to it arrive where the element is on any window shape.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class screenMarker : public hr::Behaviour {
public:
    hr::Handle<hr::GameObject> target; // the interface element (with a RectTransform)
    float distance = 3;                // how far in front of the main camera

    void onStart() override { follow(); }
    void onLateFrame() override { follow(); }

private:
    void follow();
};

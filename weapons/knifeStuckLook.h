// weapons/knifeStuckLook.h — on a knife: once it sticks in the character, its looks slide back
// along the blade until only the tip is inside the part, so a knife that went in deep still
// shows its handle.
#pragma once
#include "platform/core/behaviour.h"

class knifeStuckLook : public hr::Behaviour {
public:
    float tipZ = 0.34f;  // the tip's place along the knife's own z axis
    float buried = 0.08f; // how much of the blade stays in the part

    void onFixedStep() override;

private:
    bool done_ = false;
};

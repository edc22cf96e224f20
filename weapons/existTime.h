// existTime — removes its object a set time after the object starts.
#pragma once
#include "platform/core/behaviour.h"

class existTime : public hr::Behaviour {
public:
    float eTime = 2; // seconds from start to removal

    void onStart() override;
};

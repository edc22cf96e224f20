// weapons/flameLick.h — on a flame: once it has hit the character it stops trailing fire through
// the body and leaves a short lick of flame where it struck, rising around the part instead.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/types.h"

class flameLick : public hr::Behaviour {
public:
    hr::TemplateRef fxLick; // the lick of flame left at the hit

    void onFixedStep() override;

private:
    bool done_ = false;
};

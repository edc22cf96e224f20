// One second of real time after its object is enabled, makes the button on that object the
// interface's selected element (the default button of a panel). The object must carry a Button.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/routine.h"
#include "platform/ui/ui.h"

class FocusOnEnable : public hr::Behaviour {
public:
    hr::Handle<hr::Button> m_Button; // the button on our object

    // Real time, so a paused game (time scale 0) still gets its focus.
    static constexpr double kDelay = 1.0;

    void onCreated() override;
    void onEnabled() override;
    hr::Routine SelectAfterDelay();
};

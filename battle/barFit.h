// battle/barFit.h — on the weapon bar: a column along the left edge in a wide window, rows along
// the bottom in a tall one, shrunk when the buttons would not fit the screen. The bar panel hugs
// its buttons, so a few weapons never leave an empty slab.
#pragma once
#include "platform/core/behaviour.h"

class barFit : public hr::Behaviour {
public:
    int rowLength = 4;  // buttons per row in a tall window
    float margin = 6;   // from the screen's edge, in reference units

    void onStart() override { fit(); }
    void onFrame() override { fit(); }

private:
    void fit();
};

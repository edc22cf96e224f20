// Feeds a gauge: turns a value (a slider's, passed by its value-changed binding) into the fill
// amount of an image, e.g. the loading progress shown by the ball gauge.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

class GaugeFill : public hr::Behaviour {
public:
    hr::Handle<hr::Image> fill; // the gauge's fill image
    float maxValue = 100;       // the value that fills the gauge

    void SetValue(float value);
};

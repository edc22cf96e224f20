// SliderManager — writes its slider's value into a label, in the device's number culture.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/ui/ui.h"

class SliderManager : public hr::Behaviour {
public:
    hr::Handle<hr::Slider> sliderComp; // the slider on this object, found at start
    bool noDecimals = false;           // whole number ("N0") instead of one decimal ("F1")

    void onStart() override;
    // Bound to the slider's value-changed notification with the label to fill.
    void SliderValueChange(hr::Handle<hr::Text> textComponent);
};

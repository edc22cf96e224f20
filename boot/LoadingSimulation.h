// LoadingSimulation — a loading bar that fills at a constant rate per physics step and, once
// full, swaps the loading window for the next one.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui.h"

class LoadingSimulation : public hr::Behaviour {
public:
    hr::Handle<hr::GameObject> openWindowAfterLoading;  // shown once the bar is full
    hr::Handle<hr::GameObject> closeWindowAfterLoading; // hidden once the bar is full
    float loadingSpeed = 1;                             // added to the bar (0..100) per fixed step
    hr::Handle<hr::Slider> sliderComp;                  // the slider on this object

    void onEnabled() override;
    void onFixedStep() override;
};

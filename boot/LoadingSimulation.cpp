/*
 * Restarts the slider on each enabling and advances it every physics step; at 100 the windows
 * swap.
 */
#include "boot/LoadingSimulation.h"

#include <algorithm>

#include "platform/core/registry.h"

void LoadingSimulation::onEnabled()
{
    sliderComp = gameObject().get<hr::Slider>();
    sliderComp->setValue(0); // every enabling starts the bar over
}

void LoadingSimulation::onFixedStep()
{
    // At speed 1 the bar fills in 100 steps.
    sliderComp->setValue(std::clamp(sliderComp->value + loadingSpeed, 0.0f, 100.0f));
    if (sliderComp->value >= 100) {
        openWindowAfterLoading->setActive(true);
        closeWindowAfterLoading->setActive(false);
    }
}

/*
 * Caches the slider of its own object at start, then writes that slider's value into whichever
 * label the notification passes, looking up the culture afresh each time.
 */
#include "boot/SliderManager.h"

#include "boot/number_format.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

void SliderManager::onStart() { sliderComp = gameObject().get<hr::Slider>(); }

void SliderManager::SliderValueChange(hr::Handle<hr::Text> textComponent)
{
    const numberFormat::Culture culture = numberFormat::current();
    const double v = sliderComp->value;
    textComponent->setText(noDecimals ? numberFormat::N0(v, culture) : numberFormat::F1(v, culture));
}

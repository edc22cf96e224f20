/*
 * Divides the value by maxValue and clamps the share to 0 to 1; a maximum of zero or less empties
 * the gauge.
 */
#include "widgets/GaugeFill.h"

#include <algorithm>

#include "platform/core/registry.h"

using namespace hr;

void GaugeFill::SetValue(float value)
{
    fill->fillAmount = maxValue > 0 ? std::clamp(value / maxValue, 0.0f, 1.0f) : 0.0f;
}

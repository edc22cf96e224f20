/*
 * Tells the type registry about the interface components and which of their fields are registered.
 * The registry comes in as a parameter and is filled by one call; the components' behaviour stays
 * in their own classes.
 */
#include "platform/ui/ui_types.h"

#include "platform/core/json_codecs.h"
#include "platform/ui/binding_codec.h"
#include "platform/ui/pointer_trigger.h"
#include "platform/ui/ui.h"

namespace hr {

void registerUiTypes(TypeRegistry& r)
{
    addType<RectTransform>(r, "RectTransform", [](auto& t) {
        HR_FIELD(t, anchorMin);
        HR_FIELD(t, anchorMax);
        HR_FIELD(t, pivot);
        // Only a starting value: RectTransform::onLoaded copies it into the object's local
        // position when it is not zero, and placement reads the position from there.
        HR_FIELD(t, anchoredPosition);
        HR_FIELD(t, sizeDelta);
    });
    addType<Canvas>(r, "Canvas", [](auto& t) {
        HR_FIELD(t, referenceResolution);
        HR_FIELD(t, matchWidthOrHeight);
        HR_FIELD(t, sortOrder);
        // The fallback that Button::sound finds when it walks up from a button without a clip or
        // an audio source.
        HR_FIELD(t, clickSound);
    });
    addType<Text>(r, "Text", [](auto& t) {
        HR_FIELD(t, text);
        HR_FIELD(t, fontSize);
        HR_FIELD(t, color);
        HR_FIELD(t, alignment);
        HR_FIELD(t, bold);
        HR_FIELD(t, outline);
        HR_FIELD(t, bestFit);
    });
    addType<Image>(r, "Image", [](auto& t) {
        HR_FIELD(t, sprite);
        HR_FIELD(t, color);
        HR_FIELD(t, fillAmount);
        HR_FIELD(t, fillMethod);
        HR_FIELD(t, raycastTarget);
        HR_FIELD(t, preserveAspect);
    });
    // The pressed, hovered and pressSounded members are left out because they track the pointer
    // while running.
    addType<Button>(r, "Button", [](auto& t) {
        HR_FIELD(t, interactable);
        HR_FIELD(t, onClick);
        HR_FIELD(t, normalColor);
        HR_FIELD(t, pressedColor);
        HR_FIELD(t, hoverColor);
        HR_FIELD(t, clickSound);
    });
    addType<Slider>(r, "Slider", [](auto& t) {
        HR_FIELD(t, minValue);
        HR_FIELD(t, maxValue);
        HR_FIELD(t, wholeNumbers);
        // Range and rounding rules are applied in Slider::setValue, and normalizedValue does not
        // clamp: a stored 15 on a 0 to 10 slider reads as 1.5.
        HR_FIELD(t, value);
        HR_FIELD(t, onValueChanged);
    });
    addType<InputField>(r, "InputField", [](auto& t) {
        HR_FIELD(t, text);
        HR_FIELD(t, placeholder);
        HR_FIELD(t, characterLimit);
        HR_FIELD(t, onEndEdit);
    });
    addType<LayoutGroup>(r, "LayoutGroup", [](auto& t) {
        HR_FIELD(t, direction);
        HR_FIELD(t, spacing);
        HR_FIELD(t, padding);
        HR_FIELD(t, center);
        HR_FIELD(t, lineLength);
    });
    addType<PointerTrigger>(r, "PointerTrigger", [](auto& t) {
        HR_FIELD(t, onPressed);
        HR_FIELD(t, onReleased);
        HR_FIELD(t, onEntered);
        HR_FIELD(t, onLeft);
        HR_FIELD(t, onClicked);
    });
}

} // namespace hr

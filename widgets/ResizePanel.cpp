/*
 * Resizes from the state saved at the press: each drag adds the pointer's total offset to the
 * saved size, not to the last result, so movement past a limit is undone as the pointer comes
 * back.
 */
#include "widgets/ResizePanel.h"

#include "platform/core/game_object.h"
#include "widgets/clamp.h"

using namespace hr;

void ResizePanel::onCreated() { panelRectTransform = gameObject().parent()->get<RectTransform>(); }

void ResizePanel::onPointerPressed(const PointerEvent& e)
{
    originalSizeDelta = panelRectTransform->sizeDelta;
    panelRectTransform->screenPointToLocal(e.position, e.camera, originalLocalPointerPosition);
}

void ResizePanel::onDragged(const PointerEvent& e)
{
    if (!panelRectTransform)
        return;
    glm::vec2 localPointerPosition; // (0, 0) when the conversion fails
    panelRectTransform->screenPointToLocal(e.position, e.camera, localPointerPosition);
    const glm::vec2 offsetToOriginal = localPointerPosition - originalLocalPointerPosition;
    // Local y grows upwards, so its sign is flipped: 20 right and 30 down is (20, -30) and adds
    // (20, 30).
    glm::vec2 sizeDelta = originalSizeDelta + glm::vec2(offsetToOriginal.x, -offsetToOriginal.y);
    sizeDelta.x = widgets::clampLowFirst(sizeDelta.x, minSize.x, maxSize.x);
    sizeDelta.y = widgets::clampLowFirst(sizeDelta.y, minSize.y, maxSize.y);
    panelRectTransform->sizeDelta = sizeDelta;
}

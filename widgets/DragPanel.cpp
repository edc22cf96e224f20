/*
 * Turns pointer movement into panel movement in three stages. Creation finds the panel and its
 * area, a press records where panel and pointer stood, and a drag applies the pointer's total
 * offset since that press. The result is then clamped to the area.
 */
#include "widgets/DragPanel.h"

#include "platform/core/game_object.h"
#include "widgets/clamp.h"

using namespace hr;

void DragPanel::onCreated()
{
    panelRectTransform = gameObject().parent()->get<RectTransform>();
    const Handle<GameObject> area = panelRectTransform->gameObject().parent();
    parentRectTransform = area ? area->get<RectTransform>() : Handle<RectTransform>();
}

void DragPanel::onPointerPressed(const PointerEvent& e)
{
    originalPanelLocalPosition = panelRectTransform->gameObject().localPosition();
    parentRectTransform->screenPointToLocal(e.position, e.camera, originalLocalPointerPosition);
}

void DragPanel::onDragged(const PointerEvent& e)
{
    if (!panelRectTransform || !parentRectTransform)
        return;
    glm::vec2 localPointerPosition;
    if (parentRectTransform->screenPointToLocal(e.position, e.camera, localPointerPosition)) {
        // Pressed at (10, 5) and now at (30, 0), the pointer puts the panel (20, -5) from where it
        // stood at the press.
        const glm::vec3 offsetToOriginal(localPointerPosition - originalLocalPointerPosition, 0.0f);
        panelRectTransform->gameObject().setLocalPosition(originalPanelLocalPosition + offsetToOriginal);
    }
    ClampToWindow();
}

void DragPanel::ClampToWindow()
{
    GameObject& panel = panelRectTransform->gameObject();
    const RectTransform::Rect area = parentRectTransform->rect();
    const RectTransform::Rect own = panelRectTransform->rect();
    // The local position is measured from the panel's anchors; bring the bounds to that point
    // so that the rectangle itself stays inside the area whatever the anchors.
    const glm::vec2 from = panelRectTransform->anchorReference();
    // An area from -400 to 400 and a panel from -100 to 100, with a zero reference, leave -300 to
    // 300 for the position.
    const glm::vec2 lower = area.min - own.min - from;
    const glm::vec2 upper = area.max() - own.max() - from;
    glm::vec3 pos = panel.localPosition();
    pos.x = widgets::clampLowFirst(pos.x, lower.x, upper.x);
    pos.y = widgets::clampLowFirst(pos.y, lower.y, upper.y);
    panel.setLocalPosition(pos);
}

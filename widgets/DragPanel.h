// Dragging its object (a handle inside a panel) moves the whole panel, kept inside the
// panel's parent area.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

class DragPanel : public hr::Behaviour {
public:
    glm::vec2 originalLocalPointerPosition{0.0f}; // pointer at the last press, in the area's coordinates
    glm::vec3 originalPanelLocalPosition{0.0f};   // the panel's local position at the last press
    hr::Handle<hr::RectTransform> panelRectTransform;  // the panel: our object's parent
    hr::Handle<hr::RectTransform> parentRectTransform; // the area: the panel's parent

    void onCreated() override;
    void onPointerPressed(const hr::PointerEvent& e) override;
    void onDragged(const hr::PointerEvent& e) override;

private:
    void ClampToWindow();
};

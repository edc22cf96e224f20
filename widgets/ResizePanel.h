// Dragging its object (a grip inside a panel) changes the panel's size between a minimum and
// a maximum: right widens, down makes it taller.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

class ResizePanel : public hr::Behaviour {
public:
    glm::vec2 minSize{100.0f, 100.0f}; // smallest size delta, per axis
    glm::vec2 maxSize{400.0f, 400.0f}; // largest size delta, per axis
    hr::Handle<hr::RectTransform> panelRectTransform; // the placement of our object's parent
    glm::vec2 originalLocalPointerPosition{0.0f};     // pointer at the last press, in the panel's coordinates
    glm::vec2 originalSizeDelta{0.0f};                // the panel's size delta at the last press

    void onCreated() override;
    void onPointerPressed(const hr::PointerEvent& e) override;
    void onDragged(const hr::PointerEvent& e) override;
};

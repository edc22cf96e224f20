// The interface event system: in the input phase it routes the primary pointer to interface
// elements (press, release, click, drag, hover), keeps buttons' pressed/hovered flags, drags
// sliders and lays out layout groups. Added to every engine.
//
// Which elements take the pointer: objects active in the hierarchy, under a canvas, with a
// RectTransform and an Image whose raycastTarget is on, a Button, a Slider or an InputField.
// The topmost one under the pointer is the one drawn last (canvases by sortOrder, then in
// creation order; inside a canvas later siblings over earlier ones, children over parents).
// A hit on a decoration (an icon on a button, a slider's handle) goes up to the nearest
// ancestor that is a control or carries a behaviour, so that the button is pressed.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/entity.h"
#include "platform/core/events.h"
#include "platform/core/system.h"
#include "platform/ui/ui_query.h" // hitTest, elementCenter

namespace hr {

class GameObject;

namespace ui {

// Interface elements in draw order (under canvases, active in the hierarchy).
std::vector<GameObject*> drawOrder();
// The object that receives the pointer's events at a screen point (hitTest, then up from a
// decoration to its control).
Handle<GameObject> eventTarget(const glm::vec2& screenPoint);
// Shown: active in the hierarchy, under a canvas, not flat, and its centre on the screen.
bool isShown(const GameObject& element);
// Why a tap at the element's centre would not reach it ("is hidden", "is covered by PATH"),
// or an empty string when it would.
std::string clickProblem(const GameObject& element);

class EventSystem : public EngineSystem {
public:
    void input() override;
    void draw() override;
    void sceneUnloading() override;
    // Lays the new scene out, so that it can be queried before its first frame.
    void sceneLoaded() override;

    Handle<GameObject> pressed() const { return pressed_; }
    Handle<GameObject> hovered() const { return hovered_; }

private:
    void setHovered(Handle<GameObject> next, const PointerEvent& e);
    void press(const glm::vec2& pos);
    void drag(const glm::vec2& pos);
    void release(const glm::vec2& pos);
    void submit();
    PointerEvent event(const glm::vec2& pos);
    void forget();

    Handle<GameObject> pressed_;
    Handle<GameObject> hovered_;
    glm::vec2 pressPosition_{0.0f};
    glm::vec2 lastPosition_{0.0f};
    bool pointerSeen_ = false;
    bool down_ = false;
};

} // namespace ui
} // namespace hr

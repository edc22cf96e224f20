// Questions about the interface that the runner and tools ask.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/entity.h"

namespace hr {
class GameObject;
namespace ui {
// The topmost visible element that takes pointer input at a screen point (origin bottom-left).
Handle<GameObject> hitTest(const glm::vec2& screenPoint);
// The centre of an element's rectangle in screen pixels (origin bottom-left).
glm::vec2 elementCenter(const GameObject& element);
// Where an interface element stands on the screen: its pivot (its position, as the interface
// places it) in screen pixels, origin bottom-left. False for an object that is not an element
// of a canvas (its place on the screen is the camera's to say).
bool elementScreenPoint(const GameObject& element, glm::vec2& point);
} // namespace ui
} // namespace hr

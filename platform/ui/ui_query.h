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
} // namespace ui
} // namespace hr

/*
 * Rotates in the object's own space, so a tilted object spins in its own plane.
 */
#include "widgets/GUISpriteRotate.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"

using namespace hr;

void GUISpriteRotate::onFixedStep() { gameObject().rotate(glm::vec3(0, 0, 1), rotateSpeed, Space::self); }

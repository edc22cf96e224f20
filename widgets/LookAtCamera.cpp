/*
 * Start replaces the object's whole scale, not just its sign; the per-frame turn uses world up to
 * keep the sign upright.
 */
#include "widgets/LookAtCamera.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/graphics/camera.h"

using namespace hr;

void LookAtCamera::onStart() { gameObject().setLocalScale(glm::vec3(-1, 1, 1)); }

void LookAtCamera::onFrame() { gameObject().lookAt(Camera::main()->gameObject().position(), glm::vec3(0, 1, 0)); }

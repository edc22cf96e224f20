// battle/screen_plane.h — where a screen point lies on the plane `distance` in front of a camera,
// in the camera's own frame (x right, y up, z forward).
#pragma once
#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/graphics/camera.h"

inline glm::vec3 cameraPlanePoint(const hr::Camera& cam, const glm::vec2& screenPoint, float distance)
{
    const hr::GameObject& eye = cam.gameObject();
    const hr::Ray ray = cam.screenPointToRay(screenPoint);
    const float along = glm::dot(ray.direction, eye.forward());
    const glm::vec3 world = ray.origin + ray.direction * (distance / along);
    return glm::vec3(eye.worldToLocal() * glm::vec4(world, 1.0f));
}

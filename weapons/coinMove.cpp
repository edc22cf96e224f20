/*
 * Start turns the piece by random angles and limits its life to 1.5 s; physics steps then bend its
 * heading towards the marker while it moves forward.
 */
#include "weapons/coinMove.h"

#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "weapons/names.h"

using namespace hr;

void coinMove::onStart()
{
    coinPoint = findWithTag(tags::coinPoint);
    // Drawn one by one: x, then y, then z.
    const int rx = hr::random().range(0, 360);
    const int ry = hr::random().range(0, 360);
    const int rz = hr::random().range(0, 360);
    gameObject().setEulerAngles(gameObject().eulerAngles() + glm::vec3(float(rx), float(ry), float(rz)));
    coinObj = gameObject().child("coin");
    destroy(&gameObject(), 1.5);
}

void coinMove::onFixedStep()
{
    const float h = static_cast<float>(Time::delta());
    GameObject& self = gameObject();
    const glm::quat toward = lookRotation(coinPoint->position() - self.position());
    // A share of the remaining turn: a 0.02 s step takes 0.14 of it, so the path curves instead of
    // snapping round.
    self.setRotation(slerpClamped(self.rotation(), toward, 7.0f * h));
    self.translate(glm::vec3(0, 0, 5.0f * h), Space::self);
    coinObj->rotate(glm::vec3(0, 1, 0), 1500.0f * h, Space::self);
}

#include "battle/viewFit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/screen.h"
#include "platform/input/input.h"
#include "weapons/atkTank.h"

namespace {
constexpr int weaponLayer = 2;
bool tallScreen() { return hr::screen::height() > hr::screen::width(); }
} // namespace

void viewFit::onStart()
{
    const hr::Camera& cam = *gameObject().get<hr::Camera>();
    wideFov_ = cam.minHorizontalFov;
    wideVerticalFov_ = cam.fieldOfView;
    wideEuler_ = gameObject().localEulerAngles();
    apply(true);
}

void viewFit::onFrame() { apply(false); }

float viewFit::neededHorizontalFov() const
{
    const hr::GameObject& eye = gameObject();
    const glm::mat4 toEye = eye.worldToLocal();
    float half = glm::radians(tallHorizontalFov) * 0.5f;
    auto keep = [&](glm::vec3 world, float radius) {
        const glm::vec3 p(toEye * glm::vec4(world, 1.0f));
        if (p.z <= 0.5f)
            return; // at or behind the camera: no field would show it
        // With x = 2, radius 0.4 and z = 4 the half angle is atan(0.6), about 31 degrees, so a
        // field of 62.
        half = std::max(half, std::atan((std::abs(p.x) + radius) / p.z));
    };
    for (const hr::GameObject* o : hr::world().roots()) {
        if (o->layer != weaponLayer || o->removalPending() || !o->activeInHierarchy())
            continue;
        if (const atkTank* tank = o->getPtr<atkTank>()) {
            // Where it will stand, from the moment it drives in.
            glm::vec3 at = o->position();
            at.x = std::max(at.x, tank->posXstop);
            keep(at, tankRadius);
        } else {
            keep(o->position(), weaponRadius);
        }
    }
    // The cap wins over keeping things in view.
    return std::min(glm::degrees(half * 2.0f), maxHorizontalFov);
}

void viewFit::apply(bool snap)
{
    hr::Camera& cam = *gameObject().get<hr::Camera>();
    const bool tall = tallScreen();
    if (tall != wasTall_) {
        snap = true;
        wasTall_ = tall;
        gameObject().setLocalEulerAngles(tall ? glm::vec3(tallPitch, wideEuler_.y, wideEuler_.z) : wideEuler_);
    }
    if (!tall) {
        cam.fieldOfView = wideVerticalFov_;
        cam.minHorizontalFov = wideFov_;
        current_ = wideFov_;
        return;
    }
    // In a tall window the horizontal field alone decides: the scene's vertical field would
    // hold the view wider than the character needs.
    cam.fieldOfView = 1;
    // While a finger holds a weapon (and in the frame it lifts) the view stays as it is: the
    // floor point under the finger must not slide away, or the release would miss the floor.
    const bool pressing = hr::input::pointerIsDown() || hr::input::pointerWentUp() || hr::input::keyIsDown("space") ||
                          hr::input::keyWentUp("space");
    if (pressing && !snap && current_ > 0) {
        cam.minHorizontalFov = current_;
        return;
    }
    const float wanted = neededHorizontalFov();
    if (snap || current_ <= 0) {
        current_ = wanted;
    } else {
        // Widening comes at once (nothing placed may be out of sight), narrowing eases back.
        const float k = 1.0f - std::exp(-easing * float(hr::Time::realDelta()));
        current_ = wanted > current_ ? wanted : current_ + (wanted - current_) * k;
    }
    cam.minHorizontalFov = current_;
}

/*
 * Turns presses, holds and releases from pointer, gamepad or space key into weapon placement, or
 * into dragging the character. A press on the floor creates the selected weapon, a hold moves it
 * and a release over the floor lets it go. A press on the body may set grabObj instead, and while
 * that is set, hold and release go to the ragdoll.
 */
#include "battle/control.h"

#include "battle/names.h"
#include "battle/ragdoll.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

#include <algorithm>

void control::onStart()
{
    cameraObj = hr::findWithTag(tags::mainCamera)->get<hr::Camera>();
    gamepad = &hr::GamepadLibrary::instance().gamepads()[0];
}

void control::onFrame()
{
    const glm::vec2 cursor = hr::VirtualCursor::current().position();
    hr::RaycastHit hit;

    const hr::GamepadSlot& gp = pad();
    if (hr::input::pointerWentDown() || gp.aJustPressed() || hr::input::keyWentDown("space")) {
        if (!rayHitsFloor(cursor, hit)) {
            // On the character with no weapon held, the press takes hold of the part; it
            // creates nothing either way.
            if (hit.object && hit.tag == tags::body && !atkObjTemp && !grabObj)
                grabAt(hit);
            return;
        }
        releaseHeld(); // a new press lets the previous weapon go
        atkObjTemp = hr::instantiate(atkObj[objNum], hit.point, glm::quat(1, 0, 0, 0));
    } else if (hr::input::pointerWentUp() || gp.aJustReleased() || hr::input::keyWentUp("space")) {
        if (grabObj) {
            letGo(cursor); // wherever the finger is: no ray needed
            return;
        }
        // Released anywhere but over the floor, the weapon stays held.
        if (rayHitsFloor(cursor, hit) && atkObjTemp) {
            releaseHeld();
            atkObjTemp.reset();
        }
    } else if (hr::input::pointerIsDown() || gp.aLongPress() || hr::input::keyIsDown("space")) {
        if (grabObj) {
            dragTo(cursor);
            return;
        }
        if (rayHitsFloor(cursor, hit) && atkObjTemp)
            atkObjTemp->setPosition(hit.point);
    }
}

const hr::GamepadSlot& control::pad() const
{
    // Unset only when start-up failed before reaching it; a contained fault, not a crash.
    if (!gamepad)
        throw hr::MissingReference("missing reference to gamepad slot");
    return *gamepad;
}

bool control::rayHitsFloor(const glm::vec2& screenPoint, hr::RaycastHit& hit) const
{
    // hit is also filled when the ray strikes something other than the floor; onFrame uses that to
    // recognise the body.
    return hr::physics::raycast(cameraObj->screenPointToRay(screenPoint), hit) && hit.tag == tags::groud;
}

glm::vec3 control::fingerPoint(const glm::vec2& screenPoint) const
{
    const hr::Ray ray = cameraObj->screenPointToRay(screenPoint);
    const glm::vec3 forward = cameraObj->gameObject().forward();
    const float along = glm::dot(ray.direction, forward);
    // grabDepth is measured along the camera's forward axis, so dividing by the cosine gives the
    // length along the ray: depth 5 and cosine 0.8 give 6.25. The dragged point thus moves in a
    // plane parallel to the screen.
    return ray.origin + ray.direction * (along > 1e-3f ? grabDepth / along : grabDepth);
}

void control::grabAt(const hr::RaycastHit& hit)
{
    const hr::Handle<ragdoll> body = hit.object->getInParent<ragdoll>();
    // Leaving grabObj empty here means the press has no effect.
    if (!body || !body->isActiveAndEnabled())
        return;
    grabObj = hit.object;
    grabDepth = glm::dot(hit.point - cameraObj->gameObject().position(), cameraObj->gameObject().forward());
    fingerTemp = hit.point;
    fingerSpeed = glm::vec3(0.0f);
    body->grab(*grabObj, hit.point);
}

void control::dragTo(const glm::vec2& screenPoint)
{
    const glm::vec3 p = fingerPoint(screenPoint);
    const float dt = float(hr::Time::delta());
    // At 1/60 s a frame's speed gets a weight of 1/3; from 0.05 s on it replaces the old value
    // entirely.
    if (dt > 0) // the finger's speed over about the last 0.05 s
        fingerSpeed = glm::mix(fingerSpeed, (p - fingerTemp) / dt, std::min(1.0f, dt / 0.05f));
    fingerTemp = p;
    if (const hr::Handle<ragdoll> body = grabObj->getInParent<ragdoll>())
        body->drag(p);
}

void control::letGo(const glm::vec2& screenPoint)
{
    // One last drag brings fingerSpeed up to date before it is passed on.
    dragTo(screenPoint);
    if (const hr::Handle<ragdoll> body = grabObj->getInParent<ragdoll>())
        body->letGo(fingerSpeed);
    grabObj.reset();
}

void control::releaseHeld()
{
    // The handle is not cleared here; each caller overwrites or resets it.
    if (atkObjTemp)
        hr::sendMessage(*atkObjTemp, messages::mouseUp, hr::Arg::ofObject(&gameObject()));
}

/*
 * Turns a press, hold and release from pointer, gamepad or space key into placing a weapon. A
 * frame handles at most one of the three phases, and the held weapon's handle links them: the
 * press sets it, the hold moves it, the release clears it.
 */
#include "battle/control.h"

#include "battle/names.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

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
        // Leaving here also keeps a weapon still held from an earlier press.
        if (!rayHitsFloor(cursor, hit))
            return;
        releaseHeld(); // a new press lets the previous weapon go
        atkObjTemp = hr::instantiate(atkObj[objNum], hit.point, glm::quat(1, 0, 0, 0));
    } else if (hr::input::pointerWentUp() || gp.aJustReleased() || hr::input::keyWentUp("space")) {
        // Released anywhere but over the floor, the weapon stays held.
        if (rayHitsFloor(cursor, hit) && atkObjTemp) {
            releaseHeld();
            atkObjTemp.reset();
        }
    } else if (hr::input::pointerIsDown() || gp.aLongPress() || hr::input::keyIsDown("space")) {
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
    // On false, hit may describe another collider that stands before the floor, so callers use it
    // only after true.
    return hr::physics::raycast(cameraObj->screenPointToRay(screenPoint), hit) && hit.tag == tags::groud;
}

// Only sends the message; the caller must then replace or reset the handle.
void control::releaseHeld()
{
    if (atkObjTemp)
        hr::sendMessage(*atkObjTemp, messages::mouseUp, hr::Arg::ofObject(&gameObject()));
}

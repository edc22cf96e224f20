#include "battle/control.h"

#include "battle/names.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace hr {
// The gamepad slot is set by code; content cannot name one, the runner prints its index.
template <>
struct Codec<GamepadSlot*> {
    static void read(GamepadSlot*&, const json&, LoadContext& c) { c.fail("the gamepad slot is set by code"); }
    static std::string print(GamepadSlot* const& v, const PrintContext&)
    {
        auto& pads = GamepadLibrary::instance().gamepads();
        for (std::size_t i = 0; i < pads.size(); ++i)
            if (&pads[i] == v)
                return std::to_string(i);
        return "none";
    }
    static void remap(GamepadSlot*&, const RemapTable&) {}
};
} // namespace hr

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
    return hr::physics::raycast(cameraObj->screenPointToRay(screenPoint), hit) && hit.tag == tags::groud;
}

void control::releaseHeld()
{
    if (atkObjTemp)
        hr::sendMessage(*atkObjTemp, messages::mouseUp, hr::Arg::ofObject(&gameObject()));
}

HR_REGISTER(control)
{
    t.field("atkObj", &control::atkObj);
    t.field("objNum", &control::objNum);
    t.field("atkObjTemp", &control::atkObjTemp);
    t.field("gamepad", &control::gamepad);
    t.field("cameraObj", &control::cameraObj);
}

// battle/control.h — the placement control: a press on the floor drops a copy of the selected
// weapon there, the copy follows the press, and a release over the floor lets it go (`mouseUp`).
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/errors.h"
#include "platform/core/game_object.h"
#include "platform/core/types.h"
#include "platform/graphics/camera.h"
#include "platform/input/input.h"
#include "platform/physics/raycast.h"

class control : public hr::Behaviour {
public:
    hr::List<hr::TemplateRef> atkObj;        // weapon templates, by weapon index (from the manager)
    int objNum = 0;                          // weapon index the next press creates
    hr::Handle<hr::GameObject> atkObjTemp;   // the held weapon, until released over the floor
    hr::GamepadSlot* gamepad = nullptr;      // slot 0 of the gamepad library
    hr::Handle<hr::Camera> cameraObj;        // camera of the object tagged "MainCamera"

    void onStart() override;
    void onFrame() override;

private:
    const hr::GamepadSlot& pad() const;
    // Casts the one ray of this frame; true when its nearest hit is the floor.
    bool rayHitsFloor(const glm::vec2& screenPoint, hr::RaycastHit& hit) const;
    void releaseHeld();
};

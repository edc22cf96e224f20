// battle/control.h — the placement control: a press on the floor drops a copy of the selected
// weapon there, the copy follows the press, and a release over the floor lets it go (`mouseUp`).
// With no weapon held, a press on the character takes hold of the part pressed: it follows the
// finger while the press lasts and is flung with the finger's speed when it ends.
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
    hr::Handle<hr::GameObject> grabObj;      // the body part held by the finger; none while free
    float grabDepth = 0;                     // its depth before the camera when taken: it is held there
    glm::vec3 fingerTemp{0.0f};              // where the finger held it in the last frame
    glm::vec3 fingerSpeed{0.0f};             // the finger's velocity at that depth, over the last few frames

    void onStart() override;
    void onFrame() override;

private:
    const hr::GamepadSlot& pad() const;
    // Casts the one ray of this frame; true when its nearest hit is the floor.
    bool rayHitsFloor(const glm::vec2& screenPoint, hr::RaycastHit& hit) const;
    void releaseHeld();
    // The point under the cursor at the held part's depth.
    glm::vec3 fingerPoint(const glm::vec2& screenPoint) const;
    void grabAt(const hr::RaycastHit& hit);
    void dragTo(const glm::vec2& screenPoint);
    void letGo(const glm::vec2& screenPoint);
};

/*
 * A request records the rest position and starts one routine that ends the shake; while it runs,
 * each jump starts another that spaces it from the next.
 */
#include "weapons/cameraJump.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"

using namespace hr;

void cameraJump::camera_jump()
{
    cameraJumpDO = true;
    positionTemp = gameObject().localPosition();
    startRoutine(waitJumpLength());
}

void cameraJump::onFrame()
{
    if (!cameraJumpDO || !jumpDO)
        return;
    const float x = hr::random().range(-strength, strength);
    const float y = hr::random().range(-strength, strength);
    // Always around the rest position, never added to the previous jump.
    gameObject().setLocalPosition(glm::vec3(positionTemp.x + x, positionTemp.y + y, positionTemp.z));
    // Cleared before the wait starts, so frames during the wait neither move the camera nor start
    // a second wait.
    jumpDO = false;
    startRoutine(waitJumpCD());
}

Routine cameraJump::waitJumpCD()
{
    const float wait = jumpCD;
    co_await seconds(wait);
    jumpDO = true;
}

Routine cameraJump::waitJumpLength()
{
    const float wait = jumpLength;
    co_await seconds(wait);
    cameraJumpDO = false;
    gameObject().setLocalPosition(positionTemp);
}

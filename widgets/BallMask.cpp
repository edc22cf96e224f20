/*
 * Rereads the mask's fill level late in each frame and moves the surface image to match, at half
 * fill to height 86.
 */
#include "widgets/BallMask.h"

#include "platform/core/game_object.h"

using namespace hr;

void BallMask::onStart()
{
    ballFill = mask->fillAmount;
    ballFillTopTransform = fillEnding->get<Image>()->gameObject().get<RectTransform>();
}

void BallMask::onLateFrame()
{
    ballFill = mask->fillAmount;
    float x = ballFillX + 1;
    // From 99 the next step gives 100, which wraps to 0.
    if (x >= kPeriod)
        x = 0;
    ballFillX = x;
    ballFillTopPosition = glm::vec3(x, ballFill * kFullHeight, 0.0f);
    ballFillTopTransform->gameObject().setLocalPosition(ballFillTopPosition);
}

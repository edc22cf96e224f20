// AnimationHandler — keeps an idle character moving: sets one of its animator's boolean
// parameters to true now and then (at random, or in the policeman's fixed ten-second cycle).
#pragma once
#include <string>

#include "platform/anim/animator.h"
#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/errors.h"
#include "platform/core/routine.h"

class AnimationHandler : public hr::Behaviour {
public:
    hr::Handle<hr::Animator> animatorRef;    // whose parameters are set
    hr::List<std::string> animationStates;   // boolean parameter names; policeman: 0 opens, 1.. random
    bool isItPoliceman = false;              // the policeman's cycle instead of the random one

    void onEnabled() override;

    hr::Routine LoadRandomAnimation();
    hr::Routine AnimationPoliceMan();

private:
    void setRandom(int low);
};

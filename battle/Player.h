// battle/Player.h — on each character: the animator of its head, which flinches on "hit".
#pragma once
#include "platform/anim/animator.h"
#include "platform/core/behaviour.h"

class Player : public hr::Behaviour {
public:
    hr::Handle<hr::Animator> headAnimatorRef; // the head's animator, with the trigger "hit"

    hr::Handle<hr::Animator> GetHeadAnimator() const { return headAnimatorRef; }
};

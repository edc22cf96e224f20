// BackButton — marks the button that closes its panel (its "X" or "Back"): the back key presses
// it rather than only hiding the panel, so both ways out do the same (the rooms panel shows the
// saved room again on the way out, say) and sound the same.
#pragma once
#include "platform/core/behaviour.h"

class BackButton : public hr::Behaviour {};

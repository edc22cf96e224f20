// weapons/beamLook.h — on a beam: its visible length ends at the first thing it meets (the body
// it hits, a wall), however far its trigger has grown.
#pragma once
#include "platform/core/behaviour.h"

class beamLook : public hr::Behaviour {
public:
    float visibleLength() const { return visible_; }
    void onStart() override { fit(); }
    void onLateFrame() override { fit(); }
    void onFixedStep() override { fit(); }

private:
    void fit();
    float visible_ = 0;
};

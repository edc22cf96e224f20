#include "platform/physics/joint.h"

#include "platform/core/registry.h"
#include "platform/physics/physics_bridge.h"

namespace hr {

Joint::Joint(const Joint& o)
    : Component(o), connectedBody(o.connectedBody), anchor(o.anchor), axis(o.axis), kind(o.kind),
      swingLimit(o.swingLimit), twistLimit(o.twistLimit), spring(o.spring), damper(o.damper),
      restTaken(o.restTaken), restPosition(o.restPosition), restRotation(o.restRotation)
{
}

void Joint::onAttach() { physicsBridge().attach(*this); }
void Joint::onDetach() { physicsBridge().detach(*this); }
// Hiding the object takes its bodies, and with them the joint, out of the world; shown again,
// the joint is made again once both bodies are back.
void Joint::onActiveInHierarchyChanged(bool active)
{
    if (active)
        physicsBridge().attach(*this);
}

HR_REGISTER(Joint)
{
    t.field("connectedBody", &Joint::connectedBody);
    t.field("anchor", &Joint::anchor);
    t.field("axis", &Joint::axis);
    t.field("kind", &Joint::kind);
    t.field("swingLimit", &Joint::swingLimit);
    t.field("twistLimit", &Joint::twistLimit);
    t.field("spring", &Joint::spring);
    t.field("damper", &Joint::damper);
}

} // namespace hr

#include "platform/physics/physics_bridge.h"

#include "platform/core/context.h"

namespace hr {
namespace {
// The bridge of this engine (its physics system, or a test's stand-in), else one that does
// nothing; and the ray casts asked of it.
struct Bridges {
    PhysicsBridge none;
    Current<PhysicsBridge> current;
    long long casts = 0;
};
Bridges& bridges() { return engineState<Bridges>(); }
long long& casts() { return bridges().casts; }
} // namespace

PhysicsBridge& physicsBridge()
{
    Bridges& b = bridges();
    return b.current.orElse(b.none);
}
void setPhysicsBridge(PhysicsBridge* b) { bridges().current.set(b); }

namespace physics {
bool raycast(const Ray& ray, RaycastHit& hit)
{
    ++casts();
    hit = RaycastHit{};
    return physicsBridge().raycast(ray, hit);
}
long long raycastCount() { return casts(); }
} // namespace physics

} // namespace hr

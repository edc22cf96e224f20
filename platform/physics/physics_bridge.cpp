#include "platform/physics/physics_bridge.h"

namespace hr {
namespace {
PhysicsBridge& nullBridge()
{
    static PhysicsBridge b;
    return b;
}
PhysicsBridge*& current()
{
    static PhysicsBridge* p = nullptr;
    return p;
}
long long& casts()
{
    static long long n = 0;
    return n;
}
} // namespace

PhysicsBridge& physicsBridge() { return current() ? *current() : nullBridge(); }
void setPhysicsBridge(PhysicsBridge* b) { current() = b; }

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

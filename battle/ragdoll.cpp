#include "battle/ragdoll.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"

namespace {

constexpr float gravity = 9.81f;

float ease(float x)
{
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

glm::quat turnX(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }

} // namespace

void ragdoll::onStart()
{
    hr::Rigidbody& hips = *pelvis;
    std::vector<hr::GameObject*> stack{&gameObject()};
    while (!stack.empty()) {
        hr::GameObject* o = stack.back();
        stack.pop_back();
        if (auto rb = o->get<hr::Rigidbody>())
            parts_.push_back({rb, rb->mass});
        if (auto j = o->get<hr::Joint>())
            joints_.push_back(j);
        for (hr::GameObject* c : o->children())
            stack.push_back(c);
    }
    // A figure on show stands where it is put; here the hips are its own to hold.
    hips.setKinematic(false);
    standPoint_ = hips.gameObject().position();
    standRotation_ = hips.gameObject().rotation();
    float mass = 0;
    for (const Part& p : parts_)
        mass += p.mass;
    weight_ = mass * gravity;
    hr::PoseDrive& d = hips.gameObject().add<hr::PoseDrive>();
    d.spring = hipSpring;
    d.damper = hipDamper;
    d.angularSpring = hipTurnSpring;
    d.angularDamper = hipTurnDamper;
    hips_ = hr::Handle<hr::PoseDrive>(&d);
    holdHips(standPoint_, standRotation_, 1, 1);
    hr::GameObject& c = chest->gameObject();
    chestRotation_ = c.rotation();
    hr::PoseDrive& b = c.add<hr::PoseDrive>();
    b.angularSpring = chestTurnSpring;
    b.angularDamper = chestTurnDamper;
    b.target = c.position();
    b.targetRotation = chestRotation_;
    balance_ = hr::Handle<hr::PoseDrive>(&b);
    setCrouch(0, 0);
}

void ragdoll::setHolds(float s)
{
    holdHips(standPoint_, standRotation_, s, 1);
    balance_->setStrength(s);
}

// The hold's target stands above `p` by what its spring stretches under the weight it bears:
// with the hips at `p` the hold bears that weight, and as strength drops it bears less and the
// legs give.
void ragdoll::holdHips(const glm::vec3& p, const glm::quat& rotation, float s, float grip)
{
    const float stiffness = s * grip;
    const float lift = stiffness > 0 ? carried * weight_ * s / (hipSpring * stiffness) : 0.0f;
    hips_->setStrength(stiffness);
    hips_->setTarget(p + glm::vec3(0, lift, 0), rotation);
}

void ragdoll::onFixedStep()
{
    if (grabDO)
        return;
    float blow = 0;
    for (const Part& p : parts_)
        if (p.body)
            blow += p.body->struckImpulse();
    const bool down = fallDO && getUpTemp < 0;
    if (blow >= fallImpulse && !down) { // knocked off its feet, or back down as it gets up
        startRoutine(fallAndGetUp(++fall_));
        return;
    }
    if (fallDO) {
        if (getUpTemp >= 0)
            standUp(hr::Time::game() - getUpTemp);
        return;
    }
    const float h = float(hr::Time::delta());
    if (blow > 0)
        strength = std::max(std::min(strength, weakest), strength - blow / hurtImpulse);
    strength += (1 - strength) * std::min(1.0f, h / recoverCD);
    setJoints(strength);
    setHolds(strength);
}

void ragdoll::onDisabled()
{
    if (finger_)
        finger_->gameObject().removeComponent(*finger_);
    grabDO = false;
}

hr::Routine ragdoll::fallAndGetUp(int fall)
{
    fallDO = true;
    getUpTemp = -1;
    setJoints(limp);
    setCrouch(0, 0);
    setHolds(0);
    // Limp until it has come to rest (or has tumbled long enough), then it lies a moment.
    const double down = hr::Time::game();
    while (!settled() && hr::Time::game() - down < 3.0) {
        co_await hr::nextFrame();
        if (fall != fall_)
            co_return;
    }
    co_await hr::seconds(lieCD);
    if (fall != fall_)
        co_return;
    beginGetUp();
    co_await hr::seconds(standUpCD + walking_);
    if (fall != fall_)
        co_return;
    standUp(standUpCD + walking_);
    getUpTemp = -1;
    fallDO = false;
    strength = 1;
}

void ragdoll::beginGetUp()
{
    const hr::GameObject& hips = pelvis->gameObject();
    lyingPoint_ = hips.position();
    lyingRotation_ = hips.rotation();
    lyingChest_ = chest->gameObject().rotation();
    const float away = glm::length(glm::vec2(standPoint_.x - lyingPoint_.x, standPoint_.z - lyingPoint_.z));
    walking_ = away > 0.15f ? std::min(away / walkSpeed, walkCD) : 0.0f;
    getUpTemp = float(hr::Time::game());
    holdHips(lyingPoint_, lyingRotation_, 0, standUpGrip);
    balance_->setTarget(chest->gameObject().position(), lyingChest_);
}

// `t` seconds into getting up: strength comes back, the hips are drawn from where they lie up
// into a crouch over the feet and on up to standing, then it walks back to its place.
void ragdoll::standUp(double t)
{
    const float u = float(t) / standUpCD;
    const float back = ease(u / 0.3f);
    setJoints(limp + (1 - limp) * back);
    balance_->setStrength(back);
    // Stiff on the way up; as soft as it stands by the time it is up.
    const float grip = 1 + (standUpGrip - 1) * (1 - ease((u - 0.8f) / 0.2f));
    const glm::vec3 risen(lyingPoint_.x, standPoint_.y, lyingPoint_.z);
    const glm::vec3 crouch(lyingPoint_.x, standPoint_.y - crouchDrop, lyingPoint_.z);
    const glm::quat crouchRotation = standRotation_ * turnX(-crouchLean);
    const glm::quat crouchChest = chestRotation_ * turnX(-crouchLean);
    constexpr float split = 0.45f;
    if (u < split) {
        const float a = ease(u / split);
        holdHips(glm::mix(lyingPoint_, crouch, a), glm::slerp(lyingRotation_, crouchRotation, a), back, grip);
        balance_->setTarget(balance_->target, glm::slerp(lyingChest_, crouchChest, a));
        setCrouch(ease(u / 0.35f), 0);
        return;
    }
    if (u < 1) {
        const float b = ease((u - split) / (1 - split));
        holdHips(glm::mix(crouch, risen, b), glm::slerp(crouchRotation, standRotation_, b), back, grip);
        balance_->setTarget(balance_->target, glm::slerp(crouchChest, chestRotation_, b));
        setCrouch(1 - b, 0);
        return;
    }
    const float w = walking_ > 0 ? float(t - standUpCD) / walking_ : 1.0f;
    holdHips(glm::mix(risen, standPoint_, ease(w)), standRotation_, 1, 1);
    balance_->setTarget(balance_->target, chestRotation_);
    // Steps: the legs swing in turn, quicker as it hurries, fading out as it arrives.
    const float away = glm::length(glm::vec2(standPoint_.x - lyingPoint_.x, standPoint_.z - lyingPoint_.z));
    const float pace = walking_ > 0 ? std::sqrt(std::max(1.0f, away / walking_ / walkSpeed)) : 1.0f;
    const float swing =
        w < 1 ? std::sin(float(t - standUpCD) * 2 * 3.14159265f * 1.6f * pace) * (1 - ease(w * 1.2f - 0.2f)) : 0;
    setCrouch(0, swing);
}

void ragdoll::setJoints(float s)
{
    for (const auto& j : joints_)
        if (j)
            j->setStrength(s);
}

// The thighs forward and the knees bent by `crouch` (0 standing, 1 the crouch of getting up),
// and a step: the left leg forward and the right back by `step` (-1 to 1), a swung leg bending.
void ragdoll::setCrouch(float crouch, float step)
{
    constexpr float stepThigh = 28, stepShin = -35;
    for (int i = 0; i < thighs.count(); ++i) {
        const float side = i == 0 ? step : -step;
        if (thighs[i])
            thighs[i]->setTargetRotation(turnX(standKnee / 2 + crouchThigh * crouch + stepThigh * side));
        if (i < shins.count() && shins[i])
            shins[i]->setTargetRotation(turnX(-standKnee + crouchShin * crouch + stepShin * std::max(side, 0.0f)));
    }
}

bool ragdoll::settled() const
{
    for (const Part& p : parts_)
        if (p.body && glm::length(p.body->velocity()) > 0.3f)
            return false;
    return true;
}

void ragdoll::grab(hr::GameObject& part, const glm::vec3& point)
{
    hr::Handle<hr::Rigidbody> rb = part.get<hr::Rigidbody>();
    if (!rb || grabDO)
        return;
    ++fall_; // a fall or a getting up in progress ends here: the finger has it
    grabDO = true;
    fallDO = false;
    getUpTemp = -1;
    setJoints(hang);
    setCrouch(0, 0);
    setHolds(0);
    hr::PoseDrive& d = part.add<hr::PoseDrive>();
    d.anchor = glm::inverse(part.rotation()) * (point - part.position());
    d.target = point;
    d.spring = grabSpring;
    d.damper = grabDamper;
    finger_ = hr::Handle<hr::PoseDrive>(&d);
    held_ = rb;
}

void ragdoll::drag(const glm::vec3& point)
{
    if (grabDO && finger_)
        finger_->setTarget(point);
}

void ragdoll::letGo(const glm::vec3& velocity)
{
    if (!grabDO)
        return;
    grabDO = false;
    if (finger_)
        finger_->gameObject().removeComponent(*finger_);
    finger_ = {};
    glm::vec3 v = velocity;
    if (glm::length(v) > flingSpeedMax)
        v *= flingSpeedMax / glm::length(v);
    // The part held leaves at the finger's speed; the rest keeps its swing on top of that.
    const glm::vec3 change = held_ ? v - held_->velocity() : glm::vec3(0);
    for (const Part& p : parts_)
        if (p.body)
            p.body->setVelocity(p.body->velocity() + change);
    const hr::GameObject& hips = pelvis->gameObject();
    const bool standing = glm::distance(hips.position(), standPoint_) < 0.1f &&
                          glm::dot(hips.rotation() * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)) > 0.94f &&
                          glm::length(v) < 1.0f;
    if (standing) {
        strength = weakest; // barely lifted: it finds its feet again
        return;
    }
    startRoutine(fallAndGetUp(++fall_));
}

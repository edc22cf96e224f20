#include "battle/ragdoll.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"

namespace {

constexpr float gravity = 9.81f;
constexpr float stepThigh = 28; // degrees a leg swings forward and back in a step
constexpr float stepShin = -35; // degrees a leg swung forward bends at the knee

float ease(float x)
{
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

glm::quat turnX(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }

glm::vec3 pivotOf(const hr::Joint& j)
{
    const hr::GameObject& o = j.gameObject();
    return o.position() + o.rotation() * j.anchor;
}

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
    float mass = 0;
    for (const Part& p : parts_)
        mass += p.mass;
    weight_ = mass * gravity;
    if (thighs.count() > 0 && shins.count() > 0)
        thighLength_ = glm::distance(pivotOf(*thighs[0]), pivotOf(*shins[0]));

    // A figure on show stands where it is put; here the hips are its own to hold.
    hips.setKinematic(false);
    standPoint_ = hips.gameObject().position();
    standRotation_ = hips.gameObject().rotation();
    hr::PoseDrive& d = hips.gameObject().add<hr::PoseDrive>();
    d.spring = hipSpring;
    d.damper = hipDamper;
    d.angularSpring = hipTurnSpring;
    d.angularDamper = hipTurnDamper;
    hips_ = hr::Handle<hr::PoseDrive>(&d);

    hr::GameObject& c = chest->gameObject();
    chestRotation_ = c.rotation();
    hr::PoseDrive& b = c.add<hr::PoseDrive>();
    b.angularSpring = chestTurnSpring;
    b.angularDamper = chestTurnDamper;
    b.target = c.position();
    b.targetRotation = chestRotation_;
    balance_ = hr::Handle<hr::PoseDrive>(&b);
    stand(0);
}

void ragdoll::onFixedStep()
{
    if (grabDO)
        return;
    float blow = 0, heaviest = 0; // all the blows of the step; the heaviest single one
    for (const Part& p : parts_)
        if (p.body) {
            blow += p.body->struckImpulse();
            heaviest = std::max(heaviest, p.body->hardestBlow());
        }
    // Knocked off its feet, back down as it gets up, or kept down a moment more where it lies.
    if (heaviest >= fallImpulse) {
        startRoutine(fallAndGetUp(++fall_));
        return;
    }
    if (fallDO) {
        if (getUpTemp >= 0)
            standUp(float(hr::Time::game()) - getUpTemp);
        return;
    }
    if (blow > 0)
        strength = std::max(std::min(strength, weakest), strength - blow / hurtImpulse);
    stand(float(hr::Time::delta()));
    rest(float(hr::Time::delta()));
}

// Standing at full strength, still and back in its stance, it sleeps: it keeps that pose
// exactly, without the sway of a fraction of a millimetre its springs and feet keep up, until
// something touches or pushes it or its strength changes. As it comes in it finds its stance
// (its knees give a little under its weight) and sleeps in it at once.
void ragdoll::rest(float h)
{
    age_ += h;
    if (strength < 1 || !pelvis || pelvis->sleeping()) {
        still_ = 0;
        return;
    }
    if (!stance_) {
        if (age_ < stanceCD)
            return;
        for (Part& p : parts_)
            if (p.body)
                p.rest = p.body->gameObject().position();
        stance_ = true;
    } else {
        for (const Part& p : parts_)
            if (p.body && (glm::length(p.body->velocity()) > restSpeed ||
                           glm::distance(p.body->gameObject().position(), p.rest) > restNear)) {
                still_ = 0;
                return;
            }
        still_ += h;
        if (still_ < restCD)
            return;
    }
    still_ = 0;
    for (const Part& p : parts_)
        if (p.body)
            p.body->sleep();
}

// Standing, its strength coming back over `h` seconds: the weaker it is, the softer every hold
// and joint, the more its knees give and the more it hunches.
void ragdoll::stand(float h)
{
    strength += (1 - strength) * std::min(1.0f, h / recoverCD);
    if (strength > 0.999f)
        strength = 1; // at full strength nothing changes from step to step
    const float weak = 1 - strength;
    setJoints(strength);
    const float drop = setLegs(flinchCrouch * weak, 0, 0);
    holdHips(standPoint_ - glm::vec3(0, drop, 0), standRotation_, strength, 1);
    balance_->setStrength(strength);
    balance_->setTarget(balance_->target, chestRotation_ * turnX(-flinchLean * weak));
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

void ragdoll::onDisabled()
{
    if (finger_)
        finger_->gameObject().removeComponent(*finger_);
    finger_ = {};
    grabDO = false;
}

hr::Routine ragdoll::fallAndGetUp(int fall)
{
    fallDO = true;
    getUpTemp = -1;
    setJoints(limp);
    setLegs(0, 0, 0);
    holdHips(standPoint_, standRotation_, 0, 1);
    balance_->setStrength(0);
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
    co_await hr::seconds(standUpCD + walking_ + settleCD);
    if (fall != fall_)
        co_return;
    getUpTemp = -1;
    fallDO = false;
    strength = 1;
    stand(0);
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
void ragdoll::standUp(float t)
{
    const float u = t / standUpCD;
    const float back = ease(u / 0.15f); // strength comes first: the body follows the way up from its start
    setJoints(limp + (1 - limp) * back);
    balance_->setStrength(back);
    // Stiff on the way up and back to its place, then softening to how it stands as it settles.
    const float arrived = standUpCD + walking_;
    const float grip = 1 + (standUpGrip - 1) * (1 - ease((t - arrived) / settleCD));
    const glm::vec3 risen(lyingPoint_.x, standPoint_.y, lyingPoint_.z);
    const glm::quat crouchRotation = standRotation_ * turnX(-crouchLean);
    const glm::quat crouchChest = chestRotation_ * turnX(-crouchLean);
    constexpr float split = 0.5f; // the share of the time spent getting into the crouch
    if (u < split) {
        const float a = ease(u / split);
        const float drop = setLegs(ease(u / 0.35f), 0, crouchLean);
        const glm::vec3 crouch = risen - glm::vec3(0, drop, 0);
        holdHips(glm::mix(lyingPoint_, crouch, a), glm::slerp(lyingRotation_, crouchRotation, a), back, grip);
        balance_->setTarget(balance_->target, glm::slerp(lyingChest_, crouchChest, a));
        return;
    }
    if (u < 1) {
        const float b = ease((u - split) / (1 - split));
        const float drop = setLegs(1 - b, 0, crouchLean * (1 - b));
        holdHips(risen - glm::vec3(0, drop, 0), glm::slerp(crouchRotation, standRotation_, b), back, grip);
        balance_->setTarget(balance_->target, glm::slerp(crouchChest, chestRotation_, b));
        return;
    }
    const float w = walking_ > 0 ? (t - standUpCD) / walking_ : 1.0f;
    holdHips(glm::mix(risen, standPoint_, ease(w)), standRotation_, 1, grip);
    balance_->setTarget(balance_->target, chestRotation_);
    // Steps: the legs swing in turn, quicker as it hurries, fading out as it arrives.
    const float away = glm::length(glm::vec2(standPoint_.x - lyingPoint_.x, standPoint_.z - lyingPoint_.z));
    const float pace = walking_ > 0 ? std::sqrt(std::max(1.0f, away / walking_ / walkSpeed)) : 1.0f;
    const float fade = 1 - ease(w * 1.2f - 0.2f);
    setLegs(0, w < 1 ? std::sin((t - standUpCD) * 2 * 3.14159265f * 1.6f * pace) * fade : 0, 0);
}

void ragdoll::setJoints(float s)
{
    for (const auto& j : joints_)
        if (j)
            j->setStrength(s);
}

float ragdoll::setLegs(float crouch, float step, float lean)
{
    for (int i = 0; i < thighs.count(); ++i) {
        const float side = i == 0 ? step : -step;
        if (thighs[i])
            thighs[i]->setTargetRotation(turnX(standKnee / 2 + crouchThigh * crouch + stepThigh * side));
        if (i < shins.count() && shins[i])
            shins[i]->setTargetRotation(turnX(-standKnee + crouchShin * crouch + stepShin * std::max(side, 0.0f)));
    }
    // Hip over ankle: the thigh swung forward from hanging, the shin back from it.
    auto height = [this](float crouching, float leaning) {
        const float thigh = glm::radians(standKnee / 2 + crouchThigh * crouching - leaning);
        const float shin = thigh + glm::radians(-standKnee + crouchShin * crouching);
        return thighLength_ * (std::cos(thigh) + std::cos(shin));
    };
    // The foot turns with the shin (there is no ankle): tilted in a crouch it stands on its heel
    // or toe, and the hips sink a fifth less than over a flat foot.
    return (height(0, 0) - height(crouch, lean)) * 0.8f;
}

bool ragdoll::settled() const
{
    for (const Part& p : parts_)
        if (p.body && glm::length(p.body->velocity()) > 0.4f)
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
    setLegs(0, 0, 0);
    holdHips(standPoint_, standRotation_, 0, 1);
    balance_->setStrength(0);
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

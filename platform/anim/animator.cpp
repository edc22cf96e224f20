/*
 * Keeps named booleans and triggers and lets them drive a small state machine. The setters only
 * change maps; evaluate() then takes at most one transition, advances the state's time and writes
 * the sampled clip to objects found by path. While attached, an animator is in the ComponentList
 * that the animation phase walks.
 */
#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/core/component_list.h"
#include "platform/core/game_object.h"
#include "platform/core/json_codecs.h"
#include "platform/core/world.h"

namespace hr {

void describe(RecordBuilder<AnimTrack>& r)
{
    r.field("path", &AnimTrack::path);
    r.field("property", &AnimTrack::property);
    r.field("times", &AnimTrack::times);
    r.field("values", &AnimTrack::values);
}
void describe(RecordBuilder<AnimClip>& r)
{
    r.field("name", &AnimClip::name);
    r.field("length", &AnimClip::length);
    r.field("loop", &AnimClip::loop);
    r.field("tracks", &AnimClip::tracks);
}
void describe(RecordBuilder<AnimTransition>& r)
{
    r.field("from", &AnimTransition::from);
    r.field("to", &AnimTransition::to);
    r.field("trigger", &AnimTransition::trigger);
    r.field("boolTrue", &AnimTransition::boolTrue);
    r.field("boolSet", &AnimTransition::boolSet);
    r.field("atEnd", &AnimTransition::atEnd);
}

// The list holds raw pointers, so none may stay behind after destruction, whether or not
// onDetach() ran.
Animator::~Animator() { ComponentList<Animator>::remove(this); }
void Animator::onAttach() { ComponentList<Animator>::add(this); }
void Animator::onDetach() { ComponentList<Animator>::remove(this); }

void Animator::setTrigger(std::string_view name) { triggers_[std::string(name)] = true; }
void Animator::resetTrigger(std::string_view name) { triggers_[std::string(name)] = false; }
// Setting false also drops a switching on that no `boolSet` transition has taken yet.
void Animator::setBool(std::string_view name, bool value)
{
    bools_[std::string(name)] = value;
    boolsSwitchedOn_[std::string(name)] = value; // setting an already true one counts again
}

bool Animator::getBool(std::string_view name) const
{
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

bool Animator::triggerSet(std::string_view name) const
{
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}

namespace {
// Interpolates linearly between keys and holds the first and last values outside them. Times must
// ascend, and entries beyond the shorter list are ignored. With keys 0 at time 0 and 10 at time 2,
// time 0.5 gives 2.5.
glm::vec3 sampleTrack(const AnimTrack& t, float time)
{
    if (t.values.empty())
        return glm::vec3(0.0f);
    const std::size_t n = std::min(t.times.size(), t.values.size());
    if (n == 0 || time <= t.times[0])
        return t.values[0];
    for (std::size_t i = 1; i < n; ++i) {
        const float t0 = t.times[long(i - 1)], t1 = t.times[long(i)];
        if (time <= t1) {
            const float f = t1 > t0 ? (time - t0) / (t1 - t0) : 1.0f;
            return t.values[long(i - 1)] + (t.values[long(i)] - t.values[long(i - 1)]) * f;
        }
    }
    return t.values[long(n - 1)];
}
} // namespace

void Animator::evaluate(double dt)
{
    if (state_.empty())
        state_ = defaultState;
    const AnimClip* clip = nullptr;
    // There is no break, so the last of several clips with the same name wins. A state without a
    // clip still keeps time and can be left, though not through `atEnd`.
    for (const auto& c : clips)
        if (c.name == state_)
            clip = &c;
    // One transition per frame, the first whose condition holds; it consumes its trigger.
    for (const auto& tr : transitions) {
        if (tr.from != "any" && tr.from != state_)
            continue;
        // Without this, an "any" transition whose boolean stays true would restart its own state
        // every frame. A trigger may restart it, since it is consumed.
        if (tr.from == "any" && tr.to == state_ && tr.trigger.empty())
            continue;
        // Only the first condition filled in counts, in the order trigger, boolSet, boolTrue,
        // atEnd. A transition with none is not taken.
        bool take = false;
        if (!tr.trigger.empty())
            take = triggerSet(tr.trigger);
        else if (!tr.boolSet.empty()) {
            auto it = boolsSwitchedOn_.find(tr.boolSet);
            take = it != boolsSwitchedOn_.end() && it->second;
        } else if (!tr.boolTrue.empty())
            take = getBool(tr.boolTrue);
        else if (tr.atEnd)
            take = clip && !clip->loop && stateTime_ >= clip->length;
        if (!take)
            continue;
        if (!tr.trigger.empty())
            triggers_[tr.trigger] = false;
        if (!tr.boolSet.empty())
            boolsSwitchedOn_[tr.boolSet] = false;
        state_ = tr.to;
        stateTime_ = 0;
        clip = nullptr;
        for (const auto& c : clips)
            if (c.name == state_)
                clip = &c;
        break;
    }
    // Time advances after the transitions are tested, so a one-shot clip shows its final pose
    // before an `atEnd` transition leaves it on a later call.
    stateTime_ += float(dt);
    if (!clip)
        return;
    // A looping clip of length 2 at time 5 is sampled at 1; one that does not loop stays at 2.
    float t = stateTime_;
    if (clip->loop && clip->length > 0)
        t = std::fmod(t, clip->length);
    else
        t = std::min(t, clip->length);
    for (const auto& track : clip->tracks) {
        // A path that finds no object skips its own track only, and the clip's other tracks still
        // apply.
        GameObject* target = gameObject().find(track.path).get();
        if (!target)
            continue;
        const glm::vec3 v = sampleTrack(track, t);
        if (track.property == "position")
            target->setLocalPosition(v);
        else if (track.property == "rotation")
            target->setLocalEulerAngles(v);
        else if (track.property == "scale")
            target->setLocalScale(v);
    }
}

} // namespace hr

// Animators: boolean parameters and triggers by name, and a small state machine whose states
// play clips that move, turn and scale child objects.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/errors.h"
#include "platform/core/registry.h"

namespace hr {

// A clip: keyed local position / Euler rotation / scale curves for descendants by path.
struct AnimTrack {
    std::string path;           // descendant path ("" = the animator's own object)
    std::string property;       // "position", "rotation" or "scale"
    List<float> times;
    List<glm::vec3> values;
};
void describe(RecordBuilder<AnimTrack>& r);

struct AnimClip {
    std::string name;
    float length = 1;
    bool loop = false;
    List<AnimTrack> tracks;
};
void describe(RecordBuilder<AnimClip>& r);

// A transition from `from` ("any" for every state) to `to` when a condition holds: a trigger
// (consumed by the transition that takes it), a boolean parameter true, a boolean parameter
// set to true since a transition last took that setting, or the clip's end.
// `boolSet` lets a parameter that is only ever switched on start a one-shot state once per
// switching: the parameter keeps its value, the transition consumes the switching alone.
struct AnimTransition {
    std::string from;
    std::string to;
    std::string trigger;
    std::string boolTrue;
    std::string boolSet;
    bool atEnd = false;
};
void describe(RecordBuilder<AnimTransition>& r);

class Animator : public Component {
public:
    List<AnimClip> clips;            // a state per clip, by the clip's name
    List<AnimTransition> transitions;
    std::string defaultState;
    List<std::string> parameters;    // declared parameter names (bools and triggers)

    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    bool triggerSet(std::string_view name) const;
    Animator() = default;
    Animator(const Animator&) = default;
    ~Animator() override;
    void onAttach() override;
    void onDetach() override;
    const std::string& state() const { return state_; }
    // Animation phase: take transitions, then advance the state's clip by dt.
    void evaluate(double dt);

private:
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, bool, std::less<>> triggers_;
    std::map<std::string, bool, std::less<>> boolsSwitchedOn_; // set true, not yet taken by `boolSet`
    std::string state_;
    float stateTime_ = 0;
};

} // namespace hr

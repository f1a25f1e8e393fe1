#pragma once
// Keyframed animation of an object and its children, driven by a small state machine of
// bool, integer, float and trigger parameters. Clip events call operations by name on the
// animator's object, or on the object an event names (as scene bindings do).

#include <map>
#include <string>
#include <vector>

#include "platform/Describe.h"
#include "platform/Engine.h"
#include "platform/Roster.h"

namespace tv {

struct AnimationCurve3 {
    std::string path;                      // child path below the animator's object ("" = the object itself)
    std::string property;                  // "position", "rotation" (Euler), "scale" or "active"
    std::vector<std::vector<float>> keys;  // [time, x, y, z] (or [time, on] for "active")
    void Describe(Describer& d);

    // Not part of the clip: the Euler angles a rotation curve last left on its target, and
    // the target's write count then. While both hold, the pose is as the curve wants it
    // and the turn need not be worked out again.
    struct Held {
        Ref<Transform> target;
        Vector3 angles;
        unsigned long long poseVersion = 0;
    };
    mutable Held held;
};

struct AnimationEventSpec {
    float time = 0;
    std::string function;  // "Type.Operation" or "Operation" (first component that has it)
    Json args = Json::array();
    std::string target;  // path of the object that receives it; empty: the animator's own
    void Describe(Describer& d);
};

struct AnimationClipSpec {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationCurve3> curves;
    std::vector<AnimationEventSpec> events;
    void Describe(Describer& d);
};

enum class ConditionMode { If, IfNot, Equals, NotEqual, Greater, Less };
TV_ENUM_NAMES(ConditionMode, "If", "IfNot", "Equals", "NotEqual", "Greater", "Less");

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
    void Describe(Describer& d);
};

struct AnimatorTransition {
    std::string from;  // "" or "Any" = from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;  // also (or only) when the clip has played through
    void Describe(Describer& d);
};

struct AnimatorState {
    std::string name;
    std::string clip;
    float speed = 1.0f;
    void Describe(Describer& d);
};

// What an animator does while nothing is drawn (a run with no window, drawing switched off).
// AlwaysAnimate writes its poses whatever happens; CullUpdateTransforms, for a clip that only
// moves what is seen (a coin's spinning disc), lets its time run and its events and "active"
// keys fire but writes no position, turn or scale until something draws again, when the
// pose of that moment is written.
enum class AnimatorCullingMode { AlwaysAnimate, CullUpdateTransforms };
TV_ENUM_NAMES(AnimatorCullingMode, "AlwaysAnimate", "CullUpdateTransforms");

class Animator : public Behaviour {
  public:
    std::vector<AnimationClipSpec> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;
    float speed = 1.0f;
    bool useUnscaledTime = false;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;

    void SetBool(const std::string& name, bool v) { params_[name] = v ? 1.0f : 0.0f; }
    bool GetBool(const std::string& name) const { return Param(name) != 0.0f; }
    void SetInteger(const std::string& name, int v) { params_[name] = static_cast<float>(v); }
    int GetInteger(const std::string& name) const { return static_cast<int>(Param(name)); }
    void SetFloat(const std::string& name, float v) { params_[name] = v; }
    float GetFloat(const std::string& name) const { return Param(name); }
    void SetTrigger(const std::string& name) { triggers_[name] = true; }
    void ResetTrigger(const std::string& name) { triggers_.erase(name); }
    void Play(const std::string& state);
    const std::string& currentState() const { return state_; }
    float normalizedTime() const;

    // Advances by dt: transitions, then the clip's curves and events.
    void Advance(float dt);

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    size_t animationPlace = Roster<Animator>::kOff;  // in AnimationSystem's roster

  private:
    float Param(const std::string& name) const {
        auto it = params_.find(name);
        return it == params_.end() ? 0.0f : it->second;
    }
    const AnimationClipSpec* Clip(const std::string& state) const;
    // The clip of the state playing and the state's speed, found again only when the state
    // changes or the lists of states and clips are replaced (an animator plays every frame).
    struct Playing {
        const AnimationClipSpec* clip = nullptr;
        float speed = 1.0f;
        unsigned long long state = ~0ull;
        const void* clips = nullptr;
        const void* states = nullptr;
        size_t clipCount = 0, stateCount = 0;
    };
    const Playing& Current() const;
    void Enter(const std::string& state);
    bool Passes(const AnimatorTransition& t) const;
    void Sample(const AnimationClipSpec& clip, float t, bool poses);
    void FireEvents(const AnimationClipSpec& clip, float from, float to);
    std::map<std::string, float> params_;
    std::map<std::string, bool> triggers_;
    std::string state_;
    unsigned long long stateChanges_ = 0;  // counts the states entered
    mutable Playing playing_;
    float time_ = 0;
};

class AnimationSystem : public EngineSystem {
  public:
    explicit AnimationSystem(Engine&) {}
    void Add(Animator* a) { animators_.Join(a); }
    void Remove(Animator* a);
    void Animate(float dt) override;
    // Whether what the animators move is drawn (the render system says so as it gets or
    // loses its renderer); animators that cull write no poses while it is not.
    void SetPosesSeen(bool seen) { posesSeen_ = seen; }
    bool posesSeen() const { return posesSeen_; }

  private:
    Roster<Animator> animators_{&Animator::animationPlace};
    int passes_ = 0;  // passes under way
    bool posesSeen_ = false;
};

}  // namespace tv

/*
 * Plays keyframed clips on an object and its children, with a state machine choosing the clip. In
 * each pass AnimationSystem::Animate hands every enabled animator on its roster a time step;
 * Advance then takes the transitions that pass, moves the clock, fires the events the step crossed
 * and last samples the curves onto the transforms. Entering a state resets the clock and bumps a
 * counter, which makes the cached clip and speed be looked up again. OnEnable joins the roster and
 * picks the starting state.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <string_view>

#include "platform/Log.h"

namespace tv {

void AnimationCurve3::Describe(Describer& d) {
    d.Field("path", path);
    d.Field("property", property);
    d.Field("keys", keys);
}
void AnimationEventSpec::Describe(Describer& d) {
    d.Field("time", time);
    d.Field("function", function);
    d.Field("args", args);
    d.Field("target", target);
}
void AnimationClipSpec::Describe(Describer& d) {
    d.Field("name", name);
    d.Field("length", length);
    d.Field("loop", loop);
    d.Field("curves", curves);
    d.Field("events", events);
}
void AnimatorCondition::Describe(Describer& d) {
    d.Field("parameter", parameter);
    d.Field("mode", mode);
    d.Field("threshold", threshold);
}
void AnimatorTransition::Describe(Describer& d) {
    d.Field("from", from);
    d.Field("to", to);
    d.Field("conditions", conditions);
    d.Field("hasExitTime", hasExitTime);
}
void AnimatorState::Describe(Describer& d) {
    d.Field("name", name);
    d.Field("clip", clip);
    d.Field("speed", speed);
}

void Animator::Describe(Describer& d) {
    d.Field("clips", clips);
    d.Field("states", states);
    d.Field("transitions", transitions);
    d.Field("defaultState", defaultState);
    d.Field("speed", speed);
    d.Field("useUnscaledTime", useUnscaledTime);
    d.Field("cullingMode", cullingMode);
    d.Method("Play", &Animator::Play);
    d.Method("SetTrigger", &Animator::SetTrigger);
    d.Method("SetBool", &Animator::SetBool);
    d.Method("SetInteger", &Animator::SetInteger);
}

// The starting state is entered only while none is set, so an animator switched off and on again
// goes on from the state and time it had.
void Animator::OnEnable() {
    engine().System<AnimationSystem>().Add(this);
    if (state_.empty())
        Enter(!defaultState.empty() ? defaultState : (states.empty() ? "" : states.front().name));
}

// Restarts the clock even when this state is already playing. The counter must go up here, because
// Current compares it to judge its cache.
void Animator::Enter(const std::string& state) {
    state_ = state;
    ++stateChanges_;
    time_ = 0;
}

void Animator::OnDisable() {
    if (auto* s = engine().FindSystem<AnimationSystem>()) s->Remove(this);
}

void Animator::Play(const std::string& state) {
    Enter(state);
}

const AnimationClipSpec* Animator::Clip(const std::string& state) const {
    for (auto& s : states)
        if (s.name == state)
            for (auto& c : clips)
                if (c.name == s.clip) return &c;
    return nullptr;
}

// Looks the clip up again when the state counter, or the address or size of either list, differs
// from what was cached. A change inside an element, such as a state's speed, goes unseen until
// then. The cached counter starts at ~0, so the first call does the lookup.
const Animator::Playing& Animator::Current() const {
    Playing& p = playing_;
    if (p.state == stateChanges_ && p.clips == clips.data() && p.clipCount == clips.size() &&
        p.states == states.data() && p.stateCount == states.size())
        return p;
    p.clip = Clip(state_);
    p.speed = 1.0f;
    for (auto& s : states)
        if (s.name == state_) p.speed = s.speed;
    p.state = stateChanges_;
    p.clips = clips.data();
    p.clipCount = clips.size();
    p.states = states.data();
    p.stateCount = states.size();
    return p;
}

// Goes past 1 after a clip that does not loop has ended, since time_ runs on: 3 s into a 2 s clip
// gives 1.5.
float Animator::normalizedTime() const {
    const AnimationClipSpec* c = Current().clip;
    return c && c->length > 0 ? time_ / c->length : 0.0f;
}

bool Animator::Passes(const AnimatorTransition& t) const {
    if (!t.from.empty() && t.from != "Any" && t.from != state_) return false;
    // Without this, a transition from "Any" would restart its own target on each step while its
    // conditions hold.
    if (t.to == state_) return false;
    if (t.hasExitTime) {
        const AnimationClipSpec* c = Current().clip;
        if (c && time_ < c->length) return false;
    }
    // With no conditions, only the exit time can let a transition through; one with neither never
    // passes.
    if (t.conditions.empty()) return t.hasExitTime;
    for (auto& c : t.conditions) {
        float v = Param(c.parameter);
        bool trig = triggers_.count(c.parameter) > 0;
        switch (c.mode) {
            case ConditionMode::If:
                if (!(v != 0.0f || trig)) return false;
                break;
            case ConditionMode::IfNot:
                if (v != 0.0f) return false;
                break;
            case ConditionMode::Equals:
                if (v != c.threshold) return false;
                break;
            case ConditionMode::NotEqual:
                if (v == c.threshold) return false;
                break;
            case ConditionMode::Greater:
                if (!(v > c.threshold)) return false;
                break;
            case ConditionMode::Less:
                if (!(v < c.threshold)) return false;
                break;
        }
    }
    return true;
}

// The key values at time t (up to three; `n` of them), made without touching the heap.
struct KeyValue {
    float v[3] = {0, 0, 0};
    size_t n = 0;
};

static KeyValue Copy(const std::vector<float>& key) {
    KeyValue out;
    for (size_t k = 1; k < key.size() && out.n < 3; ++k) out.v[out.n++] = key[k];
    return out;
}

static KeyValue Interpolate(const std::vector<std::vector<float>>& keys, float t) {
    if (keys.empty()) return {};
    if (t <= keys.front()[0]) return Copy(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i][0]) {
            auto& a = keys[i - 1];
            auto& b = keys[i];
            float span = b[0] - a[0];
            float u = span > 0 ? (t - a[0]) / span : 1.0f;
            KeyValue out;
            for (size_t k = 1; k < a.size() && k < b.size() && out.n < 3; ++k)
                out.v[out.n++] = a[k] + (b[k] - a[k]) * u;
            return out;
        }
    }
    return Copy(keys.back());
}

namespace {
enum class Channel { None, Active, Position, Rotation, Scale };
constexpr struct {
    std::string_view name;
    Channel channel;
} kChannels[] = {
    {"active", Channel::Active},
    {"position", Channel::Position},
    {"rotation", Channel::Rotation},
    {"scale", Channel::Scale},
};
Channel ChannelOf(const std::string& property) {
    for (auto& c : kChannels)
        if (property == c.name) return c.channel;
    return Channel::None;
}
}  // namespace

void Animator::Sample(const AnimationClipSpec& clip, float t, bool poses) {
    for (auto& curve : clip.curves) {
        Channel channel = ChannelOf(curve.property);
        if (!poses && channel != Channel::Active) continue;
        Transform* target = curve.path.empty() ? &transform() : transform().Find(curve.path);
        if (!target) continue;
        KeyValue v = Interpolate(curve.keys, t);
        if (channel == Channel::Active) {
            // The blended value switches at the halfway mark: [0, 1] then [1, 0] stays on up to
            // and including t = 0.5.
            if (v.n > 0) target->object().SetActive(v.v[0] >= 0.5f);
            continue;
        }
        if (v.n < 3) continue;
        // A pose held still (a clip at its end, a flat stretch of keys) is not written again,
        // so what follows the transform sees it unchanged.
        Vector3 x{v.v[0], v.v[1], v.v[2]};
        if (channel == Channel::Position) {
            if (target->localPosition() != x) target->setLocalPosition(x);
        } else if (channel == Channel::Rotation) {
            AnimationCurve3::Held& held = curve.held;
            if (held.target.get() == target && held.angles == x && held.poseVersion == target->poseVersion())
                continue;
            Quaternion q = Quaternion::Euler(x);
            if (target->localRotation() != q) target->setLocalEulerTurn(q);
            // The count is read after the turn is set, so it includes this write; a later write
            // from elsewhere makes it differ and the angles are applied again.
            held = {Ref<Transform>(target), x, target->poseVersion()};
        } else if (channel == Channel::Scale) {
            if (target->localScale() != x) target->setLocalScale(x);
        }
    }
}

void Animator::FireEvents(const AnimationClipSpec& clip, float from, float to) {
    for (auto& e : clip.events) {
        // The window leaves out its start and takes in its end, so steps from 0.5 to 1 and from 1
        // to 1.5 fire an event at 1 once. An event at 0 would fall outside such a window, hence
        // the extra test for a step that starts at 0.
        if (!(e.time > from && e.time <= to) && !(from == 0.0f && e.time == 0.0f)) continue;
        std::string type, op = e.function;
        if (auto dot = op.find('.'); dot != std::string::npos) {
            type = op.substr(0, dot);
            op = op.substr(dot + 1);
        }
        SceneObject* receiver = &object();
        if (!e.target.empty()) receiver = engine().FindByPath(e.target, false);
        if (!receiver) {
            Log::Warningf("Animation event \"{}\" on \"{}\": there is no active \"{}\".", e.function,
                          object().name, e.target);
            continue;
        }
        bool called = false;
        for (size_t i = 0; i < receiver->components().size() && !called; ++i) {
            Component* c = receiver->components()[i].get();
            const TypeInfo* info = TypeRegistry::Of(*c);
            if (!info || (!type.empty() && info->name != type) || !info->meta().FindMethod(op)) continue;
            std::vector<std::string> errors;
            LoadContext ctx;
            ctx.file = "animation event";
            ctx.errors = &errors;
            Engine::Guard(*c, op.c_str(), [&] { CallMethod(*c, op, e.args, ctx); });
            for (auto& err : errors) Log::Error(err);
            // Set even when the call reported errors, so the search ends at the first match and
            // bad arguments are not also reported as a missing receiver.
            called = true;
        }
        if (!called)
            Log::Warningf("Animation event \"{}\" on \"{}\" has no receiver.", e.function, receiver->name);
    }
}

void Animator::Advance(float dt) {
    // One step may pass through several states, but the limit of four keeps transitions that lead
    // back to each other from looping for ever.
    for (int hop = 0; hop < 4; ++hop) {
        bool moved = false;
        for (auto& t : transitions)
            if (Passes(t)) {
                // Triggers are used up before the next hop, so one SetTrigger cannot drive two
                // transitions in a row.
                for (auto& c : t.conditions) triggers_.erase(c.parameter);
                Enter(t.to);
                moved = true;
                break;
            }
        if (!moved) break;
    }
    const Playing& playing = Current();
    const AnimationClipSpec* clip = playing.clip;
    if (!clip) return;
    const float stateSpeed = playing.speed;
    float before = time_;
    time_ += dt * speed * stateSpeed;
    const bool poses =
        cullingMode == AnimatorCullingMode::AlwaysAnimate || engine().System<AnimationSystem>().posesSeen();
    // With a length of 2, a step from 1.8 to 2.3 fires (1.8, 2], wraps time_ to 0.3, then fires
    // from 0 to 0.3, events at 0 included. A looping clip of length 0 takes the other branch,
    // which keeps fmod from dividing by 0.
    if (clip->loop && clip->length > 0) {
        if (time_ >= clip->length) {
            FireEvents(*clip, before, clip->length);
            time_ = std::fmod(time_, clip->length);
            before = 0.0f;
        }
        FireEvents(*clip, before, time_);
        Sample(*clip, time_, poses);
    } else {
        // Only the sampled time stops at the end; time_ runs on, because exit times wait for it to
        // reach the length.
        float end = std::min(time_, clip->length);
        // Once the clip has ended no more events fire. The test for 0 lets a clip of length 0
        // still fire its events at 0.
        if (before < clip->length || before == 0.0f) FireEvents(*clip, before, end);
        Sample(*clip, end, poses);
    }
}

void AnimationSystem::Remove(Animator* a) {
    animators_.Leave(a);
}

void AnimationSystem::Animate(float dt) {
    // By place, over those there as the pass began: one that an animator's event takes off
    // leaves an empty place (skipped), one it adds joins after them (played from the next
    // pass). A pass inside a pass (an event that steps the engine) leaves the places as they are.
    if (passes_ == 0) animators_.Close();
    ++passes_;
    for (size_t i = 0, n = animators_.places(); i < n; ++i) {
        Animator* a = animators_.at(i);
        if (!a || !a->isActiveAndEnabled()) continue;
        // An animator on unscaled time ignores the dt of the pass and takes the engine's unscaled
        // frame time.
        float step = a->useUnscaledTime ? Engine::Current().unscaledDeltaTime() : dt;
        Engine::Guard(*a, "animation", [&] { a->Advance(step); });
    }
    --passes_;
}

TV_COMPONENT(Animator);

}  // namespace tv

/*
 * Animates scale, position or fade as a function of the seconds elapsed since the start. While
 * playing, Update advances that time, asks ProgressAt for the eased progress, has Apply write the
 * value and then lets Finished decide whether to stop and report. Because no progress is stored,
 * Seek can jump to a time and show the value that playing up to it would.
 */
#include "platform/ui/Tween.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace tv {

TV_COMPONENT(Tween);

void Tween::Describe(Describer& d) {
    d.Field("kind", kind);
    d.Field("from", from);
    d.Field("to", to);
    d.Field("duration", duration);
    d.Field("delay", delay);
    d.Field("easing", easing);
    d.Field("loop", loop);
    d.Field("loopCount", loopCount);
    d.Field("playOnEnable", playOnEnable);
    d.Field("useScaledTime", useScaledTime);
    d.Field("onComplete", onComplete);
    d.Method("Restart", &Tween::Restart);
    d.Method("Stop", &Tween::Stop);
}

float Tween::ProgressAt(float seconds) const {
    float local = seconds - delay;
    if (local <= 0.0f) return Evaluate(easing, 0.0f);
    // Handled apart to avoid dividing by zero: the tween jumps to its resting value, which for
    // PingPong is the start.
    if (duration <= 0.0f)
        return loop == TweenLoop::PingPong ? Evaluate(easing, 0.0f) : Evaluate(easing, 1.0f);
    float cycles = local / duration;
    switch (loop) {
        case TweenLoop::Once:
            return Evaluate(easing, std::fmin(cycles, 1.0f));
        case TweenLoop::Loop:
            // Checked before wrapping: with a loopCount of 2, exactly 2 cycles would otherwise
            // wrap to 0 and show the start instead of the end.
            if (loopCount > 0 && cycles >= static_cast<float>(loopCount)) return Evaluate(easing, 1.0f);
            return Evaluate(easing, cycles - std::floor(cycles));
        case TweenLoop::PingPong: {
            if (loopCount > 0 && cycles >= 2.0f * static_cast<float>(loopCount))
                return Evaluate(easing, 0.0f);
            // At 1.5 cycles the motion is half way back: the phase 1.5 folds to 0.5.
            float phase = std::fmod(cycles, 2.0f);
            return Evaluate(easing, phase <= 1.0f ? phase : 2.0f - phase);
        }
    }
    return 1.0f;
}

bool Tween::Finished(float seconds) const {
    float local = seconds - delay;
    if (local < 0.0f) return false;
    if (duration <= 0.0f) return loop == TweenLoop::Once || loopCount > 0;
    float cycles = local / duration;
    switch (loop) {
        case TweenLoop::Once:
            return cycles >= 1.0f;
        case TweenLoop::Loop:
            return loopCount > 0 && cycles >= static_cast<float>(loopCount);
        case TweenLoop::PingPong:
            return loopCount > 0 && cycles >= 2.0f * static_cast<float>(loopCount);
    }
    return true;
}

void Tween::Apply(float p) {
    // Unclamped, so an easing that goes past 1 can overshoot `to`; only the fade is clamped,
    // below.
    Vector3 v = Vector3::LerpUnclamped(from, to, p);
    switch (kind) {
        case TweenKind::Scale:
            transform().setLocalScale(v);
            break;
        case TweenKind::Move:
            if (auto* rt = GetComponent<RectTransform>())
                rt->anchoredPosition = {v.x, v.y};
            else
                transform().setLocalPosition(v);
            break;
        case TweenKind::Fade: {
            auto* group = GetComponent<CanvasGroup>();
            if (!group) group = object().AddComponent<CanvasGroup>();
            group->alpha = Mathf::Clamp01(v.x);
            break;
        }
    }
}

void Tween::Restart() {
    elapsed_ = 0.0f;
    playing_ = true;
    // Applied at once, so the start value shows before the next Update and through the delay.
    Apply(ProgressAt(0.0f));
}

void Tween::Stop() {
    playing_ = false;
}

void Tween::Seek(float seconds) {
    // Leaves playing() as it is and runs no event; times before the start count as 0.
    elapsed_ = std::fmax(0.0f, seconds);
    Apply(ProgressAt(elapsed_));
}

void Tween::OnEnable() {
    if (playOnEnable) Restart();
}

void Tween::Update() {
    if (!playing_) return;
    elapsed_ += useScaledTime ? engine().deltaTime() : engine().unscaledDeltaTime();
    Apply(ProgressAt(elapsed_));
    if (Finished(elapsed_)) {
        // Cleared before the event, so a handler that calls Restart() is not stopped again.
        playing_ = false;
        onComplete.Invoke();
    }
}

}  // namespace tv

#pragma once
// A small animation set up in the scene: the object's scale, its position or its fade
// goes from `from` to `to` over `duration` seconds after `delay`, along an easing curve.
// It plays when the object is shown (with `playOnEnable`) and `Restart()` plays it again
// from the start, so a title can pop on every menu change. Loop repeats from→to;
// PingPong goes there and back. `loopCount` 0 repeats for ever. Interface time is real
// time unless `useScaledTime` is on, so a paused game still animates its menus.
//
//   Scale: the Transform's local scale (x, y, z).
//   Move:  the RectTransform's anchored position (x, y), or the local position without one.
//   Fade:  the alpha of a CanvasGroup on the object (from.x to to.x); one is added if missing.

#include "platform/Event.h"
#include "platform/ui/Easing.h"

namespace tv {

enum class TweenKind { Scale, Move, Fade };
enum class TweenLoop { Once, Loop, PingPong };

class Tween final : public Behaviour {
  public:
    TweenKind kind = TweenKind::Scale;
    Vector3 from{0, 0, 0};
    Vector3 to{1, 1, 1};
    float duration = 0.5f;
    float delay = 0.0f;
    Ease easing = Ease::QuadOut;
    TweenLoop loop = TweenLoop::Once;
    int loopCount = 0;
    bool playOnEnable = true;
    bool useScaledTime = false;
    Event<> onComplete;

    void Restart();
    void Stop();  // stays where it is
    bool playing() const { return playing_; }
    float elapsed() const { return elapsed_; }
    // Moves the animation to `seconds` after its start and applies the value there.
    void Seek(float seconds);
    // The eased progress (0 at from, 1 at to) at `seconds` after the start.
    float ProgressAt(float seconds) const;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void Update() override;

  private:
    void Apply(float progress);
    bool Finished(float seconds) const;
    float elapsed_ = 0.0f;
    bool playing_ = false;
};

TV_ENUM_NAMES(TweenKind, "Scale", "Move", "Fade");
TV_ENUM_NAMES(TweenLoop, "Once", "Loop", "PingPong");
TV_ENUM_NAMES(Ease, "Linear", "QuadIn", "QuadOut", "QuadInOut", "BackOut", "ElasticOut");

}  // namespace tv

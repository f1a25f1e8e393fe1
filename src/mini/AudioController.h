#pragma once
// The mini mode's sound effects, on one source with an optional random pitch, and the
// mini scene's music toggle (on the start panel and on the pause card: each toggle has an
// on face and an off face, and every face follows the one stored setting).

#include <memory>
#include <vector>

#include "foundation/Singleton.h"

namespace tv {

class AudioSource;
struct AudioClip;

class AudioController final : public Singleton<AudioController> {
  public:
    using Clip = std::shared_ptr<AudioClip>;
    Ref<AudioSource> audioSource;
    float pitchRandomMultiplier = 1;  // 1: fixed pitch; m > 1: between 1 / m and m
    Clip shoot, dropBomb, explode, duck, pickup, complete, button;
    Ref<AudioSource> music;
    std::vector<Ref<SceneObject>> soundOn, soundOff;

    void PlayAudioFX(const Clip& clip);
    void ShootAFX() { PlayAudioFX(shoot); }
    void DuckAFX() { PlayAudioFX(duck); }
    void ExplodeAFX() { PlayAudioFX(explode); }
    void DropAFX() { PlayAudioFX(dropBomb); }
    void ButtonAFX() { PlayAudioFX(button); }
    void PickupAFX() { PlayAudioFX(pickup); }
    void CompleteAFX() { PlayAudioFX(complete); }
    // The music toggle.
    void Sound();

    void Start() override;
    void Describe(Describer& d) override;

  private:
    void ShowFaces(bool on);
};

}  // namespace tv

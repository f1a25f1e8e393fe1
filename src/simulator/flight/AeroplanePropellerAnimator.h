#pragma once
// Spins the propeller with the throttle and swaps in blurred propeller images at high
// throttle. The jet "A8" has no propeller images: only the spin applies to it. A scene that
// renames its copy of the jet (the level's "Plane4") keeps it a jet: a plane with no blur to
// swap in only spins.

#include <string>
#include <vector>

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class AeroplaneController;
class MeshRenderer;

class AeroplanePropellerAnimator : public Behaviour {
  public:
    // The plane with no propeller images.
    static constexpr const char* kJetName = "A8";

    Ref<Transform> m_PropellorModel;
    Ref<Transform> m_PropellorBlur;
    std::vector<std::string> m_PropellorBlurTextures;  // image names; entry 0 is never shown
    float m_ThrottleBlurStart = 0.25f;
    float m_ThrottleBlurEnd = 0.5f;
    float m_MaxRpm = 2000.0f;
    Ref<AeroplaneController> m_Plane;
    int m_PropellorBlurState = -1;
    Ref<MeshRenderer> m_PropellorModelRenderer;
    Ref<MeshRenderer> m_PropellorBlurRenderer;

    // Blur image index for a throttle: 0 shows the solid propeller.
    static int BlurState(float throttle, float blurStart, float blurEnd, int imageCount);
    // Degrees the propeller turns in one frame.
    static float SpinDegrees(float maxRpm, float throttle, float frameTime) {
        return maxRpm * throttle * frameTime * 60.0f;
    }

    void Describe(Describer& d) override;
    void Awake() override;
    void Update() override;

  private:
    bool hasImages_ = false;
};

}  // namespace tv

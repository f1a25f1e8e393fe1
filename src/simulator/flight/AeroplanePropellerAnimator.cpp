/*
 * Turns the propeller model every frame by an angle taken from the plane's throttle, and trades
 * the solid model for a blur image as the throttle climbs. Awake finds the plane and, where there
 * is a blur to show, both renderers that Update switches between. Update touches those renderers
 * only when the blur index changes.
 */
#include "simulator/flight/AeroplanePropellerAnimator.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/view/View.h"
#include "simulator/flight/AeroplaneController.h"

namespace tv {

TV_COMPONENT(AeroplanePropellerAnimator);

void AeroplanePropellerAnimator::Describe(Describer& d) {
    d.Field("m_PropellorModel", m_PropellorModel);
    d.Field("m_PropellorBlur", m_PropellorBlur);
    d.Field("m_PropellorBlurTextures", m_PropellorBlurTextures);
    d.Field("m_ThrottleBlurStart", m_ThrottleBlurStart);
    d.Field("m_ThrottleBlurEnd", m_ThrottleBlurEnd);
    d.Field("m_MaxRpm", m_MaxRpm);
    d.Field("m_PropellorBlurState", m_PropellorBlurState);
}

// Maps the throttle between the two thresholds onto the image indices, rounding down. With 0.25,
// 0.5 and 5 images, throttle 0.375 gives t = 0.5 and index 2; the last index needs the full
// blurEnd. Equal thresholds return 0 before the division.
int AeroplanePropellerAnimator::BlurState(float throttle, float blurStart, float blurEnd, int imageCount) {
    if (throttle <= blurStart || blurEnd == blurStart) return 0;
    float t = Mathf::Clamp01((throttle - blurStart) / (blurEnd - blurStart));
    return static_cast<int>(std::floor(t * static_cast<float>(imageCount - 1)));
}

void AeroplanePropellerAnimator::Awake() {
    m_Plane = GetComponentInParent<AeroplaneController>();
    if (object().name == kJetName || !m_PropellorBlur) return;
    m_PropellorModelRenderer = m_PropellorModel->object().GetComponent<MeshRenderer>();
    m_PropellorBlurRenderer = m_PropellorBlur->object().GetComponent<MeshRenderer>();
    // As a child of the model, the blur turns whenever Update rotates the model.
    m_PropellorBlur->SetParent(m_PropellorModel.get());
    hasImages_ = true;
}

void AeroplanePropellerAnimator::Update() {
    float throttle = m_Plane->Throttle();
    // The spin is the product of top speed, throttle and frame time, so it follows the
    // throttle and looks the same at any frame rate.
    if (Transform* propeller = m_PropellorModel.get())
        propeller->Rotate(Vector3::up(), SpinDegrees(m_MaxRpm, throttle, Time::deltaTime()), Space::Self);
    if (!hasImages_) return;

    int state = BlurState(throttle, m_ThrottleBlurStart, m_ThrottleBlurEnd,
                          static_cast<int>(m_PropellorBlurTextures.size()));
    // The default of -1 lets the first frame apply state 0 as well.
    if (state == m_PropellorBlurState) return;
    m_PropellorBlurState = state;
    MeshRenderer& model = *m_PropellorModelRenderer;
    MeshRenderer& blur = *m_PropellorBlurRenderer;
    if (state == 0) {
        model.setEnabled(true);
        blur.setEnabled(false);
    } else {
        model.setEnabled(false);
        blur.setEnabled(true);
        blur.texture = m_PropellorBlurTextures.at(static_cast<size_t>(state));
    }
}

}  // namespace tv

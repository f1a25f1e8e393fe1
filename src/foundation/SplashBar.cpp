#include "foundation/SplashBar.h"

#include <cmath>

namespace tv {

TV_COMPONENT(SplashBar);

void SplashBar::Describe(Describer& d) {
    d.Field("splash", splash);
    d.Field("bar", bar);
    d.Field("percent", percent);
}

// The image's own "type" cannot be written in a scene file (the key names the component).
void SplashBar::Awake() {
    if (bar) bar->type = ImageType::Filled;
}

void SplashBar::LateUpdate() {
    if (!splash) return;
    float v = Mathf::Clamp01(splash->time);
    if (bar) bar->setFillAmount(v);
    if (percent) percent->text = std::to_string(static_cast<int>(std::floor(v * 100.0f))) + "%";
}

}  // namespace tv

#pragma once
// Shows the splash value on the start screen: a fill bar and, if given, a percentage.

#include "foundation/Splash.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tv {

class SplashBar : public Behaviour {
  public:
    Ref<Splash> splash;
    Ref<Image> bar;
    Ref<Text> percent;

    void Awake() override;
    void LateUpdate() override;
    void Describe(Describer& d) override;
};

}  // namespace tv

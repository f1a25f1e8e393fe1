#pragma once
// A picture that depends on the land type (a land tile's ground): the sprite renderer on
// this object takes `sprites[LandIndex]` whenever the object shows (tiles far ahead wait
// hidden until they come near) and whenever the controller's land type changes (it is
// drawn while the controller starts, after the level shows).

#include <memory>
#include <vector>

#include "platform/Describe.h"
#include "platform/Engine.h"
#include "platform/render/SpriteArt.h"

namespace tv {

class LandSprite final : public Behaviour {
  public:
    std::vector<std::shared_ptr<gfx::SpriteArt>> sprites;  // by land type

    void OnEnable() override;
    void LateUpdate() override;
    void Describe(Describer& d) override;

  private:
    void Apply();
    int applied_ = -1;
};

}  // namespace tv

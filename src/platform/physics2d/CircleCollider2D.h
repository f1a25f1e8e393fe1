#pragma once
// A disc of `radius` around `offset`, scaled by the larger of the transform's x and y scale.

#include "platform/physics2d/Collider2D.h"

namespace tv {

class CircleCollider2D final : public Collider2D {
  public:
    float radius = 0.5f;

    void Describe(Describer& d) override;

  protected:
    void AppendShapeKey(std::vector<float>& key) const override;
    bool SameShapeKey(const float* key, std::size_t n) const override;
    std::unique_ptr<physics2d_detail::ShapeSet> BuildShapes(const physics2d_detail::Frame2D& frame,
                                                            std::string& error) const override;
};

}  // namespace tv

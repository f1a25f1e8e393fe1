#pragma once
// A box, `size` across, centred `offset` from the transform (both in the transform's
// space, scaled by it).

#include "platform/physics2d/Collider2D.h"

namespace tv {

class BoxCollider2D final : public Collider2D {
  public:
    Vector2 size{1, 1};

    void Describe(Describer& d) override;

  protected:
    void AppendShapeKey(std::vector<float>& key) const override;
    bool SameShapeKey(const float* key, std::size_t n) const override;
    std::unique_ptr<physics2d_detail::ShapeSet> BuildShapes(const physics2d_detail::Frame2D& frame,
                                                            std::string& error) const override;
};

}  // namespace tv

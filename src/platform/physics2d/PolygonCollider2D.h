#pragma once
// A closed outline through `points`, moved by `offset` (the transform's space, scaled by
// it). Either winding; convex or not, as long as the outline does not cross itself. A
// concave outline, or one of more than eight corners, is cut into triangles.

#include "platform/physics2d/Collider2D.h"

namespace tv {

class PolygonCollider2D final : public Collider2D {
  public:
    std::vector<Vector2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

    void Describe(Describer& d) override;

  protected:
    void AppendShapeKey(std::vector<float>& key) const override;
    bool SameShapeKey(const float* key, std::size_t n) const override;
    std::unique_ptr<physics2d_detail::ShapeSet> BuildShapes(const physics2d_detail::Frame2D& frame,
                                                            std::string& error) const override;
};

}  // namespace tv

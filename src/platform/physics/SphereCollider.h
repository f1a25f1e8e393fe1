#pragma once
// A ball of `radius` around `center`; a non-uniform scale uses its largest axis.

#include "platform/physics/Collider.h"

namespace tv {

class SphereCollider final : public Collider {
  public:
    Vector3 center;
    float radius = 0.5f;

    void Describe(Describer& d) override;

  protected:
    void AppendShapeKey(ShapeKey& key) const override;
    bool ShapeKeyHolds(const ShapeKey& key) const override;
    std::unique_ptr<physics_detail::ShapeHolder> BuildShape(Vector3 scale, std::string& error) const override;
    void LocalBox(Vector3& c, Vector3& extents) const override;

  private:
    // The numbers of the shape key, in order, handed to `f`.
    template <class F>
    auto ShapeNumbers(F&& f) const {
        return f(center.x, center.y, center.z, radius);
    }
};

}  // namespace tv

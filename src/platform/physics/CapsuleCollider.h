#pragma once
// A capsule: `height` from end to end (caps included), `radius` round, lying along the
// transform's x (direction 0), y (1) or z (2) axis.

#include "platform/physics/Collider.h"

namespace tv {

class CapsuleCollider final : public Collider {
  public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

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
        return f(center.x, center.y, center.z, radius, height, direction);
    }
};

}  // namespace tv

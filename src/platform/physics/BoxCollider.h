#pragma once
// A box, `size` across, centred `center` from the transform (both in the transform's space,
// scaled by it).

#include "platform/physics/Collider.h"

namespace tv {

class BoxCollider final : public Collider {
  public:
    Vector3 center;
    Vector3 size{1, 1, 1};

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
        return f(center.x, center.y, center.z, size.x, size.y, size.z);
    }
};

}  // namespace tv

#pragma once
// A height field: a grid of samplesX by samplesZ heights, row after row along z
// (heights[z * samplesX + x]), each 0..1 of size.y. The grid spans size.x by size.z from
// the transform's origin towards +x and +z, so the transform sits at the terrain's corner.

#include "platform/physics/Collider.h"

namespace tv {

class TerrainCollider final : public Collider {
  public:
    Vector3 size{100, 10, 100};

    void SetHeights(int samplesX, int samplesZ, std::vector<float> heights);
    int samplesX() const { return samplesX_; }
    int samplesZ() const { return samplesZ_; }
    const std::vector<float>& heights() const { return heights_; }

    void Describe(Describer& d) override;

  protected:
    void AppendShapeKey(ShapeKey& key) const override;
    std::unique_ptr<physics_detail::ShapeHolder> BuildShape(Vector3 scale, std::string& error) const override;
    void LocalBox(Vector3& c, Vector3& extents) const override;

  private:
    bool Valid(std::string& error) const;

    int samplesX_ = 2;
    int samplesZ_ = 2;
    std::vector<float> heights_{0, 0, 0, 0};
    int version_ = 0;
};

}  // namespace tv

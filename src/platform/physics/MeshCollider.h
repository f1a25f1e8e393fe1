#pragma once
// A triangle mesh: vertices and triangle indices given in code or in the scene file, or one
// of the built-in primitives ("Cube" 1 m, "Plane" 10 m square facing up, "Quad" 1 m square
// facing -z). A mesh is for static colliders and kinematic bodies; `convex` wraps the
// vertices in their hull instead, which may also move freely and be a trigger.

#include "platform/physics/Collider.h"

namespace tv {

class MeshCollider final : public Collider {
  public:
    bool convex = false;

    // Three indices per triangle, each naming one of `vertices`.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    // "Cube", "Plane" or "Quad"; an empty name uses the vertices and triangles.
    void SetPrimitive(std::string name);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    const std::string& primitive() const { return primitive_; }

    void Describe(Describer& d) override;

  protected:
    void AppendShapeKey(ShapeKey& key) const override;
    std::unique_ptr<physics_detail::ShapeHolder> BuildShape(Vector3 scale, std::string& error) const override;
    void LocalBox(Vector3& c, Vector3& extents) const override;

  private:
    // The mesh in use: the primitive's or the given one. False with `error` when unusable.
    bool Resolve(std::vector<Vector3>& vertices, std::vector<int>& triangles, std::string& error) const;

    std::string primitive_;
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    int version_ = 0;
};

}  // namespace tv

#pragma once
// The still objects of the 3D world binned on a flat grid, for ray queries. A level is
// mostly still things spread over a wide, flat area, and the automatic pilot and the game
// cast many rays a frame (straight down for the ground, short legs ahead); walking the
// broad phase's trees for each costs more than the ray tests themselves. A ray here looks
// only at the cells it crosses, plus the objects that move or cover most of the level.
//
// It decides exactly as the broad phase does which objects a ray is tested against (the
// same box, the broad phase's own, against the same test); only the order in which objects
// are tried differs. A box, sphere or capsule is then met exactly (ShapeRays.h), a terrain
// straight below or above as Bullet meets it (MatchingHeightfield), anything else by Bullet.

#include <vector>

#include "platform/physics/PhysicsInternal.h"

namespace tv::physics_detail {

class RayIndex {
  public:
    // Objects joined or left the world, or a still one moved.
    void Invalidate() { dirty_ = true; }

    // Tests the ray from -> to against every object whose broad-phase box it crosses, as
    // btCollisionWorld::rayTest does.
    void RayTest(const WorldImpl& impl, const btVector3& from, const btVector3& to,
                 btCollisionWorld::RayResultCallback& cb);

  private:
    void Build(const WorldImpl& impl);
    struct Ray;
    // A standalone height field that stays where it is until the index is built again: its
    // frame is taken once, not for every ray.
    struct StillField {
        const HeightTops* tops = nullptr;
        btTransform toLocal = btTransform::getIdentity();
        // Its shape, when it stands upright (its frame only moves it): a ray straight up or
        // down is then tested here rather than through Bullet, with the same result.
        const MatchingHeightfield* upright = nullptr;
    };
    struct Tried {
        const btCollisionObject* object;
        StillField field;  // tops null: not a still height field
    };
    void Try(const btCollisionObject& o, const Ray& ray, btCollisionWorld::RayResultCallback& cb,
             const StillField* field = nullptr) const;
    static const HeightTops* FieldOf(const btCollisionObject& o);
    static bool PassesAbove(const HeightTops& tops, const btTransform& toLocal, const Ray& ray);

    bool dirty_ = true;
    // The grid over the still objects: cell (i, k) covers x from x0 + i * cell, z likewise.
    float x0_ = 0, z0_ = 0, cell_ = 1;
    int nx_ = 0, nz_ = 0;
    std::vector<int> cellStart_;  // nx * nz + 1 offsets into cellItems_
    std::vector<ColEntry*> cellItems_;
    std::vector<Tried> always_;  // tried by every ray: movers, the very large
    unsigned mark_ = 0;
};

}  // namespace tv::physics_detail

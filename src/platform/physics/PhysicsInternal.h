#pragma once
// The Bullet side of the 3D physics, for the physics sources only: conversions, built
// shapes and the world's records of rigid bodies and colliders. Game code never sees it.
//
// Bullet's math is written for right-handed space, but it is only algebra on components:
// with the same axis directions (x right, y up, z forward) positions, quaternions, cross
// products and torques carry over unchanged, and a positive turn about +y takes +z to +x
// in both.

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace tv::physics_detail {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}
inline bool IsFinite(float f) {
    return std::isfinite(f);
}
inline bool IsFinite(Vector3 v) {
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
}
inline bool IsFinite(Quaternion q) {
    return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w);
}
inline Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
inline float MaxAbs(Vector3 v) {
    return std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
}

// Broad-phase groups: static colliders never pair with each other; everything else pairs.
constexpr int kGroupStatic = 1;
constexpr int kGroupDynamic = 2;
constexpr int kGroupKinematic = 4;
constexpr int kGroupMovingTrigger = 8;  // a trigger that moves with a rigid body
constexpr int kMaskStatic = kGroupDynamic | kGroupKinematic | kGroupMovingTrigger;
constexpr int kMaskAll = -1;

// Each side's friction; Bullet multiplies the two, so two shapes grip with 0.6.
constexpr float kFriction = 0.7746f;

// A height field's highest vertex over each block of grid squares, in the shape's own
// frame (where Bullet puts the vertices), so that a ray passing well above every block it
// comes near is known to meet nothing there without the test of each square.
struct HeightTops {
    static constexpr int kBlock = 8;  // grid squares a block side
    float x0 = 0, z0 = 0;             // the first vertex
    float stepX = 1, stepZ = 1;       // from one vertex to the next
    int squaresX = 0, squaresZ = 0;
    int blocksX = 0, blocksZ = 0;
    std::vector<float> top;  // blocksX * blocksZ, row after row along z
    float lowest = 0;        // the lowest of them: a ray going below it passes above no block

    // Made from the shape's own vertices.
    void Build(const btHeightfieldTerrainShape& field, int samplesX, int samplesZ);
    // Whether the segment a -> b (in the shape's frame) stays more than `room` above every
    // vertex of the squares under it and those around them.
    bool Above(const btVector3& a, const btVector3& b, float room) const;
};

// The terrain's height field: each grid square split along the diagonal from its (x, z)
// corner to (x+1, z+1), as the drawn terrain mesh is, so the collider lies exactly on the
// triangles the player sees.
//
// The game asks most often for the ground straight below a point, and Bullet answers such a
// ray after a long way round (a wrapper per object, a callback per vertex and per triangle)
// for what is the test of the two triangles of one square. StraightRay does that test here,
// with Bullet's own arithmetic in Bullet's own order, so the hit is Bullet's to the last bit
// (HeightFieldRayTest holds it to that, ray by ray, against Bullet's answer).
class MatchingHeightfield : public btHeightfieldTerrainShape {
  public:
    MatchingHeightfield(int samplesX, int samplesZ, const float* data, float low, float high);
    // A ray from -> to (in the field's frame) with the same x and z at both ends: the hit of
    // Bullet's ray test, reported to `cb` as Bullet reports it (normal in the frame of
    // `toWorld`, the object's basis). False when the ray is not one this answers.
    bool StraightRay(const btVector3& from, const btVector3& to, const btCollisionObject& object,
                     btCollisionWorld::RayResultCallback& cb) const;

  private:
    void Corner(int x, int z, btVector3& vertex) const;
    float Triangle(const btVector3* v, const btVector3& from, const btVector3& to, float hitFraction, int x,
                   int z, const btCollisionObject& object, btCollisionWorld::RayResultCallback& cb) const;
};

// A collider's Bullet shape and the data it reads.
struct ShapeHolder {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btStridingMeshInterface> mesh;
    std::vector<btScalar> scalars;  // vertices or heights the shape points into
    std::vector<int> indices;
    Vector3 offset;       // shape origin from the collider's transform origin, scaled, in its axes
    Vector3 halfExtents;  // of the shape's own box, for mass properties
    float volume = 0;
    bool concave = false;
    std::unique_ptr<HeightTops> tops;  // a height field's
};

enum class EntryKind { Body, Collider };

struct Entry {
    EntryKind kind;
    std::uint64_t id;
};

struct WorldImpl;
struct RbEntry;
class RayIndex;

struct ColEntry : Entry {
    WorldImpl* world = nullptr;
    Collider* collider = nullptr;
    Ref<Collider> ref;
    bool wheel = false;
    std::unique_ptr<ShapeHolder> shape;    // null for a wheel or a shape that could not be made
    ShapeKey key;                          // shape numbers the shape was built from
    bool keyIsNumbers = false;             // no NaN in `key`: it can match at all
    const Transform* transform = nullptr;  // the collider's, kept for the checks of every step
    bool built = false;
    bool placed = false;   // in the world as a compound child, a wheel or a standalone object
    bool trigger = false;  // as placed
    RbEntry* owner = nullptr;
    std::vector<const Transform*> chain;  // transform and parents when the owner was found
    // Standalone: a static collider or a trigger.
    std::unique_ptr<btCollisionObject> object;
    Vector3 lastPos;
    Quaternion lastRot;
    // The transform's world stamp when the pose was last read: while it matches, the
    // standalone object is where it was and the step need not look (0: never read).
    unsigned long long poseStamp = 0;
    // The same, when the structure last looked (owner, scale, pose relative to the owner).
    unsigned long long structureStamp = 0;
    Vector3 scaleSeen;
    bool awake = false;  // a static object woken for this step because the game moved it
    // Compound child or wheel of `owner`.
    RbEntry* childOf = nullptr;
    RbEntry* wheelOf = nullptr;
    Vector3 relPos;  // transform pose in the rigid body's frame (unscaled, at its origin)
    Quaternion relRot;
    bool warned = false;
    // Ray queries: tried by every ray once the game has moved it (it left the grid of
    // still objects), and the query that last tried it.
    bool rayLoose = false;
    unsigned rayMark = 0;
    size_t slot = 0;  // where it stands in WorldImpl::colliders
};

struct WheelRay {
    bool hit = false;
    Vector3 point, normal;
    Ref<Collider> collider;
};

struct RbEntry : Entry {
    WorldImpl* world = nullptr;
    Rigidbody* rb = nullptr;
    Ref<Rigidbody> ref;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColEntry*> children;  // compound children, in child-index order
    std::vector<ColEntry*> wheels;    // vehicle wheels, in wheel-index order
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<WheelRay> wheelRays;  // this step's ray of each wheel
    size_t wheelRayCount = 0;
    bool dirty = true;
    bool kinematic = false;
    float mass = 0;       // as given to Bullet
    Vector3 com;          // centre of mass in the rigid body's frame
    Vector3 unitInertia;  // principal inertia per kilogram
    Vector3 lastPos;      // transform pose after the last step
    Quaternion lastRot;
    Vector3 preVelocity;  // at the start of the last step
    bool moved = false;   // a kinematic move to write back
};

struct PairKey {
    std::uint64_t a, b;  // a < b
    auto operator<=>(const PairKey&) const = default;
};

struct ContactRecord {
    Vector3 point, normal;  // normal points from b towards a
    float separation;
    Ref<Collider> a, b;
};

struct PairRecord {
    bool trigger = false;
    Ref<Collider> a, b;  // the colliders that met, side a being the lower id
    Ref<Rigidbody> ra, rb;
    Vector3 va, vb;
    std::vector<ContactRecord> contacts;
};

struct WorldImpl {
    explicit WorldImpl(Engine& engine);
    ~WorldImpl();

    void Step(float dt);
    void SyncStructure();
    void PlaceStill(std::vector<ColEntry*>& arriving);
    std::vector<ColEntry*> arriving;  // still colliders of their own that join this sync
    void Push(float dt);
    void Pull(float dt);
    void Report();

    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);

    RbEntry* FindOwner(ColEntry& c);
    bool ChainChanged(const ColEntry& c) const;
    void Detach(ColEntry& c);
    void Attach(ColEntry& c);
    void Rebuild(RbEntry& b);
    void TakeOut(RbEntry& b);
    void BuildVehicle(RbEntry& b);
    void PurgePairs(std::uint64_t id);
    void ComposeRelative(const ColEntry& c, const RbEntry& b, Vector3& pos, Quaternion& rot) const;
    Collider* ColliderOf(const btCollisionObject* o, int part, int index) const;

    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    Vector3 gravity{0, -9.81f, 0};

    std::vector<std::unique_ptr<RbEntry>> bodies;
    // In the order they came. One taken out leaves an empty place until the next pass over
    // them (a level's thousands go at once, and each must not cost a walk of the rest).
    std::vector<std::unique_ptr<ColEntry>> colliders;
    size_t colliderHoles = 0;
    void CloseColliderHoles();
    std::vector<std::unique_ptr<ShapeHolder>> graveyard;  // shapes a compound may still name
    std::map<PairKey, PairRecord> pairs;                  // touching after the last step
    std::unique_ptr<RayIndex> rays;                       // for the game's ray queries
    std::uint64_t nextId = 1;
    bool dirty = true;  // something joined or left since the last sync
    // Static objects put in since the broad phase last rebuilt its trees, and the steps since
    // the last of them (Bullet moves an object to its tree of still ones after two steps).
    int placedSinceTidy = 0;
    int stepsSincePlaced = 0;
    bool ownersDirty = true;  // a rigid body joined or left
};

// A vehicle's wheel rays, which leave out its own body and what moves with it.
std::unique_ptr<btVehicleRaycaster> MakeWheelRaycaster(WorldImpl& impl, RbEntry& body);

}  // namespace tv::physics_detail

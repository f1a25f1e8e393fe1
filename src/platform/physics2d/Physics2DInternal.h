#pragma once
// The Box2D side of the 2D physics, for the 2D physics sources only: the scale between
// world units and metres, conversions, built shapes and the world's records of rigid
// bodies and colliders. Game code never sees it.

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace tv::physics2d_detail {

// Box2D is tuned for moving shapes of 0.1 to 10 metres; the mini mode's aircraft is about
// a hundred units long and its land tiles about two thousand, so a hundred units make a metre.
constexpr float kUnitsPerMetre = 100.0f;
constexpr float kMetresPerUnit = 1.0f / kUnitsPerMetre;

inline b2Vec2 ToB2(Vector2 v) {
    return {v.x * kMetresPerUnit, v.y * kMetresPerUnit};
}
inline Vector2 FromB2(const b2Vec2& v) {
    return {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre};
}
inline bool IsFinite(float f) {
    return std::isfinite(f);
}
inline bool IsFinite(Vector2 v) {
    return IsFinite(v.x) && IsFinite(v.y);
}

// A transform's rotation about the view axis, in degrees (counter-clockwise positive).
float AngleOf(const Quaternion& q);

// AngleOf, kept for the last rotation it was asked about: most transforms seldom turn, and
// a rotation of the very same bits has the very same angle.
struct AngleMemo {
    float Of(const Quaternion& q) {
        if (!known || std::memcmp(&from, &q, sizeof q) != 0) {
            from = q;
            angle = AngleOf(q);
            known = true;
        }
        return angle;
    }

  private:
    Quaternion from;
    float angle = 0;
    bool known = false;
};

// Where a collider's own points go in its body's frame, in metres: scaled by the
// collider's world scale, then turned and moved by its pose relative to the body.
struct Frame2D {
    Vector2 scale{1, 1};
    float angle = 0;   // radians
    Vector2 position;  // world units, in the body's frame
    b2Vec2 Apply(Vector2 local) const;
    float RadiusScale() const { return std::fmax(std::fabs(scale.x), std::fabs(scale.y)); }
};

// The shapes one collider is made of (a concave outline gives several).
struct ShapeSet {
    std::vector<b2PolygonShape> polygons;
    std::vector<b2CircleShape> circles;
};

// Box2D refuses polygons with corners closer than this, or too little area.
constexpr float kMinCornerGap = 0.5f * b2_linearSlop;
constexpr float kMinPolygonArea = 1e-5f;  // square metres
// A convex outline of 3 to 8 corners that Box2D accepts as it is.
bool UsablePolygon(const std::vector<b2Vec2>& corners);
// Adds the convex hull of the corners to the set; false (nothing added) when unusable.
bool AddPolygon(ShapeSet& set, const std::vector<b2Vec2>& corners);
// (a - o) × (b - o): positive when o, a, b turn counter-clockwise.
float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b);
// Twice the signed area of an outline: positive when it runs counter-clockwise.
float SignedArea2(const std::vector<b2Vec2>& outline);

struct ColEntry;

// A short list kept inside its owner, spilling to the heap only past N items: every step
// reads each collider's chain and shape numbers, and a list in place costs no extra fetch.
template <class T, std::size_t N>
class SmallList {
  public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return size_ <= N ? inline_.data() : heap_.data(); }
    const T* data() const { return size_ <= N ? inline_.data() : heap_.data(); }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    void clear() { Assign(nullptr, 0); }
    void push_back(const T& v) {
        if (size_ < N) {
            inline_[size_++] = v;
            return;
        }
        if (size_ == N) heap_.assign(inline_.begin(), inline_.end());
        heap_.push_back(v);
        ++size_;
    }
    void resize(std::size_t n) {  // shrinks only
        if (n >= size_) return;
        if (size_ > N && n <= N)
            std::copy(heap_.begin(), heap_.begin() + static_cast<std::ptrdiff_t>(n), inline_.begin());
        if (n > N) heap_.resize(n);
        size_ = n;
    }
    void Assign(const T* from, std::size_t n) {
        if (n <= N) {
            std::copy(from, from + n, inline_.begin());
        } else {
            heap_.assign(from, from + n);
        }
        size_ = n;
    }
    bool Equals(const T* other, std::size_t n) const {
        return n == size_ && std::equal(other, other + n, data());
    }

  private:
    std::array<T, N> inline_{};
    std::vector<T> heap_;
    std::size_t size_ = 0;
};

// A transform and its write count when last looked at. Equal counts from a transform up to
// its root mean an unchanged world pose and scale, found without reading a single pose.
struct ChainSeen {
    const Transform* t;
    unsigned long long version;
};

using ChainSeenList = SmallList<ChainSeen, 3>;
// Takes `seen` anew from `from` up; whether anything differed.
bool ChainRetaken(const Transform& from, ChainSeenList& seen);

// Whether a transform or a parent was written (or the parents changed) since `seen` was
// taken; `seen` is taken anew. Most chains are as they were: one pass that writes nothing.
inline bool ChainWritten(const Transform& from, ChainSeenList& seen) {
    const ChainSeen* was = seen.data();
    const Transform* t = &from;
    std::size_t n = seen.size(), k = 0;
    for (; t && k < n; t = t->parent(), ++k)
        if (was[k].t != t || was[k].version != t->poseVersion()) return ChainRetaken(from, seen);
    return t || k != n ? ChainRetaken(from, seen) : false;
}

struct BodyEntry {
    std::uint64_t id = 0;
    Rigidbody2D* rb = nullptr;
    Transform* transform = nullptr;  // rb's, kept: every step reads it
    Ref<Rigidbody2D> ref;
    b2Body* body = nullptr;
    RigidbodyType2D type = RigidbodyType2D::Dynamic;  // as given to Box2D
    bool fixedRotation = false;
    float mass = -1;           // as given to Box2D
    bool massDirty = true;     // fixtures came or went
    bool typeChanged = false;  // in this sync: its colliders are built again
    Vector2 lastPos;           // transform pose after the last step
    float lastAngle = 0;       // degrees
    ChainSeenList seen;        // its transform and parents when lastPos was taken
    b2Vec2 b2Pos{0, 0};        // Box2D's pose matching the transform, in metres
    float b2Angle = 0;         // radians
    // Its transform's write count before and after the last step wrote the pose back, and
    // the transform's world stamp then (0: never written back).
    unsigned long long pulledFrom = 0, pulledTo = 0, pulledStamp = 0;
    Vector2 preVelocity;    // at the start of the last step
    Vector2 userVelocity;   // a kinematic body's own velocity, as the game set it
    float userAngular = 0;  // degrees per second
    bool moved = false;     // a kinematic MovePosition/MoveRotation ran in the last step
    AngleMemo turn;         // of its transform, as the game left it
    // A kinematic body put to sleep by the world for a step in which it cannot matter (see
    // RestKinematics); to the game it is awake.
    bool resting = false;
};

struct ColEntry {
    // Read by every step, first.
    std::uint64_t id = 0;
    Collider2D* collider = nullptr;
    Transform* transform = nullptr;  // the collider's, kept: every step reads it
    BodyEntry* owner = nullptr;      // the rigid body it moves with
    b2Body* ownBody = nullptr;       // a lone collider's own static body
    bool poseChanged = true;         // since the last step moved its own body
    bool ownerDirty = true;          // a rigid body above it joined or its own left
    bool built = false;
    bool sensor = false;  // as given to Box2D
    ChainSeenList seen;   // the chain's write counts at the last sync
    // The transform's world stamp when `seen` was last taken: while it is the same, nothing
    // in the chain was written (nor the chain changed), and `seen` need not be walked.
    unsigned long long seenStamp = 0;
    SmallList<float, 10> key;  // numbers the fixtures were built from
    // Read when something changed.
    Ref<Collider2D> ref;
    std::vector<b2Fixture*> fixtures;     // on owner->body or ownBody
    std::vector<const Transform*> chain;  // transform and parents when the owner was found
    Vector2 lastPos;                      // a lone collider's pose after the last step
    float lastAngle = 0;
    AngleMemo turn;  // of a lone collider's transform
};

struct PairKey {
    std::uint64_t a, b;  // a < b
    auto operator<=>(const PairKey&) const = default;
};

struct ContactRecord {
    Vector2 point, normal;  // normal points from b towards a
    float separation;
};

struct PairRecord {
    bool trigger = false;
    Ref<Collider2D> a, b;  // side a is the lower id
    Ref<Rigidbody2D> ra, rb;
    Vector2 va, vb;
    std::vector<ContactRecord> contacts;  // of a collision that began in this step
    std::uint64_t seen = 0;               // the step that last found it touching
    bool fresh = false;                   // it began touching in that step
};

struct World2DImpl {
    explicit World2DImpl(Engine& engine);
    ~World2DImpl();

    void Step(float dt);
    void SyncStructure();
    void Push(float dt);
    // Puts the kinematic bodies that cannot matter in this step to sleep, and wakes those it
    // put to sleep once they can.
    void RestKinematics(bool dynamicAsleep);
    void Pull(float dt);
    void Report();

    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);

    BodyEntry* FindOwner(ColEntry& c);
    bool ChainChanged(const ColEntry& c) const;
    // Whether the chain's transforms were written since the last call, other than by the
    // owner's own pose written back after the last step (which moves no fixture).
    static bool PosesChanged(ColEntry& c);
    Frame2D FrameOf(const ColEntry& c, BodyEntry* owner) const;
    // The numbers at the end of a collider's key: the frame's scale, angle and position.
    static constexpr size_t kFrameNumbers = 5;
    // Whether a collider whose transform chain was written (and whose owner is as it was)
    // still has the frame its key was built with.
    bool SameFrameAfterMove(const ColEntry& c) const;
    void DropFixtures(ColEntry& c);
    void BuildFixtures(ColEntry& c, const Frame2D& frame);
    void ApplyType(BodyEntry& b);
    void ApplyMass(BodyEntry& b);
    void PurgePairs(std::uint64_t colliderId);
    void CollectKinematicTriggers();
    // Marks a touching pair as seen in this step, recording it when it is new.
    void Note(ColEntry& ea, ColEntry& eb, bool trigger, b2Contact* contact);

    Engine& engine;
    Vector2 gravity{0, -9.81f * kUnitsPerMetre};  // before the world, which starts with it
    b2World world;

    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<std::unique_ptr<ColEntry>> colliders;
    std::map<PairKey, PairRecord> pairs;                   // touching after the last step
    std::uint64_t stamp = 0;                               // steps reported
    std::vector<std::pair<PairKey, PairRecord>> switched;  // parted records, when some switched kind
    std::uint64_t nextId = 1;
    bool dirty = true;  // something joined or left since the last sync
    std::vector<float> keyScratch;
    std::vector<ColEntry*> lonesMoved;  // lone colliders whose transforms were written, for the step
    // The kinematic bodies' shapes while their triggers are matched, with their boxes grown
    // by the nearness looked for.
    struct KinematicShape {
        b2Fixture* fixture;
        b2Body* body;
        b2AABB near;
        bool sensor;
    };
    std::vector<KinematicShape> kinematicShapes;
};

inline ColEntry* EntryOf(b2Fixture* f) {
    return reinterpret_cast<ColEntry*>(f->GetUserData().pointer);
}

inline b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

}  // namespace tv::physics2d_detail

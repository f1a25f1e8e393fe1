#pragma once
// Colliders: the solid or trigger shapes of the 3D world. A collider moves with the rigid
// body on its own object or on the nearest parent; the solid colliders of one rigid body
// form that body's compound shape. A collider with no rigid body above it is static.
//
// Shape fields (center, size, radius, ...) may be changed at any time; the world picks the
// change up at its next step.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace tv {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct ShapeHolder;
struct ColEntry;
struct WorldImpl;
}  // namespace physics_detail

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size

    Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(Vector3 p) const;
    bool Intersects(const Bounds& other) const;
    void Encapsulate(Vector3 p);
};

// Numbers whose change means a collider's shape must be built again, held in place: the
// world compares them for every collider on every step (the fields are plain members, so
// a write cannot tell it).
struct ShapeKey {
    static constexpr size_t kMost = 12;
    std::array<float, kMost> values{};  // unused places stay 0, so keys compare whole
    size_t size = 0;

    template <class... F>
    void Add(F... f) {
        if (size + sizeof...(F) > kMost) return;
        ((values[size++] = static_cast<float>(f)), ...);
    }
    // Numbers compare as numbers: a key holding a NaN never matches, so that shape is
    // looked at again until it is fixed.
    bool operator==(const ShapeKey& o) const {
        bool same = size == o.size;
        for (size_t k = 0; k < kMost; ++k) same &= values[k] == o.values[k];
        return same;
    }
    // Whether this key holds these numbers and three more after them (the scale), compared
    // as == does: a collider's own numbers checked against the key its shape was built from.
    template <class... F>
    bool StartsWith(F... f) const {
        if (size != sizeof...(F) + 3) return false;
        size_t k = 0;
        return ((values[k++] == static_cast<float>(f)) && ...);
    }
    const float* begin() const { return values.data(); }
    const float* end() const { return values.data() + size; }
};

class Collider : public Behaviour {
  public:
    // A trigger reports entries and exits but does not push anything.
    bool isTrigger = false;

    ~Collider() override;

    // The rigid body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape.
    Bounds bounds() const;
    // The world this collider is registered with (null while disabled or inactive).
    PhysicsWorld* world() const { return world_; }

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    Collider() = default;

    // Numbers whose change means the shape must be built again (the world adds the scale, so
    // at most ShapeKey::kMost - 3).
    virtual void AppendShapeKey(ShapeKey& key) const = 0;
    // Whether `key` starts with the numbers AppendShapeKey gives now (asked every step of
    // every still collider, so the common shapes answer without making a key).
    virtual bool ShapeKeyHolds(const ShapeKey& key) const;
    // The Bullet shape at the given world scale; null with `error` set when it cannot be made.
    virtual std::unique_ptr<physics_detail::ShapeHolder> BuildShape(Vector3 scale,
                                                                    std::string& error) const = 0;
    // Box around the shape in the transform's local space (before scale).
    virtual void LocalBox(Vector3& center, Vector3& extents) const = 0;
    virtual bool IsWheel() const { return false; }

  private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColEntry* entry_ = nullptr;
};

}  // namespace tv

/*
 * Turns a named primitive or a caller's own vertices and triangles into a Bullet shape and a local
 * box. BuildShape and LocalBox both go through Resolve, which picks the mesh and checks it before
 * either reads a vertex. The setters raise a version number that goes into the shape key, and that
 * change is what gets the shape built again.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/physics/PhysicsInternal.h"

namespace tv {

using namespace physics_detail;

TV_COMPONENT(MeshCollider);

namespace {

void CubeMesh(std::vector<Vector3>& v, std::vector<int>& t) {
    v.clear();
    // Bits 0, 1 and 2 of i pick the sign of x, y and z: i = 5 gives (0.5, -0.5, 0.5). The triangle
    // list below counts on this numbering.
    for (int i = 0; i < 8; ++i)
        v.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    t = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
         2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
}

void PlaneMesh(std::vector<Vector3>& v, std::vector<int>& t) {
    v = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
    t = {0, 2, 1, 1, 2, 3};
}

void QuadMesh(std::vector<Vector3>& v, std::vector<int>& t) {
    v = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
    t = {0, 2, 1, 1, 2, 3};
}

}  // namespace

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    // Resolve looks at the primitive name first, so a name left here would hide the new mesh.
    primitive_.clear();
    ++version_;
}

void MeshCollider::SetPrimitive(std::string name) {
    primitive_ = std::move(name);
    ++version_;
}

void MeshCollider::Describe(Describer& d) {
    Collider::Describe(d);
    d.Field("convex", convex);
    d.Field("primitive", primitive_);
    d.Field("vertices", vertices_);
    d.Field("triangles", triangles_);
}

bool MeshCollider::Resolve(std::vector<Vector3>& v, std::vector<int>& t, std::string& error) const {
    if (primitive_ == "Cube") {
        CubeMesh(v, t);
    } else if (primitive_ == "Plane") {
        PlaneMesh(v, t);
    } else if (primitive_ == "Quad") {
        QuadMesh(v, t);
    } else if (!primitive_.empty()) {
        error = "unknown primitive \"" + primitive_ + "\" (known: Cube, Plane, Quad)";
        return false;
    } else {
        v = vertices_;
        t = triangles_;
    }
    if (t.empty() || t.size() % 3 != 0) {
        error = std::to_string(t.size()) + " triangle indices (needs a non-zero multiple of 3)";
        return false;
    }
    // Passing this loop also proves there is at least one vertex, since t is not empty; BuildShape
    // and LocalBox rely on that when they read verts[0].
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] < 0 || static_cast<size_t>(t[i]) >= v.size()) {
            error = "triangle index " + std::to_string(t[i]) + " at " + std::to_string(i) +
                    " names no vertex (there are " + std::to_string(v.size()) + ")";
            return false;
        }
    for (auto& p : v)
        if (!IsFinite(p)) {
            error = "a vertex is not a number";
            return false;
        }
    return true;
}

void MeshCollider::AppendShapeKey(ShapeKey& key) const {
    key.Add(static_cast<float>(version_), convex ? 1.0f : 0.0f);
}

std::unique_ptr<ShapeHolder> MeshCollider::BuildShape(Vector3 scale, std::string& error) const {
    std::vector<Vector3> verts;
    std::vector<int> tris;
    if (!Resolve(verts, tris, error)) return nullptr;
    auto s = std::make_unique<ShapeHolder>();
    // Bounds are taken after scaling, so a mirrored axis still gives lo <= hi: x from -0.5 to 0.5
    // at scale -2 becomes 1 to -1, and the half extent is 1.
    Vector3 lo = Vector3::Scale(verts[0], scale), hi = lo;
    for (auto& p : verts) {
        Vector3 q = Vector3::Scale(p, scale);
        lo = {std::fmin(lo.x, q.x), std::fmin(lo.y, q.y), std::fmin(lo.z, q.z)};
        hi = {std::fmax(hi.x, q.x), std::fmax(hi.y, q.y), std::fmax(hi.z, q.z)};
        s->scalars.insert(s->scalars.end(), {q.x, q.y, q.z});
    }
    s->halfExtents = (hi - lo) * 0.5f;
    // Volume of the box, not of the mesh. The floor on each half extent keeps a flat mesh from
    // having none: a Plane at scale 1 gives 8 * 5 * 0.001 * 5 = 0.2.
    s->volume = 8.0f * std::fmax(s->halfExtents.x, 1e-3f) * std::fmax(s->halfExtents.y, 1e-3f) *
                std::fmax(s->halfExtents.z, 1e-3f);
    if (convex) {
        auto hull = std::make_unique<btConvexHullShape>(s->scalars.data(), static_cast<int>(verts.size()),
                                                        static_cast<int>(3 * sizeof(btScalar)));
        hull->setMargin(0.01f);
        s->shape = std::move(hull);
        return s;
    }
    // The vertex array and the shape keep bare pointers into indices, scalars and mesh, so the
    // holder owns all three, and the indices move in before their address is taken.
    s->indices = std::move(tris);
    auto mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(s->indices.size() / 3), s->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(verts.size()), s->scalars.data(), static_cast<int>(3 * sizeof(btScalar)));
    s->shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    s->mesh = std::move(mesh);
    s->concave = true;
    return s;
}

void MeshCollider::LocalBox(Vector3& c, Vector3& extents) const {
    std::vector<Vector3> verts;
    std::vector<int> tris;
    std::string error;
    if (!Resolve(verts, tris, error)) {
        // The error text has no way out of here; an unusable mesh just gives a zero box.
        c = extents = {};
        return;
    }
    Vector3 lo = verts[0], hi = verts[0];
    for (auto& p : verts) {
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
    }
    c = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

}  // namespace tv

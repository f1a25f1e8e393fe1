#include "platform/view/Scenery.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/view/View.h"

namespace tv {

namespace {

glm::vec3 G(Vector3 v) {
    return {v.x, v.y, v.z};
}
// Copies the sixteen floats in glm's own order, so the glm::make_mat4 in DrawClouds gets back the
// same matrix.
Matrix4x4 M(const glm::mat4& g) {
    Matrix4x4 m;
    std::copy(glm::value_ptr(g), glm::value_ptr(g) + 16, m.m);
    return m;
}

// A small fixed generator: clouds must come out the same for a seed on every machine.
struct Dice {
    uint32_t state;
    float Next() {
        // Unsigned overflow wraps by definition, so the sequence depends on the starting state
        // alone. The top 24 bits fit a float exactly, which keeps the result at 0 or above and
        // below 1.
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

}  // namespace

// ---- Clouds ----

void Clouds::Describe(Describer& d) {
    d.Field("count", count);
    d.Field("seed", seed);
    d.Field("radius", radius);
    d.Field("heightMin", heightMin);
    d.Field("heightMax", heightMax);
    d.Field("size", size);
    d.Field("color", color);
}

void Clouds::OnEnable() {
    engine().System<RenderSystem>().clouds.push_back(this);
}
void Clouds::OnDisable() {
    // The list holds plain pointers, so a component has to leave it when disabled. With no render
    // system there is no list to leave.
    if (auto* s = engine().FindSystem<RenderSystem>()) std::erase(s->clouds, this);
}

// Rebuilds only when the position differs from the one last built for; builtAt_ starts far away,
// so the first call builds. A new count, seed or size therefore shows after the next move. The
// returned reference is to the kept vector, which a later rebuild refills.
const std::vector<Matrix4x4>& Clouds::Puffs() {
    Vector3 at = transform().position();
    if (at == builtAt_) return puffs_;
    builtAt_ = at;
    puffs_.clear();
    // One generator serves the whole loop, so an added, removed or reordered draw changes the
    // clouds that follow it for the same seed.
    Dice dice{uint32_t(seed) * 2654435761u + 12345u};
    const glm::vec3 origin = G(at);
    for (int c = 0; c < std::clamp(count, 0, 400); ++c) {
        // Evenly over the disc, not bunched at the centre.
        float angle = dice.Range(0, 6.2831853f), dist = std::sqrt(dice.Next()) * radius;
        // The square root behind dist spreads the clouds evenly: a draw of 0.25 gives half the
        // radius, so a quarter of them fall in the inner half, which is a quarter of the area.
        glm::vec3 centre = origin + glm::vec3(std::cos(angle) * dist, dice.Range(heightMin, heightMax),
                                              std::sin(angle) * dist);
        float length = size * dice.Range(0.6f, 1.5f), heading = dice.Range(0, 6.2831853f);
        glm::vec3 along(std::cos(heading), 0, std::sin(heading)), across(-along.z, 0, along.x);
        // Next() stays below 1, so a cloud has 3 to 6 puffs.
        int puffs = 3 + int(dice.Next() * 4.0f);
        for (int p = 0; p < puffs; ++p) {
            // A row of puffs, biggest in the middle, flat underneath.
            float u = puffs == 1 ? 0.0f : float(p) / float(puffs - 1) - 0.5f;
            // u runs from -0.5 to 0.5 along the row. With a length of 240 the size before the
            // random factor is 100.8 at the middle (0.42) and 78 at the ends (0.325).
            float r = length * (0.42f - 0.38f * u * u) * dice.Range(0.75f, 1.1f);
            glm::vec3 pos = centre + along * (u * length) + across * dice.Range(-0.15f, 0.15f) * length;
            pos.y += r * 0.15f;
            glm::mat4 m = glm::translate(glm::mat4(1), pos);
            m = glm::rotate(m, dice.Range(0, 6.2831853f), glm::vec3(0, 1, 0));
            m = glm::scale(m, glm::vec3(r * 2.0f, r * 1.1f, r * 1.6f));
            puffs_.push_back(M(m));
        }
    }
    return puffs_;
}

namespace scenery {

void DrawClouds(gfx::Renderer& r, const std::vector<Clouds*>& clouds) {
    gfx::MeshDesc sphere;
    sphere.primitive = gfx::Primitive::Sphere;
    sphere.segments = 9;
    sphere.rings = 6;
    // The same coarse sphere serves every puff; the shape comes from the matrix.
    const gfx::MeshId mesh = r.PrimitiveMesh(sphere);
    for (Clouds* c : clouds) {
        if (!c->isActiveAndEnabled()) continue;
        gfx::Material m;
        // Brighter than white: the sunlit side saturates, the shaded side stays a light grey
        // rather than turning into a dark rock in the sky.
        m.color = {c->color.r * 1.6f, c->color.g * 1.6f, c->color.b * 1.6f, c->color.a};
        m.castShadows = false;
        for (const Matrix4x4& p : c->Puffs()) r.DrawMesh(mesh, glm::make_mat4(p.m), m);
    }
}

namespace {
// The ground under a model, ignoring the model's own colliders and its plane's.
bool GroundUnder(ModelRenderer& model, Vector3 from, RaycastHit& ground) {
    Transform& self = model.transform();
    Rigidbody* body = model.GetComponentInParent<Rigidbody>();
    // Cast for every model every frame: the hits' list keeps its room.
    static std::vector<RaycastHit> hits;
    Physics::RaycastAll(from, Vector3::down(), 500.0f, hits);
    for (const RaycastHit& hit : hits) {
        Collider* c = hit.collider.get();
        if (!c) continue;
        if (body && c->attachedRigidbody() == body) continue;
        if (self.IsChildOf(c->transform())) continue;
        ground = hit;
        return true;
    }
    return false;
}
}  // namespace

void DrawBlobShadows(gfx::Renderer& r, const std::vector<ModelRenderer*>& models, Vector3 eye, float reach) {
    gfx::MeshDesc disc;
    disc.primitive = gfx::Primitive::Plane;
    disc.rings = 1;
    const gfx::MeshId mesh = r.PrimitiveMesh(disc);
    gfx::Material m;
    m.texture = r.NamedTexture("dot");
    m.blend = gfx::Blend::Alpha;
    m.lit = false;
    m.doubleSided = true;
    m.castShadows = false;
    for (ModelRenderer* model : models) {
        if (!model->isActiveAndEnabled() || model->footprint <= 0) continue;
        Transform& t = model->transform();
        Vector3 scale = t.lossyScale();
        float radius = model->footprint * std::max(std::abs(scale.x), std::abs(scale.z));
        if (radius < 1.5f) continue;  // control surfaces and bushes: too small to need one
        Vector3 at = t.drawnPosition();
        if ((at - eye).magnitude() > reach + radius) continue;
        // Props stand still: their ground is found once and kept until they move.
        if (!model->groundKnown || (at - model->groundFrom).magnitude() > 0.01f) {
            RaycastHit hit;
            model->groundKnown = true;
            model->groundFrom = at;
            model->onGround = GroundUnder(*model, at + Vector3::up() * 0.5f, hit);
            model->groundPoint = hit.point;
            model->groundNormal = hit.normal;
        }
        if (!model->onGround) continue;
        float height = at.y - model->groundPoint.y;
        float strength = 0.55f * std::clamp(1.0f - height / 80.0f, 0.0f, 1.0f);
        if (strength <= 0.01f) continue;
        glm::vec3 n = glm::normalize(G(model->groundNormal));
        glm::vec3 side =
            std::abs(n.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::normalize(glm::cross(n, {0, 0, 1}));
        glm::vec3 ahead = glm::cross(side, n);
        glm::mat4 frame(glm::vec4(side, 0), glm::vec4(n, 0), glm::vec4(ahead, 0),
                        glm::vec4(G(model->groundPoint) + n * 0.2f, 1));
        // Wider and softer the higher the model is.
        float size = radius * 2.2f * (1.0f + height / 120.0f);
        m.color = {0, 0, 0, strength};
        r.DrawMesh(mesh, glm::scale(frame, glm::vec3(size, 1, size)), m);
    }
}

}  // namespace scenery

TV_COMPONENT(Clouds);

}  // namespace tv

/*
 * Puts cameras, lights, meshes, models, particles and terrain into the render system's lists and
 * turns those lists into a picture each frame. A component joins its list in OnEnable and leaves
 * it in OnDisable, so Present only has to walk the lists and skip what is not active. SetRenderer
 * decides whether anything is drawn: without a renderer Present returns at once and the components
 * stay plain data, though particles still step and terrain still makes its heights. Meshes and
 * textures are made on first draw and belong to the current scene; OnSceneActivated keeps the old
 * scene's hold until Present has drawn the new one. FrameTook feeds frame times back into the
 * resolution scale and, early in a scene, the quality level.
 */
#include "platform/view/View.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SmallSort.h"
#include "platform/anim/Animator.h"
#include "platform/device/QualitySettings.h"
#include "platform/device/SystemInfo.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/HeightField.h"
#include "platform/render/Model.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "platform/render/TerrainChunks.h"
#include "platform/view/Scenery.h"
#include "platform/view/Sprites.h"

namespace tv {

namespace {
glm::vec3 G(Vector3 v) {
    return {v.x, v.y, v.z};
}
glm::vec4 G(Color c) {
    return {c.r, c.g, c.b, c.a};
}
glm::quat G(Quaternion q) {
    // glm's constructor takes w first, unlike the x, y, z, w order often used elsewhere; swapping
    // them gives a wrong turn without any error.
    return glm::quat(q.w, q.x, q.y, q.z);
}
// This and M copy the sixteen floats in order with no transpose, so Matrix4x4 must keep glm's
// column-by-column layout.
glm::mat4 G(const Matrix4x4& m) {
    return glm::make_mat4(m.m);
}
Matrix4x4 M(const glm::mat4& g) {
    Matrix4x4 m;
    std::copy(glm::value_ptr(g), glm::value_ptr(g) + 16, m.m);
    return m;
}
// Stops may be listed in any order in a scene; the ramp comes out lowest first. The sort is
// stable, so two stops at the same height keep their listed order, which allows a hard colour edge
// there.
std::vector<gfx::ColorStop> RampOf(const Terrain& t) {
    std::vector<gfx::ColorStop> ramp;
    for (const Terrain::PaletteStop& s : t.palette) ramp.push_back({s.at, G(s.color)});
    std::stable_sort(ramp.begin(), ramp.end(), [](auto& a, auto& b) { return a.height01 < b.height01; });
    return ramp;
}
gfx::Blend ToBlend(BlendKind b) {
    switch (b) {
        case BlendKind::Alpha:
            return gfx::Blend::Alpha;
        case BlendKind::Additive:
            return gfx::Blend::Additive;
        default:
            return gfx::Blend::Opaque;
    }
}
// Used when enabling. The OnDisable methods go through FindSystem and test for null instead, so a
// component can still be disabled when there is no render system.
RenderSystem& Sys(Engine& e) {
    return e.System<RenderSystem>();
}
}  // namespace

// ---- Camera ----

void Camera::Describe(Describer& d) {
    // These strings are the keys that scene files use, so changing one breaks the scenes that set
    // it, while the member behind it can be renamed freely. The same holds for the other Describe
    // methods.
    d.Field("fieldOfView", fieldOfView);
    d.Field("nearClipPlane", nearClipPlane);
    d.Field("farClipPlane", farClipPlane);
    d.Field("orthographic", orthographic);
    d.Field("orthographicSize", orthographicSize);
    d.Field("backgroundColor", backgroundColor);
    d.Field("clearFlags", clearFlags);
    d.Field("depth", depth);
    d.Field("rect", rect);
}
void Camera::OnEnable() {
    Sys(engine()).cameras.push_back(this);
}
void Camera::OnDisable() {
    if (auto* s = engine().FindSystem<RenderSystem>()) std::erase(s->cameras, this);
}

// The first active camera tagged MainCamera wins; failing that, the first active one in the order
// they were enabled. Null when there is no render system or no active camera, so callers must
// check.
Camera* Camera::main() {
    auto* s = Engine::Current().FindSystem<RenderSystem>();
    if (!s) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : s->cameras) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

// On a 1280 by 720 screen a full rect gives 1.78 and a rect of half the width 0.89. A height of
// zero, as with no screen size yet, falls back to 16:9 rather than dividing by zero.
float Camera::aspect() const {
    float w = static_cast<float>(Screen::width()) * rect.width,
          h = static_cast<float>(Screen::height()) * rect.height;
    return h > 0 ? w / h : 16.0f / 9.0f;
}

// Uses the camera's own far plane. Present builds its own projection, with the far plane scaled by
// the quality level's draw distance.
Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic)
        return M(gfx::OrthographicProjection(orthographicSize, aspect(), nearClipPlane, farClipPlane));
    return M(gfx::PerspectiveProjection(fieldOfView, aspect(), nearClipPlane, farClipPlane));
}

// Built from the logical position and rotation, so game code gets the same answer whatever is
// drawn; Present uses the pose between logical frames, or viewFrom, instead.
Matrix4x4 Camera::worldToCameraMatrix() const {
    return M(gfx::ViewMatrix(G(transform().position()), G(transform().rotation())));
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    glm::vec4 clip = G(projectionMatrix()) * G(worldToCameraMatrix()) * glm::vec4(G(world), 1.0f);
    // Keeps a point whose w is exactly zero, level with a perspective camera's eye, from dividing
    // by zero.
    float w = clip.w != 0 ? clip.w : 1.0f;
    float sx = (clip.x / w * 0.5f + 0.5f) * static_cast<float>(Screen::width());
    float sy = (clip.y / w * 0.5f + 0.5f) * static_cast<float>(Screen::height());
    // The z returned is the depth along the camera's own z axis, not clip depth, which is the form
    // ScreenToWorldPoint takes back. With a perspective camera a point behind it has a negative z
    // and mirrored x and y, so test z before using them.
    Vector3 local = transform().InverseTransformPoint(world);
    return {sx, sy, local.z};
}

// Undoes WorldToScreenPoint by building the point in the camera's own space. With a 60 degree
// field of view on a 1280 by 720 screen and a full rect, (1280, 360, 10) gives nx = 1, ny = 0 and
// t = 0.577, so the local point is (10.26, 0, 10). With perspective, z = 0 gives the camera's own
// position whatever x and y are.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    float nx = screen.x / static_cast<float>(Screen::width()) * 2.0f - 1.0f;
    float ny = screen.y / static_cast<float>(Screen::height()) * 2.0f - 1.0f;
    if (orthographic) {
        float halfH = orthographicSize, halfW = orthographicSize * aspect();
        return transform().TransformPoint({nx * halfW, ny * halfH, screen.z});
    }
    float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    return transform().TransformPoint({nx * t * aspect() * screen.z, ny * t * screen.z, screen.z});
}

// ---- Light and settings ----

void Light::Describe(Describer& d) {
    d.Field("color", color);
    d.Field("intensity", intensity);
}
void Light::OnEnable() {
    Sys(engine()).lights.push_back(this);
}
void Light::OnDisable() {
    if (auto* s = engine().FindSystem<RenderSystem>()) std::erase(s->lights, this);
}

void RenderSettings::Describe(Describer& d) {
    d.Field("ambientSky", ambientSky);
    d.Field("ambientGround", ambientGround);
    d.Field("ambientIntensity", ambientIntensity);
    d.Field("fog", fog);
    d.Field("fogColor", fogColor);
    d.Field("fogStart", fogStart);
    d.Field("fogEnd", fogEnd);
    d.Field("fogDensity", fogDensity);
    d.Field("skyTop", skyTop);
    d.Field("skyHorizon", skyHorizon);
}
void RenderSettings::OnEnable() {
    Sys(engine()).settings.push_back(this);
}
void RenderSettings::OnDisable() {
    if (auto* s = engine().FindSystem<RenderSystem>()) std::erase(s->settings, this);
}

// ---- meshes and models ----

void MeshRenderer::Describe(Describer& d) {
    d.Field("mesh", mesh);
    d.Field("size", size);
    d.Field("radius", radius);
    d.Field("height", height);
    d.Field("tube", tube);
    d.Field("segments", segments);
    d.Field("rings", rings);
    d.Field("flat", flat);
    d.Field("color", color);
    d.Field("texture", texture);
    d.Field("textureScale", textureScale);
    d.Field("blend", blend);
    d.Field("lit", lit);
    d.Field("fog", fog);
    d.Field("doubleSided", doubleSided);
    d.Field("castShadows", castShadows);
    d.Field("surface", surface);
}

// Only checks the name, so a mistake is reported once at load. The parsed value is dropped;
// Present parses the name again when it makes the mesh and passes over an unknown one without a
// word.
void MeshRenderer::Awake() {
    gfx::Primitive p;
    if (!gfx::ParsePrimitive(mesh, p))
        Log::Errorf("\"{}\": unknown mesh \"{}\" (box, cylinder, cone, sphere, torus, plane).", object().name,
                    mesh);
}
void MeshRenderer::OnEnable() {
    // Meshes use Join and Leave rather than a plain vector. Present calls Close before walking
    // this list and still has to skip null entries in it.
    Sys(engine()).meshes.Join(this);
}
void MeshRenderer::OnDisable() {
    if (auto* s = engine().FindSystem<RenderSystem>()) s->meshes.Leave(this);
}

void ModelRenderer::Describe(Describer& d) {
    d.Field("model", model);
    d.Field("tint", tint);
    d.Field("built", built);
}

void ModelRenderer::Awake() {
    std::string error;
    // `built` is a described field, so an object that arrives with it set does not get a second
    // set of parts. An empty model name is allowed and builds nothing.
    if (!built && !model.empty() && !Build(error)) Log::Error(error);
}

void ModelRenderer::OnEnable() {
    Sys(engine()).models.push_back(this);
}
void ModelRenderer::OnDisable() {
    if (auto* s = engine().FindSystem<RenderSystem>()) std::erase(s->models, this);
}

// Turns the model file into child objects, one per part, each with its own MeshRenderer; those
// draw the model, while this component keeps only the outline for its shadow. A file that fails to
// load returns before any object is made, so nothing is left half built. It does not look at
// `built` itself: a second call adds a second set of parts.
bool ModelRenderer::Build(std::string& error) {
    auto result = gfx::LoadModelFile(Assets::Folder() + "/models/" + model + ".json");
    if (!result.ok) {
        error = result.error;
        return false;
    }
    std::vector<SceneObject*> made;
    for (auto& part : result.model.parts) {
        // A parent index counts only when it names a part already made, so parents must come
        // before their children in the file. Part 2 with parent 0 hangs on part 0; with parent -1
        // or 3 it hangs on the model itself.
        Transform* parent = part.parent >= 0 && part.parent < static_cast<int>(made.size())
                                ? &made[static_cast<size_t>(part.parent)]->transform()
                                : &transform();
        SceneObject* o = engine().CreateObject(part.name, parent);
        o->transform().setLocalPosition({part.offset.x, part.offset.y, part.offset.z});
        o->transform().setLocalEulerAngles({part.rotation.x, part.rotation.y, part.rotation.z});
        o->transform().setLocalScale({part.scale.x, part.scale.y, part.scale.z});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = gfx::ToString(part.mesh.primitive);
        r->size = {part.mesh.size.x, part.mesh.size.y, part.mesh.size.z};
        r->radius = part.mesh.radius;
        r->height = part.mesh.height;
        r->tube = part.mesh.tube;
        r->segments = part.mesh.segments;
        r->rings = part.mesh.rings;
        r->flat = part.mesh.flat;
        // The tint is multiplied into the parts once, here, so it has to be set before the model
        // is built.
        r->color = {part.color.r * tint.r, part.color.g * tint.g, part.color.b * tint.b,
                    part.color.a * tint.a};
        r->texture = part.texture;
        r->textureScale = {part.textureScale.x, part.textureScale.y};
        // The tinted alpha decides too: an opaque part under a tint of alpha 0.5 ends at 0.5 and
        // must blend, or it would be drawn solid.
        if (part.transparent || r->color.a < 1.0f) r->blend = BlendKind::Alpha;
        made.push_back(o);
    }
    // The outline from above, for the blob shadow: each part's reach from the model's axis.
    footprint = 0;
    for (size_t i = 0; i < result.model.parts.size(); ++i) {
        const gfx::ModelPart& part = result.model.parts[i];
        glm::mat4 at = result.model.PartMatrix(int(i));
        const gfx::MeshDesc& mesh = part.mesh;
        float half = mesh.primitive == gfx::Primitive::Box || mesh.primitive == gfx::Primitive::Plane
                         ? 0.5f * std::max(mesh.size.x, mesh.size.z)
                         : mesh.radius;
        // The lengths of the matrix's first and third columns tell how far the part's own x and z
        // axes are stretched, parents included, whichever way it is turned. The larger one is
        // taken.
        float scale = std::max(glm::length(glm::vec3(at[0])), glm::length(glm::vec3(at[2])));
        // The part that gives the largest value sets the footprint. A box 4 wide at scale 1,
        // centred 3 from the axis, gives 3 * 0.5 + 2 = 3.5.
        footprint = std::max(footprint, glm::length(glm::vec2(at[3].x, at[3].z)) * 0.5f + half * scale);
    }
    built = true;
    return true;
}

// ---- particles ----

void ParticleSystem::Burst::Describe(Describer& d) {
    d.Field("time", time);
    d.Field("count", count);
}

namespace {
// Each effect scatters its own way (a seed of its own), the same in every run of the game.
gfx::EmitterSettings NextSeed() {
    static std::atomic<uint32_t> made{0};  // scenes are read on a worker thread
    gfx::EmitterSettings s;
    // The multiplier is odd, so different counts give different seeds until the 32-bit counter
    // wraps: the first effect gets 0x9E3779B9, the second 0x3C6EF372. A seed depends on how many
    // effects were constructed before it, so it follows construction order.
    s.seed = 0x9E3779B9u * ++made;
    return s;
}
}  // namespace

// The seed goes in only here. ApplySettings writes into the same settings but leaves the seed
// alone, so it survives every Play.
ParticleSystem::ParticleSystem() : emitter_(std::make_unique<gfx::ParticleEmitter>(NextSeed())) {}
// Defined here because unique_ptr needs the complete ParticleEmitter type to delete it.
ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::Describe(Describer& d) {
    d.Field("playOnAwake", playOnAwake);
    d.Field("looping", looping);
    d.Field("duration", duration);
    d.Field("emissionRate", emissionRate);
    d.Field("rateMultiplier", rateMultiplier);
    d.Field("startLifetime", startLifetime);
    d.Field("startLifetimeMax", startLifetimeMax);
    d.Field("startSpeed", startSpeed);
    d.Field("startSpeedMax", startSpeedMax);
    d.Field("startSize", startSize);
    d.Field("startSizeMax", startSizeMax);
    d.Field("startColor", startColor);
    d.Field("startColor2", startColor2);
    d.Field("endColor", endColor);
    d.Field("endSizeScale", endSizeScale);
    d.Field("gravity", gravity);
    d.Field("drag", drag);
    d.Field("coneAngle", coneAngle);
    d.Field("radius", radius);
    d.Field("shape", shape);
    d.Field("startRotation", startRotation);
    d.Field("spin", spin);
    d.Field("worldSpace", worldSpace);
    d.Field("blend", blend);
    d.Field("texture", texture);
    d.Field("maxParticles", maxParticles);
    d.Field("bursts", bursts);
    d.Method("Play", &ParticleSystem::Play);
    d.Method("Stop", &ParticleSystem::Stop);
    d.Property("isPlaying", &ParticleSystem::isPlaying);
}

// Copies every described setting into the emitter, at Awake and again at each Play. Those outside
// ApplyLiveSettings, such as gravity or shape, therefore wait for the next Play when they are
// changed during an effect.
void ParticleSystem::ApplySettings() {
    auto& s = emitter_->Settings();
    s.duration = duration;
    s.looping = looping;
    // Without this, each Play would add the bursts to those of the Play before.
    s.bursts.clear();
    for (auto& b : bursts) s.bursts.push_back({b.time, b.count});
    s.maxParticles = maxParticles;
    ApplyLiveSettings();
    s.startSpeedMin = startSpeed;
    // A negative maximum means there is no range: speed 5 with maximum -1 gives exactly 5, with
    // maximum 8 anything from 5 to 8. Lifetime and size follow the same rule.
    s.startSpeedMax = startSpeedMax >= 0 ? startSpeedMax : startSpeed;
    s.endColor = G(endColor);
    s.endSizeScale = endSizeScale;
    s.gravity = G(gravity);
    s.drag = drag;
    s.coneAngle = coneAngle;
    s.radius = radius;
    // Cast by number, so the two shape enums must list their values in the same order. Present
    // casts fog, clear flags and surface in the same way.
    s.shape = static_cast<gfx::EmitterShape>(static_cast<int>(shape));
    s.startRotationMax = startRotation;
    s.spinMax = spin;
    s.worldSpace = worldSpace;
}

// What game code changes while an effect plays (emission rate, lifetime, size, colour).
void ParticleSystem::ApplyLiveSettings() {
    // LateUpdate runs this every frame, so only settings that are cheap to copy and may change in
    // mid-effect belong here.
    auto& s = emitter_->Settings();
    s.rateOverTime = emissionRate;
    s.startLifetimeMin = startLifetime;
    s.startLifetimeMax = startLifetimeMax >= 0 ? startLifetimeMax : startLifetime;
    s.startSizeMin = startSize;
    s.startSizeMax = startSizeMax >= 0 ? startSizeMax : startSize;
    s.startColorA = G(startColor);
    // A negative red marks the second colour as not set; both ends then use startColor, and
    // particles do not vary in colour at birth.
    s.startColorB = startColor2.r >= 0 ? G(startColor2) : G(startColor);
}

gfx::ParticleEmitter& ParticleSystem::emitter() {
    return *emitter_;
}
void ParticleSystem::Awake() {
    // Lets Emit work with this component's values even when Play was never called.
    ApplySettings();
}
void ParticleSystem::Play() {
    ApplySettings();
    emitter_->Play();
}
void ParticleSystem::Stop() {
    emitter_->Stop(false);
}
void ParticleSystem::Clear() {
    emitter_->Clear();
}
void ParticleSystem::Emit(int count) {
    emitter_->Emit(count);
}
bool ParticleSystem::isPlaying() const {
    return emitter_->IsPlaying();
}
int ParticleSystem::particleCount() const {
    return emitter_->Count();
}

void ParticleSystem::OnEnable() {
    Sys(engine()).particles.push_back(this);
    // Applies on each enabling, not just the first, so switching an object off and on starts its
    // effect again.
    if (playOnAwake) Play();
}
void ParticleSystem::OnDisable() {
    if (auto* s = engine().FindSystem<RenderSystem>()) std::erase(s->particles, this);
}

// Steps the effect whether or not a window draws, so isPlaying and particleCount also move on when
// headless. The detail factor is the one Present last stored, so a new quality level reaches the
// emission a frame later.
void ParticleSystem::LateUpdate() {
    ApplyLiveSettings();
    float detail = 1.0f;
    if (auto* sys = engine().FindSystem<RenderSystem>()) detail = sys->particleDetail;
    // The quality setting thins every effect on top of what the game asks of this one.
    emitter_->SetRateMultiplier(std::max(rateMultiplier, 0.0f) * detail);
    emitter_->Step(Time::deltaTime(), G(transform().localToWorldMatrix()));
}

// ---- terrain ----

Terrain::Terrain() = default;
Terrain::~Terrain() = default;

void Terrain::Describe(Describer& d) {
    d.Field("cells", cells);
    d.Field("size", size);
    d.Field("height", height);
    d.Field("baseHeight", baseHeight);
    d.Field("seed", seed);
    d.Field("frequency", frequency);
    d.Field("octaves", octaves);
    d.Field("persistence", persistence);
    d.Field("flatRadius", flatRadius);
    d.Field("flatLevel", flatLevel);
    d.Field("collider", collider);
    d.Field("palette", palette);
}

void Terrain::PaletteStop::Describe(Describer& d) {
    d.Field("at", at);
    d.Field("color", color);
}

// Made on the first call and then kept, so changes to the terrain's fields after that have no
// effect on it. Awake makes the first call, which puts the cost in loading. The terrain owns the
// field, and the reference lasts no longer than the terrain does.
const gfx::HeightField& Terrain::field() {
    if (!field_) {
        gfx::HeightFieldDesc desc;
        // At least 2 and at most 1024 cells a side: a scene asking for 5000 gets 1024, about a
        // million points.
        desc.cells = std::clamp(cells, 2, 1024);
        desc.size = size;
        desc.height = height;
        desc.baseHeight = baseHeight;
        desc.seed = static_cast<uint32_t>(seed);
        desc.frequency = frequency;
        desc.octaves = octaves;
        desc.persistence = persistence;
        desc.flatRadius = flatRadius;
        desc.flatLevel = flatLevel;
        field_ = std::make_unique<gfx::HeightField>(gfx::GenerateHeightField(desc));
    }
    return *field_;
}

const gfx::TerrainChunks& Terrain::chunks() {
    // Cut from field(), so asking for chunks makes the heights too if needed. Only drawing asks
    // for them here, so a headless run does not pay for the cut.
    if (!chunks_) chunks_ = std::make_unique<gfx::TerrainChunks>(gfx::CutTerrain(field()));
    return *chunks_;
}

// Adds only the object's y to the sampled height, so the result is a world height as long as the
// terrain is neither tilted nor scaled.
float Terrain::SampleHeight(Vector3 world) {
    Vector3 local = transform().InverseTransformPoint(world);
    return field().Sample(local.x, local.z) + transform().position().y;
}

void Terrain::Awake() {
    const gfx::HeightField& f = field();
    // The heights are made even when no collider is wanted. A child that already has this name is
    // kept, so the terrain does not end up with two colliders.
    if (!collider || transform().Find("Terrain Collider")) return;
    // The collider's grid starts at its corner and holds heights as fractions of its height.
    float lo = f.MinHeight(), hi = f.MaxHeight();
    // The floor of 0.01 keeps perfectly flat ground from dividing by zero; every fraction is then
    // 0.
    float span = std::max(hi - lo, 0.01f);
    std::vector<float> heights(f.heights.size());
    // With heights from -10 to 30 the span is 40 and a height of 0 is stored as 0.25. The child
    // sits at y = -10, so the collider gives back 0.25 * 40 - 10 = 0.
    for (size_t i = 0; i < heights.size(); ++i) heights[i] = (f.heights[i] - lo) / span;
    SceneObject* o = engine().CreateObject("Terrain Collider", &transform());
    o->tag = object().tag;
    // The field is centred on the object, so a terrain 1000 wide puts the collider's corner at
    // -500, -500.
    o->transform().setLocalPosition({-f.size * 0.5f, lo, -f.size * 0.5f});
    // Kept inactive until size and heights are set, so the collider does not come alive with no
    // ground in it.
    o->SetActive(false);
    auto* tc = o->AddComponent<TerrainCollider>();
    tc->size = {f.size, span, f.size};
    // A row of n cells has n + 1 points, so 256 cells need 257 heights a side.
    tc->SetHeights(f.cells + 1, f.cells + 1, std::move(heights));
    o->SetActive(true);
}
void Terrain::OnEnable() {
    Sys(engine()).terrains.push_back(this);
}
void Terrain::OnDisable() {
    if (auto* s = engine().FindSystem<RenderSystem>()) std::erase(s->terrains, this);
}

// ---- drawing ----

RenderSystem::~RenderSystem() = default;

// Attaches a renderer, or detaches it when given null. The system does not own the renderer or the
// target, so both must outlive their use here, until the next call replaces them.
void RenderSystem::SetRenderer(gfx::Renderer* renderer, std::function<void(int&, int&)> frameSize,
                               const gfx::RenderTarget* target) {
    renderer_ = renderer;
    target_ = target;
    // Poses only for the eye are written while something draws them.
    if (renderer)
        engine_.System<AnimationSystem>().SetPosesSeen(true);
    else if (auto* animation = engine_.FindSystem<AnimationSystem>())
        animation->SetPosesSeen(false);
    // What the driver can hold caps the automatic quality choice while it draws: drawing on
    // the processor, by the cores it has (and the threads the rasteriser is given).
    std::optional<int> ceiling;
    if (renderer && renderer->SoftwareRasterizer()) {
        int cores = SystemInfo::processorCount();
        // With 8 cores and LP_NUM_THREADS set to 4 the count is 4; a value of 16 leaves it at 8.
        // Text that is no number reads as 0 and is ignored, as are zero and negative values.
        if (const char* threads = std::getenv("LP_NUM_THREADS"); threads && std::atoi(threads) > 0)
            cores = std::min(cores, std::atoi(threads));
        ceiling = QualitySettings::SoftwareRasterizerLevel(cores);
    }
    // Also called with no ceiling, so a cap set for a software renderer is lifted when a hardware
    // one takes over or drawing ends.
    QualitySettings::SetDeviceCeiling(ceiling);
    frameSize_ = std::move(frameSize);
    if (renderer) sprites::UseSpriteTextures(*renderer);
}

void RenderSystem::Animate(float) {}

void RenderSystem::OnSceneActivated() {
    // Two scenes in a row with no frame drawn between: the older one has no more claim.
    previousScene_ = std::move(scene_);
    budget_.Reset();
    sceneSeconds_ = 0;
}

// Frame times count only while quality is automatic; a level the player chose is never lowered
// here.
void RenderSystem::FrameTook(double seconds) {
    if (!renderer_ || !QualitySettings::Automatic()) return;
    sceneSeconds_ += seconds;
    budget_.Report(seconds);
    // Half a second in a row over budget at the smallest scale, in the scene's first seconds.
    if (sceneSeconds_ < kFirstSeconds && budget_.overAtSmallest() >= 30 &&
        QualitySettings::LowerForThisDevice())
        budget_.Reset();
}

void RenderSystem::Present(float) {
    if (!renderer_) return;
    int w = 1280, h = 720;
    if (frameSize_) frameSize_(w, h);
    gfx::Renderer& r = *renderer_;
    meshes.Close();
    // The quality level chosen for the device: fewer particles and a nearer far plane on small ones.
    const QualityLevel& quality = QualitySettings::Current();
    // Stored for ParticleSystem::LateUpdate, which reads it at its next step.
    particleDetail = quality.particleDetail;
    // The player's own level is drawn as it is; the device's keeps the frame in its budget.
    budget_.SetLevelScale(quality.renderScale);
    drawnScale_ = QualitySettings::Automatic() ? budget_.Scale(quality.renderScale) : quality.renderScale;
    r.BeginFrame(w, h, target_, drawnScale_);
    // From here to the end of the frame, what gets made belongs to the current scene and can go
    // with it.
    r.SetDrawOwner(scene_.In(r));

    gfx::Environment env;
    // The first active settings object supplies everything and the rest are ignored. With none
    // active, the environment keeps its defaults.
    for (RenderSettings* s : settings) {
        if (!s->isActiveAndEnabled()) continue;
        env.ambientSky = G(s->ambientSky);
        env.ambientGround = G(s->ambientGround);
        env.ambientIntensity = s->ambientIntensity;
        env.fog = static_cast<gfx::FogMode>(static_cast<int>(s->fog));
        env.fogColor = G(s->fogColor);
        env.fogStart = s->fogStart;
        env.fogEnd = s->fogEnd;
        env.fogDensity = s->fogDensity;
        env.skyTop = G(s->skyTop);
        env.skyHorizon = G(s->skyHorizon);
        // Below the horizon the sky shows the ground lost in haze: the fog's colour, so the
        // world's far edge melts into it.
        if (s->fog != FogKind::Off) env.skyGround = env.fogColor;
        break;
    }
    env.shadowMapSize = quality.shadowMapSize;
    env.time = Time::unscaledTime();
    // Likewise only the first active light counts, and only its direction, colour and strength;
    // where its object stands makes no difference.
    for (Light* l : lights) {
        if (!l->isActiveAndEnabled()) continue;
        env.lightDirection = G(l->transform().forward());
        env.lightColor = G(l->color);
        env.lightIntensity = l->intensity;
        break;
    }

    // A member reused each frame, so sorting the cameras does not allocate every time.
    std::vector<Camera*>& order = cameraOrder_;
    order.clear();
    for (Camera* c : cameras)
        if (c->isActiveAndEnabled()) order.push_back(c);
    // Lower depth is drawn first, so a camera with a higher depth lands on top.
    SortSmallStable(order.begin(), order.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    bool screenFilled = false;
    for (Camera* c : order) {
        gfx::View view;
        // Where the camera is drawn from, between logical frames as all that moves.
        Vector3 eye = c->transform().drawnPosition();
        Quaternion look = c->transform().drawnRotation();
        const bool fills = c->rect.x <= 0 && c->rect.y <= 0 && c->rect.width >= 1 && c->rect.height >= 1;
        // viewFrom replaces the eye of the first full-screen camera in depth order, and later
        // full-screen cameras are dropped so they do not cover that view. Cameras with a smaller
        // rect, such as a corner map, keep their own eye.
        if (viewFrom && fills) {
            if (screenFilled) continue;
            screenFilled = true;
            eye = viewFrom->position;
            look = viewFrom->rotation;
        }
        view.view = gfx::ViewMatrix(G(eye), G(look));
        float aspect = r.Aspect({c->rect.x, c->rect.y, c->rect.width, c->rect.height});
        // Far plane 4000 at draw distance 0.5 becomes 2000. The lower limit of twice the near
        // plane keeps the two planes apart, which the projection needs.
        float farPlane = std::max(c->nearClipPlane * 2.0f, c->farClipPlane * quality.drawDistance);
        view.projection =
            c->orthographic
                ? gfx::OrthographicProjection(c->orthographicSize, aspect, c->nearClipPlane, farPlane)
                : gfx::PerspectiveProjection(c->fieldOfView, aspect, c->nearClipPlane, farPlane);
        view.orthographic = c->orthographic;
        view.clear = static_cast<gfx::ClearMode>(static_cast<int>(c->clearFlags));
        view.background = G(c->backgroundColor);
        // The camera's rectangle is measured from the bottom-left like every screen position of
        // the engine; the renderer's rectangles are measured from the top.
        view.viewport = {c->rect.x, 1.0f - c->rect.y - c->rect.height, c->rect.width, c->rect.height};
        // A nearer far plane (low quality) pulls the fog in with it, so the world still ends in haze.
        gfx::Environment camEnv = env;
        if (!c->orthographic && camEnv.fog == gfx::FogMode::Linear && camEnv.fogEnd > farPlane * 0.95f) {
            // With the far plane at 2000 and fog from 1000 to 4000, the limit is 1900 and k =
            // 0.475, so the fog runs from 475 to 1900. Only this camera's copy changes; the next
            // one starts again from env.
            float k = farPlane * 0.95f / camEnv.fogEnd;
            camEnv.fogEnd *= k;
            camEnv.fogStart *= k;
        }
        r.BeginView(view, camEnv);
        for (Terrain* t : terrains) {
            if (!t->isActiveAndEnabled()) continue;
            const gfx::TerrainChunks& chunks = t->chunks();
            constexpr int kLevels = gfx::TerrainChunks::kLevels;
            // Mesh ids mean something only to the renderer that made them. After a change of
            // renderer the old ones are dropped and made again below.
            if (!t->drawn.IsIn(r)) {
                t->chunkMeshes.clear();
                t->skirtId = 0;
            }
            if (t->chunkMeshes.empty()) {
                // Every chunk at every level now, while the level loads, not as they come into sight.
                const std::vector<gfx::ColorStop> ramp = RampOf(*t);
                // The levels of one chunk lie side by side, so chunk i at a given level is entry i
                // * kLevels + level. The draw loop below relies on this order; with three levels,
                // chunk 2 at level 1 would be entry 7.
                for (const gfx::TerrainChunk& chunk : chunks.chunks)
                    for (int level = 0; level < kLevels; ++level)
                        t->chunkMeshes.push_back(r.CreateMesh(
                            gfx::MakeTerrainChunkMesh(t->field(), ramp, chunk, level), t->drawn.In(r)));
            }
            if (t->skirtId == 0)
                t->skirtId = r.CreateMesh(gfx::MakeHorizonSkirt(t->field(), RampOf(*t)), t->drawn.In(r));
            gfx::Material m;
            m.castShadows = false;
            m.surface = gfx::Surface::Ground;
            m.texture = r.NamedTexture("ground");
            const glm::mat4 at = G(t->transform().drawnMatrix());
            // Detail by distance from the eye; a map seen from above needs no fine facets.
            const glm::vec3 localEye = glm::vec3(glm::inverse(at) * glm::vec4(G(eye), 1.0f));
            const int finest = c->orthographic ? 1 : 0;
            for (size_t i = 0; i < chunks.chunks.size(); ++i)
                r.DrawMesh(t->chunkMeshes[i * kLevels +
                                          size_t(chunks.DetailFor(chunks.chunks[i], localEye, finest))],
                           at, m);
            r.DrawMesh(t->skirtId, at, m);
        }
        for (MeshRenderer* mr : meshes) {
            if (!mr || !mr->isActiveAndEnabled()) continue;
            // Clears an id made by another renderer, or one whose mesh this renderer no longer
            // has, so that it is made again below.
            if (!mr->drawn.IsIn(r) || !r.HasMesh(mr->meshId)) mr->meshId = 0;
            // The shape fields are read only when there is no mesh yet; changing size or radius
            // afterwards shows nothing until the id is cleared. Colour, texture and the other
            // material fields are read every frame.
            if (mr->meshId == 0) {
                gfx::MeshDesc d;
                if (!gfx::ParsePrimitive(mr->mesh, d.primitive)) continue;
                d.size = G(mr->size);
                d.radius = mr->radius;
                d.height = mr->height;
                d.tube = mr->tube;
                d.segments = mr->segments;
                d.rings = mr->rings;
                d.flat = mr->flat;
                mr->meshId = r.PrimitiveMesh(d, mr->drawn.In(r));
            }
            gfx::Material m;
            m.color = G(mr->color);
            m.texture = mr->texture.empty() ? 0 : r.NamedTexture(mr->texture);
            m.textureScale = {mr->textureScale.x, mr->textureScale.y};
            m.blend = ToBlend(mr->blend);
            m.lit = mr->lit;
            m.fog = mr->fog;
            m.doubleSided = mr->doubleSided;
            m.castShadows = mr->castShadows;
            m.surface = static_cast<gfx::Surface>(static_cast<int>(mr->surface));
            r.DrawMesh(mr->meshId, G(mr->transform().drawnMatrix()), m);
        }
        for (ParticleSystem* p : particles) {
            if (!p->isActiveAndEnabled() || p->particleCount() == 0) continue;
            gfx::ParticleLook look;
            look.blend = ToBlend(p->blend);
            if (!p->texture.empty()) look.texture = r.NamedTexture(p->texture);
            // World-space particles already hold world positions; moving them by the object's
            // matrix as well would shift them twice.
            if (!p->worldSpace) look.transform = G(p->transform().drawnMatrix());
            r.DrawParticles(p->emitter().Particles(), look);
        }
        sprites::DrawSprites(r, sprites);
        scenery::DrawClouds(r, clouds);
        // The eye passed on is the one this view was drawn from, viewFrom's included, so the
        // shadows gather around what is actually seen.
        if (quality.shadowMapSize == 0 && !c->orthographic)
            scenery::DrawBlobShadows(r, models, eye, env.shadowDistance);
        r.EndView();
    }
    // Drawn once, after all cameras, so the interface lies over every view.
    r.BeginOverlay();
    if (overlay_) overlay_(r);
    r.EndOverlay();
    r.EndFrame();
    // What is made between frames then belongs to no single scene and does not go away with one.
    r.SetDrawOwner(gfx::kShared);
    // The new scene has drawn once: what it shares with the old one is its own now.
    previousScene_.Release();
}

TV_COMPONENT(Camera);
TV_COMPONENT(Light);
TV_COMPONENT(RenderSettings);
TV_COMPONENT(MeshRenderer);
TV_COMPONENT(ModelRenderer);
TV_COMPONENT(ParticleSystem);
TV_COMPONENT(Terrain);

}  // namespace tv

#pragma once
// What the cameras see: cameras, the sun and sky, mesh and model renderers, particle
// effects and terrain, as scene components. They are plain data when headless; with a
// window, the render system draws them each frame.
//
// What the render system makes in the renderer for a component (a terrain's chunks, a mesh
// renderer's shape) is held by the component's claim and goes with the component. What the
// scene draws by name (registered textures, the glyph pages of its text) is held by the
// scene, and goes once the next scene has drawn its first frame: what the two share stays.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Describe.h"
#include "platform/Engine.h"
#include "platform/Roster.h"
#include "platform/render/ResourceClaim.h"
#include "platform/view/FrameBudget.h"

namespace tv {

namespace gfx {
class Renderer;
class RenderTarget;
class ParticleEmitter;
struct HeightField;
struct TerrainChunks;
}  // namespace gfx

class Clouds;
class SpriteRenderer;

enum class CameraClear { Skybox, SolidColor, Depth, Nothing };
TV_ENUM_NAMES(CameraClear, "Skybox", "SolidColor", "Depth", "Nothing");

class Camera : public Behaviour {
  public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    CameraClear clearFlags = CameraClear::Skybox;
    float depth = 0;
    // Where on screen it draws, as fractions of the screen: x, y from the bottom-left, width, height.
    Rect rect{0, 0, 1, 1};

    // The enabled camera tagged "MainCamera" (else the first enabled one).
    static Camera* main();
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;
    float aspect() const;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
};

// The sun: a directional light along the object's forward.
class Light : public Behaviour {
  public:
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1.0f;
    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
};

enum class FogKind { Off, Linear, Exponential, ExponentialSquared };
TV_ENUM_NAMES(FogKind, "Off", "Linear", "Exponential", "ExponentialSquared");

// Ambient light, fog and sky of the scene (one per scene).
class RenderSettings : public Behaviour {
  public:
    Color ambientSky{0.62f, 0.71f, 0.84f, 1};
    Color ambientGround{0.42f, 0.38f, 0.32f, 1};
    float ambientIntensity = 0.55f;
    FogKind fog = FogKind::Linear;
    Color fogColor{0.79f, 0.86f, 0.93f, 1};
    float fogStart = 150.0f, fogEnd = 1500.0f, fogDensity = 0.002f;
    Color skyTop{0.25f, 0.5f, 0.82f, 1};
    Color skyHorizon{0.79f, 0.86f, 0.93f, 1};
    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
};

enum class BlendKind { Opaque, Alpha, Additive };
TV_ENUM_NAMES(BlendKind, "Opaque", "Alpha", "Additive");

// Plain colour; Water moves and mirrors the sky; Ground has fine detail (terrain, fields).
enum class SurfaceKind { Plain, Water, Ground };
TV_ENUM_NAMES(SurfaceKind, "Plain", "Water", "Ground");

// A primitive mesh: box, cylinder, cone, sphere, torus or plane.
class MeshRenderer : public Behaviour {
  public:
    std::string mesh = "box";
    Vector3 size{1, 1, 1};
    float radius = 0.5f, height = 1.0f, tube = 0.15f;
    int segments = 12, rings = 8;
    bool flat = true;
    Color color = Color::white();
    std::string texture;
    Vector2 textureScale{1, 1};
    BlendKind blend = BlendKind::Opaque;
    bool lit = true, fog = true, doubleSided = false;
    bool castShadows = true;
    SurfaceKind surface = SurfaceKind::Plain;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    // Checks the mesh name (a scene file error otherwise).
    void Awake() override;
    // Its shape in the renderer, held while it lives.
    gfx::ResourceClaim drawn;
    unsigned meshId = 0;
    size_t drawPlace = Roster<MeshRenderer>::kOff;  // in RenderSystem::meshes
};

// A model file (assets/models/NAME.json) built into child objects, one per part, so code
// can turn a propeller or a flap by the part's name.
class ModelRenderer : public Behaviour {
  public:
    std::string model;
    Color tint = Color::white();
    bool built = false;
    void Describe(Describer& d) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool Build(std::string& error);

    // Radius of the model's outline seen from above, model metres (0 until built), and the
    // ground found under it for its blob shadow.
    float footprint = 0;
    bool groundKnown = false, onGround = false;
    Vector3 groundFrom, groundPoint, groundNormal;
};

enum class ParticleShape { Point, Sphere, Cone, Circle };
TV_ENUM_NAMES(ParticleShape, "Point", "Sphere", "Cone", "Circle");

// A particle effect: emission rate, start lifetime, size and colour, bursts, play/stop.
class ParticleSystem : public Behaviour {
  public:
    struct Burst {
        float time = 0;
        int count = 10;
        void Describe(Describer& d);
    };
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;
    float emissionRate = 10.0f;
    float rateMultiplier = 1.0f;  // the game's scale of the emission rate (a booster following the speed)
    float startLifetime = 1.0f, startLifetimeMax = -1;
    float startSpeed = 2.0f, startSpeedMax = -1;
    float startSize = 0.5f, startSizeMax = -1;
    Color startColor = Color::white();
    Color startColor2{-1, -1, -1, -1};
    Color endColor{1, 1, 1, 0};
    float endSizeScale = 1.0f;
    Vector3 gravity;
    float drag = 0;
    float coneAngle = 20.0f, radius = 0;
    // Cone: along the object's +z; Circle: outwards in its x-y plane (a 2D world); Sphere, Point.
    ParticleShape shape = ParticleShape::Cone;
    float startRotation = 0;  // each particle turned at random up to this, degrees
    float spin = 0;           // and turning at up to this, either way, degrees a second
    bool worldSpace = true;
    BlendKind blend = BlendKind::Alpha;
    // A named texture or sprite art ("mini/Feather"); empty is the soft dot.
    std::string texture;
    int maxParticles = 1000;
    std::vector<Burst> bursts;

    ParticleSystem();
    ~ParticleSystem() override;
    void Play();
    void Stop();
    void Clear();
    void Emit(int count);
    bool isPlaying() const;
    int particleCount() const;
    gfx::ParticleEmitter& emitter();

    void Describe(Describer& d) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    void ApplySettings();
    void ApplyLiveSettings();
    std::unique_ptr<gfx::ParticleEmitter> emitter_;
};

// Terrain from seeded noise: a coloured mesh, and the same heights for a collider.
class Terrain : public Behaviour {
  public:
    // One colour of the height palette: `at` 0 is the field's lowest point, 1 its highest.
    struct PaletteStop {
        float at = 0;
        Color color = Color::white();
        void Describe(Describer& d);
    };
    int cells = 96;
    float size = 2000.0f;
    float height = 120.0f;
    float baseHeight = 0.0f;
    int seed = 1;
    float frequency = 3.0f;
    int octaves = 4;
    float persistence = 0.5f;
    float flatRadius = 0.0f;
    float flatLevel = 0.05f;  // the airfield's level, a fraction of `height` above `baseHeight`
    // Also make a height-field collider of the same grid, so what the plane hits is what is seen.
    // It carries the terrain's tag, so contacts with the ground read like contacts with the terrain.
    bool collider = false;
    // Colours by height, low to high; empty gives the grass-rock-snow default.
    std::vector<PaletteStop> palette;

    Terrain();
    ~Terrain() override;
    const gfx::HeightField& field();
    float SampleHeight(Vector3 world);
    void Describe(Describer& d) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // The renderer's meshes, held while it lives: each chunk at each level of detail
    // (chunk * levels + level), and the ground from the edge to the horizon.
    gfx::ResourceClaim drawn;
    std::vector<unsigned> chunkMeshes;
    unsigned skirtId = 0;
    const gfx::TerrainChunks& chunks();

  private:
    std::unique_ptr<gfx::HeightField> field_;
    std::unique_ptr<gfx::TerrainChunks> chunks_;
};

// Draws every camera's view and the interface overlay into the window each frame.
class RenderSystem : public EngineSystem {
  public:
    explicit RenderSystem(Engine& engine) : engine_(engine) {}
    ~RenderSystem() override;
    // Draws into the window, or into `target` (benchmarks, offscreen pictures) when given.
    void SetRenderer(gfx::Renderer* renderer, std::function<void(int&, int&)> frameSize,
                     const gfx::RenderTarget* target = nullptr);
    gfx::Renderer* renderer() const { return renderer_; }
    // Drawn after the cameras, in screen pixels (the interface).
    void SetOverlay(std::function<void(gfx::Renderer&)> overlay) { overlay_ = std::move(overlay); }
    void Present(float realDt) override;
    void Animate(float dt) override;
    // A new scene holds what it draws by name; the old one lets go after the next frame.
    void OnSceneActivated() override;
    int Order() const override { return 50; }
    // Particle detail from the quality level, 0..1 (fewer particles on small devices).
    float particleDetail = 1.0f;
    // A free camera (a replay's orbit view): while set, the first enabled camera that fills
    // the screen is drawn from here instead of from its own transform, and the other
    // screen-filling cameras are not drawn. Smaller views (a map) stay as they are, and
    // nothing the game computes with its cameras changes.
    struct ViewPose {
        Vector3 position;
        Quaternion rotation;
    };
    std::optional<ViewPose> viewFrom;

    // How long the frame just shown took, from the start of its work to its picture being done
    // (the window host says so after each swap; a benchmark after each finished frame). With
    // the quality chosen for the device (not by the player), the frame budget sets the render
    // scale from it, and a level whose first seconds run long even at the smallest scale gives
    // way to a lighter one.
    void FrameTook(double seconds);
    const FrameBudget& budget() const { return budget_; }
    // The render scale the last frame was drawn at.
    float renderScale() const { return drawnScale_; }
    // Seconds at the start of a scene in which slow frames may take a lighter quality level.
    static constexpr double kFirstSeconds = 6.0;

    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<RenderSettings*> settings;
    Roster<MeshRenderer> meshes{&MeshRenderer::drawPlace};
    std::vector<ParticleSystem*> particles;
    std::vector<Terrain*> terrains;
    std::vector<ModelRenderer*> models;
    std::vector<Clouds*> clouds;
    std::vector<SpriteRenderer*> sprites;

  private:
    Engine& engine_;
    FrameBudget budget_;
    double sceneSeconds_ = 0;  // of frames drawn since the scene came
    float drawnScale_ = 1.0f;
    std::vector<Camera*> cameraOrder_;  // this frame's, kept for its room
    gfx::Renderer* renderer_ = nullptr;
    const gfx::RenderTarget* target_ = nullptr;
    // What the scene on screen draws by name, and what the scene before it drew (let go of
    // once the new scene's first frame has claimed what they share).
    gfx::ResourceClaim scene_, previousScene_;
    std::function<void(int&, int&)> frameSize_;
    std::function<void(gfx::Renderer&)> overlay_;
};

}  // namespace tv

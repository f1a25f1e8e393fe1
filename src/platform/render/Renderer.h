#pragma once
// The drawing backend. The engine's cameras, lights, mesh renderers, particle systems
// and interface canvas call it each frame:
//
//   renderer.BeginFrame(window.DrawableWidth(), window.DrawableHeight());
//   renderer.BeginView(view, environment);           // once per camera, lowest depth first
//   renderer.DrawMesh(mesh, modelMatrix, material);  // queued, batched by mesh + material
//   renderer.DrawSprite(sprite);                     // 2D world quads
//   renderer.DrawParticles(emitter.Particles(), look);
//   renderer.EndView();                              // opaque, sky, sprites, transparent, particles
//   renderer.BeginOverlay();                         // screen pixels, origin top-left
//   renderer.DrawQuad(panel); renderer.DrawText("Play", rect, style);
//   renderer.EndOverlay();
//   renderer.EndFrame();
//   window.Swap();
//
// Resources belong to owners: what is made for an owner lives until every owner holding it
// has let go, so what a level made goes with it and what two scenes share stays:
//
//   OwnerId terrain = renderer.NewOwner();
//   MeshId chunk = renderer.CreateMesh(data, terrain);
//   renderer.SetDrawOwner(scene);      // named textures and glyph pages drawn from now on
//   renderer.Release(terrain);         // the chunk goes, unless another owner holds it
//
// Made for kShared (the default), a resource lives as long as the renderer or until it is
// destroyed by name. ResourceClaim keeps an owner for an object that may outlive the renderer.
//
// Needs a current OpenGL ES 3.0 context (Window::Open gives one).

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/Image.h"
#include "platform/render/Mesh.h"
#include "platform/render/Model.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/TextLayout.h"

namespace tv::gfx {

struct TextureOptions {
    bool smooth = true;   // linear filtering (false: crisp pixel art)
    bool repeat = true;   // wrap, for tiling ground textures
    bool mipmaps = true;  // for textures seen at a slant (runways, ground)
};

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };
// Horizontal uses Left/Right, Vertical Bottom/Top; Radial360 starts its sweep at that side.
enum class FillOrigin : uint8_t { Left, Right, Bottom, Top };

// An interface rectangle (screen pixels) or, through DrawSprite, a 2D world quad.
struct Quad {
    Rect rect;
    Rgba color{1};
    TextureId texture = 0;
    Rect uv{0, 0, 1, 1};     // part of the texture, v from the top of the image
    float cornerRadius = 0;  // pixels; half the short side makes a pill or a circle
    float outlineWidth = 0;  // above 0: only a ring this wide, inside the edge
    float rotation = 0;      // degrees about the centre, counter-clockwise on screen
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;  // 0..1 of the image shown
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;  // radial sweep direction
};

// Where the point at (s, t) of a quad's rectangle lands on screen once the quad is turned
// by its rotation (s 0..1 left to right, t 0..1 top to bottom; overlay pixels, y down).
glm::vec2 QuadPoint(const Quad& q, float s, float t);

enum class TextEffect : uint8_t { None, Shadow, Outline };

struct TextStyle {
    FontFace face = FontFace::Regular;
    float size = 24;  // em size, pixels (rounded to whole pixels so glyphs stay sharp)
    Rgba color{1};
    AlignH alignH = AlignH::Left;
    AlignV alignV = AlignV::Top;
    bool wrap = true;
    float lineSpacing = 1.0f;
    TextEffect effect = TextEffect::None;
    Rgba effectColor{0, 0, 0, 0.7f};
    glm::vec2 shadowOffset{2, 2};
    float outlineWidth = 2;
};

// A quad in a 2D world seen by an orthographic view (the mini mode), in world units.
struct Sprite {
    glm::vec3 position{0};  // centre; z orders nothing, `order` does
    glm::vec2 size{1};
    float rotation = 0;  // degrees, counter-clockwise as the camera sees it
    Rgba color{1};
    TextureId texture = 0;
    Rect uv{0, 0, 1, 1};
    float cornerRadius = 0;  // world units; half the short side makes a circle
    bool flipX = false, flipY = false;
    int order = 0;  // higher is drawn later (on top); equal orders keep submission order
    Blend blend = Blend::Alpha;
};

// A straight line from a to b in the 2D world, `width` units thick, as a sprite.
Sprite LineSprite(glm::vec2 a, glm::vec2 b, float width, Rgba color, int order = 0);
// A filled circle as a sprite.
Sprite CircleSprite(glm::vec2 centre, float radius, Rgba color, int order = 0);

struct ParticleLook {
    TextureId texture = 0;  // 0: the built-in soft dot
    Blend blend = Blend::Alpha;
    glm::mat4 transform{1.0f};  // emitter matrix, for emitters simulated in local space
};

// What the renderer holds, for tests and the soak run.
struct ResourceCounts {
    int meshes = 0;
    int textures = 0;
    int glyphPages = 0;
    int owners = 0;  // owners holding something
};

struct FrameStats {
    int drawCalls = 0;
    int meshesDrawn = 0;
    int meshesCulled = 0;
    int triangles = 0;
    int quads = 0;
};

class Renderer {
  public:
    // Compiles the shaders and loads the two fonts; null with the reason in `error`.
    static std::unique_ptr<Renderer> Create(std::string* error = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // --- resources -----------------------------------------------------------------
    MeshId CreateMesh(const MeshData& data, OwnerId owner = kShared);
    void UpdateMesh(MeshId mesh, const MeshData& data);
    // At once, whoever holds it.
    void DestroyMesh(MeshId mesh);
    // Shared mesh of a primitive, held for `owner`: equal descriptions give the same id, so
    // many copies of one model part batch into a single draw.
    MeshId PrimitiveMesh(const MeshDesc& desc, OwnerId owner = kShared);
    Bounds MeshBounds(MeshId mesh) const;
    bool HasMesh(MeshId mesh) const;

    TextureId CreateTexture(const Image& image, const TextureOptions& options = {}, OwnerId owner = kShared);
    // At once, whoever holds it; its name goes with it.
    void DestroyTexture(TextureId texture);
    // Textures by name for model files: "checker", "runway", "stripes", "ground", "dot", plus any
    // registered. Unknown names log a warning once and give 0 (untextured). A registered one is
    // held for the draw owner; the built-in ones are shared.
    TextureId NamedTexture(const std::string& name);
    void RegisterTexture(const std::string& name, TextureId texture);
    // The texture registered or made under `name`, else 0 (no warning, nothing made or held).
    TextureId FindTexture(const std::string& name) const;
    // Where names that are not built in come from (the sprite art of assets/sprites): the
    // source fills the picture and its options and says whether it knows the name. What it
    // makes is held for the draw owner, as a registered texture is.
    using TextureSource = std::function<bool(const std::string& name, Image& image, TextureOptions& options)>;
    void SetTextureSource(TextureSource source);
    bool HasTexture(TextureId texture) const;

    // --- owners ------------------------------------------------------------------------
    OwnerId NewOwner();
    // The owner lets go of all it holds; what no other owner holds is freed now.
    void Release(OwnerId owner);
    void HoldMesh(OwnerId owner, MeshId mesh);
    void HoldTexture(OwnerId owner, TextureId texture);
    // Who holds what is drawn by name from now on: registered textures and the glyph pages of
    // text (kShared: they stay).
    void SetDrawOwner(OwnerId owner) { drawOwner_ = owner; }
    OwnerId DrawOwner() const { return drawOwner_; }
    ResourceCounts Resources() const;
    // Each renderer's own number, never reused; Live finds the renderer by it while it exists.
    uint64_t Serial() const { return serial_; }
    static Renderer* Live(uint64_t serial);

    const Font& GetFont(FontFace face) const;

    // --- frame ---------------------------------------------------------------------
    // Draws into the window (target null) or an offscreen target of its own size. Below 1,
    // `renderScale` draws the views into that fraction of the pixels and scales them up when
    // the overlay begins; the interface is always drawn at full size.
    void BeginFrame(int width, int height, const RenderTarget* target = nullptr, float renderScale = 1.0f);
    void EndFrame();
    int FrameWidth() const { return frameW_; }
    int FrameHeight() const { return frameH_; }
    // Width / height of a view's viewport in this frame, for projections.
    float Aspect(const Rect& viewport = Rect{0, 0, 1, 1}) const;

    void BeginView(const View& view, const Environment& environment);
    void DrawMesh(MeshId mesh, const glm::mat4& model, const Material& material);
    // Every part of a model at `world` (model-space parts via their shared primitive meshes).
    void DrawModel(const Model& model, const glm::mat4& world);
    void DrawSprite(const Sprite& sprite);
    void DrawParticles(std::span<const Particle> particles, const ParticleLook& look = {});
    void EndView();

    // Screen pixels with the origin at the top-left; drawn in call order.
    void BeginOverlay();
    void DrawQuad(const Quad& quad);
    void DrawText(std::string_view utf8, const Rect& box, const TextStyle& style);
    glm::vec2 MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth = 0) const;
    // Clipping for scroll areas: later drawing stays inside the intersection of all pushed rectangles.
    void PushClip(const Rect& rect);
    void PopClip();
    void EndOverlay();

    const FrameStats& Stats() const { return stats_; }
    // The GL driver draws on the processor (it names itself so): every pixel costs, so the game
    // picks a low quality level there.
    bool SoftwareRasterizer() const { return software_; }
    // What the frame holds so far (window or target); call before the window's Swap.
    Image ReadPixels() const;

  private:
    Renderer();
    void FinishScaledViews();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    uint64_t serial_ = 0;
    OwnerId drawOwner_ = kShared;
    int frameW_ = 0, frameH_ = 0;
    FrameStats stats_;
    bool software_ = false;
};

}  // namespace tv::gfx

/*
 * Draws a frame as 3D views followed by a 2D overlay in pixels. Between BeginView and EndView the
 * draw calls only cull and queue; EndView sorts the queues, uploads them and issues the GL calls,
 * shadow map first, see-through things last. The overlay collects its quads and text the same way
 * until EndOverlay. Views may go to a smaller picture, which is scaled up before the overlay is
 * drawn. Resources live in a store behind the public methods, and one GL context must be current
 * throughout.
 */
#include "platform/render/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <numeric>
#include <set>
#include <tuple>

#include "platform/Log.h"
#include "platform/render/DrawQueue.h"
#include "platform/render/GlyphCache.h"
#include "platform/render/ResourceStore.h"
#include "platform/render/Shaders.h"
#include "platform/render/ShadingPrograms.h"
#include "platform/render/ShadowPass.h"
#include "platform/render/SkyPass.h"

namespace tv::gfx {

namespace {

// The one vertex layout shared by sprites, particles and the overlay. `local` is the corner's
// position relative to the quad's centre, and `shape` holds half width, half height, corner radius
// and outline width. `extra` holds a mode (0 untextured, 1 textured, 2 glyph), then the radial
// fill's amount, start angle and direction. Its fields must stay in step with the attribute
// pointers set up in Create.
struct QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;
    uint8_t color[4];
    glm::vec2 local;
    glm::vec4 shape;
    glm::vec4 extra;
};
// 12 + 8 + 4 + 8 + 16 + 16 bytes: the sum leaves no room for padding, so a changed field shows up
// here at compile time.
static_assert(sizeof(QuadVertex) == 64);

struct QuadBatch {
    GLuint texture = 0;  // 0: nothing sampled yet, any texture may join
    Blend blend = Blend::Alpha;
    Rect clip{0, 0, -1, -1};  // negative width: no clipping
    // Both are counted in quads, not in vertices or indices; DrawQuadBatches turns them into index
    // offsets.
    uint32_t first = 0, count = 0;
};

struct QuadList {
    std::vector<QuadVertex> vertices;
    std::vector<QuadBatch> batches;

    uint32_t QuadCount() const { return uint32_t(vertices.size() / 4); }
    void Clear() {
        vertices.clear();
        batches.clear();
    }
    // Adds one quad's batch entry; untextured quads join whatever batch is open.
    void Account(GLuint texture, Blend blend, const Rect& clip) {
        // A batch compares clips by exact value, since its quads share one scissor rectangle. Only
        // the last batch is open to newcomers: joining an earlier one would change the order in
        // which quads are painted. Textures 0, 5, 0, 7 in a row make two batches, the first three
        // quads under texture 5 and the last under 7.
        auto sameClip = [&](const Rect& a) {
            return a.x == clip.x && a.y == clip.y && a.width == clip.width && a.height == clip.height;
        };
        if (!batches.empty()) {
            QuadBatch& last = batches.back();
            if (last.blend == blend && sameClip(last.clip) &&
                (texture == 0 || last.texture == 0 || last.texture == texture)) {
                if (texture) last.texture = texture;
                ++last.count;
                return;
            }
        }
        // The quad's vertices must already be in the list, so PushQuad comes before Account; the
        // newest quad is then number QuadCount() - 1.
        batches.push_back(QuadBatch{texture, blend, clip, QuadCount() - 1, 1});
    }
};

uint8_t ToByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Adds four corners going round the quad, the order the shared index pattern (0 1 2, 0 2 3)
// expects. It makes no batch entry, so each call is paired with Account, or the quad is never
// drawn.
void PushQuad(QuadList& list, const std::array<glm::vec3, 4>& pos, const std::array<glm::vec2, 4>& uv,
              const std::array<glm::vec2, 4>& local, Rgba color, glm::vec4 shape, glm::vec4 extra) {
    for (int i = 0; i < 4; ++i) {
        QuadVertex v;
        v.position = pos[size_t(i)];
        v.uv = uv[size_t(i)];
        v.color[0] = ToByte(color.r);
        v.color[1] = ToByte(color.g);
        v.color[2] = ToByte(color.b);
        v.color[3] = ToByte(color.a);
        v.local = local[size_t(i)];
        v.shape = shape;
        v.extra = extra;
        list.vertices.push_back(v);
    }
}

struct SpriteItem {
    Sprite sprite;
    uint32_t sequence;
};

// Frustum planes (inward, normalised) of a view-projection matrix.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& vp) {
    // glm stores columns, so a row is gathered across the four of them. A point is inside when -w
    // <= x <= w, and likewise for y and z, which turns into the sums and differences of the last
    // row with each of the others.
    auto row = [&](int i) { return glm::vec4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
    std::array<glm::vec4, 6> planes{row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                    row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // Scaling the whole plane by the length of its normal makes a dot product with it a true
    // distance, which OutsidePlanes compares with a radius. The lower bound avoids dividing by
    // zero for a degenerate matrix.
    for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-8f);
    return planes;
}

// How far the fog lets anything through (a 255th of its colour); infinite without fog.
float FogOpaqueDistance(const Environment& env) {
    // ln 255: exponential fog lets through exp(-density * d), which falls to 1/255 at d = 5.54 /
    // density. A density of 0.004 gives 1385 m; the squared kind has its square root over the
    // density, about 588 m.
    constexpr float kLn255 = 5.54f;
    switch (env.fog) {
        case FogMode::Linear:
            return std::max(env.fogEnd, env.fogStart);
        case FogMode::Exponential:
            return env.fogDensity > 0 ? kLn255 / env.fogDensity : INFINITY;
        case FogMode::ExponentialSquared:
            return env.fogDensity > 0 ? std::sqrt(kLn255) / env.fogDensity : INFINITY;
        case FogMode::Off:
            break;
    }
    return INFINITY;
}

// True when the sphere lies wholly behind a single plane. The test errs towards drawing: a sphere
// beyond a corner of the frustum can be outside without being behind any one plane, and is then
// kept.
bool OutsidePlanes(const std::array<glm::vec4, 6>& planes, glm::vec3 centre, float radius) {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return true;
    return false;
}

}  // namespace

// ---- renderer state ---------------------------------------------------------------

struct Renderer::Impl {
    std::unique_ptr<ShadingPrograms> programs;
    SkyPass sky;
    ShadowPass shadowPass;
    std::set<int> fogModesBuilt;
    uint32_t viewSerial = 0;  // counts views, so each program gets the view's uniforms once

    std::unique_ptr<ResourceStore> store;
    // Keys of the warnings already given, so a problem that comes back with each frame is logged
    // once.
    std::set<std::string> warned;
    Renderer::TextureSource textureSource;
    std::unique_ptr<Font> fonts[2];

    GLuint instanceVbo = 0, quadVao = 0, quadVbo = 0, quadIbo = 0;
    uint32_t quadIboCapacity = 0;

    // Where drawing goes now. While views are scaled this is the small picture, and finalFbo,
    // finalW and finalH remember the real destination until FinishScaledViews swaps back.
    GLuint targetFbo = 0;
    bool inView = false, inOverlay = false;
    // Views drawn at a fraction of the frame's pixels, scaled up as the overlay begins.
    std::unique_ptr<RenderTarget> scaled;
    GLuint finalFbo = 0;
    int finalW = 0, finalH = 0;
    bool scaling = false;
    View view;
    Environment env;
    glm::mat4 viewProj{1.0f};
    glm::vec3 cameraPos{0}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0}, cameraForward{0, 0, 1};
    std::array<glm::vec4, 6> frustum{};
    float fogOpaqueAt = 0;  // metres from the camera where the fog hides everything
    std::vector<MeshDraw> draws;
    // Shadows of this view: the sun's frame, and casters the camera does not see.
    bool shadows = false;
    bool shadowed = false;  // the shadow map of this view is drawn and read by its meshes
    ShadowFrame shadowFrame;
    std::array<glm::vec4, 6> shadowFrustum{};
    std::vector<MeshDraw> offscreenCasters, casters;
    // Filled in EndView: one entry for each item of `draws` at the same index, then the shadow
    // casters. DrawMeshRange relies on the shared index.
    std::vector<InstanceData> instances;
    std::vector<SpriteItem> sprites;
    QuadList spriteQuads, particleQuads, overlay;
    // Each entry is already cut to the one below it, so the top alone is the clip in force.
    std::vector<Rect> clips;
    std::vector<std::pair<float, uint32_t>> particleOrder;

    // Text laid out in earlier frames: an interface draws the same texts in the same boxes
    // frame after frame, and laying one out makes lists of its characters, lines and glyphs.
    // Kept by a hash of the text, box and style (the text itself is compared on a hit); one
    // not drawn for a while is let go.
    struct LaidOut {
        std::string text;
        FontFace face;
        int px;
        Rect box;
        TextLayoutOptions options;
        TextLayout layout;
        uint64_t drawnFrame = 0;
    };
    // Two texts whose hashes collide share a slot and replace each other; the comparison in Layout
    // keeps one from being drawn as the other.
    std::unordered_map<uint64_t, LaidOut> laidOut;
    // BeginFrame increments `frames` before anything is drawn, so drawing sees 1 or more and a
    // drawnFrame of 0 can mark an entry that was just created.
    uint64_t frames = 0, lastSweep = 0;
    static constexpr uint64_t kKeepLayoutFrames = 120;
    const TextLayout& Layout(const Font& font, FontFace face, int px, std::string_view utf8, const Rect& box,
                             const TextLayoutOptions& o);

    GLuint TextureName(TextureId id) const { return store->TextureName(id); }
    const GpuMesh* Mesh(MeshId id) const { return store->Mesh(id); }
    void EnsureQuadIndices(uint32_t quads);
    void UploadQuads(const std::vector<QuadVertex>& vertices);
    void DrawQuadBatches(const QuadList& list, uint32_t baseQuad, FrameStats& stats, int frameH);
    void UseQuadProgram(int fogMode, const glm::mat4& proj);
    const MeshProgram& UseMeshProgram(const BatchKey& key, bool textured);
    void DrawMeshRange(size_t first, size_t count, FrameStats& stats);
    void BuildSprites();
};

namespace {
// The renderers that exist, by serial (drawing happens on one thread).
std::unordered_map<uint64_t, Renderer*>& LiveRenderers() {
    static std::unordered_map<uint64_t, Renderer*> live;
    return live;
}
// Counts up without reusing a number, so the serial of a destroyed renderer can't come to mean a
// later one.
uint64_t nextSerial = 1;
}  // namespace

Renderer::Renderer() : impl_(std::make_unique<Impl>()), serial_(nextSerial++) {
    LiveRenderers()[serial_] = this;
}

// Lets a holder keep a serial instead of a pointer and ask whether its renderer still exists; null
// once the destructor has run.
Renderer* Renderer::Live(uint64_t serial) {
    auto it = LiveRenderers().find(serial);
    return it == LiveRenderers().end() ? nullptr : it->second;
}

// Also runs when Create gives up halfway: the store may then be null and the GL names 0, which the
// delete calls ignore. The context must still be current here.
Renderer::~Renderer() {
    LiveRenderers().erase(serial_);
    Impl& m = *impl_;
    m.store.reset();
    glDeleteBuffers(1, &m.instanceVbo);
    glDeleteBuffers(1, &m.quadVbo);
    glDeleteBuffers(1, &m.quadIbo);
    glDeleteVertexArrays(1, &m.quadVao);
    m.programs.reset();
}

// Returns a complete renderer or null. On each failure path the half-built one is destroyed on
// return and `error`, when given, holds the reason. A current GL context is needed before the
// call.
std::unique_ptr<Renderer> Renderer::Create(std::string* error) {
    std::unique_ptr<Renderer> r(new Renderer());
    Impl& m = *r->impl_;
    std::string why;
    for (FontFace face : {FontFace::Regular, FontFace::Bold}) {
        m.fonts[int(face)] = Font::Load(Font::DefaultPath(face), &why);
        if (!m.fonts[int(face)]) {
            if (error) *error = why;
            return nullptr;
        }
    }
    // The common programs are built now, so a broken shader shows at once; the rest on first use.
    m.programs = std::make_unique<ShadingPrograms>();
    // These two variants are also what UseMeshProgram and UseQuadProgram fall back to when another
    // one does not build, so a renderer without them is not handed out.
    bool built = m.programs->Mesh({0, false, true, false, 1}, &why) && m.programs->Quad(0, &why);
    if (!built || !m.sky.Build(&why) || !m.shadowPass.Build(&why)) {
        if (error) *error = "renderer: " + why;
        return nullptr;
    }

    glGenBuffers(1, &m.instanceVbo);
    glGenVertexArrays(1, &m.quadVao);
    glGenBuffers(1, &m.quadVbo);
    glGenBuffers(1, &m.quadIbo);
    // The vertex array remembers these pointers together with quadVbo, so later uploads refill the
    // buffer without setting them again. Colour bytes are normalised, so 255 arrives in the shader
    // as 1.0.
    glBindVertexArray(m.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.quadVbo);
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(QuadVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(QuadVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(QuadVertex, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(QuadVertex, local));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(QuadVertex, shape));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(QuadVertex, extra));
    glBindVertexArray(0);
    // Room for 4096 quads (24576 indices) from the start. It comes after the vertex array is
    // unbound because the call binds quadVao itself.
    m.EnsureQuadIndices(4096);

    m.store = std::make_unique<ResourceStore>();
    const GLubyte* name = glGetString(GL_RENDERER);
    std::string device = name ? reinterpret_cast<const char*>(name) : "";
    std::transform(device.begin(), device.end(), device.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Mesa's processor-side drivers call themselves llvmpipe and softpipe, which the first search
    // catches in the lower-cased name.
    r->software_ = device.find("pipe") != std::string::npos || device.find("software") != std::string::npos;
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        if (error) *error = "renderer: GL error " + std::to_string(err) + " while setting up";
        return nullptr;
    }
    return r;
}

// ---- resources --------------------------------------------------------------------

MeshId Renderer::CreateMesh(const MeshData& data, OwnerId owner) {
    return impl_->store->CreateMesh(data, owner);
}
void Renderer::UpdateMesh(MeshId id, const MeshData& data) {
    impl_->store->UpdateMesh(id, data);
}
void Renderer::DestroyMesh(MeshId id) {
    impl_->store->DestroyMesh(id);
}
MeshId Renderer::PrimitiveMesh(const MeshDesc& desc, OwnerId owner) {
    return impl_->store->PrimitiveMesh(desc, owner);
}
// A handle that is gone or was never valid gives default bounds, a point at the origin; HasMesh
// tells the two cases apart.
Bounds Renderer::MeshBounds(MeshId id) const {
    const GpuMesh* g = impl_->Mesh(id);
    return g ? g->bounds : Bounds{};
}
bool Renderer::HasMesh(MeshId id) const {
    return impl_->Mesh(id) != nullptr;
}

TextureId Renderer::CreateTexture(const Image& image, const TextureOptions& o, OwnerId owner) {
    return impl_->store->CreateTexture(image, o, owner);
}
void Renderer::DestroyTexture(TextureId id) {
    impl_->store->DestroyTexture(id);
}
namespace {
// The pictures the store makes itself on first use.
bool IsBuiltIn(const std::string& name) {
    for (const char* n : {"checker", "runway", "stripes", "ground", "dot", "white"})
        if (name == n) return true;
    return false;
}
}  // namespace

// Looks in three places in turn: textures already registered under the name, then the texture
// source, then the store's own pictures. A picture from the source is registered at once, so the
// next call finds it in the first step. Built-in names skip the source and can't be replaced by
// it. When the source declines, the store has the last word.
TextureId Renderer::NamedTexture(const std::string& name) {
    Impl& m = *impl_;
    if (m.store->FindNamed(name)) return m.store->NamedTexture(name, drawOwner_);
    // A sprite's picture, made for the scene that draws it (it goes with that scene).
    if (Image image; m.textureSource && !IsBuiltIn(name)) {
        TextureOptions options;
        if (m.textureSource(name, image, options)) {
            const TextureId id = CreateTexture(image, options, drawOwner_);
            m.store->RegisterTexture(name, id);
            return id;
        }
    }
    return m.store->NamedTexture(name, drawOwner_);
}
void Renderer::RegisterTexture(const std::string& name, TextureId texture) {
    impl_->store->RegisterTexture(name, texture);
}
bool Renderer::HasTexture(TextureId id) const {
    return impl_->TextureName(id) != 0;
}

OwnerId Renderer::NewOwner() {
    return impl_->store->NewOwner();
}
void Renderer::Release(OwnerId owner) {
    // Shared resources last as long as the renderer, so a request to release them does nothing.
    if (owner == kShared) return;
    impl_->store->Release(owner);
    // Later draws must not charge resources to an owner that has just been released, so they go
    // back to the shared one.
    if (drawOwner_ == owner) drawOwner_ = kShared;
}
void Renderer::HoldMesh(OwnerId owner, MeshId mesh) {
    impl_->store->HoldMesh(owner, mesh);
}
void Renderer::HoldTexture(OwnerId owner, TextureId texture) {
    impl_->store->HoldTexture(owner, texture);
}
ResourceCounts Renderer::Resources() const {
    return impl_->store->Counts();
}

TextureId Renderer::FindTexture(const std::string& name) const {
    return impl_->store->FindNamed(name);
}

void Renderer::SetTextureSource(TextureSource source) {
    impl_->textureSource = std::move(source);
}

// Create fails unless both fonts load, so the pointer is set for either face; the reference is
// good for the renderer's life.
const Font& Renderer::GetFont(FontFace face) const {
    return *impl_->fonts[int(face)];
}

// ---- frame ------------------------------------------------------------------------

void Renderer::BeginFrame(int width, int height, const RenderTarget* target, float renderScale) {
    Impl& m = *impl_;
    // Texts not drawn for a while are let go (a sweep now and then, not every frame).
    if (++m.frames - m.lastSweep > Impl::kKeepLayoutFrames) {
        // The sweep interval equals the age limit, so an unused layout can stay for up to two
        // intervals. One last drawn in frame 1 is exactly 120 frames old at the sweep in frame
        // 121, is kept, and goes at the next sweep in frame 242.
        m.lastSweep = m.frames;
        std::erase_if(m.laidOut, [&](const auto& e) {
            return m.frames - e.second.drawnFrame > Impl::kKeepLayoutFrames;
        });
    }
    m.targetFbo = target ? target->Framebuffer() : 0;
    // A target brings its own size and overrides the arguments. Without one, a minimised window
    // reporting 0 still yields a 1 by 1 frame, which keeps later divisions and sizes valid.
    frameW_ = target ? target->Width() : std::max(width, 1);
    frameH_ = target ? target->Height() : std::max(height, 1);
    stats_ = FrameStats{};
    m.scaling = false;
    const float scale = std::clamp(renderScale, 0.25f, 1.0f);
    // Scales this close to 1 skip the detour through a second picture. At 0.75 a 1920 by 1080
    // frame draws its views at 1440 by 810.
    if (scale < 0.999f) {
        int w = std::max(1, int(std::lround(float(frameW_) * scale))),
            h = std::max(1, int(std::lround(float(frameH_) * scale)));
        // Made again only when the scale changes (the frame budget steps a few times a minute at
        // most): a larger picture drawn into its corner would blend its stale edge into the
        // picture's as it is scaled up.
        if (!m.scaled || m.scaled->Width() != w || m.scaled->Height() != h) {
            std::string why;
            m.scaled = RenderTarget::Create(w, h, &why);
            if (!m.scaled && m.warned.insert("render scale").second)
                Log::Warningf("Cannot draw at {}% of the pixels ({}); drawing at full size", int(scale * 100),
                              why);
        }
        if (m.scaled) {
            m.scaling = true;
            // The real destination has to be saved before targetFbo and the frame size are
            // overwritten. From here until FinishScaledViews frameW_ and frameH_ describe the
            // small picture, so viewports and scissors need no knowledge of the scaling.
            m.finalFbo = m.targetFbo;
            m.finalW = frameW_;
            m.finalH = frameH_;
            m.targetFbo = m.scaled->Framebuffer();
            frameW_ = w;
            frameH_ = h;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m.targetFbo);
    glViewport(0, 0, frameW_, frameH_);
    // glClear obeys both the scissor rectangle and the depth mask, so leftovers from earlier
    // drawing are reset before it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Copies the small picture over the whole destination and restores the real target and size.
// Without scaling, or on a second call in the same frame, it does nothing, so both BeginOverlay
// and EndFrame can call it.
void Renderer::FinishScaledViews() {
    Impl& m = *impl_;
    if (!m.scaling) return;
    m.scaling = false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.targetFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.finalFbo);
    // A blit is cut by the scissor rectangle too. Colour alone is copied: the overlay drawn
    // afterwards uses no depth.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, frameW_, frameH_, 0, 0, m.finalW, m.finalH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    m.targetFbo = m.finalFbo;
    frameW_ = m.finalW;
    frameH_ = m.finalH;
    glBindFramebuffer(GL_FRAMEBUFFER, m.targetFbo);
    glViewport(0, 0, frameW_, frameH_);
}

// Closes whatever the caller left open, in the order it has to reach the screen: the view first,
// into the small picture if there is one, then the scaling, then the overlay at full size. The
// scaling step is needed here for frames that have no overlay.
void Renderer::EndFrame() {
    if (impl_->inView) EndView();
    FinishScaledViews();
    if (impl_->inOverlay) EndOverlay();
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) Log::Warningf("GL error 0x{:x} during the frame", unsigned(err));
}

// Width over height in pixels of a viewport given as fractions: the left half of a 1920 by 1080
// frame gives 960 / 1080 = 0.89. A viewport without height gives 1 rather than a division by zero.
float Renderer::Aspect(const Rect& vp) const {
    float w = vp.width * float(frameW_), h = vp.height * float(frameH_);
    return h > 0 ? w / h : 1.0f;
}

// Opens a view and works out all that the draw calls need for culling: camera axes, frustum, fog
// limit and the sun's frame. Nothing is drawn before EndView, which is called here if a view is
// still open. The queues are emptied here, so each view starts with nothing from the one before.
void Renderer::BeginView(const View& view, const Environment& env) {
    Impl& m = *impl_;
    if (m.inView) EndView();
    m.inView = true;
    // A new number makes each shading program take this view's uniforms again the first time it is
    // used.
    ++m.viewSerial;
    m.shadowed = false;
    m.view = view;
    m.env = env;
    // A direction too short to normalise would give NaNs in shading and shadow fitting, so it
    // becomes straight down.
    m.env.lightDirection =
        glm::length(env.lightDirection) > 1e-6f ? glm::normalize(env.lightDirection) : glm::vec3(0, -1, 0);
    m.viewProj = view.projection * view.view;
    // The inverse of the view matrix is the camera's own transform: its first three columns are
    // the right, up and forward axes in the world, the fourth its position.
    glm::mat4 camera = glm::inverse(view.view);
    m.cameraPos = glm::vec3(camera[3]);
    m.cameraRight = glm::normalize(glm::vec3(camera[0]));
    m.cameraUp = glm::normalize(glm::vec3(camera[1]));
    m.cameraForward = glm::normalize(glm::vec3(camera[2]));
    m.frustum = FrustumPlanes(m.viewProj);
    m.fogOpaqueAt = view.orthographic ? INFINITY : FogOpaqueDistance(m.env);
    // Every program this fog can ask for is built with the first view that has it (while the
    // level loads), not when a new kind of surface first comes into sight.
    if (m.fogModesBuilt.insert(int(m.env.fog)).second) {
        std::string why;
        if (!m.programs->BuildAll(int(m.env.fog), &why))
            Log::Warningf("Mesh shading does not build: {}", why);
    }
    // Shadows need a perspective camera, whose frustum FitShadowFrame covers; orthographic views
    // go without.
    m.shadows = env.shadowMapSize > 0 && !view.orthographic;
    if (m.shadows) {
        m.shadowFrame =
            FitShadowFrame(m.viewProj, env.shadowDistance, m.env.lightDirection, env.shadowMapSize);
        m.shadowFrustum = FrustumPlanes(m.shadowFrame.viewProj);
    }
    m.draws.clear();
    m.offscreenCasters.clear();
    m.sprites.clear();
    m.spriteQuads.Clear();
    m.particleQuads.Clear();
}

// Queues one copy of a mesh, or drops it and counts it as culled. The test uses a bounding sphere
// against the view frustum and the fog: with fog opaque at 600 m, a mesh 700 m away with a radius
// of 50 m is dropped, since its nearest point is at 650 m. A closed view, an unknown or empty mesh
// and a fully transparent colour are ignored without being counted.
void Renderer::DrawMesh(MeshId id, const glm::mat4& model, const Material& mat) {
    Impl& m = *impl_;
    const GpuMesh* g = m.Mesh(id);
    if (!m.inView || !g || g->indexCount == 0 || mat.color.a <= 0) return;
    glm::vec3 centre = glm::vec3(model * glm::vec4(g->sphereCentre, 1.0f));
    // The largest axis scale keeps the sphere around an unevenly stretched mesh: radius 2 under a
    // scale of (1, 3, 1) becomes 6.
    float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                            glm::length(glm::vec3(model[2]))});
    float radius = g->sphereRadius * scale;
    // Past the fog's end a fogged mesh is only fog colour: not worth drawing.
    const bool visible = !OutsidePlanes(m.frustum, centre, radius) &&
                         !(mat.fog && glm::distance(centre, m.cameraPos) - radius > m.fogOpaqueAt);
    const bool casts = m.shadows && mat.castShadows && mat.blend == Blend::Opaque;
    // A mesh out of the camera's sight can still throw a shadow into it. It is kept when it casts
    // and touches the sun's frustum, and goes to a separate list that feeds the shadow map alone.
    if (!visible && !(casts && !OutsidePlanes(m.shadowFrustum, centre, radius))) {
        ++stats_.meshesCulled;
        return;
    }
    MeshDraw d;
    d.key.mesh = id;
    // A texture that has gone becomes 0, so the mesh joins the batches of untextured ones.
    d.key.texture = m.TextureName(mat.texture) ? mat.texture : 0;
    // The flags are part of the batch key, so copies that need different GL state never share a
    // call, and DrawMeshRange reads that state back from them. Colour stays out of the key because
    // it travels with each instance.
    d.key.flags =
        uint16_t((mat.lit ? kLit : 0) | (mat.fog ? kFog : 0) | (mat.doubleSided ? kDoubleSided : 0) |
                 (mat.blend == Blend::Additive ? kAdditive : 0) | (mat.blend == Blend::Alpha ? kAlpha : 0) |
                 (casts ? kCastShadows : 0) |
                 (mat.surface == Surface::Water    ? kWater
                  : mat.surface == Surface::Ground ? kGround
                                                   : 0));
    d.key.uvScale = mat.textureScale;
    d.material = mat;
    d.model = model;
    // Distance along the viewing direction, not straight to the camera; EndView orders see-through
    // meshes by it.
    d.depth = glm::dot(centre - m.cameraPos, m.cameraForward);
    (visible ? m.draws : m.offscreenCasters).push_back(d);
}

// Queues each part as a mesh of its own, so parts are culled and batched separately and copies of
// a model share instanced calls. PartMatrix applies the chain of parents.
void Renderer::DrawModel(const Model& model, const glm::mat4& world) {
    for (size_t i = 0; i < model.parts.size(); ++i) {
        const ModelPart& part = model.parts[i];
        Material m;
        m.color = part.color;
        m.blend = part.transparent ? Blend::Alpha : Blend::Opaque;
        if (!part.texture.empty()) m.texture = NamedTexture(part.texture);
        m.textureScale = part.textureScale;
        // A plane is a single sheet and would vanish from behind with culling on; the other
        // primitives are closed.
        m.doubleSided = part.mesh.primitive == Primitive::Plane;
        DrawMesh(PrimitiveMesh(part.mesh), world * model.PartMatrix(int(i)), m);
    }
}

// A line is a rectangle centred between its ends and turned along them. From (0, 0) to (3, 4) it
// lies at (1.5, 2), is 5 long and is turned by 53.1 degrees. It ends squarely at the two points,
// without caps.
Sprite LineSprite(glm::vec2 a, glm::vec2 b, float width, Rgba color, int order) {
    Sprite s;
    glm::vec2 d = b - a;
    s.position = glm::vec3((a + b) * 0.5f, 0);
    s.size = {glm::length(d), width};
    s.rotation = glm::degrees(std::atan2(d.y, d.x));
    s.color = color;
    s.order = order;
    return s;
}

// A square whose corner radius is half its side: radius 2 makes a 4 by 4 square with corners of 2,
// which leaves a circle.
Sprite CircleSprite(glm::vec2 centre, float radius, Rgba color, int order) {
    Sprite s;
    s.position = glm::vec3(centre, 0);
    s.size = glm::vec2(radius * 2);
    s.cornerRadius = radius;
    s.color = color;
    s.order = order;
    return s;
}

void Renderer::DrawSprite(const Sprite& s) {
    Impl& m = *impl_;
    if (!m.inView || s.color.a <= 0) return;
    // The queue length before the push is the sprite's sequence, which BuildSprites uses to keep
    // call order among sprites of equal `order`.
    m.sprites.push_back(SpriteItem{s, uint32_t(m.sprites.size())});
}

void Renderer::DrawParticles(std::span<const Particle> particles, const ParticleLook& look) {
    Impl& m = *impl_;
    if (!m.inView || particles.empty()) return;
    GLuint tex = m.TextureName(look.texture ? look.texture : m.store->Dot());
    // The look's texture may have been let go; the soft dot stands in for it as it does for no
    // texture.
    if (!tex) tex = m.TextureName(m.store->Dot());
    // Alpha-blended particles need back-to-front order; additive ones do not care.
    m.particleOrder.clear();
    for (uint32_t i = 0; i < particles.size(); ++i) {
        glm::vec3 p = glm::vec3(look.transform * glm::vec4(particles[i].position, 1.0f));
        // The particle's depth along the view direction, after look.transform has brought
        // emitter-space particles into the world. The sort below covers this one call; separate
        // effects are painted in the order of their calls.
        m.particleOrder.emplace_back(glm::dot(p - m.cameraPos, m.cameraForward), i);
    }
    if (look.blend != Blend::Additive)
        std::sort(m.particleOrder.begin(), m.particleOrder.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
    const std::array<glm::vec2, 4> uv{glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
    // Particles are drawn after the solid meshes and without writing depth, so an opaque look is
    // blended by alpha instead.
    const Blend blend = look.blend == Blend::Opaque ? Blend::Alpha : look.blend;
    for (const auto& [depth, index] : m.particleOrder) {
        const Particle& pt = particles[index];
        // Skips what would not show: nearly transparent particles, those without size, and those
        // whose centre is behind the camera.
        if (pt.color.a <= 0.002f || pt.size <= 0 || depth < 0) continue;
        glm::vec3 c = glm::vec3(look.transform * glm::vec4(pt.position, 1.0f));
        float h = pt.size * 0.5f, a = glm::radians(pt.rotation);
        // The quad is spanned by the camera's own axes and so faces it squarely. Turning both axes
        // by the same angle spins the picture about the view axis: at 90 degrees `r` points up and
        // `u` points left.
        glm::vec3 r = (m.cameraRight * std::cos(a) + m.cameraUp * std::sin(a)) * h;
        glm::vec3 u = (m.cameraUp * std::cos(a) - m.cameraRight * std::sin(a)) * h;
        PushQuad(m.particleQuads, {c - r + u, c + r + u, c + r - u, c - r - u}, uv,
                 {glm::vec2(-h, -h), glm::vec2(h, -h), glm::vec2(h, h), glm::vec2(-h, h)}, pt.color,
                 glm::vec4(h, h, 0, 0), glm::vec4(1, 1, 0, 1));
        m.particleQuads.Account(tex, blend, Rect{0, 0, -1, -1});
    }
}

// Turns the queued sprites into quads, lowest `order` first, so higher ones are painted over them.
// Sprites lie in the world's x-y plane and turn about z. EndView calls it once a view, into a list
// that BeginView emptied.
void Renderer::Impl::BuildSprites() {
    // Each sprite's sequence makes the order total, so the sort needs no stable buffer.
    std::sort(sprites.begin(), sprites.end(), [](const SpriteItem& a, const SpriteItem& b) {
        return a.sprite.order != b.sprite.order ? a.sprite.order < b.sprite.order : a.sequence < b.sequence;
    });
    for (const SpriteItem& item : sprites) {
        const Sprite& s = item.sprite;
        // A negative size counts as its absolute value; mirroring is done by swapping the texture
        // coordinates below, so the corner order stays the same.
        glm::vec2 h = glm::abs(s.size) * 0.5f;
        float a = glm::radians(s.rotation);
        glm::vec3 ax(std::cos(a), std::sin(a), 0), ay(-std::sin(a), std::cos(a), 0);
        glm::vec3 c = s.position;
        float u0 = s.uv.x, u1 = s.uv.x + s.uv.width, v0 = s.uv.y, v1 = s.uv.y + s.uv.height;
        if (s.flipX) std::swap(u0, u1);
        if (s.flipY) std::swap(v0, v1);
        GLuint tex = TextureName(s.texture);
        // A radius beyond half the shorter side would make opposite corners overlap: a 10 by 4
        // sprite gets at most 2.
        float radius = std::clamp(s.cornerRadius, 0.0f, std::min(h.x, h.y));
        PushQuad(spriteQuads,
                 {c - ax * h.x + ay * h.y, c + ax * h.x + ay * h.y, c + ax * h.x - ay * h.y,
                  c - ax * h.x - ay * h.y},
                 {glm::vec2(u0, v0), glm::vec2(u1, v0), glm::vec2(u1, v1), glm::vec2(u0, v1)},
                 {glm::vec2(-h.x, h.y), glm::vec2(h.x, h.y), glm::vec2(h.x, -h.y), glm::vec2(-h.x, -h.y)},
                 s.color, glm::vec4(h, radius, 0), glm::vec4(tex ? 1 : 0, 1, 0, 1));
        spriteQuads.Account(tex, s.blend == Blend::Opaque ? Blend::Alpha : s.blend, Rect{0, 0, -1, -1});
    }
}

// Grows the index buffer to hold at least `quads` quads. The indices depend on nothing but the
// quad's number, so they are written once for each size and serve all quad lists. The capacity at
// least doubles: asking for 5000 with room for 4096 makes room for 8192, so slow growth does not
// rebuild it each frame.
void Renderer::Impl::EnsureQuadIndices(uint32_t quads) {
    if (quads <= quadIboCapacity) return;
    uint32_t cap = std::max(quads, quadIboCapacity * 2);
    std::vector<uint32_t> idx(size_t(cap) * 6);
    for (uint32_t q = 0; q < cap; ++q) {
        uint32_t b = q * 4;
        uint32_t* o = &idx[size_t(q) * 6];
        o[0] = b;
        o[1] = b + 1;
        o[2] = b + 2;
        o[3] = b;
        o[4] = b + 2;
        o[5] = b + 3;
    }
    // The element buffer binding belongs to the vertex array, so quadVao is bound first; this is
    // also what ties quadIbo to it for later draws.
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    quadIboCapacity = cap;
}

// Replaces the whole content of the quad buffer. All quads of one view therefore go up in a single
// call, and the overlay uploads its own when the views are done.
void Renderer::Impl::UploadQuads(const std::vector<QuadVertex>& vertices) {
    EnsureQuadIndices(uint32_t(vertices.size() / 4));
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    // Orphan the old storage so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(QuadVertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(QuadVertex)), vertices.data());
}

// Selects the quad shading for a fog mode, or the fogless one when that does not build. Uniforms
// stay with a program, so they are set at its first use under the current viewSerial; a different
// `proj` under the same serial would be ignored.
void Renderer::Impl::UseQuadProgram(int fogMode, const glm::mat4& proj) {
    QuadProgram* p = programs->Quad(fogMode);
    if (!p) p = programs->Quad(0);
    glUseProgram(p->id);
    if (p->viewSerial == viewSerial) return;
    p->viewSerial = viewSerial;
    glUniformMatrix4fv(p->u.viewProj, 1, GL_FALSE, glm::value_ptr(proj));
    glUniform3fv(p->u.fogColor, 1, glm::value_ptr(glm::vec3(env.fogColor)));
    glUniform3f(p->u.fogParams, env.fogStart, env.fogEnd, env.fogDensity);
    glUniform3fv(p->u.cameraPos, 1, glm::value_ptr(cameraPos));
}

// Picks the shading variant that fits the batch's flags and sets the per-view uniforms at its
// first use in the view. `shadowed` must be settled before the first call, since it chooses the
// variant and the shadow uniforms are sent just once.
const MeshProgram& Renderer::Impl::UseMeshProgram(const BatchKey& key, bool textured) {
    shaders::Shading want;
    want.surface = (key.flags & kWater) ? 1 : (key.flags & kGround) ? 2 : 0;
    want.textured = textured;
    want.lit = key.flags & kLit;
    want.shadowed = shadowed;
    // Fog mode 0 serves both a scene without fog and a material that opts out of it.
    want.fogMode = (key.flags & kFog) ? int(env.fog) : 0;
    std::string why;
    MeshProgram* p = programs->Mesh(want, &why);
    if (!p) {
        // The message is part of the key, so each distinct failure is reported once and then drawn
        // with the basic shading.
        if (warned.insert("shading " + why).second) Log::Warningf("Mesh shading falls back: {}", why);
        p = programs->Mesh({0, false, true, false, 1});
    }
    glUseProgram(p->id);
    if (p->viewSerial == viewSerial) return *p;
    p->viewSerial = viewSerial;
    const MeshUniforms& u = p->u;
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(u.lightDir, 1, glm::value_ptr(env.lightDirection));
    glUniform3fv(u.lightColor, 1, glm::value_ptr(glm::vec3(env.lightColor) * env.lightIntensity));
    glUniform3fv(u.ambientSky, 1, glm::value_ptr(glm::vec3(env.ambientSky) * env.ambientIntensity));
    glUniform3fv(u.ambientGround, 1, glm::value_ptr(glm::vec3(env.ambientGround) * env.ambientIntensity));
    glUniform3fv(u.fogColor, 1, glm::value_ptr(glm::vec3(env.fogColor)));
    glUniform3f(u.fogParams, env.fogStart, env.fogEnd, env.fogDensity);
    glUniform3fv(u.cameraPos, 1, glm::value_ptr(cameraPos));
    glUniform3fv(u.skyTop, 1, glm::value_ptr(glm::vec3(env.skyTop)));
    glUniform3fv(u.skyHorizon, 1, glm::value_ptr(glm::vec3(env.skyHorizon)));
    glUniform1f(u.time, env.time);
    if (shadowed) {
        glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowFrame.viewProj));
        // Metres per texel, the share of sunlight removed, and the width of one texel in texture
        // coordinates.
        glUniform3f(u.shadowParams, shadowFrame.texel, std::clamp(env.shadowStrength, 0.0f, 1.0f),
                    1.0f / float(shadowPass.Size()));
    }
    return *p;
}

// Draws a list that lies `baseQuad` quads into the uploaded buffer: 0 for a list on its own, the
// number of sprites for the particles stored after them. The caller has uploaded the vertices and
// chosen the program.
void Renderer::Impl::DrawQuadBatches(const QuadList& list, uint32_t baseQuad, FrameStats& stats, int frameH) {
    glBindVertexArray(quadVao);
    glActiveTexture(GL_TEXTURE0);
    for (const QuadBatch& b : list.batches) {
        SetBlend(b.blend);
        // Untextured batches sample the white picture, so the same program works for them.
        glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : TextureName(store->White()));
        if (b.clip.width >= 0) {
            glEnable(GL_SCISSOR_TEST);
            // The clip is widened to whole pixels and turned over, as GL counts rows from the
            // bottom. In a frame 720 high, a clip from y = 10.5 to 30.5 covers rows 10 to 31, so
            // the scissor starts at 720 - 31 = 689 and is 21 high.
            int x0 = int(std::floor(b.clip.x)), y0 = int(std::floor(b.clip.y));
            int x1 = int(std::ceil(b.clip.Right())), y1 = int(std::ceil(b.clip.Bottom()));
            glScissor(x0, frameH - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawElements(GL_TRIANGLES, GLsizei(b.count * 6), GL_UNSIGNED_INT,
                       (void*)(uintptr_t(baseQuad + b.first) * 6 * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.quads += int(b.count);
    }
    glDisable(GL_SCISSOR_TEST);
}

// Draws draws[first, first + count), merging each run of equal keys into one instanced call. Only
// neighbours merge, so the order made by EndView decides the number of calls: keys A A A B A take
// three, with 3, 1 and 1 copies.
void Renderer::Impl::DrawMeshRange(size_t first, size_t count, FrameStats& stats) {
    size_t i = first;
    const size_t end = first + count;
    while (i < end) {
        const BatchKey& key = draws[i].key;
        size_t j = i + 1;
        while (j < end && draws[j].key == key) ++j;
        const GpuMesh* mesh = Mesh(key.mesh);
        if (!mesh) {  // let go of since it was queued
            i = j;
            continue;
        }
        const GpuMesh& g = *mesh;
        GLuint tex = TextureName(key.texture);
        const MeshProgram& program = UseMeshProgram(key, tex != 0);
        // Sent for each batch, unlike the per-view uniforms: the scale is part of the key and so
        // the same for the whole run.
        glUniform2fv(program.u.uvScale, 1, glm::value_ptr(key.uvScale));
        glBindTexture(GL_TEXTURE_2D, tex ? tex : TextureName(store->White()));
        if (key.flags & kDoubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        SetBlend((key.flags & kAdditive) ? Blend::Additive
                 : (key.flags & kAlpha)  ? Blend::Alpha
                                         : Blend::Opaque);
        // `i` is an index into `draws` and into the instance buffer alike, because EndView fills
        // the buffer in the order of the sorted list.
        BindInstances(g, instanceVbo, i);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
        ++stats.drawCalls;
        stats.meshesDrawn += int(j - i);
        // 4 copies of a mesh with 36 indices count as 48 triangles.
        stats.triangles += int(j - i) * g.indexCount / 3;
        i = j;
    }
}

// Does the view's actual drawing. The order matters: the shadow map is made before the meshes that
// read it, solid meshes fill the depth buffer, the sky follows, and then come the blended layers:
// sprites, see-through meshes and particles. Each of those is tested against the solid depth but
// writes none. Without an open view it returns at once.
void Renderer::EndView() {
    Impl& m = *impl_;
    if (!m.inView) return;
    m.inView = false;

    // Viewport, y measured from the top like every other rectangle here.
    // What the sun sees: the casters in view and those only the sun sees, by mesh.
    m.casters.clear();
    if (m.shadows) {
        for (const MeshDraw& d : m.draws)
            if (d.key.flags & kCastShadows) m.casters.push_back(d);
        // These need no flag check: DrawMesh puts a mesh in this list only if it casts.
        m.casters.insert(m.casters.end(), m.offscreenCasters.begin(), m.offscreenCasters.end());
        std::sort(m.casters.begin(), m.casters.end(), [](const MeshDraw& a, const MeshDraw& b) {
            return std::tie(a.key.mesh, a.key.flags) < std::tie(b.key.mesh, b.key.flags);
        });
    }

    const Rect& v = m.view.viewport;
    // Fractions become whole pixels, and y turns over for GL. The top right quarter of a 1280 by
    // 720 frame has x = 640, y = 0 and size 640 by 360, and starts at GL row 720 - 0 - 360 = 360.
    int vx = int(std::lround(v.x * float(frameW_))), vw = int(std::lround(v.width * float(frameW_)));
    int vy = int(std::lround(v.y * float(frameH_))), vh = int(std::lround(v.height * float(frameH_)));
    glBindFramebuffer(GL_FRAMEBUFFER, m.targetFbo);
    glViewport(vx, frameH_ - vy - vh, vw, vh);
    glScissor(vx, frameH_ - vy - vh, vw, vh);
    // glClear ignores the viewport, so the scissor keeps one view's clear from wiping its
    // neighbours.
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (m.view.clear == ClearMode::SolidColor || m.view.clear == ClearMode::Sky) {
        Rgba c = m.view.clear == ClearMode::Sky ? m.env.skyHorizon : m.view.background;
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (m.view.clear == ClearMode::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);

    // Opaque by state then mesh, so copies of one mesh become one instanced call;
    // see-through ones far to near.
    auto split = std::partition(m.draws.begin(), m.draws.end(),
                                [](const MeshDraw& d) { return d.material.blend == Blend::Opaque; });
    // The border between solid and see-through meshes, valid for `draws` and for the instance
    // buffer.
    const size_t opaque = size_t(split - m.draws.begin());
    std::sort(m.draws.begin(), split, [](const MeshDraw& a, const MeshDraw& b) { return a.key < b.key; });
    // Equal depths fall back to the key, so copies at the same distance still end up side by side
    // and share a call.
    std::sort(split, m.draws.end(), [](const MeshDraw& a, const MeshDraw& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.key < b.key;
    });
    m.instances.resize(m.draws.size() + m.casters.size());
    for (size_t i = 0; i < m.draws.size(); ++i) {
        const MeshDraw& d = m.draws[i];
        // The inverse transpose keeps normals at right angles to a surface that is scaled
        // unevenly; the model matrix itself would tilt them.
        glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(d.model)));
        m.instances[i] = InstanceData{d.model, n[0], n[1], n[2], d.material.color};
    }
    // Casters follow the draws in the same buffer, which is why the shadow pass is given
    // m.draws.size() as its starting instance. They carry their model matrix and no normals.
    for (size_t i = 0; i < m.casters.size(); ++i)
        m.instances[m.draws.size() + i] = InstanceData{m.casters[i].model, {}, {}, {}, Rgba(1)};
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // outward faces wind clockwise on screen in our left-handed space
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);
    if (!m.instances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.instances.size() * sizeof(InstanceData)), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m.instances.size() * sizeof(InstanceData)),
                        m.instances.data());
        const bool shadowed = m.shadows && !m.casters.empty();
        if (shadowed) {
            if (!m.shadowPass.Draw(m.env.shadowMapSize, m.shadowFrame, m.casters, m.store->Meshes(),
                                   m.instanceVbo, m.draws.size(), stats_))
                m.shadows = false;
            // The shadow map is drawn into a framebuffer of its own size, so the view's target and
            // viewport are put back whether or not it worked. After a failure the view is drawn
            // without shadows.
            glBindFramebuffer(GL_FRAMEBUFFER, m.targetFbo);
            glViewport(vx, frameH_ - vy - vh, vw, vh);
        }
        m.shadowed = shadowed && m.shadows;
        if (m.shadowed) {
            glActiveTexture(GL_TEXTURE1);
            // The shadow map sits on texture unit 1, as unit 0 is rebound for each batch.
            glBindTexture(GL_TEXTURE_2D, m.shadowPass.DepthTexture());
            glActiveTexture(GL_TEXTURE0);
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glDepthMask(GL_TRUE);
        m.DrawMeshRange(0, opaque, stats_);
    }
    // Follows the solid meshes but precedes all that is blended, because see-through surfaces mix
    // with whatever is already in the picture.
    if (m.view.clear == ClearMode::Sky) m.sky.Draw(m.viewProj, m.view.orthographic, m.env, stats_);

    m.BuildSprites();
    // Taken before the particles are appended to the same vertex vector; afterwards QuadCount()
    // covers both kinds. It is also where the particles begin in the buffer.
    const uint32_t spriteCount = m.spriteQuads.QuadCount();
    if (spriteCount + m.particleQuads.QuadCount() > 0) {
        std::vector<QuadVertex>& all = m.spriteQuads.vertices;
        all.insert(all.end(), m.particleQuads.vertices.begin(), m.particleQuads.vertices.end());
        m.UploadQuads(all);
    }
    // Run before sprites and again before particles, since the see-through meshes in between
    // change the program and the culling.
    auto beginQuads = [&] {
        m.UseQuadProgram(int(m.env.fog), m.viewProj);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_DEPTH_TEST);
    };
    if (!m.spriteQuads.batches.empty()) {
        beginQuads();
        m.DrawQuadBatches(m.spriteQuads, 0, stats_, frameH_);
    }
    if (opaque < m.draws.size()) {
        // Set here as well because a view without sprites has not passed through beginQuads.
        glDepthMask(GL_FALSE);
        m.DrawMeshRange(opaque, m.draws.size() - opaque, stats_);
    }
    if (!m.particleQuads.batches.empty()) {
        beginQuads();
        m.DrawQuadBatches(m.particleQuads, spriteCount, stats_, frameH_);
    }
    // Leaves depth writes on, as the clear of the next view or frame depends on them, and gives
    // the viewport back to the whole frame.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glViewport(0, 0, frameW_, frameH_);
}

// ---- overlay ----------------------------------------------------------------------

void Renderer::BeginOverlay() {
    Impl& m = *impl_;
    // The open view has to be drawn before the small picture is scaled up, and scaling restores
    // the full frame size, so overlay coordinates are real pixels whatever the render scale.
    if (m.inView) EndView();
    FinishScaledViews();
    m.inOverlay = true;
    m.overlay.Clear();
    // A clip left on the stack by an unmatched PushClip does not carry over into this overlay.
    m.clips.clear();
}

namespace {
// Negative width means no clipping, while a width of 0 is a real clip that hides everything.
constexpr Rect kNoClip{0, 0, -1, -1};
}

// The pixel at fraction (s, t) of a quad's rectangle, turned about its centre. For a 100 by 50
// quad at the origin turned by 90 degrees, the middle of the right edge (1, 0.5) lands at (50,
// -25), straight above the centre.
glm::vec2 QuadPoint(const Quad& q, float s, float t) {
    const glm::vec2 local((s - 0.5f) * q.rect.width, (t - 0.5f) * q.rect.height);
    if (q.rotation == 0) return q.rect.Center() + local;
    const float a = glm::radians(q.rotation), ca = std::cos(a), sa = std::sin(a);
    // Counter-clockwise on a y-down screen.
    return q.rect.Center() + glm::vec2(local.x * ca + local.y * sa, -local.x * sa + local.y * ca);
}

// Adds one rectangle to the overlay, painted over those before it. Linear fills shrink the quad
// itself, while a radial fill sends the full quad and leaves the cutting to the shader through
// `extra`.
void Renderer::DrawQuad(const Quad& q) {
    Impl& m = *impl_;
    if (!m.inOverlay || q.rect.Empty() || q.color.a <= 0) return;
    const Rect clip = m.clips.empty() ? kNoClip : m.clips.back();
    // A turned quad can reach outside its rectangle, so it is not rejected early and is left to
    // the scissor.
    if (clip.width >= 0 && q.rotation == 0 && q.rect.Intersect(clip).Empty()) return;
    float amount = std::clamp(q.fillAmount, 0.0f, 1.0f);
    if (q.fill != FillMethod::None && amount <= 0) return;

    // The part of the rectangle shown by a linear fill, in 0..1 of its width and height.
    float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
    // Filled to 0.25 from the left, a quad 200 wide shows its first 50 pixels; from the right, s0
    // becomes 0.75 and the last 50 show.
    if (q.fill == FillMethod::Horizontal) {
        if (q.fillOrigin == FillOrigin::Right)
            s0 = 1 - amount;
        else
            s1 = amount;
    } else if (q.fill == FillMethod::Vertical) {
        if (q.fillOrigin == FillOrigin::Top)
            t1 = amount;
        else
            t0 = 1 - amount;
    }
    glm::vec4 extra(0, 1, 0, 1);
    if (q.fill == FillMethod::Radial360 && amount < 1) {
        // Start angles for y pointing down: -90 degrees is the top, 0 the right, 90 the bottom and
        // 180 the left.
        float start = q.fillOrigin == FillOrigin::Top      ? -glm::half_pi<float>()
                      : q.fillOrigin == FillOrigin::Right  ? 0.0f
                      : q.fillOrigin == FillOrigin::Bottom ? glm::half_pi<float>()
                                                           : glm::pi<float>();
        extra = glm::vec4(0, amount, start, q.fillClockwise ? 1.0f : -1.0f);
    }
    GLuint tex = m.TextureName(q.texture);
    extra.x = tex ? 1.0f : 0.0f;

    const glm::vec2 h(q.rect.width * 0.5f, q.rect.height * 0.5f);
    auto place = [&](float s, float t, glm::vec3& pos, glm::vec2& local, glm::vec2& uv) {
        // Positions and texture coordinates follow the cut, so a partial fill reveals the picture
        // instead of squeezing it. `local` is still measured from the centre of the full
        // rectangle, which keeps rounded corners and outlines where the full quad has them.
        local = glm::vec2((s * 2 - 1) * h.x, (t * 2 - 1) * h.y);
        pos = glm::vec3(QuadPoint(q, s, t), 0);
        uv = glm::vec2(q.uv.x + s * q.uv.width, q.uv.y + t * q.uv.height);
    };
    std::array<glm::vec3, 4> pos;
    std::array<glm::vec2, 4> local, uv;
    const float ss[4] = {s0, s1, s1, s0}, ts[4] = {t0, t0, t1, t1};
    for (int i = 0; i < 4; ++i) place(ss[i], ts[i], pos[size_t(i)], local[size_t(i)], uv[size_t(i)]);
    float radius = std::clamp(q.cornerRadius, 0.0f, std::min(h.x, h.y));
    PushQuad(m.overlay, pos, uv, local, q.color, glm::vec4(h, radius, std::max(q.outlineWidth, 0.0f)), extra);
    m.overlay.Account(tex, Blend::Alpha, clip);
}

const TextLayout& Renderer::Impl::Layout(const Font& font, FontFace face, int px, std::string_view utf8,
                                         const Rect& box, const TextLayoutOptions& o) {
    // Finds or makes the layout for exactly this text, font, box and options. The position of the
    // box is part of the key, so text that moves is laid out afresh. The returned reference
    // survives later insertions into the map, but not the sweep in BeginFrame or a colliding text
    // that takes over the slot.
    uint64_t h = std::hash<std::string_view>{}(utf8);
    auto mix = [&h](uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return uint64_t(u);
    };
    mix(uint64_t(face));
    mix(uint64_t(px));
    // Two floats share one 64-bit value, x in the low half and y in the high half, compared by
    // their bits.
    mix(bits(box.x) | bits(box.y) << 32);
    mix(bits(box.width) | bits(box.height) << 32);
    mix(uint64_t(o.alignH) | uint64_t(o.alignV) << 8 | uint64_t(o.wrap) << 16);
    mix(bits(o.lineSpacing));
    // Creates an empty entry when the key is new; its drawnFrame of 0 makes the check below fail,
    // so it gets filled.
    LaidOut& e = laidOut[h];
    const bool same = e.drawnFrame != 0 && e.text == utf8 && e.face == face && e.px == px &&
                      e.box.x == box.x && e.box.y == box.y && e.box.width == box.width &&
                      e.box.height == box.height && e.options.alignH == o.alignH &&
                      e.options.alignV == o.alignV && e.options.wrap == o.wrap &&
                      e.options.lineSpacing == o.lineSpacing && e.options.size == o.size;
    if (!same) {
        e.text.assign(utf8);
        e.face = face;
        e.px = px;
        e.box = box;
        e.options = o;
        e.layout = LayoutText(font, utf8, box, o);
    }
    // Stamped on hits as well, which is what keeps a text in steady use from being swept away.
    e.drawnFrame = frames;
    return e.layout;
}

// Lays the text out, or takes last frame's layout, and adds one quad per visible glyph. A shadow
// or outline goes in first, so the letters are painted over it. Empty text, invisible text and an
// empty clip add nothing.
void Renderer::DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) {
    Impl& m = *impl_;
    if (!m.inOverlay || utf8.empty() || style.color.a <= 0) return;
    const Rect clip = m.clips.empty() ? kNoClip : m.clips.back();
    if (clip.width >= 0 && clip.Empty()) return;
    const Font& font = *m.fonts[int(style.face)];
    // Sizes are whole pixels from 4 to 256, and the same number goes to the layout and the glyph
    // cache, so spacing and pictures agree.
    const int px = std::clamp(int(std::lround(style.size)), 4, 256);
    TextLayoutOptions o;
    o.size = float(px);
    o.alignH = style.alignH;
    o.alignV = style.alignV;
    o.wrap = style.wrap;
    o.lineSpacing = style.lineSpacing;
    const TextLayout& layout = m.Layout(font, style.face, px, utf8, box, o);
    GlyphCache& glyphs = m.store->Glyphs();
    uint32_t heldPage = 0;  // the page last held for the draw owner in this call, and its texture
    GLuint pageTexture = 0;
    const float outlineWidth = std::max(style.outlineWidth, 0.5f);

    // `outline`: the glyphs' outlines (drawn once each, as eight offset copies would cover).
    auto emit = [&](glm::vec2 offset, Rgba color, bool outline) {
        for (const PlacedGlyph& g : layout.glyphs) {
            const GlyphSlot& slot =
                outline ? glyphs.GetOutline(font, style.face, px, g.glyph, outlineWidth, style.effectColor.a)
                        : glyphs.Get(font, style.face, px, g.glyph);
            // Glyphs without a picture, such as spaces, take up room in the layout but need no
            // quad.
            if (slot.width == 0) continue;
            if (slot.page != heldPage) {
                // Holds the page for the current draw owner. A run of glyphs on the same page does
                // this once, which is why the last page is remembered across both passes.
                m.store->HoldGlyphPage(drawOwner_, slot.page);
                heldPage = slot.page;
                pageTexture = glyphs.Texture(slot.page);
            }
            // Pen positions are rounded to whole pixels across, so a glyph's texels line up with
            // the screen's columns.
            float x = std::round(g.pen.x) + float(slot.xoff) + offset.x;
            float y = g.pen.y + float(slot.yoff) + offset.y;
            float w = float(slot.width), hgt = float(slot.height);
            PushQuad(
                m.overlay,
                {glm::vec3(x, y, 0), glm::vec3(x + w, y, 0), glm::vec3(x + w, y + hgt, 0),
                 glm::vec3(x, y + hgt, 0)},
                {slot.uv0, glm::vec2(slot.uv1.x, slot.uv0.y), slot.uv1, glm::vec2(slot.uv0.x, slot.uv1.y)},
                {glm::vec2(0), glm::vec2(0), glm::vec2(0), glm::vec2(0)}, color, glm::vec4(0),
                glm::vec4(2, 1, 0, 1));
            m.overlay.Account(pageTexture, Blend::Alpha, clip);
        }
    };
    Rgba effect = style.effectColor;
    // The effect fades with its text: a shadow at 0.5 behind text at 0.5 is drawn at 0.25. The
    // outline takes another path and uses the text's alpha alone, as its own is already passed to
    // GetOutline.
    effect.a *= style.color.a;
    if (style.effect == TextEffect::Shadow) {
        emit(style.shadowOffset, effect, false);
    } else if (style.effect == TextEffect::Outline) {
        // One quad a glyph: on a processor that draws the pixels, eight copies of every glyph
        // were most of what the interface cost.
        // The outline's own alpha is in its coverage.
        emit(glm::vec2(0), Rgba(effect.r, effect.g, effect.b, style.color.a), true);
    }
    emit(glm::vec2(0), style.color, false);
}

glm::vec2 Renderer::MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth) const {
    // The same rounding and limits as in DrawText, so the measured size belongs to the text that
    // gets drawn.
    const int px = std::clamp(int(std::lround(style.size)), 4, 256);
    return gfx::MeasureText(*impl_->fonts[int(style.face)], utf8, float(px), maxWidth, style.lineSpacing);
}

// Narrows the clip for the quads and text that follow, until the matching PopClip. Quads already
// added keep the clip they were given.
void Renderer::PushClip(const Rect& r) {
    Impl& m = *impl_;
    Rect next = m.clips.empty() ? r : m.clips.back().Intersect(r);
    // A negative width would read as no clipping at all, so a clip with nothing left is held at 0
    // and hides its content.
    next.width = std::max(next.width, 0.0f);
    next.height = std::max(next.height, 0.0f);
    m.clips.push_back(next);
}

void Renderer::PopClip() {
    if (!impl_->clips.empty()) impl_->clips.pop_back();
}

// Draws the collected quads over the finished views, in the order they were added. Ending an
// overlay that is not open, or one with nothing in it, makes no GL calls.
void Renderer::EndOverlay() {
    Impl& m = *impl_;
    if (!m.inOverlay) return;
    m.inOverlay = false;
    if (m.overlay.batches.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, m.targetFbo);
    glViewport(0, 0, frameW_, frameH_);
    m.UploadQuads(m.overlay.vertices);
    // The fogless quad program may already have taken this serial's uniforms with a camera matrix.
    // Without a new number UseQuadProgram would skip the upload and the overlay would be drawn
    // through that camera.
    ++m.viewSerial;
    // Maps pixels straight to the screen with (0, 0) at the top left, since bottom is given as the
    // frame height and top as 0.
    m.UseQuadProgram(0, glm::ortho(0.0f, float(frameW_), float(frameH_), 0.0f, -1.0f, 1.0f));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    m.DrawQuadBatches(m.overlay, 0, stats_, frameH_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

Image Renderer::ReadPixels() const {
    // Reads the current target at its current size. Views reach it in EndView and the overlay in
    // EndOverlay, so the full picture is there after EndFrame; before the scaling is finished this
    // is the small picture.
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->targetFbo);
    return ReadFramebufferPixels(frameW_, frameH_);
}

}  // namespace tv::gfx

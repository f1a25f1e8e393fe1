// Frame cost of the drawing layer: 2,000 meshes, 200 particles and a screen of panels and
// text at 1280×720, drawn through the renderer and then through a bare hand-written GL loop
// of the same picture, so the renderer's overhead reads as a ratio. Each iteration is one
// frame finished with glFinish (no swap, so the display's rate does not count).
// Needs a display (Xvfb will do); without one both are skipped.
//
//   build/release/tolvara_bench --benchmark_filter=Frame
// TOLVARA_BENCH_PNG_DIR=/tmp writes both pictures for comparing by eye.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <stb_truetype.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "platform/Window.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shaders.h"

namespace tv::gfx {
namespace {

// The frame size sets the render target, the projection's aspect, the viewport and the bare loop's
// overlay projection, so the loops stay comparable when it changes. The panel layout in MakeScene
// holds plain pixel numbers and does not follow it.
constexpr int kW = 1280, kH = 720, kMeshes = 2000, kParticles = 200;
// A fixed count makes each benchmark time frame numbers 10 to 249, after ten warm-up frames, so
// the loops measure the same stretch of animation.
constexpr int kFrames = 240;

// ---- the picture both loops draw ---------------------------------------------------

struct BenchObject {
    // Index into Scene::shapes; the renderer's mesh ids and the bare loop's groups are built in
    // that same order.
    int shape;
    glm::vec3 position;
    // The spin is a starting angle in radians about the vertical axis, to which the frame time is
    // added.
    float spin, scale;
    Rgba color;
    bool transparent;
};

// The rectangle is in pixels from the top-left corner with y growing downwards, and fill is the
// lit share of the bar from 0 to 1.
struct Panel {
    Rect rect;
    std::string title, body;
    float fill;
};

struct Scene {
    std::vector<MeshDesc> shapes;
    std::vector<BenchObject> objects;
    std::vector<Panel> panels;
    Environment env;
    View view;
    EmitterSettings smoke;
};

// Builds the scene from index arithmetic with no random numbers, so separate calls give the same
// objects and panels and each benchmark can make its own copy.
Scene MakeScene() {
    Scene s;
    auto desc = [](Primitive p) {
        MeshDesc d;
        d.primitive = p;
        return d;
    };
    // Six entries are needed because objects pick a shape with a remainder of 6. The last is a
    // second box, stretched into a slab below so it differs from the first.
    s.shapes = {desc(Primitive::Box),    desc(Primitive::Cylinder), desc(Primitive::Cone),
                desc(Primitive::Sphere), desc(Primitive::Torus),    desc(Primitive::Box)};
    s.shapes[5].size = {2, 0.4f, 1};
    const Rgba palette[] = {Hex(0xd9432f), Hex(0xf2efe6), Hex(0x3f8fd0), Hex(0x45a56a), Hex(0xffc93c)};
    for (int i = 0; i < kMeshes; ++i) {
        // 50 columns give 40 rows: x runs from -100 to 96 and z from 8 to 203. Object 123 sits in
        // column 23 of row 2, at x -8 and z 18.
        int gx = i % 50, gz = i / 50;
        BenchObject o;
        // As 7 leaves 1 when divided by 6, this steps through the six shapes in turn, and
        // neighbours in a row differ in mesh.
        o.shape = (i * 7) % 6;
        o.position = {float(gx - 25) * 4.0f, 0.5f + float((i * 13) % 5) * 0.4f, float(gz) * 5.0f + 8};
        o.spin = float(i) * 0.37f;
        o.scale = 1.0f + float(i % 3) * 0.4f;
        o.color = palette[i % 5];
        // One object in twenty is see-through, 100 in all. Multiples of 20 are also multiples of
        // 5, so these share the first palette colour, and they fall on shapes 0, 2 and 4 alone.
        o.transparent = i % 20 == 0;
        if (o.transparent) o.color.a = 0.6f;
        s.objects.push_back(o);
    }
    const char* bodies[] = {"Fly through every ring before the timer runs out.",
                            "Land on the runway and stop before the end.",
                            "Drop water on the fire, then climb away."};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 5; ++c) {
            int n = r * 5 + c;
            Panel p;
            // Steps of 250 by 172 leave gaps of 14 and 12 pixels between panels. The last one ends
            // at x 1256 and y 696, inside the 1280×720 frame.
            p.rect = Rect{20.0f + float(c) * 250.0f, 20.0f + float(r) * 172.0f, 236, 160};
            p.title = "Level " + std::to_string(n + 1);
            p.body = bodies[n % 3];
            // Runs from 0.05 to 0.95, so no bar is quite empty or quite full.
            p.fill = float(n % 10) / 10.0f + 0.05f;
            s.panels.push_back(p);
        }
    }
    s.env.fog = FogMode::Linear;
    s.env.fogStart = 60;
    s.env.fogEnd = 260;
    // Fog takes the horizon's colour so that far meshes fade into the sky behind them. Fog is
    // complete at 260, well before the far plane at 400, which hides any clipping there.
    s.env.fogColor = s.env.skyHorizon;
    glm::vec3 eye(0, 40, -30);
    s.view =
        PerspectiveView(eye, LookRotation(glm::vec3(0, 0, 90) - eye), 60, float(kW) / float(kH), 0.3f, 400);
    // 100 particles a second living 2 seconds settle at 200, which is exactly the cap of
    // kParticles. At 1/60 second a step, filling up takes about 120 frames, so the early timed
    // frames carry fewer particles.
    s.smoke.rateOverTime = 100;
    s.smoke.startLifetimeMin = s.smoke.startLifetimeMax = 2;
    s.smoke.startSpeedMin = 3;
    s.smoke.startSpeedMax = 5;
    s.smoke.startSizeMin = 1;
    s.smoke.startSizeMax = 2;
    s.smoke.shape = EmitterShape::Sphere;
    s.smoke.startColorA = Rgba(1, 0.8f, 0.4f, 0.8f);
    s.smoke.startColorB = Rgba(1, 0.5f, 0.2f, 0.8f);
    s.smoke.maxParticles = kParticles;
    return s;
}

// Read from the right: the mesh is scaled, turned about its own vertical axis, then moved into
// place. The angle grows by one radian per second of t.
glm::mat4 ObjectMatrix(const BenchObject& o, float t) {
    return glm::scale(glm::rotate(glm::translate(glm::mat4(1), o.position), o.spin + t, {0, 1, 0}),
                      glm::vec3(o.scale));
}

// ---- one GL context for the whole run ----------------------------------------------

struct Context {
    // Declared before the target so that it is destroyed after it: members go in reverse order,
    // and the target's GL objects need the window's context.
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderTarget> target;
    std::string error;
    // Mean frame time in milliseconds, left by the renderer benchmark for the bare loop to divide
    // by. It stays 0 when that benchmark was filtered out or skipped.
    double rendererMean = 0;
};

// Opens the window on the first call and hands the same context to later ones. A failure is kept
// as well: the target stays null, the error says why, and each benchmark checks the target before
// drawing.
Context& Shared() {
    static Context c = [] {
        Context ctx;
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            ctx.error = "skipped: no DISPLAY (start Xvfb and set DISPLAY to measure drawing)";
            return ctx;
        }
        WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        ctx.window = Window::Open(o, &ctx.error);
        // A render target needs a live GL context, so it is tried after the window has opened;
        // otherwise the window's own error is left in place.
        if (ctx.window) ctx.target = RenderTarget::Create(kW, kH, &ctx.error);
        return ctx;
    }();
    return c;
}

// Turns the mean in milliseconds into frames per second: 4 ms reads as 250. A mean of zero gives 0
// rather than a division by zero.
void Report(benchmark::State& state, std::vector<double>& ms) {
    const double mean = bench::ReportFrameTimes(state, ms);
    state.counters["fps"] = mean > 0 ? 1000.0 / mean : 0;
}

// Called after the timed loop, so reading the pixels back and encoding them does not count towards
// any frame. An unset or empty directory means no picture.
void MaybeSave(const RenderTarget& target, const char* name) {
    const char* dir = std::getenv("TOLVARA_BENCH_PNG_DIR");
    if (dir && *dir) SavePng(target.ReadPixels(), std::string(dir) + "/" + name);
}

// Shared timing loop: frame is called with a rising frame number, and one entry in milliseconds is
// added to ms for each timed frame. The benchmark must be registered with UseManualTime for the
// reported time to be the one measured here.
template <class Frame>
void TimeFrames(benchmark::State& state, Frame&& frame, std::vector<double>& ms) {
    for (int i = 0; i < 10; ++i) frame(i);  // warm caches, atlases and driver state
    // Carries on from the warm-up's 0 to 9, so the animation does not jump back when timing
    // starts.
    int n = 10;
    double cpu = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // Process time is taken beside the wall clock: the wall time includes waiting for the GPU
        // in glFinish, while cpu_ms tells how much work the process itself did.
        const double c0 = bench::ProcessSeconds();
        frame(n++);
        // GL queues commands and returns early, so without this wait the clock would show the time
        // to submit a frame, not to draw it.
        glFinish();
        cpu += bench::ProcessSeconds() - c0;
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    // Average over the timed frames; the floor of 1 avoids dividing by zero if none ran.
    state.counters["cpu_ms"] = cpu * 1000.0 / double(std::max<size_t>(ms.size(), 1));
}

// ---- through the renderer ----------------------------------------------------------

void BM_FrameThroughRenderer(benchmark::State& state) {
    Context& ctx = Shared();
    if (!ctx.target) {
        state.SkipWithError(ctx.error.c_str());
        return;
    }
    std::string error;
    auto renderer = Renderer::Create(&error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    Scene scene = MakeScene();
    std::vector<MeshId> meshes;
    // Ids are collected in the order of the shapes, so BenchObject::shape can index this list
    // directly.
    for (const MeshDesc& d : scene.shapes) meshes.push_back(renderer->PrimitiveMesh(d));
    ParticleEmitter smoke(scene.smoke);
    smoke.Play();
    const glm::mat4 smokeAt = glm::translate(glm::mat4(1), {0, 6, 40});

    TextStyle title;
    title.face = FontFace::Bold;
    title.size = 26;
    TextStyle body;
    body.size = 18;
    body.color = Rgba(0.86f, 0.91f, 1, 1);

    // One frame: step the particles, draw the world inside BeginView and EndView, then the panels
    // inside BeginOverlay and EndOverlay. The frame number sets the time, so frame 30 is always at
    // 0.5 seconds however long frames take.
    auto frame = [&](int n) {
        const float t = float(n) / 60.0f;
        smoke.Step(1.0f / 60.0f, smokeAt);
        Renderer& r = *renderer;
        r.BeginFrame(0, 0, ctx.target.get());
        r.BeginView(scene.view, scene.env);
        for (const BenchObject& o : scene.objects) {
            Material m;
            m.color = o.color;
            m.blend = o.transparent ? Blend::Alpha : Blend::Opaque;
            r.DrawMesh(meshes[size_t(o.shape)], ObjectMatrix(o, t), m);
        }
        r.DrawParticles(smoke.Particles(), ParticleLook{0, Blend::Additive});
        r.EndView();
        r.BeginOverlay();
        for (const Panel& p : scene.panels) {
            Quad q;
            q.rect = p.rect;
            q.color = Rgba(0.08f, 0.12f, 0.2f, 0.75f);
            q.cornerRadius = 18;
            r.DrawQuad(q);
            // Text boxes are inset 16 pixels on both sides, which leaves 204 of the panel's 236
            // pixels. The bare loop repeats these offsets by hand, so change both together.
            r.DrawText(p.title, Rect{p.rect.x + 16, p.rect.y + 12, p.rect.width - 32, 34}, title);
            r.DrawText(p.body, Rect{p.rect.x + 16, p.rect.y + 50, p.rect.width - 32, 70}, body);
            Quad bar;
            // The bar starts 30 pixels above the bottom edge and is 14 high, leaving the same 16
            // pixel margin below it.
            bar.rect = Rect{p.rect.x + 16, p.rect.Bottom() - 30, p.rect.width - 32, 14};
            bar.cornerRadius = 7;
            bar.color = Hex(0x5ad17a);
            bar.fill = FillMethod::Horizontal;
            // The quad keeps its full width and the renderer cuts it to the fill, whereas the bare
            // loop pushes a shorter quad.
            bar.fillAmount = p.fill;
            r.DrawQuad(bar);
        }
        r.EndOverlay();
        r.EndFrame();
    };
    std::vector<double> ms;
    TimeFrames(state, frame, ms);
    MaybeSave(*ctx.target, "bench_renderer.png");
    Report(state, ms);
    // Must come after Report, since a counter that has not been set yet reads as zero.
    ctx.rendererMean = state.counters["mean_ms"];
    state.counters["draw_calls"] = renderer->Stats().drawCalls;
    state.counters["meshes_drawn"] = renderer->Stats().meshesDrawn;
}
// Registered ahead of the bare loop because benchmarks run in order of registration by default,
// and the bare loop needs this one's mean.
BENCHMARK(BM_FrameThroughRenderer)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- the same picture in bare GL ---------------------------------------------------
// Written as one would without a renderer: objects grouped by mesh once at set-up, no
// culling or sorting, text from stb's baked atlas with lines split by hand.

GLuint Program(const char* vs, const std::string& fs) {
    auto compile = [](GLenum type, const char* src) {
        GLuint s = glCreateShader(type);
        // GL copies the source text here, so the string behind the pointer may go away afterwards.
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint p = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs.c_str());
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader just marks it; GL frees it together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

// Holds a texture name with no destructor, so whoever bakes a font must delete its texture.
struct BareFont {
    GLuint texture = 0;
    // One entry for each of the 96 characters from code 32 on, all starting at zero.
    std::vector<stbtt_bakedchar> chars = std::vector<stbtt_bakedchar>(96);
    float size = 0;
};

// Bakes the characters into a 512×512 one-channel atlas and uploads it. If the file can't be read,
// the zeroed entries give glyphs of no width, so BareText adds no quads and the frame is drawn
// without text.
BareFont BakeFont(const std::string& path, float size) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<unsigned char> bitmap(512 * 512);
    BareFont f;
    f.size = size;
    if (!ttf.empty())
        stbtt_BakeFontBitmap(ttf.data(), 0, size, bitmap.data(), 512, 512, 32, 96, f.chars.data());
    glGenTextures(1, &f.texture);
    glBindTexture(GL_TEXTURE_2D, f.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 512, 512, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
    // The default minifying filter expects mipmaps. With this single level the texture would count
    // as incomplete and sample as black, so the filter has to be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return f;
}

// One vertex, in spite of the name; four in a row make a quad. It is 64 bytes long, and the
// attribute pointers set up for quadVao depend on this layout.
struct BareQuad {
    float pos[3], uv[2];
    uint8_t color[4];
    float local[2], shape[4], extra[4];
};

// Appends four corners going round from (x0, y0) to (x1, y0), (x1, y1) and (x0, y1), the order the
// shared index buffer expects. If world is given it must point to four positions in that order;
// they replace the flat positions, while x0 to y1 still set the local coordinates and half sizes.
void PushBareQuad(std::vector<BareQuad>& out, float x0, float y0, float x1, float y1, float u0, float v0,
                  float u1, float v1, Rgba c, float mode, float radius, glm::vec3 world[4] = nullptr) {
    float hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1}, us[4] = {u0, u1, u1, u0},
                vs[4] = {v0, v0, v1, v1};
    // Offsets from the quad's centre: a panel of 236 by 160 runs from (-118, -80) to (118, 80),
    // whatever its place on the screen.
    const float lx[4] = {-hx, hx, hx, -hx}, ly[4] = {-hy, -hy, hy, hy};
    for (int i = 0; i < 4; ++i) {
        // Zeroing first covers the slots not filled below, shape[3] and extra[2].
        BareQuad q{};
        glm::vec3 p = world ? world[i] : glm::vec3(xs[i], ys[i], 0);
        q.pos[0] = p.x;
        q.pos[1] = p.y;
        q.pos[2] = p.z;
        q.uv[0] = us[i];
        q.uv[1] = vs[i];
        // Clamps, then rounds to the nearest byte: an alpha of 0.6 becomes 153. Without the clamp
        // a value above 1 would not fit in the byte.
        for (int k = 0; k < 4; ++k) q.color[k] = uint8_t(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
        q.local[0] = lx[i];
        q.local[1] = ly[i];
        q.shape[0] = hx;
        q.shape[1] = hy;
        q.shape[2] = radius;
        // The callers pass 0 for panels and bars, 1 for particles and 2 for text, all drawn by the
        // same fragment source.
        q.extra[0] = mode;
        q.extra[1] = 1;
        q.extra[3] = 1;
        out.push_back(q);
    }
}

// Lays out one line with its baseline at y. There is no wrapping, so the caller must split the
// text first.
void BareText(std::vector<BareQuad>& out, const BareFont& f, const std::string& s, float x, float y, Rgba c) {
    float px = x, py = y;
    for (char ch : s) {
        // Keeps codes 32 to 126, which makes the index below 0 to 94, inside the 96 baked entries.
        // Bytes of longer UTF-8 characters are dropped whether char is signed or not.
        if (ch < 32 || ch >= 127) continue;
        stbtt_aligned_quad q;
        // Moves px on by the glyph's advance. That happens for a space too, which has no width to
        // draw and is left out by the next test.
        stbtt_GetBakedQuad(f.chars.data(), 512, 512, ch - 32, &px, &py, &q, 1);
        if (q.x1 > q.x0) PushBareQuad(out, q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, c, 2, 0);
    }
}

void BM_FrameBareLoop(benchmark::State& state) {
    Context& ctx = Shared();
    if (!ctx.target) {
        state.SkipWithError(ctx.error.c_str());
        return;
    }
    Scene scene = MakeScene();
    // The shading this picture needs, compiled in: lit untextured meshes and quads in linear fog,
    // the interface without fog.
    const std::string meshPre = shaders::ShadingPrefix({0, false, true, false, 1});
    const std::string fogPre = shaders::ShadingPrefix({0, false, false, false, 1});
    const std::string plainPre = shaders::ShadingPrefix({});
    GLuint meshProg = Program(shaders::kMeshVertex, meshPre + shaders::kFogFunction + shaders::kMeshFragment);
    // This program and the interface one share their sources and differ in the prefix alone, which
    // is why the prefix goes first.
    GLuint quadProg = Program(shaders::kQuadVertex, fogPre + shaders::kFogFunction + shaders::kQuadFragment);
    GLuint uiProg = Program(shaders::kQuadVertex, plainPre + shaders::kFogFunction + shaders::kQuadFragment);
    GLuint skyProg = Program(shaders::kSkyVertex, shaders::kSkyFragment);

    // One mesh shape with its buffers, and the indices into scene.objects of those that use it,
    // split by pass.
    struct Group {
        GLuint vao, vbo, ibo;
        GLsizei indices;
        std::vector<size_t> opaque, transparent;
    };
    std::vector<Group> groups(scene.shapes.size());
    // One buffer holds the instances of all groups and is refilled every frame; each group reads
    // its own stretch of it.
    GLuint instanceVbo;
    glGenBuffers(1, &instanceVbo);
    for (size_t g = 0; g < groups.size(); ++g) {
        MeshData m = BuildMesh(scene.shapes[g]);
        Group& gr = groups[g];
        glGenVertexArrays(1, &gr.vao);
        glGenBuffers(1, &gr.vbo);
        glGenBuffers(1, &gr.ibo);
        // The vertex array must be bound first, because it records the attribute pointers and the
        // index buffer bound after it.
        glBindVertexArray(gr.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gr.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gr.ibo);
        // Indices are 4 bytes each, matching GL_UNSIGNED_INT in the draw call.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * 4), m.indices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, color));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
        // Eight attributes that advance once per instance rather than per vertex: four matrix
        // columns, three normal matrix columns and the colour. Their pointers are set in
        // drawRange, since the offset depends on the group and pass.
        for (GLuint a = 4; a <= 11; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        gr.indices = GLsizei(m.indices.size());
    }
    for (size_t i = 0; i < scene.objects.size(); ++i)
        (scene.objects[i].transparent ? groups[size_t(scene.objects[i].shape)].transparent
                                      : groups[size_t(scene.objects[i].shape)].opaque)
            .push_back(i);

    GLuint quadVao, quadVbo, quadIbo, emptyVao;
    // The sky takes no vertex attributes, so it is drawn with a vertex array that has none
    // enabled.
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glGenBuffers(1, &quadIbo);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    const GLsizei qs = sizeof(BareQuad);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, qs, (void*)offsetof(BareQuad, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, qs, (void*)offsetof(BareQuad, uv));
    glEnableVertexAttribArray(2);
    // Normalised, so the bytes 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, qs, (void*)offsetof(BareQuad, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, qs, (void*)offsetof(BareQuad, local));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, qs, (void*)offsetof(BareQuad, shape));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, qs, (void*)offsetof(BareQuad, extra));
    std::vector<uint32_t> idx;
    // Two triangles per quad: quad 1 gives 4, 5, 6 and 4, 6, 7. The buffer is built once and
    // serves particles and interface alike, so neither may exceed 8192 quads in one upload; this
    // scene stays far below that.
    for (uint32_t q = 0; q < 8192; ++q)
        idx.insert(idx.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
    // Bound while quadVao is current, so quadVao remembers it and the frame need not bind it
    // again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);

    // stb's baking sizes by ascent-to-descent height; the renderer by em (DejaVu: 1.164 em).
    BareFont bold = BakeFont(Font::DefaultPath(FontFace::Bold), 26 * 1.164f);
    BareFont regular = BakeFont(Font::DefaultPath(FontFace::Regular), 18 * 1.164f);
    GLuint white, dot;
    {
        // The soft dot's size must match the 64 by 64 given to its upload below. The white texel
        // is bound while panels and bars are drawn, as they carry no picture.
        Image w(1, 1, Rgba(1)), d = MakeSoftDotImage(64);
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, w.pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glGenTextures(1, &dot);
        glBindTexture(GL_TEXTURE_2D, dot);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, d.pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    // The bodies split into lines by hand, as a hand-made screen would.
    std::vector<std::vector<std::string>> bodyLines;
    for (const Panel& p : scene.panels) {
        std::vector<std::string> lines;
        std::string line, word;
        // Runs one step past the end so that the last word is closed like the others. The end test
        // comes first, so the character is not read there.
        for (size_t i = 0; i <= p.body.size(); ++i) {
            if (i == p.body.size() || p.body[i] == ' ') {
                // A line holds up to 24 characters. "Land on the runway and" has 22, and "stop"
                // with its space would make 27, so it starts a new line. The check for an empty
                // line lets a longer word stand alone instead of pushing a blank line.
                if (line.size() + word.size() + 1 > 24 && !line.empty()) {
                    lines.push_back(line);
                    line.clear();
                }
                line += (line.empty() ? "" : " ") + word;
                word.clear();
            } else {
                word += p.body[i];
            }
        }
        // The loop pushes a line when the next word does not fit, so the last line is still
        // pending here.
        lines.push_back(line);
        bodyLines.push_back(lines);
    }

    ParticleEmitter smoke(scene.smoke);
    smoke.Play();
    const glm::mat4 smokeAt = glm::translate(glm::mat4(1), {0, 6, 40});
    const glm::mat4 viewProj = scene.view.projection * scene.view.view;
    // The inverse view matrix takes camera space to the world: its first two columns are the
    // camera's right and up, which the billboards need, and its fourth is the camera's position.
    const glm::mat4 camera = glm::inverse(scene.view.view);
    const glm::vec3 camPos(camera[3]), right(camera[0]), up(camera[1]);
    const Environment& env = scene.env;
    const glm::vec3 light = glm::normalize(env.lightDirection);
    // Kept outside the frame so that clearing them keeps their memory, and later frames seldom
    // allocate.
    std::vector<float> inst;
    std::vector<BareQuad> quads, ui;

    // One frame in a fixed order: solid meshes, sky, see-through meshes, particles, interface.
    // Each stage relies on GL state left by the one before, so moving a block means checking
    // depth, blend and culling again.
    auto frame = [&](int n) {
        const float t = float(n) / 60.0f;
        smoke.Step(1.0f / 60.0f, smokeAt);
        glBindFramebuffer(GL_FRAMEBUFFER, ctx.target->Framebuffer());
        glViewport(0, 0, kW, kH);
        // glClear obeys the depth mask, so with writes off the depth buffer would keep the last
        // frame's values.
        glDepthMask(GL_TRUE);
        glClearColor(env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Instances, opaque groups first then see-through ones.
        inst.clear();
        // Solid ranges come first and see-through ones after, one per group: with six groups,
        // entry 7 is the see-through part of group 1.
        std::vector<std::pair<size_t, size_t>> ranges;  // first, count per (group, pass)
        for (int pass = 0; pass < 2; ++pass) {
            for (const Group& g : groups) {
                const auto& list = pass == 0 ? g.opaque : g.transparent;
                // An instance is 29 floats: 16 for the matrix, 9 for the normal matrix and 4 for
                // the colour. Changing that means changing the 116 byte stride and the offsets in
                // drawRange.
                ranges.emplace_back(inst.size() / 29, list.size());
                for (size_t i : list) {
                    const BenchObject& o = scene.objects[i];
                    glm::mat4 m = ObjectMatrix(o, t);
                    // The inverse transpose keeps normals at right angles to the surface even if a
                    // scale were to differ between axes.
                    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
                    inst.insert(inst.end(), glm::value_ptr(m), glm::value_ptr(m) + 16);
                    inst.insert(inst.end(), glm::value_ptr(nm), glm::value_ptr(nm) + 9);
                    inst.insert(inst.end(), glm::value_ptr(o.color), glm::value_ptr(o.color) + 4);
                }
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Handing over new storage each frame lets the driver leave the old one to draws still in
        // flight. The 2000 instances take 232,000 bytes.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(inst.size() * 4), inst.data(), GL_STREAM_DRAW);
        glUseProgram(meshProg);
        // Looked up by name every frame. A name the program does not use gives -1, which the
        // uniform calls ignore.
        auto u = [&](const char* name) { return glGetUniformLocation(meshProg, name); };
        glUniformMatrix4fv(u("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform2f(u("uUvScale"), 1, 1);
        glUniform3fv(u("uLightDir"), 1, glm::value_ptr(light));
        glUniform3fv(u("uLightColor"), 1, glm::value_ptr(glm::vec3(env.lightColor) * env.lightIntensity));
        glUniform3fv(u("uAmbientSky"), 1, glm::value_ptr(glm::vec3(env.ambientSky) * env.ambientIntensity));
        glUniform3fv(u("uAmbientGround"), 1,
                     glm::value_ptr(glm::vec3(env.ambientGround) * env.ambientIntensity));
        glUniform3fv(u("uFogColor"), 1, glm::value_ptr(glm::vec3(env.fogColor)));
        glUniform3f(u("uFogParams"), env.fogStart, env.fogEnd, env.fogDensity);
        glUniform3fv(u("uCameraPos"), 1, glm::value_ptr(camPos));
        glEnable(GL_DEPTH_TEST);
        // Less-or-equal also passes a fragment at depth 1, the value the buffer is cleared to,
        // where the default test would reject it.
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        // GL takes counter-clockwise faces as the front by default; these meshes are drawn with
        // clockwise ones in front, so the default would cull the wrong side.
        glFrontFace(GL_CW);
        // Draws one range with one instanced call; k runs over the solid ranges and then the
        // see-through ones, and the remainder gives back the group.
        auto drawRange = [&](size_t k) {
            // Groups 1, 3 and 5 have no see-through objects, so their second range is empty.
            if (ranges[k].second == 0) return;
            const Group& g = groups[k % groups.size()];
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            // The draw call has no argument for a first instance, so the pointers are moved to the
            // range's first byte instead. Group 0 has 300 solid objects, so group 1 starts at 300
            // × 116 = 34,800.
            uintptr_t base = ranges[k].first * 29 * 4;
            for (GLuint c = 0; c < 4; ++c)
                glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, 116, (void*)(base + c * 16));
            // The normal matrix follows the 64 bytes of the model matrix with columns 12 bytes
            // apart, which puts the colour at 100.
            for (GLuint c = 0; c < 3; ++c)
                glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, 116, (void*)(base + 64 + c * 12));
            glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, 116, (void*)(base + 100));
            glDrawElementsInstanced(GL_TRIANGLES, g.indices, GL_UNSIGNED_INT, nullptr,
                                    GLsizei(ranges[k].second));
        };
        for (size_t k = 0; k < groups.size(); ++k) drawRange(k);
        // Sky between the solid and the see-through passes.
        glUseProgram(skyProg);
        auto su = [&](const char* name) { return glGetUniformLocation(skyProg, name); };
        glm::mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(su("uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
        glUniform1i(su("uOrthographic"), 0);
        glUniform3fv(su("uTop"), 1, glm::value_ptr(glm::vec3(env.skyTop)));
        glUniform3fv(su("uHorizon"), 1, glm::value_ptr(glm::vec3(env.skyHorizon)));
        glUniform3fv(su("uGround"), 1, glm::value_ptr(glm::vec3(env.skyGround)));
        glUniform3fv(su("uLightDir"), 1, glm::value_ptr(light));
        glUniform3fv(su("uSunColor"), 1, glm::value_ptr(glm::vec3(env.lightColor)));
        glUniform1i(su("uSun"), 1);
        glDisable(GL_CULL_FACE);
        // The sky is tested against depth but leaves none behind. Writes stay off from here until
        // the end of the frame, so see-through meshes and particles are hidden by solid ones
        // without hiding each other.
        glDepthMask(GL_FALSE);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glEnable(GL_CULL_FACE);
        // Uniforms belong to the program, so those set before the solid pass still hold.
        glUseProgram(meshProg);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (size_t k = groups.size(); k < ranges.size(); ++k) drawRange(k);
        // Particles: additive billboards.
        quads.clear();
        // Each particle becomes a square facing the camera, its corners made from the camera's
        // right and up scaled by half its size. They go top-left, top-right, bottom-right,
        // bottom-left, matching the texture coordinates.
        for (const Particle& p : smoke.Particles()) {
            float h = p.size * 0.5f;
            glm::vec3 r = right * h, uu = up * h;
            glm::vec3 world[4] = {p.position - r + uu, p.position + r + uu, p.position + r - uu,
                                  p.position - r - uu};
            PushBareQuad(quads, -h, -h, h, h, 0, 0, 1, 1, p.color, 1, 0, world);
        }
        glUseProgram(quadProg);
        auto qu = [&](const char* name) { return glGetUniformLocation(quadProg, name); };
        glUniformMatrix4fv(qu("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(qu("uFogColor"), 1, glm::value_ptr(glm::vec3(env.fogColor)));
        glUniform3f(qu("uFogParams"), env.fogStart, env.fogEnd, env.fogDensity);
        glUniform3fv(qu("uCameraPos"), 1, glm::value_ptr(camPos));
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        // Additive blending gives the same sum in whatever order the particles come, so they need
        // no sorting.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        // Attribute pointers refer to the buffer object, not its storage, so quadVao stays valid
        // when the data is replaced.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(BareQuad)), quads.data(),
                     GL_STREAM_DRAW);
        glBindTexture(GL_TEXTURE_2D, dot);
        // Four vertices become six indices: 200 particles are 800 vertices and 1200 indices.
        glDrawElements(GL_TRIANGLES, GLsizei(quads.size() / 4 * 6), GL_UNSIGNED_INT, nullptr);

        // Interface: panels and bars first, then each font's text.
        ui.clear();
        for (const Panel& p : scene.panels) {
            PushBareQuad(ui, p.rect.x, p.rect.y, p.rect.Right(), p.rect.Bottom(), 0, 0, 1, 1,
                         Rgba(0.08f, 0.12f, 0.2f, 0.75f), 0, 18);
            float bx = p.rect.x + 16, by = p.rect.Bottom() - 30, bw = p.rect.width - 32;
            // The width follows the fill: of 204 pixels, the first panel shows 10.2 and the tenth
            // 193.8.
            PushBareQuad(ui, bx, by, bx + bw * p.fill, by + 14, 0, 0, 1, 1, Hex(0x5ad17a), 0, 7);
        }
        // Counts in quads mark where each texture's stretch ends, so one upload serves three
        // draws. Panels and bars make 40 quads here.
        const size_t shapes = ui.size() / 4;
        for (const Panel& p : scene.panels)
            BareText(ui, bold, p.title, p.rect.x + 16, p.rect.y + 12 + 25, Rgba(1));
        const size_t titles = ui.size() / 4;
        for (size_t i = 0; i < scene.panels.size(); ++i)
            for (size_t l = 0; l < bodyLines[i].size(); ++l)
                BareText(ui, regular, bodyLines[i][l], scene.panels[i].rect.x + 16,
                         scene.panels[i].rect.y + 50 + 17 + float(l) * 21, Rgba(0.86f, 0.91f, 1, 1));
        const size_t all = ui.size() / 4;
        // Top is 0 and bottom is 720, so y grows downwards as in the panel rectangles. This flips
        // the winding, which does no harm because culling is already off.
        glm::mat4 ortho = glm::ortho(0.0f, float(kW), float(kH), 0.0f, -1.0f, 1.0f);
        glUseProgram(uiProg);
        glUniformMatrix4fv(glGetUniformLocation(uiProg, "uViewProj"), 1, GL_FALSE, glm::value_ptr(ortho));
        glDisable(GL_DEPTH_TEST);
        // Alpha gets its own factors so that drawing over an opaque pixel keeps it opaque: 0.75 +
        // 1 × 0.25 = 1. With the colour's factors it would drop to 0.8125, and that would show in
        // a saved picture.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ui.size() * sizeof(BareQuad)), ui.data(), GL_STREAM_DRAW);
        glBindTexture(GL_TEXTURE_2D, white);
        glDrawElements(GL_TRIANGLES, GLsizei(shapes * 6), GL_UNSIGNED_INT, nullptr);
        glBindTexture(GL_TEXTURE_2D, bold.texture);
        // The last argument is a byte offset into the indices: 6 indices of 4 bytes are 24 a quad,
        // so the titles start at 960.
        glDrawElements(GL_TRIANGLES, GLsizei((titles - shapes) * 6), GL_UNSIGNED_INT, (void*)(shapes * 24));
        glBindTexture(GL_TEXTURE_2D, regular.texture);
        glDrawElements(GL_TRIANGLES, GLsizei((all - titles) * 6), GL_UNSIGNED_INT, (void*)(titles * 24));
        // Blending must be off again before the next frame's solid meshes, which do not set it
        // themselves.
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    };
    std::vector<double> ms;
    TimeFrames(state, frame, ms);
    MaybeSave(*ctx.target, "bench_bare.png");
    Report(state, ms);
    // Left out when the renderer benchmark has not run, since a ratio with 0 would mean nothing.
    if (ctx.rendererMean > 0)
        state.counters["renderer_over_bare"] = ctx.rendererMean / state.counters["mean_ms"];

    // The context is shared and outlives this function, so what was made here has to be deleted by
    // hand.
    for (Group& g : groups) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    GLuint buffers[] = {instanceVbo, quadVbo, quadIbo};
    glDeleteBuffers(3, buffers);
    GLuint vaos[] = {quadVao, emptyVao};
    glDeleteVertexArrays(2, vaos);
    GLuint textures[] = {white, dot, bold.texture, regular.texture};
    glDeleteTextures(4, textures);
    glDeleteProgram(meshProg);
    glDeleteProgram(quadProg);
    glDeleteProgram(uiProg);
    glDeleteProgram(skyProg);
}
BENCHMARK(BM_FrameBareLoop)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tv::gfx

// ---- the same picture through the engine: scene objects, components, the frame loop ----

#include "app/LevelView.h"
#include "app/UiOverlay.h"
#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/view/View.h"

namespace tv {
namespace {

// Turns every bench object as the bare loop does: one behaviour, many transforms.
class BenchSpinner : public Behaviour {
  public:
    // Runs in parallel with spins: entry i of one belongs to entry i of the other, so both must be
    // filled together. The transforms are not owned and must outlive the spinner's updates.
    std::vector<Transform*> objects;
    std::vector<float> spins;
    void Update() override {
        // Time comes from the engine's frame count rather than a clock, so the pose depends on the
        // frame alone.
        float t = static_cast<float>(engine().frameCount()) / 60.0f;
        for (size_t i = 0; i < objects.size(); ++i)
            objects[i]->setLocalRotation(
                Quaternion::AngleAxis((spins[i] + t) * Mathf::Rad2Deg, Vector3::up()));
    }
};

// Both box shapes give the same name here; the size set on the MeshRenderer is what tells the slab
// from the cube.
const char* MeshName(const gfx::MeshDesc& d) {
    return gfx::ToString(d.primitive);
}

// Makes an interface object from a pixel rectangle measured from its parent's top-left corner. The
// canvas uses 1.5 units a pixel, making 1280×720 into 1920×1080.
SceneObject* UiObject(Engine& e, const std::string& name, Transform* parent, Rect r) {
    SceneObject* o = e.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    // The bench panels are laid out from the top-left in 1280 x 720 pixels.
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    // Canvas y grows upwards from the top-left anchor, hence the minus: a panel at (20, 20) lands
    // at (30, -30), and its 236 by 160 become 354 by 240.
    rt->anchoredPosition = {r.x * 1.5f, -r.y * 1.5f};
    rt->sizeDelta = {r.width * 1.5f, r.height * 1.5f};
    return o;
}

// Rebuilds MakeScene's picture out of engine objects. Camera, fog and particle numbers are written
// out again here, so a change in MakeScene must be copied by hand.
void BM_FrameThroughEngine(benchmark::State& state) {
    gfx::Context& ctx = gfx::Shared();
    if (!ctx.target) {
        state.SkipWithError(ctx.error.c_str());
        return;
    }
    std::string error;
    auto renderer = gfx::Renderer::Create(&error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    gfx::Scene scene = gfx::MakeScene();
    EngineConfig cfg;
    cfg.headless = false;
    // Declared after the renderer, so it is destroyed first and does not outlive the renderer
    // whose plain pointer it is given.
    Engine engine(cfg);
    engine.input().screenWidth = gfx::kW;
    engine.input().screenHeight = gfx::kH;
    engine.System<RenderSystem>().SetRenderer(
        renderer.get(), [](int& w, int& h) { w = gfx::kW, h = gfx::kH; }, ctx.target.get());

    SceneObject* cam = engine.CreateObject("Camera");
    cam->tag = "MainCamera";
    auto* c = cam->AddComponent<Camera>();
    c->farClipPlane = 400;
    // The same eye and target as in MakeScene. Field of view and near plane are left at the
    // component's defaults.
    cam->transform().setPosition({0, 40, -30});
    cam->transform().LookAt(Vector3{0, 0, 90});
    auto* rs = engine.CreateObject("Settings")->AddComponent<RenderSettings>();
    rs->fog = FogKind::Linear;
    rs->fogStart = 60;
    rs->fogEnd = 260;
    engine.CreateObject("Sun")->AddComponent<Light>();

    auto* spinner = engine.CreateObject("Spinner")->AddComponent<BenchSpinner>();
    for (const gfx::BenchObject& o : scene.objects) {
        SceneObject* so = engine.CreateObject("Mesh");
        so->transform().setLocalPosition({o.position.x, o.position.y, o.position.z});
        so->transform().setLocalScale(Vector3::one() * o.scale);
        auto* mr = so->AddComponent<MeshRenderer>();
        const gfx::MeshDesc& d = scene.shapes[static_cast<size_t>(o.shape)];
        mr->mesh = MeshName(d);
        // Carries the shape's own proportions, while the object's scale stays on the transform.
        mr->size = {d.size.x, d.size.y, d.size.z};
        mr->color = {o.color.r, o.color.g, o.color.b, o.color.a};
        mr->blend = o.transparent ? BlendKind::Alpha : BlendKind::Opaque;
        spinner->objects.push_back(&so->transform());
        spinner->spins.push_back(o.spin);
    }
    SceneObject* smoke = engine.CreateObject("Smoke");
    smoke->transform().setPosition({0, 6, 40});
    // Switched off while the particle system is set up and on again at the end, so it goes live
    // with all its values in place.
    smoke->SetActive(false);
    auto* ps = smoke->AddComponent<ParticleSystem>();
    ps->emissionRate = 100;
    ps->startLifetime = 2;
    ps->startSpeed = 3;
    ps->startSpeedMax = 5;
    ps->startSize = 1;
    ps->startSizeMax = 2;
    // One start colour, where MakeScene gives its emitter two.
    ps->startColor = {1, 0.8f, 0.4f, 0.8f};
    ps->blend = BlendKind::Additive;
    ps->maxParticles = gfx::kParticles;
    smoke->SetActive(true);

    SceneObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    for (const gfx::Panel& p : scene.panels) {
        SceneObject* panel = UiObject(engine, "Panel", &canvas->transform(),
                                      {p.rect.x, p.rect.y, p.rect.width, p.rect.height});
        auto* img = panel->AddComponent<Image>();
        img->color = {0.08f, 0.12f, 0.2f, 0.75f};
        // Corner radii and font sizes take the same factor of 1.5: 18 becomes 27, and the title's
        // 26 becomes 39.
        img->rounded = 27;
        // Children are placed relative to their panel, so the panel's own x and y are not added as
        // they are in the other two loops.
        SceneObject* t = UiObject(engine, "Title", &panel->transform(), {16, 12, p.rect.width - 32, 34});
        auto* title = t->AddComponent<Text>();
        title->text = p.title;
        title->font = "DejaVuSans-Bold";
        title->fontSize = 39;
        SceneObject* b = UiObject(engine, "Body", &panel->transform(), {16, 50, p.rect.width - 32, 70});
        auto* body = b->AddComponent<Text>();
        body->text = p.body;
        body->fontSize = 27;
        SceneObject* bar =
            UiObject(engine, "Bar", &panel->transform(), {16, p.rect.height - 30, p.rect.width - 32, 14});
        auto* fill = bar->AddComponent<Image>();
        fill->color = {0.35f, 0.82f, 0.48f, 1};
        fill->rounded = 10;
        fill->type = ImageType::Filled;
        fill->setFillAmount(p.fill);
    }
    // Draws the interface's list through the same renderer, and draws nothing if the engine has no
    // UiSystem.
    engine.System<RenderSystem>().SetOverlay([&engine](gfx::Renderer& r) {
        if (auto* u = engine.FindSystem<UiSystem>()) DrawUi(u->drawList(), r);
    });

    // The frame number is ignored because the engine counts frames itself; a fixed step keeps the
    // motion independent of the speed measured.
    auto frame = [&](int) { engine.Step(1.0 / 60.0); };
    std::vector<double> ms;
    gfx::TimeFrames(state, frame, ms);
    gfx::MaybeSave(*ctx.target, "bench_engine.png");
    gfx::Report(state, ms);
    state.counters["draw_calls"] = renderer->Stats().drawCalls;
    // Detaches the renderer and the shared target before the locals are destroyed.
    engine.System<RenderSystem>().SetRenderer(nullptr, {});
}
BENCHMARK(BM_FrameThroughEngine)->Iterations(gfx::kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

// A career world as the player sees it, through the engine: the town at dusk and the city at
// night carry the most props, the wildfire the most particles.
void BM_FrameOfAWorld(benchmark::State& state) {
    gfx::Context& ctx = gfx::Shared();
    if (!ctx.target) {
        state.SkipWithError(ctx.error.c_str());
        return;
    }
    std::string error;
    auto renderer = gfx::Renderer::Create(&error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    EngineConfig cfg;
    cfg.headless = false;
    Engine engine(cfg);
    engine.input().screenWidth = gfx::kW;
    engine.input().screenHeight = gfx::kH;
    engine.System<RenderSystem>().SetRenderer(
        renderer.get(), [](int& w, int& h) { w = gfx::kW, h = gfx::kH; }, ctx.target.get());
    // The two arguments of each registered pair: the level and the view within it.
    const int level = static_cast<int>(state.range(0)), view = static_cast<int>(state.range(1));
    // Loading happens before the timed loop, so its cost is not counted; a failed load skips this
    // pair with the loader's message.
    if (!LoadLevelView(engine, level, view, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto frame = [&](int) { engine.Step(1.0 / 60.0); };
    std::vector<double> ms;
    gfx::TimeFrames(state, frame, ms);
    // The level goes into the name so that the three runs do not overwrite each other's picture.
    // The view does not, so two views of one level would.
    gfx::MaybeSave(*ctx.target, ("bench_level" + std::to_string(level) + ".png").c_str());
    gfx::Report(state, ms);
    state.counters["draw_calls"] = renderer->Stats().drawCalls;
    engine.System<RenderSystem>().SetRenderer(nullptr, {});
}
// Each pair is level then view, run as a benchmark of its own with its own engine and renderer.
BENCHMARK(BM_FrameOfAWorld)
    ->Args({4, 3})
    ->Args({20, 2})
    ->Args({10, 6})
    ->Iterations(gfx::kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tv

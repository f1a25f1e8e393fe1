#include "platform/view/Sprites.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/Log.h"
#include "platform/render/Renderer.h"
#include "platform/view/View.h"

namespace tv {

TV_COMPONENT(SpriteRenderer);

void SpriteRenderer::Describe(Describer& d) {
    d.Field("sprite", sprite);
    d.Field("size", size);
    d.Field("color", color);
    d.Field("order", order);
    d.Field("flipX", flipX);
    d.Field("flipY", flipY);
}

Vector2 SpriteRenderer::DrawnSize() const {
    if (!sprite) return size;
    const glm::vec2 art = sprite->size;
    if (size.x > 0 && size.y > 0) return size;
    if (size.x > 0) return {size.x, size.x * art.y / art.x};
    if (size.y > 0) return {size.y * art.x / art.y, size.y};
    return {art.x, art.y};
}

void SpriteRenderer::OnEnable() {
    engine().System<RenderSystem>().sprites.push_back(this);
}
void SpriteRenderer::OnDisable() {
    if (auto* s = engine().FindSystem<RenderSystem>()) std::erase(s->sprites, this);
}

namespace sprites {

namespace {

// Letters, digits, '_', '-' and '/' between names: a sprite name never leaves assets/sprites.
bool ValidName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/')) return false;
    return name.find("//") == std::string::npos;
}

// Scenes load on a worker thread; each picture is read once while something holds it. Once
// a window draws, a picture read is drawn there and then too, so its texture is ready when
// it first shows (a tank spawned mid-flight costs that frame nothing) and the work is done
// while the loading screen shows. The largest (ground tiles, middle layers) are left to the
// first frame, when the start panel shows: most of a level's land types never show.
struct Cache {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<gfx::SpriteArt>> art;  // by file path
};
Cache& TheCache() {
    static Cache c;
    return c;
}
std::atomic<bool> g_drawing{false};
constexpr int kDrawnAhead = 1024 * 1024;  // pixels

std::shared_ptr<gfx::SpriteArt> Load(const std::string& name, std::string& error) {
    if (!ValidName(name)) {
        error = "\"" + name + "\" is not a sprite name (letters, digits, '_', '-', and '/' between names)";
        return nullptr;
    }
    const std::string path = Assets::Folder() + "/sprites/" + name + ".json";
    Cache& cache = TheCache();
    {
        std::lock_guard lock(cache.mutex);
        if (auto held = cache.art[path].lock()) return held;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no sprite named \"" + name + "\" (" + path + ")";
        return nullptr;
    }
    gfx::SpriteArtResult r = gfx::LoadSpriteArtFile(path, name);
    if (!r.ok) {
        error = r.error;
        return nullptr;
    }
    auto art = std::make_shared<gfx::SpriteArt>(std::move(r.art));
    if (g_drawing && art->PixelWidth() * art->PixelHeight() <= kDrawnAhead)
        art->ready = std::make_shared<const gfx::Image>(gfx::RasterizeSpriteArt(*art));
    std::lock_guard lock(cache.mutex);
    if (auto held = cache.art[path].lock()) return held;  // read meanwhile by another load
    cache.art[path] = art;
    return art;
}

// The picture drawn ahead (then let go), else drawn now.
gfx::Image Picture(const gfx::SpriteArt& art) {
    std::shared_ptr<const gfx::Image> ready = std::move(art.ready);
    art.ready.reset();
    return ready ? *ready : gfx::RasterizeSpriteArt(art);
}

// Sprites are seen at many sizes (a phone, a wide screen): smooth, mipmapped, never wrapped
// (a tile's edge would pick up the other edge's colour).
gfx::TextureOptions Options() {
    gfx::TextureOptions o;
    o.repeat = false;
    return o;
}

glm::vec4 G(Color c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

void RegisterSpriteLoader() {
    Assets::SetLoader(typeid(gfx::SpriteArt), [](const std::string& name, std::string& error) {
        return std::static_pointer_cast<void>(Load(name, error));
    });
}

void UseSpriteTextures(gfx::Renderer& r) {
    g_drawing = true;
    r.SetTextureSource([](const std::string& name, gfx::Image& image, gfx::TextureOptions& options) {
        std::string error;
        auto art = Assets::Load<gfx::SpriteArt>(name, error);
        if (!art) {
            // A file that is there but wrong says why; a name that is no sprite is the
            // renderer's unknown texture.
            if (error.rfind("no sprite named", 0) != 0 && ValidName(name)) Log::Error(error);
            return false;
        }
        image = Picture(*art);
        options = Options();
        return true;
    });
}

// A picture is drawn by name, as a registered texture is: the scene drawing it holds it, so
// it goes once a scene that does not draw it has come.
unsigned TextureOf(gfx::Renderer& r, const gfx::SpriteArt& art) {
    if (gfx::TextureId id = r.FindTexture(art.name)) {
        r.HoldTexture(r.DrawOwner(), id);
        art.ready.reset();  // read again after its texture was made
        return id;
    }
    gfx::TextureId id = r.CreateTexture(Picture(art), Options(), r.DrawOwner());
    r.RegisterTexture(art.name, id);
    return id;
}

void DrawSprites(gfx::Renderer& r, const std::vector<SpriteRenderer*>& list) {
    for (SpriteRenderer* sr : list) {
        if (!sr->isActiveAndEnabled() || !sr->sprite) continue;
        const Transform& t = sr->transform();
        const Vector3 scale = t.lossyScale();
        const Vector2 size = sr->DrawnSize();
        // Where it is drawn between the last two logical frames; the turn as the camera sees
        // it, from where the object's own x axis points.
        const Vector3 right = t.drawnRotation() * Vector3::right();
        gfx::Sprite s;
        const Vector3 p = t.drawnPosition();
        s.position = {p.x, p.y, p.z};
        s.size = {size.x * std::abs(scale.x), size.y * std::abs(scale.y)};
        s.rotation = glm::degrees(std::atan2(right.y, right.x));
        s.flipX = sr->flipX != (scale.x < 0);
        s.flipY = sr->flipY != (scale.y < 0);
        s.color = G(sr->color);
        s.order = sr->order;
        s.texture = TextureOf(r, *sr->sprite);
        r.DrawSprite(s);
    }
}

}  // namespace sprites

}  // namespace tv

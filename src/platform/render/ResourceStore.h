#pragma once
// The renderer's meshes, textures and glyph pages, and which owners hold each (internal to
// platform/render; needs a current context). Handles carry their slot's generation, so one
// kept past its resource reads as none; freed slots are used again.

#include <GLES3/gl3.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawQueue.h"
#include "platform/render/GlyphCache.h"
#include "platform/render/Holdings.h"
#include "platform/render/Renderer.h"

namespace tv::gfx {

class ResourceStore {
  public:
    // Makes the common glyph page and the built-in "white" and "dot" textures.
    ResourceStore();
    ~ResourceStore();  // frees everything
    ResourceStore(const ResourceStore&) = delete;
    ResourceStore& operator=(const ResourceStore&) = delete;

    MeshId CreateMesh(const MeshData& data, OwnerId owner);
    void UpdateMesh(MeshId id, const MeshData& data);
    void DestroyMesh(MeshId id);
    MeshId PrimitiveMesh(const MeshDesc& desc, OwnerId owner);
    const GpuMesh* Mesh(MeshId id) const;
    const std::vector<GpuMesh>& Meshes() const { return meshes_; }

    TextureId CreateTexture(const Image& image, const TextureOptions& options, OwnerId owner);
    void DestroyTexture(TextureId id);
    GLuint TextureName(TextureId id) const;
    TextureId NamedTexture(const std::string& name, OwnerId drawOwner);
    // The texture registered or made under `name`, else 0 (nothing made, held or warned of).
    TextureId FindNamed(const std::string& name) const;
    void RegisterTexture(const std::string& name, TextureId id);
    TextureId White() const { return white_; }
    TextureId Dot() const { return dot_; }

    GlyphCache& Glyphs() { return *glyphs_; }
    void HoldGlyphPage(OwnerId owner, uint32_t page);

    OwnerId NewOwner() { return holdings_.NewOwner(); }
    void Release(OwnerId owner);
    void HoldMesh(OwnerId owner, MeshId id);
    void HoldTexture(OwnerId owner, TextureId id);
    ResourceCounts Counts() const;

  private:
    using PrimitiveKey = std::tuple<int, float, float, float, float, float, float, int, int, bool>;
    static PrimitiveKey KeyOf(const MeshDesc& d);
    void Free(ResourceRef resource);

    std::vector<GpuMesh> meshes_;
    std::vector<GpuTexture> textures_;
    std::vector<uint32_t> freeMeshSlots_, freeTextureSlots_;
    std::map<PrimitiveKey, MeshId> primitives_;
    std::unordered_map<std::string, TextureId> named_;
    std::set<std::string> warned_;
    std::unique_ptr<GlyphCache> glyphs_;
    Holdings holdings_;
    TextureId white_ = 0, dot_ = 0;
};

}  // namespace tv::gfx

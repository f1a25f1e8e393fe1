/*
 * Creates, looks up and frees meshes and textures in two slot tables, and records in holdings_
 * which owners hold each. A handle combines a slot with the generation the slot had at creation;
 * Mesh and TextureName compare the two, and the update, destroy and hold calls use them as their
 * validity test. Destroying clears the slot, advances its generation, puts it on the free list and
 * drops the holdings and lookup entries that point to it. Releasing an owner takes the same path
 * through Free.
 */
#include "platform/render/ResourceStore.h"

#include "platform/Log.h"

namespace tv::gfx {

namespace {

// Serves both creation and UpdateMesh: the data is replaced under the same GL names, so the handle
// stays valid while the index count and bounds change.
void UploadMesh(GpuMesh& g, const MeshData& data) {
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    // The element buffer binding is stored in the vertex array, so this must happen while g.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, uv));
    // These eight attributes step once per instance. Their pointers are not set here, so instance
    // data has to be attached before a draw.
    for (GLuint a = 4; a <= 11; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.indexCount = GLsizei(data.indices.size());
    g.bounds = data.ComputeBounds();
    g.sphereCentre = g.bounds.Center();
    // Half the diagonal reaches the box's corners: a box of 2 by 4 by 4 has a diagonal of 6 and so
    // a radius of 3.
    g.sphereRadius = glm::length(g.bounds.Size()) * 0.5f;
}

// A free slot of `table` (or a new one at its end).
template <class T>
uint32_t TakeSlot(std::vector<T>& table, std::vector<uint32_t>& free) {
    if (!free.empty()) {
        uint32_t slot = free.back();
        free.pop_back();
        return slot;
    }
    // Growing can move the table, so a reference or pointer to an element, such as the one Mesh
    // returns, must not be kept across a creation.
    table.emplace_back();
    return uint32_t(table.size() - 1);
}

// The next generation of a freed slot; handles keep 12 bits of it.
uint32_t NextGeneration(uint32_t g) {
    // With 12 bits the mask is 4095, so generation 4095 is followed by 0.
    return (g + 1) & ((1u << (32 - kSlotBits)) - 1);
}

}  // namespace

ResourceStore::ResourceStore() : glyphs_(std::make_unique<GlyphCache>()) {
    // Held for kShared so that the page stays when other owners let go.
    holdings_.Hold(kShared, {ResourceKind::GlyphPage, glyphs_->CommonPage()});
    // The options read smooth, repeat, mipmaps. A single texel needs neither filtering nor
    // mipmaps; the dot is clamped so that filtering at its border does not blend in the opposite
    // edge.
    white_ = CreateTexture(Image(1, 1, Rgba(1)), {false, true, false}, kShared);
    dot_ = CreateTexture(MakeSoftDotImage(64), {true, false, true}, kShared);
    named_["white"] = white_;
    named_["dot"] = dot_;
}

// Goes straight to GL, so the context must still be current; the free lists and holdings need no
// upkeep because they end with the store.
ResourceStore::~ResourceStore() {
    for (GpuMesh& g : meshes_) {
        if (!g.alive) continue;
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (GpuTexture& t : textures_)
        if (t.alive) glDeleteTextures(1, &t.id);
}

// ---- meshes ------------------------------------------------------------------------

MeshId ResourceStore::CreateMesh(const MeshData& data, OwnerId owner) {
    const uint32_t slot = TakeSlot(meshes_, freeMeshSlots_);
    GpuMesh& g = meshes_[slot];
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    g.alive = true;
    UploadMesh(g, data);
    const MeshId id = MakeHandle(slot, g.generation);
    holdings_.Hold(owner, {ResourceKind::Mesh, id});
    return id;
}

const GpuMesh* ResourceStore::Mesh(MeshId id) const {
    const uint32_t slot = SlotOf(id);
    if (id == 0 || slot >= meshes_.size()) return nullptr;
    const GpuMesh& g = meshes_[slot];
    // A handle made at generation 3 gives null once the slot has moved on to 4, even if another
    // mesh now lives there.
    return g.alive && g.generation == GenerationOf(id) ? &g : nullptr;
}

void ResourceStore::UpdateMesh(MeshId id, const MeshData& data) {
    if (!Mesh(id)) return;
    UploadMesh(meshes_[SlotOf(id)], data);
}

void ResourceStore::DestroyMesh(MeshId id) {
    if (!Mesh(id)) return;
    const uint32_t slot = SlotOf(id);
    GpuMesh& g = meshes_[slot];
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    // A remaining entry would make PrimitiveMesh return a dead handle for this description. The
    // flag spares other meshes the scan.
    if (g.primitive) std::erase_if(primitives_, [id](const auto& entry) { return entry.second == id; });
    // The reset wipes the generation too, so the next one is computed from the id, which the check
    // above proved equal to the slot's.
    g = GpuMesh{};
    g.generation = NextGeneration(GenerationOf(id));
    freeMeshSlots_.push_back(slot);
    holdings_.Forget({ResourceKind::Mesh, id});
}

// Sizes compare exactly, so 1.0 and 1.001 give separate meshes. A field added to MeshDesc must be
// added here as well, or descriptions differing only in it would share a mesh.
ResourceStore::PrimitiveKey ResourceStore::KeyOf(const MeshDesc& d) {
    return {int(d.primitive), d.size.x, d.size.y,   d.size.z, d.radius,
            d.height,         d.tube,   d.segments, d.rings,  d.flat};
}

MeshId ResourceStore::PrimitiveMesh(const MeshDesc& desc, OwnerId owner) {
    const PrimitiveKey key = KeyOf(desc);
    MeshId id = 0;
    if (auto it = primitives_.find(key); it != primitives_.end()) {
        id = it->second;
    } else {
        id = CreateMesh(BuildMesh(desc), owner);
        meshes_[SlotOf(id)].primitive = true;
        primitives_.emplace(key, id);
    }
    // For a mesh found in the map, this hold is what keeps it alive for the new owner after the
    // first one releases it.
    holdings_.Hold(owner, {ResourceKind::Mesh, id});
    return id;
}

// ---- textures ----------------------------------------------------------------------

TextureId ResourceStore::CreateTexture(const Image& image, const TextureOptions& o, OwnerId owner) {
    const uint32_t slot = TakeSlot(textures_, freeTextureSlots_);
    GpuTexture& t = textures_[slot];
    t.alive = true;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Rows are read without padding; this is context state and stays in force for later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    Image fallback;
    const Image* img = &image;
    if (image.Empty()) {
        fallback = Image(1, 1, Rgba(1, 0, 1, 1));  // loud magenta: a missing picture shows
        img = &fallback;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img->pixels.data());
    GLint mag = o.smooth ? GL_LINEAR : GL_NEAREST;
    // Only minification can use mipmaps. Without them it must take the plain filter, as a mipmap
    // filter on a texture lacking its levels leaves it incomplete.
    GLint min = o.mipmaps ? (o.smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
    if (o.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    GLint wrap = o.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const TextureId id = MakeHandle(slot, t.generation);
    holdings_.Hold(owner, {ResourceKind::Texture, id});
    return id;
}

// GL never hands out 0 as a texture name, so 0 can stand for an empty, stale or out-of-range
// handle.
GLuint ResourceStore::TextureName(TextureId id) const {
    const uint32_t slot = SlotOf(id);
    if (id == 0 || slot >= textures_.size()) return 0;
    const GpuTexture& t = textures_[slot];
    return t.alive && t.generation == GenerationOf(id) ? t.id : 0;
}

void ResourceStore::DestroyTexture(TextureId id) {
    if (!TextureName(id)) return;
    const uint32_t slot = SlotOf(id);
    GpuTexture& t = textures_[slot];
    glDeleteTextures(1, &t.id);
    t = GpuTexture{};
    t.generation = NextGeneration(GenerationOf(id));
    freeTextureSlots_.push_back(slot);
    holdings_.Forget({ResourceKind::Texture, id});
    // Several names may be registered for one texture, so the whole map is searched.
    std::erase_if(named_, [id](const auto& entry) { return entry.second == id; });
}

TextureId ResourceStore::NamedTexture(const std::string& name, OwnerId drawOwner) {
    if (auto it = named_.find(name); it != named_.end()) {
        // For a built-in picture this hold comes on top of the kShared one, so it stays when the
        // draw owner lets go.
        holdings_.Hold(drawOwner, {ResourceKind::Texture, it->second});
        return it->second;
    }
    // The built-in pictures are made on first use and kept.
    TextureId id = 0;
    if (name == "checker")
        id = CreateTexture(MakeCheckerImage(128, 8, Hex(0xf2f2f2), Hex(0xb8bcc4)), {}, kShared);
    else if (name == "runway")
        id = CreateTexture(MakeRunwayImage(128, 512, Hex(0x3b3e44), Hex(0xf4f4ee)), {}, kShared);
    else if (name == "stripes")
        id = CreateTexture(MakeStripesImage(64, 8, Hex(0xf26b1d), Hex(0xf7f7f7)), {}, kShared);
    else if (name == "ground")
        id = CreateTexture(MakeGroundDetailImage(256), {}, kShared);
    // A failed name is not stored in named_, so registering it later still works; warned_ only
    // silences the repeated message.
    if (id) {
        named_[name] = id;
    } else if (warned_.insert(name).second) {
        Log::Warningf(
            "Unknown texture \"{}\" (known: checker, runway, stripes, ground, dot, white, registered ones "
            "and the sprites of assets/sprites)",
            name);
    }
    return id;
}

TextureId ResourceStore::FindNamed(const std::string& name) const {
    auto it = named_.find(name);
    return it == named_.end() ? 0 : it->second;
}

void ResourceStore::RegisterTexture(const std::string& name, TextureId id) {
    // A dead handle leaves the name as it was. Registering a name again redirects it without
    // destroying the earlier texture.
    if (TextureName(id)) named_[name] = id;
}

// ---- owners ------------------------------------------------------------------------

void ResourceStore::HoldMesh(OwnerId owner, MeshId id) {
    // The check keeps holdings_ from recording an owner for a mesh that no longer exists.
    if (Mesh(id)) holdings_.Hold(owner, {ResourceKind::Mesh, id});
}

void ResourceStore::HoldTexture(OwnerId owner, TextureId id) {
    if (TextureName(id)) holdings_.Hold(owner, {ResourceKind::Texture, id});
}

void ResourceStore::HoldGlyphPage(OwnerId owner, uint32_t page) {
    holdings_.Hold(owner, {ResourceKind::GlyphPage, page});
}

void ResourceStore::Release(OwnerId owner) {
    // Only what no other owner holds is freed, and the destroy calls behind Free also clear names
    // and primitive entries.
    for (ResourceRef gone : holdings_.Release(owner)) Free(gone);
}

void ResourceStore::Free(ResourceRef r) {
    switch (r.kind) {
        case ResourceKind::Mesh:
            DestroyMesh(r.id);
            break;
        case ResourceKind::Texture:
            DestroyTexture(r.id);
            break;
        case ResourceKind::GlyphPage:
            glyphs_->DropPage(r.id);
            break;
    }
}

ResourceCounts ResourceStore::Counts() const {
    ResourceCounts c;
    // Freed slots stay in the tables, so live entries are counted instead of table sizes. White
    // and dot are included: a fresh store reports two textures.
    for (const GpuMesh& g : meshes_) c.meshes += g.alive ? 1 : 0;
    for (const GpuTexture& t : textures_) c.textures += t.alive ? 1 : 0;
    c.glyphPages = int(glyphs_->PageCount());
    c.owners = int(holdings_.OwnerCount());
    return c;
}

}  // namespace tv::gfx

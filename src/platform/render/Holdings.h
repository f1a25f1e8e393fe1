#pragma once
// Which owners hold which drawing resources (internal to platform/render). A resource lives
// while at least one owner holds it, or for good once it is held for kShared; an owner that
// lets go hands back what no one else holds, for the renderer to free.
//
//   OwnerId level = holdings.NewOwner();
//   holdings.Hold(level, {ResourceKind::Mesh, id});
//   for (ResourceRef gone : holdings.Release(level)) Free(gone);
//
// A resource never held by anyone is no one's to free: it stays until it is destroyed by name.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderTypes.h"

namespace tv::gfx {

enum class ResourceKind : uint8_t { Mesh, Texture, GlyphPage };

struct ResourceRef {
    ResourceKind kind = ResourceKind::Mesh;
    uint32_t id = 0;
    bool operator==(const ResourceRef&) const = default;
};

class Holdings {
  public:
    OwnerId NewOwner();
    // `owner` holds the resource from now on (holding it again changes nothing).
    void Hold(OwnerId owner, ResourceRef resource);
    // The owner lets go of everything it held; what no one holds any more is returned.
    std::vector<ResourceRef> Release(OwnerId owner);
    // A resource freed by other means: no owner counts it any more.
    void Forget(ResourceRef resource);

    bool HeldBy(OwnerId owner, ResourceRef resource) const;
    bool Shared(ResourceRef resource) const;
    // Owners that hold something.
    size_t OwnerCount() const { return held_.size(); }

  private:
    struct Count {
        uint32_t owners = 0;
        bool shared = false;
        OwnerId last = kShared;  // the latest owner to hold it: holding again each frame is cheap
    };
    static uint64_t Key(ResourceRef r) { return (uint64_t(r.kind) << 32) | r.id; }
    static ResourceRef Ref(uint64_t key) { return {ResourceKind(key >> 32), uint32_t(key)}; }

    std::unordered_map<uint64_t, Count> counts_;
    std::unordered_map<OwnerId, std::vector<uint64_t>> held_;
    OwnerId next_ = kShared + 1;
};

}  // namespace tv::gfx

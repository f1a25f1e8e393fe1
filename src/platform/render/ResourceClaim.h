#pragma once
// An object's claim on drawing resources: an owner in one renderer, kept by whatever asked for
// the resources (a terrain's chunks, a mesh renderer's shape) and let go when the claim is
// released or destroyed, so the resources go with the object. It never outlives its renderer
// by a dangling pointer: a claim whose renderer has gone lets go of nothing.
//
//   if (!claim.IsIn(renderer)) mesh = renderer.CreateMesh(data, claim.In(renderer));
//   renderer.DrawMesh(mesh, at, material);

#include <cstdint>

#include "platform/render/RenderTypes.h"

namespace tv::gfx {

class Renderer;

class ResourceClaim {
  public:
    ResourceClaim() = default;
    ~ResourceClaim() { Release(); }
    ResourceClaim(ResourceClaim&& other) noexcept;
    ResourceClaim& operator=(ResourceClaim&& other) noexcept;
    ResourceClaim(const ResourceClaim&) = delete;
    ResourceClaim& operator=(const ResourceClaim&) = delete;

    // The claim's owner in `renderer`, made on first use. A claim on another renderer lets go
    // of that one first: handles the holder kept from it mean nothing here (IsIn was false).
    OwnerId In(Renderer& renderer);
    // Whether the claim has an owner in this renderer (what it made there is still there).
    bool IsIn(const Renderer& renderer) const;
    void Release();

  private:
    uint64_t renderer_ = 0;  // the renderer's serial; 0: no claim
    OwnerId owner_ = kShared;
};

}  // namespace tv::gfx

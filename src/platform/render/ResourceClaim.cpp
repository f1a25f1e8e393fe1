/*
 * Keeps at most one owner per claim, paired with the serial of the renderer that issued it. The
 * serial is looked up again on release, so a renderer that has since gone is simply not found.
 */
#include "platform/render/ResourceClaim.h"

#include <utility>

#include "platform/render/Renderer.h"

namespace tv::gfx {

ResourceClaim::ResourceClaim(ResourceClaim&& other) noexcept
    : renderer_(std::exchange(other.renderer_, 0)), owner_(std::exchange(other.owner_, kShared)) {}

ResourceClaim& ResourceClaim::operator=(ResourceClaim&& other) noexcept {
    if (this != &other) {
        // Overwriting the old owner id without this would leave nothing to release its resources
        // by.
        Release();
        renderer_ = std::exchange(other.renderer_, 0);
        owner_ = std::exchange(other.owner_, kShared);
    }
    return *this;
}

OwnerId ResourceClaim::In(Renderer& renderer) {
    if (IsIn(renderer)) return owner_;
    Release();
    renderer_ = renderer.Serial();
    owner_ = renderer.NewOwner();
    return owner_;
}

bool ResourceClaim::IsIn(const Renderer& renderer) const {
    return renderer_ != 0 && renderer_ == renderer.Serial();
}

void ResourceClaim::Release() {
    if (renderer_ == 0) return;
    if (Renderer* r = Renderer::Live(renderer_)) r->Release(owner_);
    renderer_ = 0;
    owner_ = kShared;
}

}  // namespace tv::gfx

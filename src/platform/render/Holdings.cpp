/*
 * Keeps a count of owners per resource and a list of resources per owner, both using the kind and
 * id packed into one key. Hold writes to both; Release walks the owner's list and returns what
 * nobody holds any more. Forget removes only the count, so Release and HeldBy must pass over list
 * entries that have none.
 */
#include "platform/render/Holdings.h"

#include <algorithm>

namespace tv::gfx {

OwnerId Holdings::NewOwner() {
    if (next_ == kShared) ++next_;  // after four billion owners, never hand out kShared
    return next_++;
}

void Holdings::Hold(OwnerId owner, ResourceRef resource) {
    const uint64_t key = Key(resource);
    Count& c = counts_[key];
    if (owner == kShared) {
        // No owner's list records a shared hold, so no Release can undo it.
        c.shared = true;
        return;
    }
    if (c.last == owner) return;
    c.last = owner;
    std::vector<uint64_t>& mine = held_[owner];
    if (std::find(mine.begin(), mine.end(), key) != mine.end()) return;
    mine.push_back(key);
    ++c.owners;
}

std::vector<ResourceRef> Holdings::Release(OwnerId owner) {
    std::vector<ResourceRef> freed;
    auto it = held_.find(owner);
    if (it == held_.end()) return freed;
    for (uint64_t key : it->second) {
        auto c = counts_.find(key);
        if (c == counts_.end()) continue;  // freed by other means
        // Without this reset, the shortcut in Hold would take a returning owner for a current one
        // and leave it uncounted.
        if (c->second.last == owner) c->second.last = kShared;
        if (--c->second.owners > 0 || c->second.shared) continue;
        counts_.erase(c);
        freed.push_back(Ref(key));
    }
    held_.erase(it);
    return freed;
}

void Holdings::Forget(ResourceRef resource) {
    counts_.erase(Key(resource));
}

bool Holdings::HeldBy(OwnerId owner, ResourceRef resource) const {
    const uint64_t key = Key(resource);
    if (owner == kShared) return Shared(resource);
    if (!counts_.contains(key)) return false;
    auto it = held_.find(owner);
    return it != held_.end() && std::find(it->second.begin(), it->second.end(), key) != it->second.end();
}

bool Holdings::Shared(ResourceRef resource) const {
    auto c = counts_.find(Key(resource));
    return c != counts_.end() && c->second.shared;
}

}  // namespace tv::gfx

#include "simulator/WorldTags.h"

namespace tv {

namespace {
void Collect(const Transform& root, std::initializer_list<std::string_view> tags,
             std::vector<SceneObject*>& out) {
    for (Transform* child : root.children()) {
        SceneObject& o = child->object();
        bool match = false;
        for (std::string_view tag : tags) match = match || o.CompareTag(tag);
        if (match)
            out.push_back(&o);
        else
            Collect(*child, tags, out);
    }
}
}  // namespace

std::vector<SceneObject*> CollectTagged(const Transform& root, std::initializer_list<std::string_view> tags) {
    std::vector<SceneObject*> out;
    Collect(root, tags, out);
    return out;
}

}  // namespace tv

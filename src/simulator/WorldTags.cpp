#include "simulator/WorldTags.h"

namespace tv {

namespace {
struct Search {
    std::initializer_list<std::string_view> tags;
    bool shownOnly = false;
    bool firstOnly = false;
    std::vector<SceneObject*> found;
    SceneObject* first = nullptr;  // with firstOnly, kept here (asked for every frame)

    // False once the first match is all that was asked for and it is found.
    bool Walk(const Transform& root) {
        for (Transform* child : root.children()) {
            SceneObject& o = child->object();
            if (shownOnly && !o.activeSelf()) continue;
            bool match = false;
            for (std::string_view tag : tags) match = match || o.CompareTag(tag);
            if (match) {
                if (firstOnly) {
                    first = &o;
                    return false;
                }
                found.push_back(&o);
            } else if (!Walk(*child)) {
                return false;
            }
        }
        return true;
    }
};
}  // namespace

std::vector<SceneObject*> CollectTagged(const Transform& root, std::initializer_list<std::string_view> tags) {
    Search s{tags};
    s.Walk(root);
    // `found` is a member, so without the move it would be copied.
    return std::move(s.found);
}

SceneObject* FindTagged(const Transform& root, std::initializer_list<std::string_view> tags) {
    Search s{tags, true, true};
    s.Walk(root);
    return s.first;
}

}  // namespace tv

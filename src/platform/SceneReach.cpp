#include "platform/SceneReach.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

namespace {

bool InReach(double v) {
    return std::isfinite(v) && std::abs(v) <= kSceneReach;
}
bool InReach(Vector3 v) {
    return InReach(v.x) && InReach(v.y) && InReach(v.z);
}
std::string Text(Vector3 v) {
    return fmt::format("[{:g}, {:g}, {:g}]", v.x, v.y, v.z);
}

// The first number in a field's value (as a report holds it) that is out of reach.
const Json* FirstOutOfReach(const Json& j) {
    if (j.is_number_float()) return InReach(j.get<double>()) ? nullptr : &j;
    if (j.is_array() || j.is_object())
        for (const Json& e : j)
            if (const Json* bad = FirstOutOfReach(e)) return bad;
    return nullptr;
}

class Walk {
  public:
    std::vector<ReachFault> faults;

    // `placed`: the parent lies within reach, and so does its scale; a child of one that does
    // not is out of reach through it, and only the parent is named.
    void Object(SceneObject& o, bool placed) {
        Transform& t = o.transform();
        const std::string path = t.Path();
        bool here = placed;
        if (placed && !InReach(t.position())) {
            Fault(path, "position", "lies at " + Text(t.position()) + ", out of reach");
            here = false;
        }
        if (placed && (!InReach(t.localScale()) || !InReach(t.lossyScale()))) {
            Fault(path, "scale", "is " + Text(t.lossyScale()) + ", out of reach");
            here = false;
        }
        Quaternion q = t.localRotation();
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
            Fault(path, "rotation", "is not a rotation");
        for (auto& c : o.components()) {
            if (c.get() == &t) continue;
            for (const FieldEntry& f : FieldsOf(*c)) {
                Json value = f.ops->save(f.ptr);
                if (const Json* bad = FirstOutOfReach(value))
                    Fault(path, std::string(c->TypeName()) + "." + f.name,
                          fmt::format("{:g} is out of reach", bad->get<double>()));
            }
        }
        for (Transform* child : t.children()) Object(child->object(), here);
    }

  private:
    void Fault(const std::string& object, std::string field, const std::string& what) {
        faults.push_back(
            {object, std::move(field),
             what + fmt::format("; places, sizes and other numbers stay within {:g}", kSceneReach)});
    }
};

}  // namespace

std::vector<ReachFault> OutOfReach(SceneObject& root) {
    Walk w;
    w.Object(root, true);
    return std::move(w.faults);
}

std::string ReachLine(const ReachFault& fault) {
    return fault.object + ": " + fault.field + ": " + fault.what;
}

}  // namespace tv

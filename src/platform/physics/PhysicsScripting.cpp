// The scripted-run step that puts an object somewhere as if it had flown there:
//   {"place": {"object": "Type or path", "at": "path of another object" | [x, y, z],
//              "rotation": [x, y, z]}}
// Its rigid body goes with it, velocities zeroed, so the next physics step reports what it
// now touches (a ring, a goal, a hurdle).

#include "platform/Engine.h"
#include "platform/PlatformTypes.h"
#include "platform/Scripting.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

namespace {

bool ReadVector(const Json& j, Vector3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (auto& e : j)
        if (!e.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

// An object by path, else the object of the first live behaviour of that type.
SceneObject* FindTarget(Engine& engine, const std::string& what) {
    if (SceneObject* o = engine.FindByPath(what, false)) return o;
    if (Component* c = engine.FindComponentByTypeName(what)) return &c->object();
    return nullptr;
}

bool PlaceStep(const Json& v, std::string& error) {
    const char* form =
        "place: expected {\"object\": ..., \"at\": path or [x, y, z], \"rotation\": [x, y, z]}";
    if (!v.is_object() || !v.contains("object") || !v["object"].is_string() || !v.contains("at")) {
        error = form;
        return false;
    }
    for (auto& [key, value] : v.items())
        if (key != "object" && key != "at" && key != "rotation") {
            error = "place: unknown key \"" + key + "\"";
            return false;
        }
    Engine& engine = Engine::Current();
    std::string name = v["object"].get<std::string>();
    SceneObject* object = FindTarget(engine, name);
    if (!object) {
        error = "place: there is no active object or behaviour \"" + name + "\"";
        return false;
    }
    Vector3 position;
    Quaternion rotation = object->transform().rotation();
    const Json& at = v["at"];
    if (at.is_string()) {
        SceneObject* mark = engine.FindByPath(at.get<std::string>(), false);
        if (!mark) {
            error = "place: there is no active object \"" + at.get<std::string>() + "\" to place at";
            return false;
        }
        position = mark->transform().position();
    } else if (!ReadVector(at, position)) {
        error = form;
        return false;
    }
    if (v.contains("rotation")) {
        Vector3 euler;
        if (!ReadVector(v["rotation"], euler)) {
            error = "place.rotation: expected [x, y, z] in degrees";
            return false;
        }
        rotation = Quaternion::Euler(euler);
    }
    object->transform().setPosition(position);
    object->transform().setRotation(rotation);
    if (auto* body = object->GetComponent<Rigidbody>()) {
        body->setPosition(position);
        body->setRotation(rotation);
        body->setVelocity(Vector3::zero());
        body->setAngularVelocity(Vector3::zero());
    }
    return true;
}

}  // namespace

void RegisterPhysicsScripting() {
    Scripting::AddVerb("place", PlaceStep);
}

}  // namespace tv

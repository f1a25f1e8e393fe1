/*
 * Checks, saves and runs the calls that a scene file binds to events. Loading makes sure that the
 * type and operation exist and that a fixed argument list has the right length, but leaves the
 * search for the component on the target to each run. Running reports failures to the log and
 * returns, so the event can go on to its next call.
 */
#include "platform/Event.h"

#include "platform/Engine.h"
#include "platform/Log.h"

namespace tv {

// Stops only exceptions derived from std::exception; anything else thrown reaches the caller.
void GuardCall(const std::function<void()>& f, const char* what) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Errorf("{} failed: {}", what, e.what());
    }
}

void RunBinding(const CallBinding& b, const Json& eventArgs) {
    SceneObject* target = b.target.get();
    if (!target) {
        Log::Errorf("A bound call to {}.{} has no target object.", b.type, b.method);
        return;
    }
    Component* comp = nullptr;
    const TypeInfo* info = TypeRegistry::Find(b.type);
    if (info)
        for (auto& c : target->components())
            if (info->isInstance(*c)) {
                // The first match in component order takes the call; later ones of the same type
                // are not called.
                comp = c.get();
                break;
            }
    // Covers an unknown type too, so info is not null below.
    if (!comp) {
        Log::Errorf("A bound call to {}.{}: object \"{}\" has no {}.", b.type, b.method, target->name,
                    b.type);
        return;
    }
    // Where a failure happened is worked out only if one did (a held control calls every frame).
    std::vector<std::string> errors;
    LoadContext ctx;
    ctx.file = "binding";
    ctx.errors = &errors;
    ctx.resolveObject = [](const std::string& p) { return Engine::Current().FindByPath(p); };
    // Null and an empty list differ: null passes the event's value on, while [] passes no
    // arguments.
    const Json& args = b.args.is_null() ? eventArgs : b.args;
    // A bound operation with no parameters ignores the event's value.
    static const Json kNone = Json::array();
    const MethodEntry* m = info->meta().FindMethod(b.method);
    const Json& use = (m && m->arity == 0) ? kNone : args;
    Engine::Guard(*comp, b.method.c_str(), [&] { CallMethod(*comp, b.method, use, ctx); });
    if (errors.empty()) return;
    LoadContext where;
    where.file = ctx.file;
    where.objectPath = target->transform().Path();
    where.field = b.type + "." + b.method;
    const std::string bare = ctx.Where(), placed = where.Where();
    for (auto& e : errors) Log::Error(e.rfind(bare, 0) == 0 ? placed + e.substr(bare.size()) : e);
}

bool Codec<CallBinding>::Load(const Json& j, CallBinding& v, LoadContext& c) {
    if (!j.is_object() || !j.contains("target") || !j.contains("call") || !j["call"].is_string()) {
        c.Fail("expected {\"target\": path, \"call\": \"Type.Operation\", \"args\": [...]}, got " + j.dump());
        return false;
    }
    std::string call = j["call"].get<std::string>();
    auto dot = call.find('.');
    if (dot == std::string::npos) {
        c.Fail("\"call\" must be \"Type.Operation\", got \"" + call + "\"");
        return false;
    }
    // Built apart from v, which stays as it was if a check fails.
    CallBinding out;
    out.type = call.substr(0, dot);
    out.method = call.substr(dot + 1);
    bool ok = true;
    // Failure is told by ok, not by the pointer.
    SceneObject* target = LoadObjectRef(j["target"], c, ok);
    if (!ok) return false;
    const TypeInfo* info = TypeRegistry::Find(out.type);
    if (!info) {
        c.Fail("unknown type \"" + out.type + "\" in call");
        return false;
    }
    const MethodEntry* m = info->meta().FindMethod(out.method);
    if (!m) {
        c.Fail(out.type + " has no operation \"" + out.method + "\"");
        return false;
    }
    if (j.contains("args")) {
        out.args = j["args"];
        // An explicit null is refused here, as is [] for an operation with one parameter; leaving
        // "args" out asks for the event's value.
        if (!out.args.is_array() || static_cast<int>(out.args.size()) != m->arity) {
            c.Fail(out.type + "." + out.method + " takes " + std::to_string(m->arity) + " argument(s)");
            return false;
        }
    }
    out.target = target;
    v = std::move(out);
    return true;
}

Json Codec<CallBinding>::Save(const CallBinding& v) {
    Json j = Json::object();
    j["target"] = v.target ? Json(v.target->transform().Path()) : Json(nullptr);
    j["call"] = v.type + "." + v.method;
    // Left out when null, because Load would refuse a written null.
    if (!v.args.is_null()) j["args"] = v.args;
    return j;
}

}  // namespace tv

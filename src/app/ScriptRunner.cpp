#include "app/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scripting.h"

namespace tv {

namespace {
const std::set<std::string> kVerbs = {
    "set_int", "set_float",     "set_string", "delete_all",   "load",       "wait",
    "frames",  "call",          "click",      "pointer_down", "pointer_up", "key_down",
    "key_up",  "accelerometer", "clock",      "report",       "screenshot"};

std::string Verb(const Json& step) {
    for (auto& [k, v] : step.items())
        if (k != "get" && k != "args") return k;
    return "";
}
}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, Json script, std::string scriptName,
                           std::function<void(double)> advance)
    : engine_(engine),
      script_(std::move(script)),
      name_(std::move(scriptName)),
      advance_(std::move(advance)) {}

void ScriptRunner::StepHeadless(Engine& engine, double dt) {
    engine.Step(dt);
    engine.input().BeginFrame();
}

bool ScriptRunner::Validate() {
    if (!script_.is_object()) {
        error_ = name_ + ": a script is a JSON object {\"scene\", \"frame\", \"steps\"}";
        return false;
    }
    for (auto& [k, v] : script_.items())
        if (k != "scene" && k != "frame" && k != "steps" && k != "comment") {
            error_ = name_ + ": unknown key \"" + k + "\"";
            return false;
        }
    if (script_.contains("scene") && !script_["scene"].is_string()) {
        error_ = name_ + ": \"scene\" must be a scene name";
        return false;
    }
    if (script_.contains("frame")) {
        if (!script_["frame"].is_number() || script_["frame"].get<double>() <= 0 ||
            script_["frame"].get<double>() > 1) {
            error_ = name_ + ": \"frame\" must be a frame time in seconds, above 0 and at most 1";
            return false;
        }
        frame_ = script_["frame"].get<double>();
    }
    if (!script_.contains("steps") || !script_["steps"].is_array()) {
        error_ = name_ + ": \"steps\" must be a list";
        return false;
    }
    return true;
}

bool ScriptRunner::Fail(size_t index, const Json& step, const std::string& why) {
    error_ = name_ + ": step " + std::to_string(index) + " " + step.dump() + ": " + why;
    errorInfo_ = {{"step", index}, {"text", step.dump()}, {"message", why}};
    Log::Error(error_);
    return false;
}

void ScriptRunner::Frames(long long n) {
    for (long long i = 0; i < n; ++i) advance_(frame_);
}

bool ScriptRunner::LoadScene(const std::string& name, std::string& err) {
    auto op = engine_.LoadSceneAsync(name);
    for (int i = 0; i < 100000 && !op->isDone(); ++i) {
        advance_(frame_);
        if (!op->allowSceneActivation && op->progress() >= 0.9f) break;  // held back by the game
    }
    if (op->failed()) {
        err = "scene \"" + name + "\" could not be loaded (see the log)";
        return false;
    }
    return true;
}

bool ScriptRunner::Run() {
    Json steps = script_["steps"];
    std::string first = script_.value("scene", std::string("Start"));
    std::string err;
    if (!engine_.LoadScene(first)) {
        error_ = name_ + ": the first scene \"" + first + "\" could not be loaded (see the log)";
        errorInfo_ = {{"step", -1}, {"text", first}, {"message", error_}};
        return false;
    }
    for (size_t i = 0; i < steps.size(); ++i)
        if (!Perform(i, steps[i])) return false;
    return true;
}

bool ScriptRunner::Perform(size_t i, const Json& step) {
    if (!step.is_object() || step.empty()) return Fail(i, step, "a step is an object with one verb");
    std::string verb = Verb(step);
    const Json& v = step[verb];
    std::string err;
    auto need = [&](bool ok, const char* what) { return ok ? true : Fail(i, step, what); };

    if (const Scripting::Verb* ext = Scripting::FindVerb(verb)) {
        if (!(*ext)(v, err)) return Fail(i, step, err);
        return true;
    }
    if (!kVerbs.count(verb)) return Fail(i, step, "unknown verb \"" + verb + "\"");
    if (step.size() != 1 && !(verb == "report" && step.size() == 2 && step.contains("get")) &&
        !(verb == "call" && step.size() == 2 && step.contains("args")))
        return Fail(i, step, "a step holds exactly one verb");

    if (verb == "set_int" || verb == "set_float" || verb == "set_string") {
        if (!v.is_object() || v.empty()) return Fail(i, step, "expected {\"Key\": value}");
        for (auto& [key, value] : v.items()) {
            if (verb == "set_int") {
                if (!value.is_number_integer()) return Fail(i, step, "\"" + key + "\" needs a whole number");
                Prefs::SetInt(key, value.get<int>());
            } else if (verb == "set_float") {
                if (!value.is_number()) return Fail(i, step, "\"" + key + "\" needs a number");
                Prefs::SetFloat(key, value.get<float>());
            } else {
                if (!value.is_string()) return Fail(i, step, "\"" + key + "\" needs a text");
                Prefs::SetString(key, value.get<std::string>());
            }
        }
        return true;
    }
    if (verb == "delete_all") {
        Prefs::DeleteAll();
        return true;
    }
    if (verb == "load") {
        if (!need(v.is_string(), "expected a scene name")) return false;
        if (!LoadScene(v.get<std::string>(), err)) return Fail(i, step, err);
        return true;
    }
    if (verb == "wait") {
        if (!need(v.is_number() && v.get<double>() >= 0, "expected seconds (0 or more)")) return false;
        Frames(static_cast<long long>(std::llround(v.get<double>() / frame_)));
        return true;
    }
    if (verb == "frames") {
        if (!need(v.is_number_integer() && v.get<long long>() >= 0, "expected a frame count")) return false;
        Frames(v.get<long long>());
        return true;
    }
    if (verb == "call") {
        if (!need(v.is_string(), "expected \"Type.Operation\"")) return false;
        Json args = step.value("args", Json::array());
        if (!need(args.is_array(), "\"args\" must be a list")) return false;
        if (!Call(v.get<std::string>(), args, err)) return Fail(i, step, err);
        return true;
    }
    if (verb == "click") {
        if (!need(v.is_string(), "expected \"Type.field\" or an object path")) return false;
        if (!Click(v.get<std::string>(), err)) return Fail(i, step, err);
        return true;
    }
    if (verb == "pointer_down" || verb == "pointer_up") {
        if (!need(v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number(), "expected [x, y]"))
            return false;
        if (auto& hook = Scripting::pointerHook()) {
            hook(v[0].get<float>(), v[1].get<float>(), verb == "pointer_down");
            return true;
        }
        auto& in = engine_.input();
        // Reference canvas coordinates (1920 x 1080, origin bottom-left) to screen pixels.
        in.mousePosition = {v[0].get<float>() * static_cast<float>(in.screenWidth) / 1920.0f,
                            v[1].get<float>() * static_cast<float>(in.screenHeight) / 1080.0f};
        in.SetMouseButton(0, verb == "pointer_down");
        return true;
    }
    if (verb == "key_down" || verb == "key_up") {
        if (!need(v.is_string(), "expected a key name such as \"Escape\"")) return false;
        KeyCode key = KeyFromName(v.get<std::string>());
        if (key == KeyCode::None) return Fail(i, step, "unknown key \"" + v.get<std::string>() + "\"");
        engine_.input().SetKey(key, verb == "key_down");
        return true;
    }
    if (verb == "accelerometer") {
        if (!need(v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number(),
                  "expected [x, y, z]"))
            return false;
        engine_.input().acceleration = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        return true;
    }
    if (verb == "clock") {
        if (!need(v.is_string(), "expected \"YYYY-MM-DD hh:mm:ss\"")) return false;
        auto t = Clock::ParseIso(v.get<std::string>());
        if (!t) return Fail(i, step, "not a time of the form \"YYYY-MM-DD hh:mm:ss\"");
        Clock::SetScripted(*t);
        return true;
    }
    if (verb == "report") {
        if (!need(v.is_string(), "expected a label")) return false;
        Json get = step.value("get", Json::array());
        if (!need(get.is_array(), "\"get\" must be a list")) return false;
        for (auto& g : get)
            if (!g.is_string()) return Fail(i, step, "\"get\" lists texts such as \"Type.field\"");
        Json snap = Snapshot(v.get<std::string>(), get);
        if (snap.contains("error")) return Fail(i, step, snap["error"].get<std::string>());
        snapshots_.push_back(std::move(snap));
        return true;
    }
    if (verb == "screenshot") {
        if (!need(v.is_string(), "expected a PNG path")) return false;
        auto& hook = Scripting::screenshotHook();
        if (!hook) return Fail(i, step, "screenshots need a window (run without --headless)");
        if (!hook(v.get<std::string>(), err)) return Fail(i, step, err);
        return true;
    }
    return Fail(i, step, "unknown verb \"" + verb + "\"");
}

static bool SplitTypeMember(const std::string& what, std::string& type, std::string& member) {
    auto dot = what.find('.');
    if (dot == std::string::npos || what.find('/') != std::string::npos) return false;
    type = what.substr(0, dot);
    member = what.substr(dot + 1);
    return !type.empty() && !member.empty();
}

static LoadContext ScriptContext(std::vector<std::string>& errors) {
    LoadContext ctx;
    ctx.file = "script";
    ctx.errors = &errors;
    ctx.resolveObject = [](const std::string& p) { return Engine::Current().FindByPath(p); };
    ctx.resolveTemplate = [](const std::string& n) {
        std::string e;
        return Engine::Current().LoadTemplate(n, e);
    };
    return ctx;
}

Component* ScriptRunner::FindLive(const std::string& type) const {
    // Active objects first; a script may also reach a behaviour on a hidden panel.
    Component* c = engine_.FindComponentByTypeName(type, true);
    return c ? c : engine_.FindComponentByTypeName(type, false);
}

bool ScriptRunner::Call(const std::string& what, const Json& args, std::string& err) {
    std::string type, op;
    if (!SplitTypeMember(what, type, op)) {
        err = "expected \"Type.Operation\"";
        return false;
    }
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) {
        err = "unknown type \"" + type + "\"";
        return false;
    }
    std::vector<std::string> errors;
    LoadContext ctx = ScriptContext(errors);
    if (const MethodEntry* m = info->meta().FindMethod(op)) {
        Component* c = FindLive(type);
        if (!c) {
            err = "no live " + type + " in the scene";
            return false;
        }
        Engine::Guard(*c, op.c_str(), [&] { m->call(*c, args, ctx); });
    } else if (const StaticMethodEntry* s = info->meta().FindStaticMethod(op)) {
        try {
            s->call(args, ctx);
        } catch (const std::exception& e) {
            Log::Errorf("{}.{} failed: {}", type, op, e.what());
        }
    } else {
        err = type + " has no operation \"" + op + "\"";
        return false;
    }
    if (!errors.empty()) {
        err = errors.front();
        return false;
    }
    return true;
}

bool ScriptRunner::Click(const std::string& what, std::string& err) {
    SceneObject* target = nullptr;
    std::string type, field;
    if (SplitTypeMember(what, type, field)) {
        if (!TypeRegistry::Find(type)) {
            err = "unknown type \"" + type + "\"";
            return false;
        }
        Component* c = FindLive(type);
        if (!c) {
            err = "no live " + type + " in the scene";
            return false;
        }
        bool found = false;
        for (auto& f : FieldsOf(*c))
            if (field == f.name) {
                found = true;
                target = f.ops->target(f.ptr);
            }
        if (!found) {
            err = type + " has no field \"" + field + "\"";
            return false;
        }
        if (!target) {
            err = what + " does not refer to an object";
            return false;
        }
    } else {
        target = engine_.FindByPath(what);
        if (!target) {
            err = "names no object: \"" + what + "\"";
            return false;
        }
    }
    auto& hook = Scripting::clickHook();
    if (!hook) {
        err = "there is no interface to click through";
        return false;
    }
    return hook(*target, err);
}

Json ScriptRunner::GetValue(const std::string& what, std::string& err) {
    std::string type, member;
    if (!SplitTypeMember(what, type, member)) {
        SceneObject* o = engine_.FindByPath(what);
        if (!o) {
            err = "names no object: \"" + what + "\"";
            return nullptr;
        }
        return SaveObjectRef(o);
    }
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) {
        err = "unknown type \"" + type + "\"";
        return nullptr;
    }
    Component* c = FindLive(type);
    if (c) {
        for (auto& f : FieldsOf(*c))
            if (member == f.name) return f.ops->save(f.ptr);
        if (const PropertyEntry* p = info->meta().FindProperty(member)) return p->get(*c);
    }
    if (const FieldEntry* s = info->meta().FindStatic(member)) return s->ops->save(s->ptr);
    if (!c && (info->meta().FindProperty(member))) {
        err = "no live " + type + " in the scene";
        return nullptr;
    }
    err = type + " has no field, property or static \"" + member + "\"";
    if (!c) err += " (and there is no live " + type + ")";
    return nullptr;
}

Json ScriptRunner::Snapshot(const std::string& label, const Json& get) {
    Json s = Json::object();
    s["label"] = label;
    s["scene"] = engine_.activeSceneName();
    s["time"] = engine_.time();
    s["frame"] = engine_.frameCount();
    s["timeScale"] = engine_.timeScale();
    std::string err;
    s["wallet"] = GetValue("PlayerData.currency", err);
    Json settings = Json::object();
    for (auto& e : Prefs::Store().Entries()) {
        Json value = std::visit([](auto& x) { return Json(x); }, e.value);
        settings[e.key] = {{"type", ToString(e.type())}, {"value", value}};
    }
    s["settings"] = settings;
    Json values = Json::object();
    for (auto& g : get) {
        std::string e;
        Json v = GetValue(g.get<std::string>(), e);
        if (!e.empty()) return {{"error", e}};
        values[g.get<std::string>()] = v;
    }
    s["values"] = values;
    return s;
}

Json ScriptRunner::Report() const {
    Json r = Json::object();
    r["script"] = name_;
    r["snapshots"] = snapshots_;
    Json log = Json::array();
    for (auto& l : Log::Lines())
        log.push_back({{"time", l.time}, {"level", ToString(l.level)}, {"text", l.text}});
    r["log"] = log;
    r["analytics"] = Json::array();
    r["ads"] = Json::array();
    Json sections = Scripting::Sections();  // kept alive: items() of a temporary would dangle
    for (auto& [k, v] : sections.items()) r[k] = v;
    auto costs = engine_.frameCosts();
    Json frames = {{"count", engine_.frameCount()}};
    if (!costs.empty()) {
        double sum = 0;
        for (float c : costs) sum += c;
        std::sort(costs.begin(), costs.end());
        size_t p99 = std::min(costs.size() - 1,
                              static_cast<size_t>(std::ceil(0.99 * static_cast<double>(costs.size()))) - 1);
        frames["mean_ms"] = sum / static_cast<double>(costs.size()) * 1000.0;
        frames["p99_ms"] = costs[p99] * 1000.0;
    }
    r["frames"] = frames;
    if (!error_.empty()) r["error"] = errorInfo_.is_null() ? Json{{"message", error_}} : errorInfo_;
    return r;
}

}  // namespace tv

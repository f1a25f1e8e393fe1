/*
 * Connects scene data in JSON to C++ components through descriptions the components give of
 * themselves. A registry maps names and C++ types to type records; Describe fills a list of fields
 * or operations, and the codecs then load and save values through the field pointers. Failures
 * don't throw from the checks here: they go through the LoadContext, which adds the place and
 * either collects or logs them. The registry, the report hooks and the asset loaders are shared by
 * the whole program and must be filled before they are looked up.
 */
#include "platform/Describe.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace tv {

// Builds the prefix of a message from the parts that are set, for example: menu.json: object
// "Canvas/Play": field "size.x".
std::string LoadContext::Where() const {
    std::string w = file.empty() ? "<script>" : file;
    if (!objectPath.empty()) w += ": object \"" + objectPath + "\"";
    if (!field.empty()) w += ": field \"" + field + "\"";
    return w;
}

// With a list attached, the message is only collected and the owner of the list must report it;
// without one it is logged at once.
void LoadContext::Fail(const std::string& what) {
    std::string msg = Where() + ": " + what;
    if (errors)
        errors->push_back(msg);
    else
        Log::Error(msg);
}

namespace ReportHooks {
static std::vector<Hook>& List() {
    // Created on first use, so a hook can be added even while other static objects are being set
    // up. The same holds for State() and Reg().
    static std::vector<Hook> hooks;
    return hooks;
}
void Add(Hook hook) {
    List().push_back(std::move(hook));
}
// Hooks run in the order they were added, each seeing what the earlier ones wrote into `out`.
void Apply(const SceneObject& object, Json& out) {
    for (auto& h : List()) h(object, out);
}
}  // namespace ReportHooks

namespace Assets {
namespace {
// The mutex is held around each use of `loaders`.
struct AssetState {
    std::mutex mutex;
    std::map<std::type_index, Loader> loaders;
    std::string folder = TOLVARA_ASSET_DIR;
};
AssetState& State() {
    static AssetState s;
    return s;
}
}  // namespace
void SetLoader(std::type_index type, Loader loader) {
    std::lock_guard lock(State().mutex);
    // A second loader for the same type replaces the first.
    State().loaders[type] = std::move(loader);
}
std::shared_ptr<void> Load(std::type_index type, const std::string& name, std::string& error) {
    // The loader is copied under the lock and run after it is released. A loader that loads
    // another asset would otherwise lock the same mutex twice and hang, as std::mutex is not
    // recursive.
    Loader loader;
    {
        std::lock_guard lock(State().mutex);
        auto it = State().loaders.find(type);
        if (it == State().loaders.end()) {
            error = "no loader for assets of this kind (\"" + name + "\")";
            return nullptr;
        }
        loader = it->second;
    }
    return loader(name, error);
}
const std::string& Folder() {
    return State().folder;
}
void SetFolder(std::string folder) {
    State().folder = std::move(folder);
}
}  // namespace Assets

// ---- meta ----

template <class E>
static const E* FindByName(const std::vector<E>& list, std::string_view name) {
    for (auto& e : list)
        if (e.name == name) return &e;
    return nullptr;
}
const MethodEntry* TypeMeta::FindMethod(std::string_view name) const {
    return FindByName(methods, name);
}
const StaticMethodEntry* TypeMeta::FindStaticMethod(std::string_view name) const {
    return FindByName(staticMethods, name);
}
const FieldEntry* TypeMeta::FindStatic(std::string_view name) const {
    for (auto& e : statics)
        if (name == e.name) return &e;
    return nullptr;
}
const PropertyEntry* TypeMeta::FindProperty(std::string_view name) const {
    return FindByName(properties, name);
}

const TypeMeta& TypeInfo::meta() const {
    // Built on the first call and kept. Later calls return the same description, so what Describe
    // lists in this mode should not depend on the instance.
    if (!metaCache) {
        // Operations and statics belong to the class; a throwaway instance describes them.
        auto probe = create();
        Describer d(Describer::Mode::Meta);
        probe->Describe(d);
        metaCache = std::make_shared<TypeMeta>(std::move(d.meta()));
    }
    return *metaCache;
}

namespace {
struct Registry {
    // Owns the records; both maps hold plain pointers into it. Growth of the vector moves the
    // unique_ptrs but not the records, so those pointers stay valid.
    std::vector<std::unique_ptr<TypeInfo>> types;
    // std::less<> lets Find search with a string_view without building a string.
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::map<std::type_index, TypeInfo*> byType;
};
Registry& Reg() {
    static Registry r;
    return r;
}
}  // namespace

void TypeRegistry::Insert(TypeInfo info) {
    auto& r = Reg();
    // The first registration of a name wins, so registering a type again does nothing.
    if (r.byName.count(info.name)) return;
    auto p = std::make_unique<TypeInfo>(std::move(info));
    r.byName[p->name] = p.get();
    // emplace keeps an existing entry: a C++ type registered under two names is found by type
    // under the first.
    r.byType.emplace(p->type, p.get());
    // Must come last, because `p` is empty after the move.
    r.types.push_back(std::move(p));
}
const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto it = Reg().byName.find(name);
    return it == Reg().byName.end() ? nullptr : it->second;
}
const TypeInfo* TypeRegistry::Of(std::type_index t) {
    auto it = Reg().byType.find(t);
    return it == Reg().byType.end() ? nullptr : it->second;
}
const TypeInfo* TypeRegistry::Of(const Component& c) {
    // typeid on a reference gives the object's actual class, not Component.
    return Of(std::type_index(typeid(c)));
}
std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& t : Reg().types) out.push_back(t.get());
    return out;
}

// The entries carry the pointers that loading and saving go through, so the list should be used
// only while `c` lives.
std::vector<FieldEntry> FieldsOf(Component& c) {
    Describer d(Describer::Mode::Fields);
    c.Describe(d);
    return std::move(d.fields());
}

// Looks up the operation in the description of the component's actual class. An unregistered class
// and an unknown name both fail with the same message.
bool CallMethod(Component& c, std::string_view method, const Json& args, LoadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Of(c);
    const MethodEntry* m = info ? info->meta().FindMethod(method) : nullptr;
    if (!m) {
        ctx.Fail(std::string(c.TypeName()) + " has no operation \"" + std::string(method) + "\"");
        return false;
    }
    // An operation reports trouble by adding to the list, so success means the list did not grow:
    // errors left by earlier calls don't count. With no list, a found operation returns true.
    size_t before = ctx.errors ? ctx.errors->size() : 0;
    m->call(c, args, ctx);
    return !ctx.errors || ctx.errors->size() == before;
}

// ---- codecs ----

bool LoadNumber(const Json& j, double& out, LoadContext& c) {
    if (!j.is_number()) {
        c.Fail("expected a number, got " + j.dump());
        return false;
    }
    out = j.get<double>();
    // `out` has been written by now, so a caller must check the result before using it.
    if (!std::isfinite(out)) {
        c.Fail("expected a finite number, got " + j.dump());
        return false;
    }
    return true;
}

bool Codec<std::string>::Load(const Json& j, std::string& v, LoadContext& c) {
    if (!j.is_string()) {
        c.Fail("expected a text, got " + j.dump());
        return false;
    }
    v = j.get<std::string>();
    return true;
}

// Reads between `min` and `max` numbers into `out`, which needs room for `max`. Entries not given
// keep the caller's defaults. A failure can leave `out` partly filled, so the codecs read into a
// local array and change their target only on success.
static bool LoadFloats(const Json& j, float* out, size_t min, size_t max, LoadContext& c, const char* what) {
    if (!j.is_array() || j.size() < min || j.size() > max) {
        c.Fail(std::string("expected ") + what + ", got " + j.dump());
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            c.Fail(std::string("expected ") + what + ", got " + j.dump());
            return false;
        }
        double d = j[i].get<double>();
        // The size is checked before narrowing: 1e39 is finite as a double but beyond the range of
        // a float.
        if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) {
            c.Fail(std::string("expected ") + what + " of finite numbers within ±3.4e38, got " + j.dump());
            return false;
        }
        out[i] = static_cast<float>(d);
    }
    return true;
}

bool Codec<Vector2>::Load(const Json& j, Vector2& v, LoadContext& c) {
    float f[2];
    if (!LoadFloats(j, f, 2, 2, c, "[x, y]")) return false;
    v = {f[0], f[1]};
    return true;
}
Json Codec<Vector2>::Save(const Vector2& v) {
    return Json::array({v.x, v.y});
}

bool Codec<Vector3>::Load(const Json& j, Vector3& v, LoadContext& c) {
    float f[3] = {0, 0, 0};
    if (!LoadFloats(j, f, 3, 3, c, "[x, y, z]")) return false;
    v = {f[0], f[1], f[2]};
    return true;
}
Json Codec<Vector3>::Save(const Vector3& v) {
    return Json::array({v.x, v.y, v.z});
}

// A rotation is written in data as three Euler angles, not as the four quaternion parts; Save
// gives the same form.
bool Codec<Quaternion>::Load(const Json& j, Quaternion& v, LoadContext& c) {
    float f[3] = {0, 0, 0};
    if (!LoadFloats(j, f, 3, 3, c, "Euler angles [x, y, z]")) return false;
    v = Quaternion::Euler(f[0], f[1], f[2]);
    return true;
}
Json Codec<Quaternion>::Save(const Quaternion& v) {
    return Codec<Vector3>::Save(v.eulerAngles());
}

bool Codec<Color>::Load(const Json& j, Color& v, LoadContext& c) {
    if (j.is_string()) {
        if (Color::FromHex(j.get<std::string>().c_str(), v)) return true;
        c.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + j.dump());
        return false;
    }
    // Alpha starts at 1, so [1, 0, 0] loads as opaque red.
    float f[4] = {0, 0, 0, 1};
    if (!LoadFloats(j, f, 3, 4, c, "a colour [r, g, b, a] or \"#RRGGBB\"")) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}
Json Codec<Color>::Save(const Color& v) {
    return Json::array({v.r, v.g, v.b, v.a});
}

bool Codec<Rect>::Load(const Json& j, Rect& v, LoadContext& c) {
    float f[4];
    if (!LoadFloats(j, f, 4, 4, c, "[x, y, width, height]")) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}
Json Codec<Rect>::Save(const Rect& v) {
    return Json::array({v.x, v.y, v.width, v.height});
}

// Takes any value unchanged, leaving its checking to whoever reads the field.
bool Codec<Json>::Load(const Json& j, Json& v, LoadContext&) {
    v = j;
    return true;
}
Json Codec<Json>::Save(const Json& v) {
    return v;
}

// Goes on after a bad key, so that one pass reports every problem in the record. Fields absent
// from the JSON keep their values, and the good ones are loaded even when the result is false.
bool LoadRecordFields(const Json& j, std::vector<FieldEntry>& fields, LoadContext& c) {
    if (!j.is_object()) {
        c.Fail("expected a record {field: value}, got " + j.dump());
        return false;
    }
    bool ok = true;
    std::string outer = c.field;
    for (auto& [key, value] : j.items()) {
        const FieldEntry* f = nullptr;
        for (auto& e : fields)
            if (key == e.name) f = &e;
        // Nested records extend the path: key "x" inside field "size" is reported as "size.x".
        c.field = outer.empty() ? key : outer + "." + key;
        if (!f) {
            c.Fail("unknown field");
            ok = false;
            continue;
        }
        // The load stands before `&& ok` on purpose: the other way round, one failure would skip
        // the loading of the remaining fields.
        ok = f->ops->load(value, f->ptr, c) && ok;
    }
    // Put back so that the caller's later messages name its own field again.
    c.field = outer;
    return ok;
}

Json SaveFields(const std::vector<FieldEntry>& fields) {
    Json o = Json::object();
    for (auto& f : fields) o[f.name] = f.ops->save(f.ptr);
    return o;
}

// Accepts null, an object path or {"template": name}. Null is a valid empty reference, so a null
// result alone doesn't mean failure; `ok` tells the two apart.
SceneObject* LoadObjectRef(const Json& j, LoadContext& c, bool& ok) {
    ok = true;
    if (j.is_null()) return nullptr;
    if (j.is_object() && j.contains("template") && j["template"].is_string()) {
        std::string name = j["template"].get<std::string>();
        // A context without a resolver is treated like a name that isn't found.
        SceneObject* t = c.resolveTemplate ? c.resolveTemplate(name) : nullptr;
        if (!t) {
            c.Fail("no template named \"" + name + "\"");
            ok = false;
        }
        return t;
    }
    if (!j.is_string()) {
        c.Fail("expected an object path or {\"template\": name}, got " + j.dump());
        ok = false;
        return nullptr;
    }
    std::string path = j.get<std::string>();
    SceneObject* o = c.resolveObject ? c.resolveObject(path) : nullptr;
    if (!o) {
        c.Fail("names no object: \"" + path + "\"");
        ok = false;
    }
    return o;
}

// Appends one object for each child of the named object. With {"childrenOf": "Row", "path":
// "Icon"} and children A and B, it adds A's Icon and then B's. `j` must be an object that already
// holds "childrenOf", since indexing a const Json can't add a missing key.
bool ExpandChildrenOf(const Json& j, LoadContext& c, std::vector<SceneObject*>& out) {
    for (auto& [k, v] : j.items())
        if (k != "childrenOf" && k != "path") {
            c.Fail("a children list is {\"childrenOf\": path, \"path\": below each child}; unknown key \"" +
                   k + "\"");
            return false;
        }
    if (!j["childrenOf"].is_string() || (j.contains("path") && !j["path"].is_string())) {
        c.Fail("\"childrenOf\" and \"path\" are object paths, got " + j.dump());
        return false;
    }
    bool ok = true;
    SceneObject* row = LoadObjectRef(j["childrenOf"], c, ok);
    if (!ok || !row) return false;
    std::string below = j.value("path", "");
    for (Transform* child : row->transform().children()) {
        // Without a path below, the children themselves are the result.
        if (below.empty()) {
            out.push_back(&child->object());
            continue;
        }
        Transform* t = child->Find(below);
        if (!t) {
            c.Fail("\"" + child->object().name + "\" in \"" + j["childrenOf"].get<std::string>() +
                   "\" has no \"" + below + "\"");
            // The other children are still added, so `out` can hold a partial list when this
            // returns false.
            ok = false;
            continue;
        }
        out.push_back(&t->object());
    }
    return ok;
}

// Describes the object for a report instead of writing its path, so the result is not something
// LoadObjectRef reads back.
Json SaveObjectRef(const SceneObject* o) {
    if (!o) return nullptr;
    Json j = Json::object();
    j["active"] = o->activeSelf();
    j["activeInHierarchy"] = o->activeInHierarchy();
    j["name"] = o->name;
    // Runs last, so hooks can add to the basic entries or replace them.
    ReportHooks::Apply(*o, j);
    return j;
}

Component* FindComponentOn(SceneObject& o, std::type_index t) {
    // Only an exact class match counts: a component of a derived class isn't found by its base
    // type. The first match in component order is returned.
    for (auto& c : o.components())
        if (Component& comp = *c; std::type_index(typeid(comp)) == t) return c.get();
    return nullptr;
}

}  // namespace tv

#pragma once
// Each behaviour describes itself once:
//
//   void Game_Manager::Describe(Describer& d) {
//       d.Field("playPanel", playPanel);
//       d.Method("On_Pause", &Game_Manager::On_Pause);
//       d.Static("levelIndex", levelIndex);
//   }
//
// The description serves the scene loader (fields by name), copies of templates (field
// values, with references remapped), delayed calls and interface bindings (operations by
// name) and the scripted-run reports (fields, statics and properties as JSON).

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/Object.h"

namespace tv {

using Json = nlohmann::json;

// Where a value is being read from, for error messages and for resolving references.
struct LoadContext {
    std::string file;
    std::string objectPath;
    std::string field;
    // A path of object names; in a template file it starts below the template's root.
    std::function<SceneObject*(const std::string& path)> resolveObject;
    // A template file under assets/templates, by name.
    std::function<SceneObject*(const std::string& name)> resolveTemplate;
    std::vector<std::string>* errors = nullptr;

    void Fail(const std::string& what);
    std::string Where() const;
};

// Copies of templates: references into the copied sub-tree point into the copy.
struct CopyContext {
    std::unordered_map<const Object*, Object*> map;
    template <class T>
    T* Remap(T* p) const {
        if (!p) return nullptr;
        auto it = map.find(p);
        return it == map.end() ? p : static_cast<T*>(it->second);
    }
};

// Hooks that add widget state to a reported object reference ("text", "fill", ...).
namespace ReportHooks {
using Hook = std::function<void(const SceneObject&, Json&)>;
void Add(Hook hook);
void Apply(const SceneObject& object, Json& out);
}  // namespace ReportHooks

// Named assets (clips, models, fonts, textures), loaded by the subsystem that knows them.
namespace Assets {
using Loader = std::function<std::shared_ptr<void>(const std::string& name, std::string& error)>;
void SetLoader(std::type_index type, Loader loader);
std::shared_ptr<void> Load(std::type_index type, const std::string& name, std::string& error);
template <class A>
std::shared_ptr<A> Load(const std::string& name, std::string& error) {
    return std::static_pointer_cast<A>(Load(std::type_index(typeid(A)), name, error));
}
template <class A>
std::shared_ptr<A> Load(const std::string& name) {
    std::string error;
    return Load<A>(name, error);
}
// Folder of the game's data files (scenes, templates, models, sounds).
const std::string& Folder();
void SetFolder(std::string folder);
}  // namespace Assets

// Names of an enum's values, in order from 0, for scene files and reports.
template <class E>
struct EnumNames {
    static constexpr std::array<const char*, 0> names{};
};
#define TV_ENUM_NAMES(E, ...)                                                    \
    template <>                                                                  \
    struct EnumNames<E> {                                                        \
        static constexpr auto names = std::to_array<const char*>({__VA_ARGS__}); \
    }

class Describer;

template <class T>
concept Record = requires(T& t, Describer& d) {
    t.Describe(d);
}
&&!std::is_base_of_v<Component, T>;

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// How one C++ type is read from a scene file, written to a report and copied.
template <class T>
struct Codec;

struct FieldOps {
    bool (*load)(const Json&, void*, LoadContext&);
    Json (*save)(const void*);
    void (*copy)(const void*, void*, const CopyContext&);
    SceneObject* (*target)(const void*);  // the object a reference field points at, else null
};

template <class T>
SceneObject* RefTarget(const void* p) {
    if constexpr (IsRef<T>::value) {
        auto* obj = static_cast<const T*>(p)->get();
        if constexpr (std::is_same_v<T, Ref<SceneObject>>)
            return obj;
        else
            return obj ? &obj->object() : nullptr;
    } else {
        (void)p;
        return nullptr;
    }
}

template <class T>
const FieldOps* OpsFor() {
    static const FieldOps ops{
        [](const Json& j, void* p, LoadContext& c) { return Codec<T>::Load(j, *static_cast<T*>(p), c); },
        [](const void* p) { return Codec<T>::Save(*static_cast<const T*>(p)); },
        [](const void* s, void* d, const CopyContext& c) {
            Codec<T>::Copy(*static_cast<const T*>(s), *static_cast<T*>(d), c);
        },
        &RefTarget<T>};
    return &ops;
}

struct FieldEntry {
    const char* name;
    void* ptr;
    const FieldOps* ops;
};
struct MethodEntry {
    std::string name;
    int arity = 0;
    std::function<void(Component& self, const Json& args, LoadContext& ctx)> call;
};
struct StaticMethodEntry {
    std::string name;
    int arity = 0;
    std::function<void(const Json& args, LoadContext& ctx)> call;
};
struct PropertyEntry {
    std::string name;
    std::function<Json(const Component& self)> get;
};

// The per-type part of a description: operations, statics and properties.
struct TypeMeta {
    std::vector<MethodEntry> methods;
    std::vector<StaticMethodEntry> staticMethods;
    std::vector<FieldEntry> statics;
    std::vector<PropertyEntry> properties;
    const MethodEntry* FindMethod(std::string_view name) const;
    const StaticMethodEntry* FindStaticMethod(std::string_view name) const;
    const FieldEntry* FindStatic(std::string_view name) const;
    const PropertyEntry* FindProperty(std::string_view name) const;
};

template <class A>
bool DecodeArg(const Json& args, size_t i, A& out, LoadContext& ctx) {
    if (!args.is_array() || i >= args.size()) {
        ctx.Fail("missing argument " + std::to_string(i + 1));
        return false;
    }
    return Codec<A>::Load(args[i], out, ctx);
}

class Describer {
  public:
    enum class Mode { Fields, Meta };
    // Room for the fields of all but the largest components, so listing them allocates once.
    explicit Describer(Mode mode) : mode_(mode) {
        if (mode_ == Mode::Fields) fields_.reserve(32);
    }

    template <class T>
    void Field(const char* name, T& value) {
        if (mode_ == Mode::Fields) fields_.push_back({name, &value, OpsFor<T>()});
    }

    template <class C, class R, class... A>
    void Method(const char* name, R (C::*fn)(A...)) {
        if (mode_ != Mode::Meta) return;
        meta_.methods.push_back(
            {name, static_cast<int>(sizeof...(A)), [fn](Component& self, const Json& args, LoadContext& ctx) {
                 C& obj = dynamic_cast<C&>(self);
                 CallWith<A...>(ctx, args, [&](auto&&... a) { (obj.*fn)(a...); });
             }});
    }

    template <class R, class... A>
    void StaticMethod(const char* name, R (*fn)(A...)) {
        if (mode_ != Mode::Meta) return;
        meta_.staticMethods.push_back(
            {name, static_cast<int>(sizeof...(A)), [fn](const Json& args, LoadContext& ctx) {
                 CallWith<A...>(ctx, args, [&](auto&&... a) { fn(a...); });
             }});
    }

    template <class T>
    void Static(const char* name, T& value) {
        if (mode_ == Mode::Meta) meta_.statics.push_back({name, &value, OpsFor<T>()});
    }

    template <class C, class R>
    void Property(const char* name, R (C::*getter)() const) {
        if (mode_ != Mode::Meta) return;
        meta_.properties.push_back({name, [getter](const Component& self) {
                                        const C& obj = dynamic_cast<const C&>(self);
                                        using V = std::decay_t<R>;
                                        return Codec<V>::Save((obj.*getter)());
                                    }});
    }

    std::vector<FieldEntry>& fields() { return fields_; }
    TypeMeta& meta() { return meta_; }

  private:
    template <class... A, class F>
    static void CallWith(LoadContext& ctx, const Json& args, F&& f) {
        std::tuple<std::decay_t<A>...> values{};
        size_t given = args.is_array() ? args.size() : 0;
        if (given != sizeof...(A)) {
            ctx.Fail("takes " + std::to_string(sizeof...(A)) + " argument(s), " + std::to_string(given) +
                     " given");
            return;
        }
        bool ok = true;
        [&]<size_t... I>(std::index_sequence<I...>) {
            ((ok = ok && DecodeArg(args, I, std::get<I>(values), ctx)), ...);
        }
        (std::index_sequence_for<A...>{});
        if (ok) std::apply(f, values);
    }

    Mode mode_;
    std::vector<FieldEntry> fields_;
    TypeMeta meta_;
};

// ---- the type registry ----

// What a component type needs so that scene files can name it.
template <class T>
concept RegistrableComponent = std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>;

struct TypeInfo {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;
    const TypeMeta& meta() const;
    mutable std::shared_ptr<TypeMeta> metaCache;  // filled on first use
};

class TypeRegistry {
  public:
    template <RegistrableComponent T>
    static bool Add(const char* name) {
        Insert(TypeInfo{name,
                        std::type_index(typeid(T)),
                        [] { return std::unique_ptr<Component>(new T()); },
                        [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
                        {}});
        return true;
    }
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Of(const Component& c);
    static const TypeInfo* Of(std::type_index t);
    static std::vector<const TypeInfo*> All();

  private:
    static void Insert(TypeInfo info);
};

// Adds a component type under its class name. Each module lists its types once, in one
// function the app calls at start (RegisterPlatformTypes, RegisterMenuTypes, ...; the
// lists are gathered in src/app/TypeLists.cpp). Nothing registers itself, so the
// modules link as ordinary static libraries.
#define TV_REGISTER_TYPE(Type) ::tv::TypeRegistry::Add<Type>(#Type)

// Marks a component type in its .cpp file. It registers nothing: it checks at compile
// time that the type can be registered, and the registry test finds every marked type
// in src/ and fails, naming it, when its module's list leaves it out.
#define TV_COMPONENT(Type) static_assert(::tv::RegistrableComponent<Type>, #Type " cannot be registered")

// Every described field of one component, in declaration order.
std::vector<FieldEntry> FieldsOf(Component& c);

// Runs a described operation of a component; errors go to ctx.
bool CallMethod(Component& c, std::string_view method, const Json& args, LoadContext& ctx);

// ---- codecs ----

bool LoadNumber(const Json& j, double& out, LoadContext& c);
// The objects a {"childrenOf": path, "path": below} entry names; false (with errors) if any is missing.
bool ExpandChildrenOf(const Json& j, LoadContext& c, std::vector<SceneObject*>& out);

template <class T>
requires std::is_arithmetic_v<T>
struct Codec<T> {
    static bool Load(const Json& j, T& v, LoadContext& c) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) {
                c.Fail("expected true or false, got " + j.dump());
                return false;
            }
            v = j.get<bool>();
            return true;
        } else {
            double d;
            if (!LoadNumber(j, d, c)) return false;
            constexpr double lo = static_cast<double>(std::numeric_limits<T>::lowest());
            constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
            if constexpr (std::is_integral_v<T>) {
                if (d != std::trunc(d)) {
                    c.Fail("expected a whole number, got " + j.dump());
                    return false;
                }
            }
            // Range before the cast: converting a double the type cannot hold is undefined
            // (for whole numbers the top is max + 1, which a double holds exactly).
            if (d < lo || (std::is_integral_v<T> ? d >= hi + 1.0 : d > hi)) {
                c.Fail("out of range: " + j.dump() + " (from " +
                       Codec<T>::Save(std::numeric_limits<T>::lowest()).dump() + " to " +
                       Codec<T>::Save(std::numeric_limits<T>::max()).dump() + ")");
                return false;
            }
            v = static_cast<T>(d);
            return true;
        }
    }
    static Json Save(const T& v) { return v; }
    static void Copy(const T& s, T& d, const CopyContext&) { d = s; }
};

template <>
struct Codec<std::string> {
    static bool Load(const Json& j, std::string& v, LoadContext& c);
    static Json Save(const std::string& v) { return v; }
    static void Copy(const std::string& s, std::string& d, const CopyContext&) { d = s; }
};

#define TV_PLAIN_CODEC(T)                                                 \
    template <>                                                           \
    struct Codec<T> {                                                     \
        static bool Load(const Json& j, T& v, LoadContext& c);            \
        static Json Save(const T& v);                                     \
        static void Copy(const T& s, T& d, const CopyContext&) { d = s; } \
    }
TV_PLAIN_CODEC(Vector2);
TV_PLAIN_CODEC(Vector3);
TV_PLAIN_CODEC(Quaternion);
TV_PLAIN_CODEC(Color);
TV_PLAIN_CODEC(Rect);
TV_PLAIN_CODEC(Json);
#undef TV_PLAIN_CODEC

template <class E>
requires std::is_enum_v<E>
struct Codec<E> {
    static bool Load(const Json& j, E& v, LoadContext& c) {
        constexpr auto& names = EnumNames<E>::names;
        if (j.is_string()) {
            for (size_t i = 0; i < names.size(); ++i)
                if (j.get<std::string>() == names[i]) {
                    v = static_cast<E>(i);
                    return true;
                }
            c.Fail("unknown value " + j.dump());
            return false;
        }
        if (!j.is_number_integer()) {
            c.Fail("expected a value name or number, got " + j.dump());
            return false;
        }
        v = static_cast<E>(j.get<int>());
        return true;
    }
    static Json Save(const E& v) {
        constexpr auto& names = EnumNames<E>::names;
        auto i = static_cast<size_t>(v);
        if (i < names.size()) return names[i];
        return static_cast<int>(v);
    }
    static void Copy(const E& s, E& d, const CopyContext&) { d = s; }
};

template <class T>
struct Codec<std::vector<T>> {
    static bool Load(const Json& j, std::vector<T>& v, LoadContext& c) {
        if (j.is_object() && j.contains("childrenOf")) return LoadChildrenOf(j, v, c);
        if (!j.is_array()) {
            c.Fail("expected a list, got " + j.dump());
            return false;
        }
        std::vector<T> out(j.size());
        std::string field = c.field;
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            c.field = field + "[" + std::to_string(i) + "]";
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                ok = Codec<bool>::Load(j[i], b, c) && ok;
                out[i] = b;
            } else {
                ok = Codec<T>::Load(j[i], out[i], c) && ok;
            }
        }
        c.field = field;
        if (ok) v = std::move(out);
        return ok;
    }
    // {"childrenOf": "Path/To/Row", "path": "Lock"}: the row's children in order (or the
    // object at `path` below each of them), for lists of references.
    static bool LoadChildrenOf(const Json& j, std::vector<T>& v, LoadContext& c) {
        if constexpr (IsRef<T>::value) {
            std::vector<SceneObject*> objects;
            if (!ExpandChildrenOf(j, c, objects)) return false;
            std::vector<T> out(objects.size());
            std::string field = c.field;
            bool ok = true;
            for (size_t i = 0; i < objects.size(); ++i) {
                c.field = field + "[" + std::to_string(i) + "]";
                ok = Codec<T>::Bind(objects[i], out[i], c) && ok;
            }
            c.field = field;
            if (ok) v = std::move(out);
            return ok;
        } else {
            (void)v;
            c.Fail("\"childrenOf\" fills a list of references, not this list");
            return false;
        }
    }
    static Json Save(const std::vector<T>& v) {
        Json a = Json::array();
        for (size_t i = 0; i < v.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>)
                a.push_back(static_cast<bool>(v[i]));
            else
                a.push_back(Codec<T>::Save(v[i]));
        }
        return a;
    }
    static void Copy(const std::vector<T>& s, std::vector<T>& d, const CopyContext& c) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>)
                d[i] = s[i];
            else
                Codec<T>::Copy(s[i], d[i], c);
        }
    }
};

bool LoadRecordFields(const Json& j, std::vector<FieldEntry>& fields, LoadContext& c);
Json SaveFields(const std::vector<FieldEntry>& fields);

template <Record T>
struct Codec<T> {
    static bool Load(const Json& j, T& v, LoadContext& c) {
        Describer d(Describer::Mode::Fields);
        v.Describe(d);
        return LoadRecordFields(j, d.fields(), c);
    }
    static Json Save(const T& v) {
        Describer d(Describer::Mode::Fields);
        const_cast<T&>(v).Describe(d);
        return SaveFields(d.fields());
    }
    static void Copy(const T& s, T& dst, const CopyContext& c) {
        Describer ds(Describer::Mode::Fields), dd(Describer::Mode::Fields);
        const_cast<T&>(s).Describe(ds);
        dst.Describe(dd);
        for (size_t i = 0; i < ds.fields().size() && i < dd.fields().size(); ++i)
            ds.fields()[i].ops->copy(ds.fields()[i].ptr, dd.fields()[i].ptr, c);
    }
};

// References: a path of object names (or {"template": "Name"} for a template file).
SceneObject* LoadObjectRef(const Json& j, LoadContext& c, bool& ok);
Json SaveObjectRef(const SceneObject* o);
Component* FindComponentOn(SceneObject& o, std::type_index t);

template <class T>
struct Codec<Ref<T>> {
    static bool Load(const Json& j, Ref<T>& v, LoadContext& c) {
        bool ok = true;
        SceneObject* o = LoadObjectRef(j, c, ok);
        if (!ok) return false;
        return Bind(o, v, c);
    }
    // Points `v` at `o` (or the component of type T on it).
    static bool Bind(SceneObject* o, Ref<T>& v, LoadContext& c) {
        if (!o) {
            v = nullptr;
            return true;
        }
        if constexpr (std::is_same_v<T, SceneObject>) {
            v = o;
        } else if constexpr (std::is_same_v<T, Transform>) {
            v = &o->transform();
        } else {
            T* comp = o->GetComponent<T>();
            if (!comp) {
                c.Fail("object \"" + o->name + "\" has no " + MissingReferenceTypeName(typeid(T)));
                return false;
            }
            v = comp;
        }
        return true;
    }
    static Json Save(const Ref<T>& v) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return SaveObjectRef(v.get());
        } else {
            T* p = v.get();
            Json j = SaveObjectRef(p ? &p->object() : nullptr);
            if constexpr (std::is_base_of_v<Behaviour, T>) {
                if (p) j["enabled"] = p->enabled();
            }
            return j;
        }
    }
    static void Copy(const Ref<T>& s, Ref<T>& d, const CopyContext& c) { d = c.Remap(s.get()); }
};

// Assets: the name of a clip, model, font or texture.
template <class A>
struct Codec<std::shared_ptr<A>> {
    static bool Load(const Json& j, std::shared_ptr<A>& v, LoadContext& c) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        if (!j.is_string()) {
            c.Fail("expected an asset name, got " + j.dump());
            return false;
        }
        std::string error;
        auto a = Assets::Load<A>(j.get<std::string>(), error);
        if (!a) {
            c.Fail(error.empty() ? "no asset named " + j.dump() : error);
            return false;
        }
        v = std::move(a);
        return true;
    }
    static Json Save(const std::shared_ptr<A>& v) {
        if (!v) return nullptr;
        if constexpr (requires { v->name; })
            return v->name;
        else
            return true;
    }
    static void Copy(const std::shared_ptr<A>& s, std::shared_ptr<A>& d, const CopyContext&) { d = s; }
};

}  // namespace tv

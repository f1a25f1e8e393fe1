/*
 * Turns a parsed JSON tree into staged objects in passes, because a reference may name an object
 * that comes later in the file. BuildObject walks the tree, creates objects and components and
 * sets object keys at once, but only queues component entries and "set" entries. Build then loads
 * the queued fields, applies the queued settings over them and, if no error was added, runs
 * AfterLoad. The queues hold pointers into the file's JSON, and the loader's members point at the
 * caller's vectors, so both must stay in place until Build returns. ReadSceneFile supplies the
 * parsed files from a cache that threads share.
 */
#include "platform/SceneLoader.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace tv {

namespace {

// The last parse of each file, with the text it was made from.
struct ParsedFiles {
    // The whole text is kept and compared, so a changed file is noticed by its content. Replacing
    // an entry leaves the old parse alive for whoever still holds its shared_ptr.
    struct Entry {
        std::string text;
        std::shared_ptr<const SceneFile> file;
    };
    // Guards the map only. A stored SceneFile is handed out as const, so its readers need no lock.
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, Entry> files;  // by path and name
};

ParsedFiles& Parsed() {
    static ParsedFiles parsed;
    return parsed;
}

}  // namespace

// Never returns null: a file that could not be read or parsed comes back with `error` to look at.
// Such a result is not stored, so the next call tries again.
std::shared_ptr<const SceneFile> ReadSceneFile(const std::string& path, const std::string& name) {
    auto f = std::make_shared<SceneFile>();
    f->name = name;
    f->path = path;
    std::string text;
    if (!ReadTextFile(path, text)) {
        f->error = path + ": cannot open the file";
        return f;
    }
    // The name is part of the key because the shared SceneFile carries it: one path read under two
    // names needs two entries.
    auto key = std::make_pair(path, name);
    {
        // The lock is released before parsing, so a long parse does not hold up other threads. Two
        // threads that miss on the same file both parse it, and the later one's entry stays in the
        // map.
        std::lock_guard lock(Parsed().mutex);
        auto it = Parsed().files.find(key);
        if (it != Parsed().files.end() && it->second.text == text) return it->second.file;
    }
    if (!ParseJsonText(text, path, f->root, f->error)) return f;
    std::lock_guard lock(Parsed().mutex);
    // The text is moved only now, after the parser has used it. An entry made from older text is
    // replaced, which a plain insert would not do.
    Parsed().files.insert_or_assign(std::move(key), ParsedFiles::Entry{std::move(text), f});
    return f;
}

// A key missing here is reported as unknown even if other code reads it, so a new object key has
// to be added to this list too. "comment" is accepted and otherwise ignored.
static const char* kObjectKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                    "scale", "components", "children", "template", "set",      "comment"};

static bool KnownObjectKey(const std::string& k) {
    for (const char* key : kObjectKeys)
        if (k == key) return true;
    return false;
}

// Succeeds when this call added no error. Most mistakes are recorded and building goes on, so one
// load can report many of them; only a root of the wrong shape ends it at once.
bool SceneLoader::Build(const SceneFile& file, bool isTemplateFile,
                        std::vector<std::unique_ptr<SceneObject>>& staging, std::vector<SceneObject*>& roots,
                        std::vector<std::string>& errors) {
    file_ = &file;
    templateFile_ = isTemplateFile;
    staging_ = &staging;
    errors_ = &errors;
    roots_.clear();
    pending_.clear();
    overrides_.clear();
    // Both vectors may arrive with entries from earlier work, so only what is added past these
    // counts belongs to this call. With two old errors on entry, success means there are still two
    // at the end.
    size_t firstError = errors.size();
    size_t firstStaged = staging.size();

    const Json& root = file.root;
    if (isTemplateFile) {
        if (!root.is_object()) {
            errors.push_back(file.path + ": a template file holds one object {\"name\": ...}");
            return false;
        }
        if (SceneObject* o = BuildObject(root, nullptr, "", 1)) roots_.push_back(o);
    } else {
        if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
            errors.push_back(file.path + ": a scene file holds {\"objects\": [...]}");
            return false;
        }
        for (auto& [k, v] : root.items())
            if (k != "objects" && k != "comment") errors.push_back(file.path + ": unknown key \"" + k + "\"");
        for (auto& entry : root["objects"])
            if (SceneObject* o = BuildObject(entry, nullptr, "", 1)) roots_.push_back(o);
    }

    // Field values come after every object exists, so references can point anywhere.
    for (auto& p : pending_) {
        LoadContext ctx;
        ctx.file = file.path;
        ctx.objectPath = p.objectPath;
        ctx.errors = &errors;
        // Paths resolve among the roots of the file being built, which are all in `roots_` by now.
        ctx.resolveObject = [this](const std::string& path) { return Resolve(path); };
        ctx.resolveTemplate = [this](const std::string& name) {
            std::string err;
            SceneObject* t = engine_.LoadTemplate(name, err);
            if (!t && !err.empty()) errors_->push_back(err);
            return t;
        };
        auto fields = FieldsOf(*p.component);
        for (auto& [key, value] : p.entry->items()) {
            // "type" already chose the component in BuildObject, and "enabled" goes through a
            // setter below, so neither is looked up as a field.
            if (key == "type" || key == "enabled") continue;
            ctx.field = key;
            const FieldEntry* f = nullptr;
            for (auto& e : fields)
                if (key == e.name) f = &e;
            if (!f) {
                ctx.Fail(std::string(p.component->TypeName()) + " has no such field");
                continue;
            }
            f->ops->load(value, f->ptr, ctx);
        }
        // Switched after the entry's fields are loaded. Only a Behaviour has this setting, so the
        // key on any other component is an error.
        if (p.entry->contains("enabled")) {
            auto& en = (*p.entry)["enabled"];
            auto* b = dynamic_cast<Behaviour*>(p.component);
            if (!en.is_boolean() || !b) {
                ctx.field = "enabled";
                ctx.Fail("expected true or false on a behaviour");
            } else {
                b->setEnabled(en.get<bool>());
            }
        }
    }
    // Settings run last, so they win over values copied from a template and over component
    // entries. They run in queue order, and BuildObject queues children before their parent: if a
    // child and its parent both set the same field of the child, the parent's value stands.
    for (auto& ov : overrides_) ApplyOverride(ov);
    // AfterLoad works from finished values, so after an error it is skipped for every object of
    // this call.
    if (errors.size() == firstError)
        for (size_t i = firstStaged; i < staging.size(); ++i)
            for (auto& c : staging[i]->components()) c->AfterLoad();

    roots = roots_;
    return errors.size() == firstError;
}

// In a scene the first part of the path names a root and the rest is searched below it:
// "Canvas/Loading/Bar" finds root "Canvas", then "Loading/Bar" under it. Roots may share a name,
// so a failed search moves on to the next one. In a template the path starts below the single root
// and does not name it. Null means nothing was found.
SceneObject* SceneLoader::Resolve(const std::string& rawPath) const {
    std::string path = rawPath;
    if (!path.empty() && path[0] == '/') path = path.substr(1);
    if (templateFile_) {
        if (roots_.empty()) return nullptr;
        Transform& r = roots_.front()->transform();
        if (path.empty() || path == ".") return &r.object();
        Transform* t = r.Find(path);
        return t ? &t->object() : nullptr;
    }
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (SceneObject* r : roots_) {
        if (r->name != first) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->object();
    }
    return nullptr;
}

// Touches only the keys that are present, so a template copy keeps the rest of its values. Serves
// both an object's own entry and the one-key entry that ApplyOverride makes for a Transform
// setting.
void SceneLoader::ApplyObjectKeys(const Json& entry, SceneObject& o, const std::string& path) {
    LoadContext ctx;
    ctx.file = file_->path;
    ctx.objectPath = path;
    ctx.errors = errors_;
    if (entry.contains("tag")) {
        ctx.field = "tag";
        // Decoded into a local first, so a value that fails to load leaves the object's tag as it
        // was.
        std::string tag = o.tag;
        if (Codec<std::string>::Load(entry["tag"], tag, ctx)) o.tag = tag;
    }
    if (entry.contains("layer")) {
        ctx.field = "layer";
        Codec<int>::Load(entry["layer"], o.layer, ctx);
    }
    if (entry.contains("active")) {
        ctx.field = "active";
        bool a = true;
        if (Codec<bool>::Load(entry["active"], a, ctx)) o.SetActive(a);
    }
    Transform& t = o.transform();
    if (entry.contains("position")) {
        ctx.field = "position";
        Vector3 p;
        if (Codec<Vector3>::Load(entry["position"], p, ctx)) t.setLocalPosition(p);
    }
    if (entry.contains("rotation")) {
        ctx.field = "rotation";
        Quaternion q;
        if (Codec<Quaternion>::Load(entry["rotation"], q, ctx)) t.setLocalRotation(q);
    }
    if (entry.contains("scale")) {
        ctx.field = "scale";
        Vector3 s;
        // A single number scales all three axes alike: 2 gives (2, 2, 2).
        if (entry["scale"].is_number())
            t.setLocalScale(Vector3::one() * entry["scale"].get<float>());
        else if (Codec<Vector3>::Load(entry["scale"], s, ctx))
            t.setLocalScale(s);
    }
}

// Builds one object and, through recursion, everything below it. Null means the entry was refused
// and the error is already recorded, so callers just go on with the next sibling.
SceneObject* SceneLoader::BuildObject(const Json& entry, Transform* parent, const std::string& parentPath,
                                      int depth) {
    // Roots are at depth 1, so level 256 is still built and level 257 refused. The message names
    // only the topmost object, as the full path would run to hundreds of names.
    if (depth > kMaxDepth) {
        std::string top = parentPath.substr(0, parentPath.find('/'));
        errors_->push_back(file_->path + ": object \"" + top + "\": children nested deeper than " +
                           std::to_string(kMaxDepth) + " levels");
        return nullptr;
    }
    if (!entry.is_object()) {
        errors_->push_back(file_->path + ": " + (parentPath.empty() ? "objects" : parentPath) +
                           ": expected an object {\"name\": ...}, got " + entry.dump());
        return nullptr;
    }
    // A name that is not a string counts as none: a template instance then takes the template's
    // name, and a plain object is refused.
    std::string name =
        entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : "";
    for (auto& [k, v] : entry.items())
        if (!KnownObjectKey(k))
            errors_->push_back(file_->path + ": object \"" +
                               (parentPath.empty() ? name : parentPath + "/" + name) + "\": unknown key \"" +
                               k + "\"");

    SceneObject* o = nullptr;
    if (entry.contains("template")) {
        if (!entry["template"].is_string()) {
            errors_->push_back(file_->path + ": object \"" + name +
                               "\": \"template\" must be a template name");
            return nullptr;
        }
        std::string err;
        SceneObject* tmpl = engine_.LoadTemplate(entry["template"].get<std::string>(), err);
        if (!tmpl) {
            errors_->push_back(file_->path + ": object \"" + name + "\": " + err);
            return nullptr;
        }
        o = engine_.StageCopy(*tmpl, parent, *staging_);
        if (!name.empty())
            o->name = name;
        else
            o->name = tmpl->name;
    } else {
        if (name.empty()) {
            errors_->push_back(file_->path + ": " +
                               (parentPath.empty() ? "a root object" : "a child of \"" + parentPath + "\"") +
                               " has no \"name\"");
            return nullptr;
        }
        o = engine_.StageObject(name, parent, *staging_);
    }
    // Taken from the object, not from `name`, which is empty when the template supplied the name.
    std::string path = parentPath.empty() ? o->name : parentPath + "/" + o->name;
    ApplyObjectKeys(entry, *o, path);

    if (entry.contains("components")) {
        if (!entry["components"].is_array()) {
            errors_->push_back(file_->path + ": object \"" + path + "\": \"components\" must be a list");
        } else {
            for (auto& c : entry["components"]) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    errors_->push_back(file_->path + ": object \"" + path +
                                       "\": a component needs a \"type\"");
                    continue;
                }
                std::string type = c["type"].get<std::string>();
                const TypeInfo* info = TypeRegistry::Find(type);
                if (!info) {
                    errors_->push_back(file_->path + ": object \"" + path + "\": unknown component type \"" +
                                       type + "\"");
                    continue;
                }
                // The match is on the exact type, and the last match wins. On a template instance,
                // two entries of one type therefore set the same component, while on a plain
                // object each entry adds its own.
                Component* comp = nullptr;
                // A template instance may set fields of a component it already has.
                if (entry.contains("template"))
                    for (auto& existing : o->components())
                        if (Component& e = *existing; std::type_index(typeid(e)) == info->type)
                            comp = existing.get();
                if (!comp) comp = o->AddComponent(type);
                // Only queued: the fields may refer to objects that have not been built yet.
                pending_.push_back({comp, &c, path});
            }
        }
    }
    if (entry.contains("children")) {
        if (!entry["children"].is_array()) {
            errors_->push_back(file_->path + ": object \"" + path + "\": \"children\" must be a list");
        } else {
            for (auto& child : entry["children"]) BuildObject(child, &o->transform(), path, depth + 1);
        }
    }
    if (entry.contains("set")) {
        if (!entry["set"].is_object()) {
            errors_->push_back(file_->path + ": object \"" + path +
                               "\": \"set\" must be {\"Type.field\": value}");
        } else {
            for (auto& [k, v] : entry["set"].items()) overrides_.push_back({o, k, &v, path});
        }
    }
    return o;
}

// For "Label:Text.text" the target becomes the child "Label", the type "Text" and the field
// "text". Without a colon the target is the instance itself.
void SceneLoader::ApplyOverride(const Override& ov) {
    // "Child/Path:Type.field" or "Type.field" on the instance's root.
    LoadContext ctx;
    ctx.file = file_->path;
    ctx.objectPath = ov.objectPath;
    ctx.field = ov.key;
    ctx.errors = errors_;
    ctx.resolveObject = [this](const std::string& path) { return Resolve(path); };
    ctx.resolveTemplate = [this](const std::string& name) {
        std::string err;
        return engine_.LoadTemplate(name, err);
    };
    std::string key = ov.key;
    SceneObject* target = ov.instanceRoot;
    // The child part is cut off before the dot is looked for, so a dot in a child's name does not
    // split the type from the field.
    if (auto colon = key.find(':'); colon != std::string::npos) {
        Transform* t = target->transform().Find(key.substr(0, colon));
        if (!t) {
            ctx.Fail("the instance has no child \"" + key.substr(0, colon) + "\"");
            return;
        }
        target = &t->object();
        key = key.substr(colon + 1);
    }
    auto dot = key.find('.');
    if (dot == std::string::npos) {
        ctx.Fail("a setting is \"Type.field\" or \"Child:Type.field\"");
        return;
    }
    std::string type = key.substr(0, dot), field = key.substr(dot + 1);
    // SceneObject and Transform are handled by name before the component lookup, each with a fixed
    // set of settings. A value of the wrong kind gets the same message here as an unknown setting.
    if (type == "SceneObject") {
        if (field == "active" && ov.value->is_boolean())
            target->SetActive(ov.value->get<bool>());
        else if (field == "name" && ov.value->is_string())
            target->name = ov.value->get<std::string>();
        else if (field == "tag" && ov.value->is_string())
            target->tag = ov.value->get<std::string>();
        else
            ctx.Fail("SceneObject settings are active, name and tag");
        return;
    }
    if (type == "Transform") {
        // Wrapped as a one-key entry so that ApplyObjectKeys decodes it by the same rules as a
        // file's own key, including the single number for scale.
        Json entry = Json::object();
        entry[field] = *ov.value;
        if (field != "position" && field != "rotation" && field != "scale") {
            ctx.Fail("Transform settings are position, rotation and scale");
            return;
        }
        ApplyObjectKeys(entry, *target, ov.objectPath);
        return;
    }
    // Takes the first component that isInstance accepts, where BuildObject compares exact types.
    // An unregistered type leaves `comp` null and is reported like a component the object lacks.
    const TypeInfo* info = TypeRegistry::Find(type);
    Component* comp = nullptr;
    if (info)
        for (auto& c : target->components())
            if (info->isInstance(*c)) {
                comp = c.get();
                break;
            }
    if (!comp) {
        ctx.Fail("object \"" + target->name + "\" has no " + type);
        return;
    }
    // Comes before the field search because it goes through the Behaviour's setter, as in Build.
    if (field == "enabled") {
        auto* b = dynamic_cast<Behaviour*>(comp);
        if (b && ov.value->is_boolean())
            b->setEnabled(ov.value->get<bool>());
        else
            ctx.Fail("expected true or false on a behaviour");
        return;
    }
    for (auto& f : FieldsOf(*comp))
        if (field == f.name) {
            f.ops->load(*ov.value, f.ptr, ctx);
            return;
        }
    ctx.Fail(type + " has no field \"" + field + "\"");
}

}  // namespace tv

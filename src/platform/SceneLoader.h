#pragma once
// Scene and template files: JSON trees of objects with their components' field values.
//
//   {"objects": [
//     {"name": "MenuManager", "components": [{"type": "MenuManager", "fillbar": "Canvas/Loading/Bar",
//        "levelSimulator": {"childrenOf": "Canvas/Levels"}}]},
//     {"name": "Canvas", "position": [0, 2, 0], "components": [{"type": "Canvas"}], "children": [...]},
//     {"template": "LevelButton", "name": "Level 3", "set": {"StateValue.value": 4, "Label:Text.text":
//     "3"}}]}
//
// Everything left out keeps its default (name aside, every key is optional).
//
// A template file (assets/templates/NAME.json) holds one object in the same form; its
// references are paths below its own root ("" or "." is the root itself). Templates may
// build on templates; a cycle among them fails the load, as does nesting deeper than
// kMaxDepth. Once every field and override is set, each component's AfterLoad runs (a
// GridLayout places its children there). docs/scene-format.md describes the whole format.

#include <memory>
#include <string>
#include <vector>

#include "platform/Describe.h"

namespace tv {

class Engine;

struct SceneFile {
    std::string name;
    std::string path;
    Json root;
    std::string error;  // empty when the file was read and parsed
};

// Reads and parses a file; safe to run on a worker thread. A file that holds the same text as
// when it was last parsed shares that parse, so a scene entered again, or a template that
// every scene uses, is read but not parsed again.
std::shared_ptr<const SceneFile> ReadSceneFile(const std::string& path, const std::string& name);

class SceneLoader {
  public:
    // Objects nested deeper than this are refused (far beyond any hand-written file).
    static constexpr int kMaxDepth = 256;

    explicit SceneLoader(Engine& engine) : engine_(engine) {}

    // Builds the objects of a scene (or template) file as staged objects that run no
    // callbacks yet. On any error nothing is kept and `errors` says what and where.
    bool Build(const SceneFile& file, bool isTemplateFile, std::vector<std::unique_ptr<SceneObject>>& staging,
               std::vector<SceneObject*>& roots, std::vector<std::string>& errors);

  private:
    struct Pending {
        Component* component;
        const Json* entry;  // the component's own entry
        std::string objectPath;
    };
    struct Override {
        SceneObject* instanceRoot;
        std::string key;
        const Json* value;
        std::string objectPath;
    };
    SceneObject* BuildObject(const Json& entry, Transform* parent, const std::string& parentPath, int depth);
    void ApplyObjectKeys(const Json& entry, SceneObject& o, const std::string& path);
    void ApplyOverride(const Override& ov);
    SceneObject* Resolve(const std::string& path) const;

    Engine& engine_;
    const SceneFile* file_ = nullptr;
    bool templateFile_ = false;
    std::vector<std::unique_ptr<SceneObject>>* staging_ = nullptr;
    std::vector<SceneObject*> roots_;
    std::vector<Pending> pending_;
    std::vector<Override> overrides_;
    std::vector<std::string>* errors_ = nullptr;
};

}  // namespace tv

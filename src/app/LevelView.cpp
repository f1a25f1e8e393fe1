#include "app/LevelView.h"

#include <fmt/format.h>

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

namespace {

// Where the view's plane sits and which way it flies: the starting point, just before ring k,
// or just before the goal.
bool ViewPoint(Engine& engine, const std::string& world, int view, Vector3& at, Vector3& dir,
               std::string& error) {
    SceneObject* start = engine.Find(world + "/StartPoint");
    SceneObject* route = engine.Find(world + "/Route");
    if (!start || !route) {
        error = world + " has no StartPoint or no Route";
        return false;
    }
    Transform& rings = route->transform();
    if (view == 0) {
        at = start->transform().position();
        dir = start->transform().forward();
        return true;
    }
    // One view past the last ring looks at the goal.
    SceneObject* goal = engine.FindWithTag("Completed");
    if (!goal) goal = engine.FindWithTag("CompletedParking");
    int views = rings.childCount() + (goal ? 1 : 0);
    if (view > views) {
        error = fmt::format("{} has {} rings; --view goes from 0 (the start) to {}{}", world,
                            rings.childCount(), views, goal ? " (the goal)" : "");
        return false;
    }
    Vector3 ring =
        view <= rings.childCount() ? rings.GetChild(view - 1)->position() : goal->transform().position();
    Vector3 before = view == 1 ? start->transform().position() : rings.GetChild(view - 2)->position();
    dir = (ring - before).normalized();
    at = ring - dir * 70.0f;
    return true;
}

}  // namespace

bool LoadLevelView(Engine& engine, int level, int view, std::string& error, std::vector<WorldFault>* faults) {
    const std::string world = fmt::format("Level{:02}", level);
    const std::string file = Assets::Folder() + "/levels/" + world + ".json";
    // Refused before anything of it is placed: a world out of reach would abort the physics.
    // (One that does not load at all is loaded again below, for the loader's own lines.)
    std::string templateError;
    if (SceneObject* tmpl = engine.LoadTemplate("../levels/" + world, templateError)) {
        std::vector<WorldFault> found = UnplayableFaults(*tmpl, level);
        if (!found.empty()) {
            error = file + " cannot be played:";
            for (const WorldFault& f : found) error += "\n  " + f.object + ": " + f.what;
            if (faults) *faults = std::move(found);
            return false;
        }
    }
    // A world file is a template file; it is kept beside the scenes rather than among the templates.
    Json scene = {
        {"objects",
         {{{"template", "../levels/" + world}},
          {{"name", "ViewCamera"},
           {"tag", "MainCamera"},
           {"components", {{{"type", "Camera"}, {"nearClipPlane", 0.5}, {"farClipPlane", 6000}}}}},
          {{"name", "ViewPlane"}, {"components", {{{"type", "ModelRenderer"}, {"model", "Aeroplane1"}}}}}}}};
    if (!engine.LoadSceneFromJson("LevelView", scene, file)) {
        error = file + " could not be loaded (the log says why)";
        return false;
    }
    Vector3 at, dir;
    if (!ViewPoint(engine, world, view, at, dir, error)) return false;
    Transform& plane = engine.Find("ViewPlane")->transform();
    plane.setPosition(at);
    plane.LookAt(at + dir);
    Transform& camera = engine.Find("ViewCamera")->transform();
    camera.setPosition(at - dir * 14.0f + Vector3::up() * 4.0f);
    camera.LookAt(at + dir * 60.0f);
    return true;
}

}  // namespace tv

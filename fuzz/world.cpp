// Level world files (a template {"name": "LevelNN", "children": [...]}), fed by the thirty
// worlds of assets/levels: each input is built as the game builds a world, checked as the game
// checks one before it is played (numbers within reach, a route, a goal) and, when it passes,
// placed in a physics world with a falling body at its start, stepped, and run through the
// level checker's rays and overlaps. A refused world names what is wrong in it; one that is
// placed must not bring the physics down, whatever its numbers.

#include <cctype>

#include "FuzzSupport.h"
#include "app/LevelCheck.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/SceneLoader.h"
#include "simulator/LevelWorld.h"

namespace {

// The career level a world file is for, by its name "LevelNN"; level 1 for any other name.
int LevelOf(const tv::Json& world) {
    if (!world.contains("name") || !world["name"].is_string()) return 1;
    const std::string& name = world["name"].get_ref<const std::string&>();
    if (name.size() != 7 || name.rfind("Level", 0) != 0 ||
        !std::isdigit(static_cast<unsigned char>(name[5])) ||
        !std::isdigit(static_cast<unsigned char>(name[6])))
        return 1;
    int level = std::stoi(name.substr(5));
    return level >= 1 && level <= 30 ? level : 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    tv::fuzz::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tv;
    fuzz::FreshRun run;
    Json world = fuzz::Parse(data, size);
    // Text that is not JSON, or nests past the readers' limit, is the scene target's.
    if (world.is_discarded() || NestsDeeperThan(world)) return 0;
    const int level = LevelOf(world);

    // Built as the game builds a world file: a template, its own templates from the assets.
    Engine engine;
    SceneFile file{"World", "world.json", world, ""};
    std::vector<std::unique_ptr<SceneObject>> staging;
    std::vector<SceneObject*> roots;
    std::vector<std::string> errors;
    bool built = SceneLoader(engine).Build(file, true, staging, roots, errors);
    TV_FUZZ_REQUIRE(built || !errors.empty(), "a refused world says why");
    if (!built || roots.empty()) return 0;
    std::vector<WorldFault> faults = UnplayableFaults(*roots.front(), level);
    const std::string rootName = roots.front()->name;
    for (const WorldFault& f : faults)
        TV_FUZZ_REQUIRE(f.object.rfind(rootName, 0) == 0 && !f.what.empty(), "a fault names its object");
    if (!faults.empty()) return 0;

    // Placed as the level view places it, with a body falling from its start onto what is there.
    Json start = Json::array({0, 100, 0});
    if (Transform* at = roots.front()->transform().Find("StartPoint")) {
        Vector3 p = at->position();  // within reach: the check above saw to it
        start = {p.x, p.y, p.z};
    }
    staging.clear();
    Json scene = {
        {"objects",
         {world,
          {{"name", "Probe"},
           {"position", start},
           {"components",
            {{{"type", "Rigidbody"}, {"mass", 1200}}, {{"type", "BoxCollider"}, {"size", {10, 3, 12}}}}}}}}};
    if (!engine.LoadSceneFromJson("World", scene, "world.json")) return 0;
    for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60.0);  // colliders join the physics world
    CheckLoadedLevel(engine, level, "world.json");
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60.0);
    return 0;
}

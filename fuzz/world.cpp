// Level world files (a template {"name": "LevelNN", "children": [...]}), fed by the thirty
// worlds of assets/levels: each input is built into a running scene as the level scene builds
// its world (Engine::InstantiateFile, with the same check before anything in it wakes: numbers
// within reach, a route, a goal) and, when it is admitted, woken with a falling body at its
// start, stepped, and run through the level checker's rays and overlaps. A refused world names
// what is wrong in it and leaves nothing behind; one that is admitted must not bring the physics
// down, whatever its numbers.

#include <fmt/format.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "app/LevelCheck.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "simulator/LevelWorld.h"

namespace {

namespace fs = std::filesystem;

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

// A folder of this process's own for the input, written as a world file for the engine to read,
// and the name InstantiateFile finds it by (a world folder relative to the templates, as the
// level scene names its own).
fs::path inputFolder;
std::string inputName;

void RemoveInputFolder() {
    std::error_code ec;
    fs::remove_all(inputFolder, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    tv::fuzz::Initialize();
    inputFolder = fs::temp_directory_path() / ("tolvara-fuzz-world-" + std::to_string(::getpid()));
    fs::create_directories(inputFolder);
    std::atexit(RemoveInputFolder);
    fs::path relative = fs::relative(inputFolder, fs::weakly_canonical(fs::path(tv::Assets::Folder())));
    inputName = "../" + relative.generic_string() + "/World";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tv;
    fuzz::FreshRun run;
    Json world = fuzz::Parse(data, size);
    // Text that is not JSON, or nests past the readers' limit, is the scene target's.
    if (world.is_discarded() || NestsDeeperThan(world)) return 0;
    const int level = LevelOf(world);
    std::ofstream(inputFolder / "World.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    // The level scene's part: a body that will fall from the world's start onto what is there.
    Engine engine;
    Json scene = {
        {"objects",
         {{{"name", "Probe"},
           {"position", {0, 100, 0}},
           {"components",
            {{{"type", "Rigidbody"}, {"mass", 1200}}, {{"type", "BoxCollider"}, {"size", {10, 3, 12}}}}}}}}};
    TV_FUZZ_REQUIRE(engine.LoadSceneFromJson("Level", scene, "level.json"), "the probe's scene loads");
    SceneObject* probe = engine.Find("Probe");
    engine.Step(1.0 / 60.0);

    // The world, built into the scene as the level scene builds it, refused as it refuses one.
    std::string rootName;
    size_t faultCount = 0;
    auto playable = [&](SceneObject& built, std::string&) {
        rootName = built.name;
        std::vector<WorldFault> faults = UnplayableFaults(built, level);
        for (const WorldFault& f : faults)
            TV_FUZZ_REQUIRE(f.object.rfind(rootName, 0) == 0 && !f.what.empty(), "a fault names its object");
        faultCount = faults.size();
        return faults.empty();
    };
    std::string error;
    SceneObject* placed = engine.InstantiateFile(inputName, error, playable);
    if (!placed) {
        TV_FUZZ_REQUIRE(faultCount > 0 || !error.empty(), "a refused world says why");
        for (const std::string& name : {rootName, rootName + " (Clone)"}) {
            SceneObject* found = rootName.empty() ? nullptr : engine.FindByPath(name);
            TV_FUZZ_REQUIRE(found == nullptr || found == probe, "nothing of a refused world is placed");
        }
        return 0;
    }
    placed->name = fmt::format("Level{:02}", level);
    placed->SetActive(true);
    if (Transform* at = placed->transform().Find("StartPoint"))
        probe->transform().setPosition(at->position());   // within reach: admitted
    for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60.0);  // colliders join the physics world
    CheckLoadedLevel(engine, level, "world.json");
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60.0);
    return 0;
}

// Places, sizes and other numbers out of the reach of the physics and the drawing are found in
// a built tree, each named by its object and field: a world holding one is refused before the
// physics library meets it.
#include <gtest/gtest.h>

#include "platform/Describe.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneReach.h"

namespace tv {
namespace {

// A small world in the shape of a level's: a look with its terrain, a route of rings.
Json World() {
    return {{"name", "World"},
            {"children",
             {{{"name", "Look"},
               {"children",
                {{{"name", "Terrain"},
                  {"components", {{{"type", "Terrain"}, {"cells", 8}, {"size", 9000}, {"height", 260}}}}}}}},
              {{"name", "Route"},
               {"children",
                {{{"name", "Ring1"},
                  {"position", {0, 200, 400}},
                  {"components", {{{"type", "SphereCollider"}, {"radius", 13}, {"isTrigger", true}}}}}}}}}}};
}

std::vector<ReachFault> FaultsOf(const Json& world) {
    Engine engine;
    EXPECT_TRUE(engine.LoadSceneFromJson("Reach", {{"objects", {world}}}, "reach.json"));
    SceneObject* root = engine.Find("World");
    EXPECT_NE(root, nullptr);
    return root ? OutOfReach(*root) : std::vector<ReachFault>{};
}

TEST(SceneReach, ASoundWorldHasNoFault) {
    Log::Clear();
    for (const ReachFault& f : FaultsOf(World())) ADD_FAILURE() << ReachLine(f);
}

TEST(SceneReach, EachNumberOutOfReachIsNamedByObjectAndField) {
    struct Case {
        const char* what;
        Json::json_pointer at;
        Json value;
        const char* object;
        const char* field;
        const char* says;
    } cases[] = {
        {"a ring far away",
         Json::json_pointer("/children/1/children/0/position"),
         {1e15, 1e15, 1e15},
         "World/Route/Ring1",
         "position",
         "lies at [1e+15, 1e+15, 1e+15], out of reach"},
        {"a terrain too wide", Json::json_pointer("/children/0/children/0/components/0/size"), 1e20,
         "World/Look/Terrain", "Terrain.size", "1e+20 is out of reach"},
        {"a terrain too tall", Json::json_pointer("/children/0/children/0/components/0/height"), 1e38,
         "World/Look/Terrain", "Terrain.height", "1e+38 is out of reach"},
        {"a collider too large", Json::json_pointer("/children/1/children/0/components/0/radius"), 2e5,
         "World/Route/Ring1", "SphereCollider.radius", "200000 is out of reach"},
        {"a scale too large", Json::json_pointer("/children/1/scale"), 1e6, "World/Route", "scale",
         "is [1e+06, 1e+06, 1e+06], out of reach"},
        {"a place just past the edge",
         Json::json_pointer("/children/1/children/0/position"),
         {0, 0, -100001},
         "World/Route/Ring1",
         "position",
         "out of reach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json world = World();
        world[c.at] = c.value;
        auto faults = FaultsOf(world);
        ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "" : ReachLine(faults[1]));
        EXPECT_EQ(faults[0].object, c.object);
        EXPECT_EQ(faults[0].field, c.field);
        EXPECT_NE(faults[0].what.find(c.says), std::string::npos) << faults[0].what;
        EXPECT_NE(faults[0].what.find("within 100000"), std::string::npos) << "the limit is named";
    }
}

// A ring just inside the edge is kept; one whose parent is moved or scaled out of reach puts
// it out of reach too, and only the parent, whose number it is, is named.
TEST(SceneReach, PlacesCountInTheWorldAndAreNamedWhereTheyGoWrong) {
    Json world = World();
    world["children"][1]["children"][0]["position"] = {100000, -100000, 99999.5};
    EXPECT_TRUE(FaultsOf(world).empty());
    world["children"][1]["children"][0]["position"] = {0, 200, 90000};
    world["children"][1]["position"] = {0, 0, 20000};
    auto faults = FaultsOf(world);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].object, "World/Route/Ring1") << "the ring's own place is past the edge";
    world["children"][1]["position"] = {0, 0, 1e9};
    faults = FaultsOf(world);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].object, "World/Route");
    world["children"][1]["position"] = {0, 0, 0};
    world["children"][1]["scale"] = 2000;  // the ring, 400 m out, lands 800 km out
    faults = FaultsOf(world);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].object, "World/Route/Ring1");
    EXPECT_EQ(faults[0].field, "position");
}

// Every component a world may hold starts within reach: none makes a world unplayable by the
// numbers it has when a file leaves them out.
TEST(SceneReach, EveryComponentStartsWithinReach) {
    Log::Clear();
    Engine engine;
    SceneObject* holder = engine.CreateObject("Holder");
    holder->SetActive(false);  // nothing wakes: only the fields are looked at
    for (const TypeInfo* type : TypeRegistry::All()) {
        SceneObject* o = engine.CreateObject(type->name, &holder->transform());
        ASSERT_NE(o->AddComponent(type->name), nullptr) << type->name;
    }
    for (const ReachFault& f : OutOfReach(*holder)) ADD_FAILURE() << ReachLine(f);
}

}  // namespace
}  // namespace tv

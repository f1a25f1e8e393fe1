// The route marker on the shipped level scene: what it points to (the next ring, the goal,
// the parking bay), its box, its distance words, and that it shows only while the way on
// is off screen.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "simulator/RouteMarker.h"
#include "simulator/ShippedGamePlayFixture.h"

namespace tv::test {
namespace {

TEST_F(GamePlaySceneTest, TheRouteMarkerAimsAtTheNextRingThenTheGoalAndInTheDriveTheBay) {
    OpenShipped(2, 1);
    const Transform& world = Obj("RunwayWorld").transform();
    struct Case {
        std::vector<const char*> flown;  // hidden before the choice
        bool parking;
        const char* expected;  // null: nothing to point to
    };
    const Case cases[] = {
        {{}, false, "Ring1"},
        {{"Ring1"}, false, "Ring2"},
        {{"Ring1", "Ring2"}, false, "Goal"},
        {{}, true, "Win"},
        {{"Ring1", "Ring2", "Goal"}, false, nullptr},
        {{"Win"}, true, nullptr},
    };
    // The rings lie on the world's route, the goal and the bay in the world itself.
    auto at = [](const std::string& name) {
        return "RunwayWorld/" + (name.rfind("Ring", 0) == 0 ? "Route/" + name : name);
    };
    for (const Case& c : cases) {
        for (const char* name : {"Ring1", "Ring2", "Goal", "Win"}) Obj(at(name)).SetActive(true);
        for (const char* name : c.flown) Obj(at(name)).SetActive(false);
        SceneObject* next = RouteMarker::NextTarget(world, c.parking);
        EXPECT_EQ(next ? next->name : std::string("none"), c.expected ? c.expected : "none")
            << (c.parking ? "parking, " : "flying, ") << c.flown.size() << " flown";
    }
    for (const char* name : {"Ring1", "Ring2", "Goal", "Win"}) Obj(at(name)).SetActive(true);
    // Pinned inside its box along the line from the box's middle (100..300 x 100..200 here).
    const Rect box{100, 100, 200, 100};
    for (auto [point, pinned] : {std::pair{Vector2{150, 120}, Vector2{150, 120}},
                                 {Vector2{600, 150}, Vector2{300, 150}},
                                 {Vector2{200, -350}, Vector2{200, 100}},
                                 {Vector2{-300, 350}, Vector2{100, 190}}}) {
        Vector2 p = RouteMarker::PinInside(point, box);
        EXPECT_NEAR(p.x, pinned.x, 0.01f) << point.x << "," << point.y;
        EXPECT_NEAR(p.y, pinned.y, 0.01f) << point.x << "," << point.y;
    }
    for (auto [metres, text] :
         {std::pair{0.0f, "0 m"}, {846.0f, "850 m"}, {994.0f, "990 m"}, {1240.0f, "1.2 km"}})
        EXPECT_EQ(RouteMarker::DistanceText(metres), text) << metres;
}

TEST_F(GamePlaySceneTest, TheRouteMarkerShowsOnlyWhileTheWayOnIsOffScreen) {
    OpenShipped(2, 1);
    Wait(4.5);  // the intro
    const char* kMarker = "Canvas/PlayPanel/RouteMarker";
    auto& marker = Deref(Obj(kMarker).GetComponent<RouteMarker>());
    // Where the marker sits, in canvas units of the display, and the box it keeps to.
    auto at = [&] { return UiLayout::Resolve(Obj(kMarker)).canvasRect().center(); };
    Rect display = UiLayout::Resolve(Obj("Canvas/PlayPanel")).canvasRect();
    Rect box = marker.Box({0, 0, display.width, display.height});
    // Flying at the first ring: it is in view, so no marker.
    PlaceAt({0, 120, 600});
    Wait(1.0);
    EXPECT_EQ(marker.target(), nullptr) << "the ring ahead is in view";
    EXPECT_FALSE(Shown(std::string(kMarker) + "/Face"));
    // Past it, it lies behind: the marker shows low on the display, pointing back to it.
    PlaceAt({0, 120, 1900});
    Wait(1.0);
    ASSERT_EQ(marker.targetName(), "Ring1");
    EXPECT_TRUE(Shown(std::string(kMarker) + "/Face"));
    EXPECT_NEAR(at().y, box.y, 1.0f) << "turn back: the marker sits at the bottom of its box";
    EXPECT_NE(TextOf(std::string(kMarker) + "/Distance").find(" m"), std::string::npos);
    // Off to the side of the next ring: it sits on that side.
    Pass("Ring1");
    PlaceAt({-1500, 120, 2400});
    Wait(1.0);
    ASSERT_EQ(marker.targetName(), "Ring2");
    EXPECT_NEAR(at().x, box.x + box.width, 1.0f) << "the ring lies to the right";
    // Once the level has ended there is nothing to point to.
    Player().OnTriggerEnter(ColliderOf("RunwayWorld/Goal"));
    Frames(2);
    EXPECT_EQ(marker.target(), nullptr);
}

}  // namespace
}  // namespace tv::test

#pragma once
// The level scene as shipped, with the stand-in world of fixtures/ (RunwayWorld) for every
// level, and what its tests do to it: open a level, put the plane somewhere as if flown
// there, pass a ring, hold a key.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiLayout.h"
#include "simulator/GamePlayFixture.h"

namespace tv::test {

inline Json ShippedScene() {
    std::ifstream in(Assets::Folder() + "/scenes/Game_Play.json");
    Json scene = Json::parse(in);
    for (auto& o : scene["objects"])
        if (o.value("name", "") == "GameManager") {
            Json& gm = o["components"][0];
            gm["worldFolder"] = FixtureWorldFolder();
            for (auto& level : gm["levels"]) level = "RunwayWorld";
        }
    return scene;
}

class GamePlaySceneTest : public GamePlayFixture {
  protected:
    Game_Manager& OpenShipped(int level, int plane) {
        Game_Manager& gm = Open(level, plane, ShippedScene());
        for (const LogLine& line : Log::Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
        return gm;
    }
    // Moves the plane as if it had flown there (at rest, level, facing the route).
    void PlaceAt(Vector3 at) {
        Transform& t = GM().gamePlay_active_plane->transform();
        t.setPosition(at);
        t.setRotation(Quaternion::identity());
        Body().setPosition(at);
        Body().setRotation(Quaternion::identity());
        Body().setVelocity(Vector3::zero());
    }
    // Passes a ring of the stand-in world as the physics would report it.
    void Pass(const std::string& ring) { Player().OnTriggerEnter(ColliderOf("RunwayWorld/Route/" + ring)); }
    // The command an interface image adds to the frame's drawing.
    UiDrawCommand DrawnBy(const std::string& path) {
        UiDrawList list;
        Deref(Obj(path).GetComponent<Image>()).Draw(list, UiLayout::Resolve(Obj(path)), Color::white());
        EXPECT_EQ(list.size(), 1u) << path;
        return list.empty() ? UiDrawCommand{} : list.commands[0];
    }
    void Hold(KeyCode key, double seconds) {
        engine_->input().BeginFrame();
        engine_->input().SetKey(key, true);
        engine_->Step(kFrame);
        Wait(seconds);
        engine_->input().BeginFrame();
        engine_->input().SetKey(key, false);
        engine_->Step(kFrame);
    }
};

}  // namespace tv::test

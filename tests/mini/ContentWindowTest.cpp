// The live stretch of the mini mode's world: the level's far objects wait inactive until
// the camera nears them, and whatever falls behind the camera (all of its shapes) or far
// below the ground goes.

#include <gtest/gtest.h>

#include <memory>

#include "mini/ContentWindow.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"

namespace tv {
namespace {

class ContentWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Clear();
        engine_ = std::make_unique<Engine>();
    }
    SceneObject* At(const char* name, Vector3 p, Transform* parent = nullptr) {
        SceneObject* o = engine_->CreateObject(name, parent);
        o->transform().setPosition(p);
        return o;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step(0.02);
    }
    std::unique_ptr<Engine> engine_;
};

TEST_F(ContentWindowTest, FarObjectsOfTheLevelWaitUntilTheCameraComesWithinReach) {
    SceneObject* level = At("Level", {});
    level->SetActive(false);
    constexpr float kReach = ContentWindow::kAhead;
    SceneObject* near = At("Near", {kReach, 0, 0}, &level->transform());
    SceneObject* far = At("Far", {kReach + 2000, 0, 0}, &level->transform());
    SceneObject* farther = At("Farther", {kReach + 5000, 0, 0}, &level->transform());
    SceneObject* hidden = At("Hidden", {kReach + 3000, 0, 0}, &level->transform());
    hidden->SetActive(false);

    ContentWindow window;
    window.Hold(*level, 0);
    level->SetActive(true);
    EXPECT_TRUE(near->activeInHierarchy()) << "at the very end of the reach it is live";
    EXPECT_FALSE(far->activeSelf());
    EXPECT_FALSE(farther->activeSelf());
    EXPECT_EQ(window.waiting(), 2u) << "an object the level keeps hidden is not woken";

    window.Follow(1999);
    EXPECT_FALSE(far->activeSelf());
    window.Follow(2000);
    EXPECT_TRUE(far->activeInHierarchy());
    EXPECT_FALSE(farther->activeSelf());
    window.Follow(10000);
    EXPECT_TRUE(farther->activeInHierarchy());
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_EQ(window.waiting(), 0u);
}

TEST_F(ContentWindowTest, WhatFallsBehindTheCameraOrFarBelowTheGroundGoesAndNothingElse) {
    constexpr float kBehind = ContentWindow::kBehind, kBelow = ContentWindow::kBelow;
    SceneObject* level = At("Level", {});
    SceneObject* tile = At("Tile", {0, 0, 0}, &level->transform());
    ContentWindow window;
    window.Hold(*level, 0);
    SceneObject* ahead = At("Ahead", {500, 0, 0});
    SceneObject* justIn = At("JustIn", {1000 - kBehind, 0, 0});
    SceneObject* behind = At("Behind", {999 - kBehind, 0, 0});
    SceneObject* fallen = At("Fallen", {1000, kBelow - 1, 0});
    SceneObject* collected = At("Collected", {-50000, 0, 0});
    collected->SetActive(false);  // a pickup taken: hidden by the game, left as it is
    SceneObject* untracked = At("Untracked", {-50000, 0, 0});
    for (SceneObject* o : {ahead, justIn, behind, fallen, collected}) window.Track(o);
    window.Track(nullptr);
    Ref<SceneObject> refs[] = {tile, ahead, justIn, behind, fallen, collected, untracked};

    window.Follow(1000);
    Frames(1);
    EXPECT_TRUE(refs[0]) << "the tile is 1000 behind";
    EXPECT_TRUE(refs[1]);
    EXPECT_TRUE(refs[2]);
    EXPECT_FALSE(refs[3]);
    EXPECT_FALSE(refs[4]);
    EXPECT_TRUE(refs[5]);
    EXPECT_TRUE(refs[6]) << "only what the window was given";
    EXPECT_EQ(window.tracked(), 4u);

    // It looks again only every few frames: the tile goes at the next look.
    window.Follow(kBehind + 1);
    Frames(1);
    EXPECT_TRUE(refs[0]);
    Frames(static_cast<int>(ContentWindow::kRetireEvery));
    window.Follow(kBehind + 1);
    Frames(1);
    EXPECT_FALSE(refs[0]);
}

// A land tile is the collector's: the window never takes one, however far behind, so none
// goes uncounted. A level's row is measured once it shows, with the copies it made then.
TEST_F(ContentWindowTest, ALandTileIsLeftToTheCollectorAndARowIsMeasuredOnceItShows) {
    SceneObject* level = At("Level", {});
    level->SetActive(false);
    SceneObject* row = At("Land", {-4096, 0, 0}, &level->transform());
    ContentWindow window;
    window.Hold(*level, 0);
    level->SetActive(true);
    // What the row makes as it shows: tiles 2048 apart, far on to the right.
    std::vector<Ref<SceneObject>> tiles;
    for (int i = 0; i < 8; ++i) {
        SceneObject* t = At("Tile", {-4096.0f + 2048 * i, 0, 0}, &row->transform());
        t->tag = "BG";
        t->AddComponent<BoxCollider2D>()->size = {2048, 200};
        tiles.emplace_back(t);
    }
    SceneObject* loose = At("LooseTile", {-30000, 0, 0});
    loose->tag = "BG";
    loose->AddComponent<BoxCollider2D>()->size = {2048, 200};
    window.Track(loose);
    Ref<SceneObject> rowRef(row), looseRef(loose);
    window.Follow(6000);  // the row's first tiles lie wholly behind, its last ones ahead
    Frames(1);
    EXPECT_TRUE(rowRef) << "measured with its tiles, the row reaches ahead";
    EXPECT_TRUE(looseRef) << "a tile far behind is left to the collector";
    for (auto& t : tiles) EXPECT_TRUE(t);
}

// An object goes only once the right end of its shapes (on it or on a child) is as far
// behind as an object's position must be.
TEST_F(ContentWindowTest, AnObjectGoesOnlyOnceItsShapesAreAllBehind) {
    constexpr float kLine = 1000 - ContentWindow::kBehind;  // behind this at camera x 1000
    struct Case {
        const char* name;
        float x;
        Vector2 box;           // on the object itself, when not zero
        float childX, radius;  // a circle on a child that far to the right, when not zero
        bool stays;
    };
    const Case cases[] = {
        {"WideReachingIn", kLine - 400, {1000, 0}, 0, 0, true},  // reaches 500 to the right
        {"WideAllBehind", kLine - 600, {1000, 0}, 0, 0, false},
        {"ChildReachingIn", kLine - 300, {}, 250, 60, true},  // the child's circle ends 310 right
        {"ChildAllBehind", kLine - 320, {}, 250, 60, false},
    };
    ContentWindow window;
    std::vector<Ref<SceneObject>> refs;
    for (const Case& c : cases) {
        SceneObject* o = At(c.name, {c.x, 0, 0});
        if (c.box != Vector2{}) o->AddComponent<BoxCollider2D>()->size = c.box;
        if (c.radius > 0) {
            SceneObject* part = At("Part", {c.x + c.childX, 0, 0}, &o->transform());
            part->AddComponent<CircleCollider2D>()->radius = c.radius;
        }
        window.Track(o);
        refs.emplace_back(o);
    }
    window.Follow(1000);
    Frames(1);
    for (size_t i = 0; i < refs.size(); ++i)
        EXPECT_EQ(static_cast<bool>(refs[i]), cases[i].stays) << cases[i].name;
}

}  // namespace
}  // namespace tv

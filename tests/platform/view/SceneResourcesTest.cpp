// What a scene made for drawing goes with it, through the render system and a real GL
// context: a level's terrain and shapes go when the next scene comes, a picture or glyph page
// the next scene draws too stays until that scene ends, and an object that survives the
// change keeps its own.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Engine.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/RenderTarget.h"
#include "platform/view/DrawInto.h"
#include "platform/view/View.h"

namespace tv::gfx {
namespace {

class SceneResources : public testing::RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        folder =
            std::filesystem::path(::testing::TempDir()) / ("scene_resources_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "scenes");
        previous = Assets::Folder();
        Assets::SetFolder(folder.string());
        target = RenderTarget::Create(W, H);
        ASSERT_TRUE(target);
        test::DrawInto(engine, *renderer, *target, W, H);
    }
    void TearDown() override {
        engine.System<RenderSystem>().SetRenderer(nullptr, {});
        target.reset();
        if (!previous.empty()) Assets::SetFolder(previous);
        std::filesystem::remove_all(folder);
        RenderFixture::TearDown();
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / "scenes" / (name + ".json")) << text;
    }
    void Frame() {
        engine.input().BeginFrame();
        engine.Step(1.0 / 60.0);
    }

    static constexpr int W = 160, H = 90;
    std::filesystem::path folder;
    std::string previous;
    std::unique_ptr<RenderTarget> target;
    tv::Engine engine;
};

constexpr const char* kCamera = R"({"name": "Eye", "position": [0, 40, -90], "rotation": [20, 0, 0],
  "components": [{"type": "Camera", "farClipPlane": 2000}]})";

TEST_F(SceneResources, WhatAnEndedSceneAloneDrewGoesAndWhatTheNextDrawsStays) {
    Write("Level", std::string(R"({"objects": [)") + kCamera + R"(,
      {"name": "Ground", "components": [{"type": "Terrain", "cells": 32, "size": 300, "height": 20}]},
      {"name": "Crate", "position": [0, 20, -40],
       "components": [{"type": "MeshRenderer", "size": [2.5, 2.5, 2.5], "texture": "sheet"}]}]})");
    Write("Menu", std::string(R"({"objects": [)") + kCamera + R"(,
      {"name": "Sign", "position": [0, 20, -40],
       "components": [{"type": "MeshRenderer", "size": [1.5, 1.5, 1.5], "texture": "sheet"}]}]})");
    Write("Empty", std::string(R"({"objects": [)") + kCamera + "]}");
    // The level's and the menu's text: large enough to need glyph pages beyond the common one.
    engine.System<RenderSystem>().SetOverlay([&](Renderer& r) {
        if (engine.activeSceneName() == "Empty") return;
        TextStyle big;
        big.size = 256;
        big.wrap = false;
        r.DrawText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", Rect{0, 0, W, H}, big);
    });
    // What an empty scene needs (the shared shapes) and the terrain's built-in picture, which
    // stays as the built-in shapes do, are made before counting.
    ASSERT_TRUE(engine.LoadScene("Empty"));
    Frame();
    ASSERT_NE(renderer->NamedTexture("ground"), 0u);
    const ResourceCounts start = renderer->Resources();

    // A picture of the level's own, drawn by name: made for it, then held by the scenes drawing it.
    const OwnerId maker = renderer->NewOwner();
    const TextureId sheet =
        renderer->CreateTexture(MakeCheckerImage(16, 4, Rgba(1), Rgba(0, 0, 0, 1)), {}, maker);
    renderer->RegisterTexture("sheet", sheet);
    ASSERT_TRUE(engine.LoadScene("Level"));
    // Something that survives scene changes, with a shape of its own.
    SceneObject* keeper = engine.CreateObject("Keeper");
    keeper->transform().setPosition({4, 20, -40});
    keeper->AddComponent<MeshRenderer>()->size = {3.5f, 3.5f, 3.5f};
    engine.DontDestroyOnLoad(keeper);
    Frame();
    renderer->Release(maker);
    auto* terrain = engine.Find("Ground")->GetComponent<Terrain>();
    const std::vector<unsigned> chunks = terrain->chunkMeshes;
    const MeshId crate = engine.Find("Crate")->GetComponent<MeshRenderer>()->meshId;
    const MeshId kept = keeper->GetComponent<MeshRenderer>()->meshId;
    ASSERT_FALSE(chunks.empty());
    for (MeshId m : {chunks.front(), chunks.back(), MeshId(terrain->skirtId), crate, kept})
        ASSERT_TRUE(renderer->HasMesh(m));
    const int levelPages = renderer->Resources().glyphPages;
    ASSERT_GT(levelPages, start.glyphPages) << "the text fits the common page: make it larger";

    ASSERT_TRUE(engine.LoadScene("Menu"));
    for (MeshId m : chunks) EXPECT_FALSE(renderer->HasMesh(m)) << "the terrain goes with its object";
    EXPECT_TRUE(renderer->HasTexture(sheet));
    Frame();
    EXPECT_FALSE(renderer->HasMesh(crate)) << "a shape the level alone had";
    EXPECT_TRUE(renderer->HasMesh(kept)) << "the surviving object's own";
    EXPECT_TRUE(renderer->HasTexture(sheet)) << "the menu draws it too";
    EXPECT_EQ(renderer->Resources().glyphPages, levelPages) << "the menu's text is on the same pages";
    const MeshId sign = engine.Find("Sign")->GetComponent<MeshRenderer>()->meshId;

    ASSERT_TRUE(engine.LoadScene("Empty"));
    Frame();
    EXPECT_FALSE(renderer->HasMesh(sign));
    EXPECT_FALSE(renderer->HasTexture(sheet)) << "no scene draws it any more";
    EXPECT_EQ(renderer->Resources().glyphPages, start.glyphPages) << "only the common page is left";
    EXPECT_TRUE(renderer->HasMesh(kept));
    // Every mesh the scenes made is gone: the survivor's alone is left.
    EXPECT_EQ(renderer->Resources().meshes, start.meshes + 1);
    EXPECT_EQ(renderer->Resources().textures, start.textures);
}

TEST_F(SceneResources, PausedDrawingKeepsWhatWasMadeAndANewRendererStartsAfresh) {
    Write("Level", std::string(R"({"objects": [)") + kCamera + R"(,
      {"name": "Ground", "components": [{"type": "Terrain", "cells": 32, "size": 300, "height": 20}]}]})");
    ASSERT_TRUE(engine.LoadScene("Level"));
    Frame();
    auto* terrain = engine.Find("Ground")->GetComponent<Terrain>();
    const std::vector<unsigned> chunks = terrain->chunkMeshes;
    const int meshes = renderer->Resources().meshes;
    // Drawing stops and starts again (a screenshot while drawing is off): nothing is made twice.
    engine.System<RenderSystem>().SetRenderer(nullptr, {});
    Frame();
    test::DrawInto(engine, *renderer, *target, W, H);
    Frame();
    EXPECT_EQ(terrain->chunkMeshes, chunks);
    EXPECT_EQ(renderer->Resources().meshes, meshes);

    // Another renderer takes over: the terrain is made there, and the first lets go of its own.
    std::string error;
    auto other = Renderer::Create(&error);
    ASSERT_TRUE(other) << error;
    const int fresh = other->Resources().meshes;
    engine.System<RenderSystem>().SetRenderer(
        other.get(),
        [](int& w, int& h) {
            w = W;
            h = H;
        },
        target.get());
    Frame();
    EXPECT_GE(other->Resources().meshes - fresh, int(chunks.size()) + 1) << "the chunks and the skirt";
    for (MeshId m : chunks) EXPECT_FALSE(renderer->HasMesh(m)) << "the old renderer's chunks";
    engine.System<RenderSystem>().SetRenderer(nullptr, {});
    other.reset();
    EXPECT_FALSE(terrain->drawn.IsIn(*renderer));
}

}  // namespace
}  // namespace tv::gfx

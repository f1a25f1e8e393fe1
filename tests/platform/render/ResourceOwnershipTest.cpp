// Who holds the renderer's resources, through a real GL context: what is made for an owner
// goes when it lets go, what another owner still holds stays, and shared ones never go.

#include <memory>

#include "platform/render/RenderFixture.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ResourceClaim.h"

namespace tv::gfx {
namespace {

using ResourceOwnership = testing::RenderFixture;

// Runs a real renderer through making, sharing and releasing meshes, textures and glyph pages, and
// reads the outcome from handle checks and resource counts. An owner id comes from NewOwner, is
// tied to a resource when it is made, looked up or drawn with, and lets go through Release. A
// resource must last until its final holder is released, while one asked for without an owner
// stays. Mesh and owner counts are compared with a reading taken at the start of the test, so what
// the renderer already held does not matter.
MeshDesc Box(float size) {
    return MeshDesc{Primitive::Box, glm::vec3(size)};
}

TEST_F(ResourceOwnership, MeshesGoWithTheirLastOwnerAndSharedShapesStay) {
    const ResourceCounts before = renderer->Resources();
    const OwnerId level = renderer->NewOwner(), garage = renderer->NewOwner();
    const MeshId chunk = renderer->CreateMesh(BuildMesh(Box(3)), level);
    const MeshId crate = renderer->PrimitiveMesh(Box(2), level);
    EXPECT_EQ(renderer->PrimitiveMesh(Box(2), garage), crate) << "equal shapes are one mesh";
    // Asked for without an owner, the shape is nobody's in particular. The level's request for it
    // below must not make it the level's own, or it would go at the first Release.
    const MeshId cloud = renderer->PrimitiveMesh(Box(5));  // a built-in shape: shared
    EXPECT_EQ(renderer->PrimitiveMesh(Box(5), level), cloud);
    // Five requests, three new meshes: chunk, crate and cloud. The garage's crate and the level's
    // cloud are found, not made.
    EXPECT_EQ(renderer->Resources().meshes, before.meshes + 3);

    renderer->Release(level);
    EXPECT_FALSE(renderer->HasMesh(chunk)) << "made for the level alone";
    EXPECT_TRUE(renderer->HasMesh(crate)) << "the garage still holds it";
    EXPECT_TRUE(renderer->HasMesh(cloud)) << "shared";
    renderer->Release(garage);
    EXPECT_FALSE(renderer->HasMesh(crate));
    EXPECT_TRUE(renderer->HasMesh(cloud));
    // Of the three added, chunk went with the level and crate with the garage, which leaves cloud.
    EXPECT_EQ(renderer->Resources().meshes, before.meshes + 1);
    EXPECT_EQ(renderer->Resources().owners, before.owners);

    // The freed slots are used again, and the old handles name nothing in them.
    const MeshId next = renderer->CreateMesh(BuildMesh(Box(4)));
    EXPECT_TRUE(renderer->HasMesh(next));
    EXPECT_FALSE(renderer->HasMesh(chunk));
    EXPECT_FALSE(renderer->HasMesh(crate));
    EXPECT_NE(renderer->PrimitiveMesh(Box(2)), crate) << "a freed shape is made again when asked for";
}

TEST_F(ResourceOwnership, ATextureDrawnByTwoScenesStaysUntilBothLetGo) {
    const OwnerId maker = renderer->NewOwner(), first = renderer->NewOwner(), second = renderer->NewOwner();
    const TextureId sheet =
        renderer->CreateTexture(MakeCheckerImage(16, 4, Rgba(1), Rgba(0, 0, 0, 1)), {}, maker);
    renderer->RegisterTexture("sheet", sheet);
    // Drawn by name, a texture is held by whoever draws.
    renderer->SetDrawOwner(first);
    EXPECT_EQ(renderer->NamedTexture("sheet"), sheet);
    renderer->SetDrawOwner(second);
    EXPECT_EQ(renderer->NamedTexture("sheet"), sheet);
    const TextureId checker = renderer->NamedTexture("checker");  // built in: shared
    // Puts the draw owner back before the releases, so the lookup by name at the end is not made
    // for an owner that has already gone.
    renderer->SetDrawOwner(kShared);

    renderer->Release(maker);
    renderer->Release(first);
    EXPECT_TRUE(renderer->HasTexture(sheet)) << "the second scene still draws it";
    renderer->Release(second);
    EXPECT_FALSE(renderer->HasTexture(sheet));
    EXPECT_TRUE(renderer->HasTexture(checker));
    EXPECT_EQ(renderer->NamedTexture("sheet"), 0u) << "its name goes with it";
}

TEST_F(ResourceOwnership, AGlyphPageStaysWhileAnyoneDrawsFromItAndTheCommonPageAlways) {
    auto target = RenderTarget::Create(64, 64);
    ASSERT_TRUE(target);
    // Large glyphs overflow the common page into pages of the scene's own.
    TextStyle big;
    big.size = 256;
    big.wrap = false;
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The owner is set just around DrawText, since glyph pages are held for whoever is the draw
    // owner at that moment.
    auto draw = [&](OwnerId owner) {
        renderer->BeginFrame(0, 0, target.get());
        renderer->BeginOverlay();
        renderer->SetDrawOwner(owner);
        renderer->DrawText(text, Rect{0, 0, 64, 64}, big);
        renderer->SetDrawOwner(kShared);
        renderer->EndOverlay();
        renderer->EndFrame();
    };
    const int common = renderer->Resources().glyphPages;
    EXPECT_EQ(common, 1);
    const OwnerId menu = renderer->NewOwner(), level = renderer->NewOwner();
    draw(menu);
    const int pages = renderer->Resources().glyphPages;
    // Fatal, because with no extra page the checks below would pass without testing anything.
    ASSERT_GT(pages, common) << "the text fits one page: make the glyphs larger";
    draw(level);
    EXPECT_EQ(renderer->Resources().glyphPages, pages) << "the same glyphs, the same pages";
    renderer->Release(menu);
    EXPECT_EQ(renderer->Resources().glyphPages, pages) << "the level still draws from them";
    renderer->Release(level);
    EXPECT_EQ(renderer->Resources().glyphPages, common);

    // Its glyphs are drawn again when asked for.
    const OwnerId again = renderer->NewOwner();
    draw(again);
    // Reaching the same count shows the glyphs were forgotten along with their pages; entries left
    // behind would have kept the count at the common page.
    EXPECT_EQ(renderer->Resources().glyphPages, pages);
    renderer->Release(again);
}

TEST_F(ResourceOwnership, AClaimLetsGoWhenItEndsAndOutlivesItsRendererSafely) {
    const ResourceCounts before = renderer->Resources();
    MeshId mesh = 0;
    {
        ResourceClaim claim;
        EXPECT_FALSE(claim.IsIn(*renderer));
        mesh = renderer->CreateMesh(BuildMesh(Box(1)), claim.In(*renderer));
        EXPECT_TRUE(claim.IsIn(*renderer));
        EXPECT_EQ(claim.In(*renderer), claim.In(*renderer)) << "one owner per claim";
        // The owner passes to moved, which is destroyed at the end of the block and takes the mesh
        // with it; the emptied claim has nothing left to release.
        ResourceClaim moved = std::move(claim);
        EXPECT_FALSE(claim.IsIn(*renderer));
        EXPECT_TRUE(renderer->HasMesh(mesh)) << "moving a claim lets go of nothing";
    }
    EXPECT_FALSE(renderer->HasMesh(mesh));
    EXPECT_EQ(renderer->Resources().owners, before.owners);

    // A claim on a renderer that has gone: nothing to let go of, and a fresh owner in the next.
    std::string error;
    auto other = Renderer::Create(&error);
    ASSERT_TRUE(other) << error;
    ResourceClaim claim;
    other->CreateMesh(BuildMesh(Box(1)), claim.In(*other));
    // Read before the reset, as the renderer cannot be asked for it once destroyed.
    const uint64_t serial = other->Serial();
    other.reset();
    EXPECT_EQ(Renderer::Live(serial), nullptr);
    EXPECT_FALSE(claim.IsIn(*renderer));
    renderer->CreateMesh(BuildMesh(Box(1)), claim.In(*renderer));
    EXPECT_EQ(renderer->Resources().owners, before.owners + 1);
    claim.Release();
    EXPECT_EQ(renderer->Resources().meshes, before.meshes);
}

}  // namespace
}  // namespace tv::gfx

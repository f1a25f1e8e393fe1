// Who holds which drawing resource: a resource goes when the last owner holding it lets go,
// never while another still holds it, and never once it is shared.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/Holdings.h"

namespace tv::gfx {
namespace {

// Each test starts from an empty Holdings, takes owner ids from NewOwner, records claims with Hold
// and then reads the list that Release returns, which names the resources that lost their last
// holder in that call. Order matters: the same two releases give different lists depending on
// which owner goes first. The constants are only keys, so these tests need no window or renderer.
constexpr ResourceRef kMesh{ResourceKind::Mesh, 7};
constexpr ResourceRef kTexture{ResourceKind::Texture, 7};  // the same number, another kind
constexpr ResourceRef kPage{ResourceKind::GlyphPage, 2};

// Searches the whole list, so the tests don't depend on the order in which Release reports
// resources.
bool Holds(const std::vector<ResourceRef>& list, ResourceRef r) {
    return std::find(list.begin(), list.end(), r) != list.end();
}

TEST(Holdings, TheLastOwnerToLetGoFreesWhatItHeld) {
    struct Case {
        const char* what;
        bool secondOwnerHolds, shared;
        bool freedByFirst, freedBySecond;
    };
    const Case cases[] = {
        {"held by one owner", false, false, true, false},
        {"held by two owners", true, false, false, true},
        {"held by one owner and shared", false, true, false, false},
        {"held by two owners and shared", true, true, false, false},
    };
    for (const Case& c : cases) {
        Holdings h;
        const OwnerId first = h.NewOwner(), second = h.NewOwner();
        h.Hold(first, kMesh);
        h.Hold(first, kMesh);  // holding again changes nothing
        if (c.secondOwnerHolds) h.Hold(second, kMesh);
        if (c.shared) h.Hold(kShared, kMesh);
        // With two owners and no sharing, this first release must leave the mesh out because
        // second still holds it, and the next release must report it. Swapping the two lines would
        // break the single-owner row.
        EXPECT_EQ(Holds(h.Release(first), kMesh), c.freedByFirst) << c.what;
        EXPECT_EQ(Holds(h.Release(second), kMesh), c.freedBySecond) << c.what;
        // Holds in the shared rows too: the claim under kShared remains but adds nothing to the
        // count.
        EXPECT_EQ(h.OwnerCount(), 0u) << c.what;
    }
}

TEST(Holdings, KindsAreCountedApartAndAnOwnerLetsGoOnce) {
    Holdings h;
    const OwnerId scene = h.NewOwner(), other = h.NewOwner();
    h.Hold(scene, kMesh);
    h.Hold(scene, kTexture);
    h.Hold(scene, kPage);
    h.Hold(other, kTexture);
    EXPECT_TRUE(h.HeldBy(scene, kPage));
    EXPECT_FALSE(h.HeldBy(other, kMesh));
    const std::vector<ResourceRef> freed = h.Release(scene);
    // Three held, less the texture that other still holds, leaves two.
    EXPECT_EQ(freed.size(), 2u);
    EXPECT_TRUE(Holds(freed, kMesh));
    EXPECT_TRUE(Holds(freed, kPage));
    EXPECT_TRUE(h.HeldBy(other, kTexture));
    EXPECT_TRUE(h.Release(scene).empty()) << "a second release frees nothing more";
}

TEST(Holdings, AResourceFreedByOtherMeansIsNotFreedAgain) {
    Holdings h;
    const OwnerId a = h.NewOwner();
    h.Hold(a, kMesh);
    // Forget drops the mesh while its owner is still live, so the later release has nothing to
    // report.
    h.Forget(kMesh);
    EXPECT_FALSE(h.HeldBy(a, kMesh));
    EXPECT_TRUE(h.Release(a).empty());
}

TEST(Holdings, AnOwnerThatAlternatesWithAnotherStillCountsOnce) {
    // Two scenes drawing one texture frame after frame: each holds it once.
    Holdings h;
    const OwnerId a = h.NewOwner(), b = h.NewOwner();
    for (int frame = 0; frame < 3; ++frame) {
        h.Hold(a, kTexture);
        h.Hold(b, kTexture);
    }
    // After three rounds b's claim still stands, so a frees nothing; b's single release then frees
    // the texture despite its three Hold calls.
    EXPECT_TRUE(h.Release(a).empty());
    EXPECT_TRUE(Holds(h.Release(b), kTexture));
}

TEST(Holdings, OwnersAreNeverShared) {
    Holdings h;
    const OwnerId a = h.NewOwner(), b = h.NewOwner();
    EXPECT_NE(a, kShared);
    EXPECT_NE(a, b);
    h.Hold(kShared, kPage);
    EXPECT_TRUE(h.Shared(kPage));
    EXPECT_EQ(h.OwnerCount(), 0u) << "the shared holder is no owner to release";
}

}  // namespace
}  // namespace tv::gfx

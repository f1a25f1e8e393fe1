// What each object remembers between frames so that a frame need not walk the tree again:
// whether it is active in the hierarchy, and the pose versions a transform counts. Every
// way of changing the tree must show at once.

#include <gtest/gtest.h>

#include <functional>

#include "platform/Engine.h"

namespace tv::test {
namespace {

// Builds small trees of objects in an engine of its own, reads a remembered value, changes the
// tree, and reads again to see whether the change shows. The tests go from the active flag to the
// version a transform counts for its own writes, then to the world pose worked out through the
// parents, and last to the stamp that covers a transform and what stands above it. Make hands out
// the objects, and googletest builds the fixture anew for each test, so no tree or count carries
// over.
class ObjectTest : public ::testing::Test {
  protected:
    Engine engine;
    // A null parent is passed on as a null transform rather than dereferenced, and the object
    // becomes a root.
    SceneObject* Make(const char* name, SceneObject* parent = nullptr) {
        return engine.CreateObject(name, parent ? &parent->transform() : nullptr);
    }
};

TEST_F(ObjectTest, ActiveInHierarchyFollowsEveryChangeOfTheTree) {
    SceneObject* a = Make("a");
    SceneObject* b = Make("b", a);
    SceneObject* c = Make("c", b);
    SceneObject* other = Make("other");
    ASSERT_TRUE(c->activeInHierarchy());  // asked once, so it is remembered

    a->SetActive(false);
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_FALSE(c->activeInHierarchy()) << "a grandparent switched off hides the grandchild";

    // c leaves the branch that a switched off. b is asked again because it stays behind in that
    // branch and must not change with c.
    c->transform().SetParent(&other->transform());
    EXPECT_TRUE(c->activeInHierarchy()) << "moved under an active parent";
    EXPECT_FALSE(b->activeInHierarchy());

    other->SetActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    c->transform().SetParent(nullptr);
    EXPECT_TRUE(c->activeInHierarchy()) << "a root of its own";

    // b's own flag was never touched, so switching a back on is enough to bring b back. Switching
    // b off afterwards must leave a alone: the state passes down the tree, not up.
    a->SetActive(true);
    EXPECT_TRUE(b->activeInHierarchy());
    b->SetActive(false);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_FALSE(b->activeInHierarchy());

    // The copy has two reasons to be inactive: it takes over b's own switched-off flag, and other
    // has been off since before c left it. Both have to be switched on before the copy shows as
    // active.
    SceneObject* copy = engine.Instantiate(*b, &other->transform());
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_FALSE(copy->activeInHierarchy());
    other->SetActive(true);
    copy->SetActive(true);
    EXPECT_TRUE(copy->activeInHierarchy());
}

TEST_F(ObjectTest, EveryWriteOfAPoseCountsAVersion) {
    SceneObject* parent = Make("parent");
    SceneObject* child = Make("child", parent);
    Transform& t = child->transform();
    // Only a difference is asked for, not a step of one, so a setter that counts several versions
    // in one call passes too. The parent is not written in this test, so a new version comes from
    // the call on the child.
    auto changes = [&](auto&& write) {
        unsigned long long before = t.poseVersion();
        write();
        return t.poseVersion() != before;
    };
    EXPECT_TRUE(changes([&] { t.setLocalPosition({1, 2, 3}); }));
    EXPECT_TRUE(changes([&] { t.setLocalRotation(Quaternion::Euler({0, 30, 0})); }));
    EXPECT_TRUE(changes([&] { t.setLocalScale({2, 2, 2}); }));
    EXPECT_TRUE(changes([&] { t.setLocalEulerAngles({10, 0, 0}); }));
    EXPECT_TRUE(changes([&] { t.setPosition({5, 5, 5}); }));
    EXPECT_TRUE(changes([&] { t.setRotation(Quaternion::Euler({0, 0, 45})); }));
    EXPECT_TRUE(changes([&] { t.Translate({0, 1, 0}); }));
    EXPECT_TRUE(changes([&] { t.Rotate({0, 10, 0}); }));
    EXPECT_TRUE(changes([&] { t.Rotate({0, 10, 0}, Space::World); }));
    EXPECT_TRUE(changes([&] { t.RotateAround({0, 0, 0}, {0, 1, 0}, 20); }));
    EXPECT_TRUE(changes([&] { t.LookAt(Vector3{10, 0, 0}); }));
    EXPECT_TRUE(changes([&] { t.SetParent(nullptr); }));
    EXPECT_FALSE(changes([&] { (void)t.position(), (void)t.rotation(); })) << "reading is not writing";
}

// A child's world position and rotation are kept from the last read while nothing above it
// or on it is written: after every kind of write, on it or above it, the next read must be
// what the parents' local poses give now (a kept value from before would not be).
TEST_F(ObjectTest, AChildsWorldPoseIsWorkedOutAnewAfterEveryWriteOnItOrAbove) {
    SceneObject* root = Make("root");
    SceneObject* mid = Make("mid", root);
    SceneObject* leaf = Make("leaf", mid);
    SceneObject* other = Make("other");
    other->transform().setLocalPosition({-7, 3, 2});
    other->transform().setLocalEulerAngles({0, 45, 10});
    leaf->transform().setLocalPosition({1, 2, 3});
    leaf->transform().setLocalEulerAngles({5, 10, 15});
    Transform& t = leaf->transform();
    // From the local poses alone, as the transforms define them.
    std::function<Vector3(const Transform&, Vector3)> point = [&](const Transform& x, Vector3 p) {
        // One level of the climb: scale, then turn, then move, and the result is a point in the
        // parent's space. With scale {2, 1, 3}, no turn and position {0, 4, 0}, the point {2, 0,
        // 1} becomes {4, 4, 3}.
        Vector3 local = x.localRotation() * Vector3::Scale(p, x.localScale()) + x.localPosition();
        return x.parent() ? point(*x.parent(), local) : local;
    };
    std::function<Quaternion(const Transform&)> turn = [&](const Transform& x) {
        // The parent's turn stands on the left, so the local rotation is applied first.
        return x.parent() ? (turn(*x.parent()) * x.localRotation()).normalized() : x.localRotation();
    };
    struct Case {
        const char* name;
        std::function<void()> write;
    };
    // The cases run in this order on one tree that is not reset between them. Moving other, for
    // example, concerns the leaf only because the case before it put mid under other; reordered, a
    // case could write to an object that is not above the leaf and prove nothing.
    const Case cases[] = {
        {"its own local position",
         [&] {
             t.setLocalPosition({2, 0, 1});
         }},
        {"its own world rotation",
         [&] {
             t.setRotation(Quaternion::Euler({0, 90, 0}));
         }},
        {"the parent moved",
         [&] {
             mid->transform().setLocalPosition({0, 4, 0});
         }},
        {"the parent turned",
         [&] {
             mid->transform().Rotate({0, 30, 0});
         }},
        {"the parent scaled",
         [&] {
             mid->transform().setLocalScale({2, 1, 3});
         }},
        {"the grandparent moved",
         [&] {
             root->transform().Translate({10, 0, 0}, Space::World);
         }},
        {"the grandparent turned",
         [&] {
             root->transform().setLocalEulerAngles({0, 0, 60});
         }},
        {"the parent put under another", [&] { mid->transform().SetParent(&other->transform(), false); }},
        {"the new grandparent moved",
         [&] {
             other->transform().setPosition({1, 1, 1});
         }},
        {"put under the root, keeping its place", [&] { t.SetParent(&root->transform()); }},
        {"the root scaled after that",
         [&] {
             root->transform().setLocalScale({0.5f, 2, 1});
         }},
        {"taken off every parent", [&] { t.SetParent(nullptr); }},
        {"under a scaled parent again", [&] { t.SetParent(&mid->transform(), true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)t.position(), (void)t.rotation();  // kept before the write
        c.write();
        // The climb starts at the parent because t's local position is already a point in the
        // parent's space. Starting at t itself would apply its own pose twice.
        EXPECT_EQ(t.position(), t.parent() ? point(*t.parent(), t.localPosition()) : t.localPosition());
        EXPECT_EQ(t.rotation(), turn(t));
    }
}

TEST_F(ObjectTest, AWorldStampChangesWithEveryWriteAboveAndNoneBesideOrBelow) {
    SceneObject* root = Make("root");
    SceneObject* mid = Make("mid", root);
    SceneObject* leaf = Make("leaf", mid);
    SceneObject* below = Make("below", leaf);
    SceneObject* beside = Make("beside", root);
    SceneObject* other = Make("other");
    Transform& t = leaf->transform();
    // Each call takes its own starting stamp, so a change made by an earlier line can't be
    // mistaken for the effect of this write.
    auto restamps = [&](auto&& write) {
        unsigned long long before = t.worldStamp();
        write();
        return t.worldStamp() != before;
    };
    EXPECT_TRUE(restamps([&] { t.setLocalPosition({1, 0, 0}); }));
    EXPECT_TRUE(restamps([&] { mid->transform().setLocalRotation(Quaternion::Euler({0, 30, 0})); }));
    EXPECT_TRUE(restamps([&] { root->transform().setLocalScale({2, 2, 2}); })) << "a grandparent";
    // From here on the leaf hangs under other, by way of mid, and root keeps only beside. That is
    // why a write to other must restamp the leaf below, and a write to root no longer may.
    EXPECT_TRUE(restamps([&] { mid->transform().SetParent(&other->transform()); })) << "a parent moved";
    EXPECT_TRUE(restamps([&] { other->transform().Translate({0, 1, 0}); })) << "the new grandparent";
    EXPECT_FALSE(restamps([&] { root->transform().setLocalPosition({5, 0, 0}); })) << "no longer above";
    EXPECT_FALSE(restamps([&] { below->transform().setLocalPosition({0, 1, 0}); })) << "a child";
    EXPECT_FALSE(restamps([&] { beside->transform().setLocalPosition({0, 1, 0}); })) << "a sibling";
    EXPECT_FALSE(restamps([&] { (void)t.position(), (void)t.lossyScale(); })) << "reading";
}

}  // namespace
}  // namespace tv::test

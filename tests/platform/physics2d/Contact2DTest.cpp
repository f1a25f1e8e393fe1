// Trigger and collision reports of the 2D world: once per pair, to both sides, with the
// other's tag; exits; destroyed colliders; the switch an aircraft makes at its death; and a
// kinematic trigger that stands still between the game's moves (the world rests it).

#include "Physics2DTestSupport.h"

namespace tv::test {
namespace {

// The tests put ContactLog2D listeners on objects, run steps and compare the recorded strings as
// whole lists, so a missing, doubled or misplaced report fails. Objects, colliders and listeners
// are in place before the step that first makes a pair, and reports are read only after Steps
// returns. The aircraft starts as a kinematic trigger without gravity, and later tests destroy it,
// change its body type or make it solid to see how its open pairs end. Where both sides listen,
// both logs are checked, since each has to name the other object.
class Contact2DTest : public Physics2DTest {
  protected:
    // The mini mode's aircraft: a kinematic trigger, moved by its transform.
    Rigidbody2D* Aircraft(Vector2 at) {
        SceneObject* o = Object("Aircraft", at, "Player");
        // The origin is not the outline's centre: it reaches 70 units to the right and 60 to the
        // left, which decides where entries and exits fall.
        o->AddComponent<PolygonCollider2D>()->points = {{-60, -15}, {60, -15}, {70, 0}, {60, 15}, {-60, 15}};
        o->GetComponent<PolygonCollider2D>()->isTrigger = true;
        return AddBody(o, RigidbodyType2D::Kinematic);
    }
};

TEST_F(Contact2DTest, AKinematicTriggerMeetsStaticShapesOncePerPairAndBothSidesHearWithTags) {
    Rigidbody2D* plane = Aircraft({0, 0});
    ContactLog2D* planeLog = Listen(&plane->object());
    // Ring and cave have no rigid body and the aircraft is kinematic, so no pair here contains a
    // dynamic body; the reports must come all the same.
    SceneObject* ring = Object("Ring", {300, 0}, "Ring");
    AddCircle(ring, 40, true);
    ContactLog2D* ringLog = Listen(ring);
    SceneObject* cave = Object("Cave", {900, 0}, "cave");
    AddBox(cave, {200, 400});  // solid: the living aircraft passes through it as a trigger
    ContactLog2D* caveLog = Listen(cave);

    // 1000 units per second for 1.2 s, moved by the transform as the game moves it.
    for (int i = 0; i < 60; ++i) {
        // The ring spans 260 to 340, so it is entered with the aircraft at about x = 190 and left
        // after 400. The cave spans 800 to 1000, entered at about 730 and left after 1060. The two
        // visits do not overlap, which fixes the order of the events.
        plane->transform().Translate({20, 0, 0});
        Steps(1);
    }
    EXPECT_EQ(planeLog->events,
              (std::vector<std::string>{"enter:Ring", "exit:Ring", "enter:Cave", "exit:Cave"}));
    // The log notes a tag on entry only, hence two tags for four events.
    EXPECT_EQ(planeLog->tags, (std::vector<std::string>{"Ring", "cave"}));
    EXPECT_EQ(ringLog->events, (std::vector<std::string>{"enter:Aircraft", "exit:Aircraft"}));
    EXPECT_EQ(caveLog->events, (std::vector<std::string>{"enter:Aircraft", "exit:Aircraft"}));
    EXPECT_EQ(caveLog->tags, std::vector<std::string>{"Player"});
    EXPECT_NEAR(plane->position().x, 1200, 1e-2f) << "a trigger is not stopped";
}

// The aircraft, moved only by its transform, meets dynamic bodies that are awake, and one
// that has fallen asleep; to the game it never sleeps, and once it is solid it pushes.
TEST_F(Contact2DTest, AKinematicTriggerMovedByItsTransformMeetsDynamicBodiesAwakeOrAsleep) {
    Rigidbody2D* plane = Aircraft({0, 0});
    ContactLog2D* planeLog = Listen(&plane->object());
    SceneObject* dozer = Object("Dozer", {400, 0});
    AddBox(dozer, {20, 20});
    Rigidbody2D* dozing = AddBody(dozer);
    SceneObject* drifter = Object("Drifter", {800, 0});
    AddBox(drifter, {20, 20});
    AddBody(drifter)->setVelocity({5, 0});  // fast enough not to fall asleep
    Steps(60);
    ASSERT_TRUE(dozing->IsSleeping());
    EXPECT_FALSE(plane->IsSleeping());

    for (int i = 0; i < 20; ++i) {
        plane->transform().Translate({20, 0, 0});  // into the sleeping one at x = 400
        Steps(1);
        EXPECT_FALSE(plane->IsSleeping());
    }
    EXPECT_EQ(planeLog->events, std::vector<std::string>{"enter:Dozer"});
    EXPECT_TRUE(dozing->IsSleeping()) << "a trigger wakes nothing";

    dozer->transform().setPosition({0, 3000, 0});  // woken and moved away: all are awake now
    dozing->setVelocity({0, 5});
    Steps(2);
    for (int i = 0; i < 20; ++i) {
        plane->transform().Translate({20, 0, 0});  // on to the drifting one near x = 800
        Steps(1);
    }
    EXPECT_EQ(planeLog->events, (std::vector<std::string>{"enter:Dozer", "exit:Dozer", "enter:Drifter"}));
    EXPECT_FALSE(plane->IsSleeping());

    plane->Sleep();  // asleep for the game, as asked, until woken
    Steps(3);
    EXPECT_TRUE(plane->IsSleeping());
    plane->WakeUp();
    EXPECT_FALSE(plane->IsSleeping());

    // Solid, and carried on by MovePosition from behind the drifter, it pushes it along.
    float start = drifter->transform().position().x;
    plane->transform().setPosition({start - 200, 0, 0});
    Steps(1);
    plane->GetComponent<PolygonCollider2D>()->isTrigger = false;
    for (int i = 0; i < 30; ++i) {
        plane->MovePosition(plane->position() + Vector2{10, 0});
        Steps(1);
    }
    EXPECT_GT(drifter->transform().position().x, start + 100);
}

TEST_F(Contact2DTest, AnOverlapThatLastsReportsOnceAndAgainOnlyAfterLeaving) {
    SceneObject* coin = Object("Coin", {0, 0}, "Coin");
    AddCircle(coin, 30, true);
    ContactLog2D* coinLog = Listen(coin);
    SceneObject* bird = Object("Bird", {10, 0}, "Bird");
    AddCircle(bird, 20);
    AddBody(bird);
    ContactLog2D* birdLog = Listen(bird);

    // The centres are 10 apart and the radii add up to 50. The coin is a trigger and does not push
    // the bird away, so the overlap lasts through all 30 steps.
    Steps(30);
    EXPECT_EQ(birdLog->events, std::vector<std::string>{"enter:Coin"});
    EXPECT_EQ(coinLog->events, std::vector<std::string>{"enter:Bird"});
    // The world counts the pair once, although both sides were told about it.
    EXPECT_EQ(world.touchingPairCount(), 1);

    // 500 units is far beyond the 50 at which the circles touch, so the pair ends; coming back to
    // within 5 units has to count as a new entry.
    bird->transform().setPosition({500, 0, 0});
    Steps(3);
    bird->transform().setPosition({0, 5, 0});
    Steps(3);
    EXPECT_EQ(birdLog->events, (std::vector<std::string>{"enter:Coin", "exit:Coin", "enter:Coin"}));
    EXPECT_EQ(coinLog->Count("exit:Bird"), 1);
    EXPECT_EQ(coinLog->Count("enter:Bird"), 2);
}

TEST_F(Contact2DTest, ACollisionIsReportedOnceToBothSidesWithTagContactsAndSpeed) {
    SceneObject* ground = Object("Ground", {0, -250}, "ground");
    AddBox(ground, {2048, 40});
    ContactLog2D* groundLog = Listen(ground);
    SceneObject* bomb = Object("Bomb", {0, 0}, "Bomb");
    AddCircle(bomb, 10);
    Rigidbody2D* rb = AddBody(bomb, RigidbodyType2D::Dynamic, 1);
    ContactLog2D* bombLog = Listen(bomb);

    // The ground's top is at -250 + 20 = -230, so the bomb's centre comes to rest at -220. The
    // fall takes about 0.67 s of the 3 s, and the rest shows that settling adds no second report.
    Steps(150);  // falls 220 units, lands, settles
    ASSERT_EQ(bombLog->events, std::vector<std::string>{"hit:Ground"});
    EXPECT_EQ(bombLog->tags, std::vector<std::string>{"ground"});
    EXPECT_EQ(groundLog->events, std::vector<std::string>{"hit:Bomb"});
    EXPECT_EQ(groundLog->tags, std::vector<std::string>{"Bomb"});
    EXPECT_NEAR(rb->position().y, -220, 2) << "it rests on the ground's top";

    const Collision2D& hit = bombLog->collisions[0];
    // A collision is described from the receiver's side: collider() belongs to the other object
    // and otherCollider() to the receiver.
    EXPECT_EQ(&hit.collider(), ground->GetComponent<BoxCollider2D>());
    EXPECT_EQ(&hit.otherCollider(), bomb->GetComponent<CircleCollider2D>());
    EXPECT_EQ(hit.rigidbody(), nullptr) << "the ground is static";
    ASSERT_GT(hit.contactCount(), 0);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1, 1e-3f) << "points from the ground towards the bomb";
    EXPECT_NEAR(hit.GetContact(0).point.y, -230, 15);
    // The value is the other's velocity minus the receiver's. The bomb lands at about sqrt(2 * 981
    // * 220) = 657 downwards, so it sees about +657 and the ground sees about -657.
    EXPECT_GT(hit.relativeVelocity().y, 500) << "in units per second: it fell 220 units";
    const Collision2D& seenByGround = groundLog->collisions[0];
    EXPECT_EQ(seenByGround.rigidbody(), rb);
    // The same contact seen from the ground has its normal turned round, because the normal points
    // towards the receiver.
    EXPECT_NEAR(seenByGround.GetContact(0).normal.y, -1, 1e-3f);
    EXPECT_LT(seenByGround.relativeVelocity().y, -500);
    // An index past the last contact throws instead of returning some contact.
    EXPECT_THROW(hit.GetContact(99), MissingReference);
}

TEST_F(Contact2DTest, ADestroyedColliderLeavesItsPairsWithoutAnExitAndNothingDangles) {
    Rigidbody2D* plane = Aircraft({0, 0});
    ContactLog2D* planeLog = Listen(&plane->object());
    SceneObject* bird = Object("Bird", {20, 0}, "Bird");
    AddCircle(bird, 20);
    AddBody(bird);
    // The bird's log is destroyed with the bird, so its entries are copied into a vector the test
    // owns and can still read afterwards.
    std::vector<std::string> birdHeard;
    Listen(bird)->alsoTo = &birdHeard;
    planeLog->destroyOnEnter = bird;  // as the aircraft does with a bird it strikes

    Steps(1);
    EXPECT_EQ(planeLog->events, std::vector<std::string>{"enter:Bird"});
    EXPECT_EQ(birdHeard, std::vector<std::string>{"enter:Aircraft"})
        << "the other side still hears the entry: destruction waits for the frame's end";
    Steps(5);
    EXPECT_EQ(planeLog->events, std::vector<std::string>{"enter:Bird"}) << "no exit from a destroyed bird";
    EXPECT_EQ(world.touchingPairCount(), 0);
    // The aircraft's own collider and body are the only ones left.
    EXPECT_EQ(world.colliderCount(), 1);
    EXPECT_EQ(world.rigidbodyCount(), 1);

    // Destroying the aircraft while it sits in a trigger: the trigger hears nothing more.
    SceneObject* finish = Object("Finish", {0, 0}, "Finish");
    AddBox(finish, {50, 1000}, true);
    ContactLog2D* finishLog = Listen(finish);
    Steps(1);
    EXPECT_EQ(finishLog->events, std::vector<std::string>{"enter:Aircraft"});
    // The aircraft takes its log with it, so from here on only the finish's log and the world are
    // read.
    Destroy(&plane->object());
    Steps(3);
    EXPECT_EQ(finishLog->events, std::vector<std::string>{"enter:Aircraft"});
    EXPECT_EQ(world.touchingPairCount(), 0);
}

TEST_F(Contact2DTest, ADisabledListenerHearsNothingButItsPartnerStillDoes) {
    SceneObject* a = Object("A", {0, 0});
    AddCircle(a, 20, true);
    AddBody(a, RigidbodyType2D::Kinematic);
    ContactLog2D* aLog = Listen(a);
    // Only the listening component is switched off. The object and its collider stay active, so
    // the pair still forms and the partner is told.
    aLog->setEnabled(false);
    SceneObject* b = Object("B", {10, 0});
    AddCircle(b, 20);
    ContactLog2D* bLog = Listen(b);
    Steps(2);
    EXPECT_TRUE(aLog->events.empty());
    EXPECT_EQ(bLog->events, std::vector<std::string>{"enter:A"});
}

TEST_F(Contact2DTest, AtDeathTheAircraftTurnsSolidAndDynamicFallsAndCollides) {
    SceneObject* ground = Object("Ground", {0, -300}, "ground");
    AddBox(ground, {4096, 40});
    ContactLog2D* groundLog = Listen(ground);
    SceneObject* cave = Object("Cave", {0, 0}, "cave");
    AddBox(cave, {400, 200});
    ContactLog2D* caveLog = Listen(cave);
    Rigidbody2D* plane = Aircraft({0, 0});
    // Set while the body is still kinematic; it takes effect only once the body turns dynamic.
    plane->gravityScale = 1;
    ContactLog2D* planeLog = Listen(&plane->object());

    Steps(10);
    EXPECT_EQ(planeLog->events, std::vector<std::string>{"enter:Cave"});
    EXPECT_NEAR(plane->position().y, 0, 1e-4f) << "kinematic: gravity does not pull it";

    // The crash: collider solid, body dynamic, at the next step.
    plane->object().GetComponent<PolygonCollider2D>()->isTrigger = false;
    // Both changes fall between the same two steps, so a single step must end the trigger pair and
    // begin the solid one, with the exit before the hit.
    plane->setIsKinematic(false);
    EXPECT_EQ(plane->bodyType, RigidbodyType2D::Dynamic);
    Steps(1);
    EXPECT_EQ(planeLog->events, (std::vector<std::string>{"enter:Cave", "exit:Cave", "hit:Cave"}))
        << "the trigger pair ends and the solid one begins";
    EXPECT_EQ(caveLog->events, (std::vector<std::string>{"enter:Aircraft", "exit:Aircraft", "hit:Aircraft"}));

    // Pushed out of the cave and falling onto the ground.
    plane->object().transform().setPosition({-400, 0, 0});
    Steps(100);
    EXPECT_EQ(planeLog->Count("hit:Ground"), 1);
    EXPECT_EQ(groundLog->Count("hit:Aircraft"), 1);
    EXPECT_EQ(planeLog->Count("part:Cave"), 1);
    // The ground's top is at -280 and the aircraft is 15 from centre to belly, so lying flat it
    // rests at -265. The wide tolerance allows for a tilted landing.
    EXPECT_NEAR(plane->position().y, -265, 20) << "it lies on the ground";
}

TEST_F(Contact2DTest, ATriggerThatStaysATriggerReportsNothingNewWhenItsBodyChangesType) {
    Rigidbody2D* plane = Aircraft({0, 0});
    ContactLog2D* planeLog = Listen(&plane->object());
    SceneObject* ring = Object("Ring", {0, 0}, "Ring");
    AddCircle(ring, 40, true);
    Steps(2);
    // Gravity stays off, so the dynamic aircraft does not leave the ring. Rebuilding the pair for
    // the new type must not show as an exit and a second entry.
    plane->setIsKinematic(false);
    Steps(2);
    EXPECT_EQ(planeLog->events, std::vector<std::string>{"enter:Ring"});
}

TEST_F(Contact2DTest, ReportsGoToTheRigidBodysObjectWhenTheColliderSitsOnAChild) {
    SceneObject* plane = Object("Plane", {0, 0}, "Player");
    AddBody(plane, RigidbodyType2D::Kinematic);
    ContactLog2D* planeLog = Listen(plane);
    SceneObject* wing = engine.CreateObject("Wing", &plane->transform());
    // The plane object has no collider of its own; only the wing, 100 units out, overlaps the
    // coin.
    wing->transform().setLocalPosition({100, 0, 0});
    AddBox(wing, {40, 10}, true);
    ContactLog2D* wingLog = Listen(wing);
    SceneObject* coin = Object("Coin", {100, 0}, "Coin");
    AddCircle(coin, 10, true);
    Steps(2);
    // Both the body's object and the collider's own object hear the entry, once each.
    EXPECT_EQ(planeLog->events, std::vector<std::string>{"enter:Coin"});
    EXPECT_EQ(wingLog->events, std::vector<std::string>{"enter:Coin"});
    EXPECT_EQ(wing->GetComponent<BoxCollider2D>()->attachedRigidbody(), plane->GetComponent<Rigidbody2D>());
}

}  // namespace
}  // namespace tv::test

#pragma once
// A small 2D world for the physics tests: an engine stepped one fixed step (0.02 s) per
// frame, shape helpers in the mini mode's units, and a behaviour that writes down every
// 2D contact report it hears.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace tv::test {

// Records "enter:Other" / "exit:Other" for triggers and "hit:Other" / "part:Other" for
// collisions, with the other object's tag and the collisions kept for a closer look.
class ContactLog2D : public Behaviour {
  public:
    std::vector<std::string> events;
    std::vector<std::string> tags;
    std::vector<Collision2D> collisions;
    // When set, the first trigger entry destroys that object.
    Ref<SceneObject> destroyOnEnter;
    // When set, trigger entries are written there too (it outlives a destroyed listener).
    std::vector<std::string>* alsoTo = nullptr;

    void OnTriggerEnter2D(Collider2D& other) override {
        events.push_back("enter:" + other.object().name);
        if (alsoTo) alsoTo->push_back(events.back());
        tags.push_back(other.object().tag);
        if (auto* o = destroyOnEnter.get()) {
            destroyOnEnter = nullptr;
            Destroy(o);
        }
    }
    void OnTriggerExit2D(Collider2D& other) override { events.push_back("exit:" + other.object().name); }
    void OnCollisionEnter2D(Collision2D& c) override {
        events.push_back("hit:" + c.gameObject().name);
        tags.push_back(c.gameObject().tag);
        collisions.push_back(c);
    }
    void OnCollisionExit2D(Collision2D& c) override { events.push_back("part:" + c.gameObject().name); }
    int Count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
};

class Physics2DTest : public ::testing::Test {
  protected:
    Engine engine;
    PhysicsWorld2D& world = engine.System<PhysicsWorld2D>();

    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02);
    }

    SceneObject* Object(const std::string& name, Vector2 position, const std::string& tag = "Untagged") {
        SceneObject* o = engine.CreateObject(name);
        o->transform().setPosition({position.x, position.y, 0});
        o->tag = tag;
        return o;
    }
    BoxCollider2D* AddBox(SceneObject* o, Vector2 size, bool trigger = false) {
        auto* b = o->AddComponent<BoxCollider2D>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    CircleCollider2D* AddCircle(SceneObject* o, float radius, bool trigger = false) {
        auto* c = o->AddComponent<CircleCollider2D>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    // Gravity off unless asked, so a test sees only what it does to the body.
    Rigidbody2D* AddBody(SceneObject* o, RigidbodyType2D type = RigidbodyType2D::Dynamic,
                         float gravityScale = 0) {
        auto* rb = o->AddComponent<Rigidbody2D>();
        rb->bodyType = type;
        rb->gravityScale = gravityScale;
        rb->angularDrag = 0;
        return rb;
    }
    ContactLog2D* Listen(SceneObject* o) { return o->AddComponent<ContactLog2D>(); }
};

}  // namespace tv::test

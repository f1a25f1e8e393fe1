#pragma once
// A small world for the physics tests: an engine stepped one fixed step (0.02 s) per frame,
// shape helpers, and a behaviour that writes down every contact report it hears.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace tv::test {

// Records "enter:Other" / "exit:Other" for triggers and "hit:Other" / "part:Other" for
// collisions, with the other object's tag and the collision kept for a closer look.
class ContactLog : public Behaviour {
  public:
    std::vector<std::string> events;
    std::vector<std::string> tags;
    std::vector<Collision> collisions;
    // When set, the first trigger entry switches this object off.
    Ref<SceneObject> hideOnEnter;

    void OnTriggerEnter(Collider& other) override {
        events.push_back("enter:" + other.object().name);
        tags.push_back(other.object().tag);
        if (auto* o = hideOnEnter.get()) o->SetActive(false);
    }
    void OnTriggerExit(Collider& other) override { events.push_back("exit:" + other.object().name); }
    void OnCollisionEnter(Collision& c) override {
        events.push_back("hit:" + c.gameObject().name);
        tags.push_back(c.gameObject().tag);
        collisions.push_back(c);
    }
    void OnCollisionExit(Collision& c) override { events.push_back("part:" + c.gameObject().name); }
    int Count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    Engine engine;
    PhysicsWorld& world = engine.System<PhysicsWorld>();

    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02);
    }

    SceneObject* Object(const std::string& name, Vector3 position, Transform* parent = nullptr) {
        SceneObject* o = engine.CreateObject(name, parent);
        o->transform().setPosition(position);
        return o;
    }
    BoxCollider* AddBox(SceneObject* o, Vector3 size, bool trigger = false) {
        auto* b = o->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    // A body with gravity off unless asked, so a test sees only what it does to it.
    Rigidbody* AddBody(SceneObject* o, float mass = 1.0f, bool gravity = false) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = mass;
        rb->useGravity = gravity;
        rb->angularDrag = 0;
        return rb;
    }
    Rigidbody* Ball(const std::string& name, Vector3 position, float radius = 0.5f, bool gravity = false) {
        SceneObject* o = Object(name, position);
        o->AddComponent<SphereCollider>()->radius = radius;
        return AddBody(o, 1.0f, gravity);
    }
    ContactLog* Listen(SceneObject* o) { return o->AddComponent<ContactLog>(); }
};

}  // namespace tv::test

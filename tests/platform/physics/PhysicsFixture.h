/*
 * Gives each physics test its own runtime, short builders for nodes, colliders and bodies, and a
 * component that writes down the events it hears. A test builds its scene, advances it with
 * steps() or seconds(), then reads the log through count() and first(). Log entries carry the
 * physics step count, so a test can check when an event came as well as how often.
 */
#pragma once
// A headless runtime with a physics world, stepped one fixed step per frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace rc::test {

struct PhysicsFixture : ::testing::Test {
    Runtime rt;

    // Runs `count` frames of exactly one physics step each.
    void steps(int count) { rt.runFrames(count, Runtime::kFixedStep); }
    // Adding 0.5 rounds to the nearest step, so a quotient that lands at 74.9999 still runs 75
    // steps and not 74.
    void seconds(double s) { steps(static_cast<int>(s / Runtime::kFixedStep + 0.5)); }

    Node* node(const std::string& name, Vec3 position = Vec3(0.f), Node* parent = nullptr) {
        Node* n = Node::create(name, parent);
        n->setLocalPosition(position);
        return n;
    }
    BoxCollider* box(Node* n, Vec3 size, bool trigger = false) {
        BoxCollider* c = n->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    // A static floor whose top is at y = 0.
    Node* floor(Vec3 size = Vec3(200.f, 1.f, 200.f), int layer = 0) {
        // The centre goes down by half the thickness: the default 1 m slab is centred at y = -0.5.
        Node* n = node("floor", Vec3(0.f, -size.y * 0.5f, 0.f));
        n->setLayer(layer);
        box(n, size);
        return n;
    }
    RigidBody* body(Node* n, float mass) {
        RigidBody* b = n->addComponent<RigidBody>();
        b->mass = mass;
        return b;
    }
};

// Records the events a node's components receive.
struct EventLog : Component {
    struct Entry {
        std::string what;
        std::string other;
        std::uint64_t step;
        // Filled in by contact begins; entries of the other kinds keep these defaults.
        Vec3 relativeVelocity{0.f};
        std::size_t points = 0;
        Vec3 normal{0.f};
    };
    std::vector<Entry> entries;
    std::uint64_t stepNow() const { return Runtime::current().physicsStepCount(); }
    void onContactBegin(const Contact& c) override {
        // The name is kept as a string, so the entry can still be read after the other node is
        // destroyed.
        entries.push_back({"begin", c.node->name(), stepNow(), c.relativeVelocity, c.points.size(),
                           c.points.empty() ? Vec3(0.f) : c.points.front().normal});
    }
    void onContactEnd(const Contact& c) override { entries.push_back({"end", c.node->name(), stepNow()}); }
    void onTriggerEnter(Collider& o) override { entries.push_back({"enter", o.node().name(), stepNow()}); }
    void onTriggerStay(Collider& o) override { entries.push_back({"stay", o.node().name(), stepNow()}); }
    void onTriggerExit(Collider& o) override { entries.push_back({"exit", o.node().name(), stepNow()}); }
    int count(const std::string& what) const {
        int n = 0;
        for (const Entry& e : entries) n += e.what == what ? 1 : 0;
        return n;
    }
    // Points into `entries`, so it holds until the next event is added or the list is cleared.
    // Null when there is no such event, so check count() before using it.
    const Entry* first(const std::string& what) const {
        for (const Entry& e : entries)
            if (e.what == what) return &e;
        return nullptr;
    }
};

}  // namespace rc::test

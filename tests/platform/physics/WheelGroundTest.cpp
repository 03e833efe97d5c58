// Where a wheel finds the ground: its ray is answered from triangles kept near the track, and the
// answer must be the world's own ray test's, wherever the wheel stands or rolls and whatever
// happens to the ground.
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Mesh.h"

using namespace rc;

namespace {

constexpr float kReach = 0.3f + 0.4f;  // suspension travel + radius

struct WheelGroundTest : test::PhysicsFixture {
    MeshCollider* ground = nullptr;
    std::vector<RigidBody*> cars;
    std::vector<WheelCollider*> wheels;

    // A bumpy ground of small triangles around the height `y`, over x and z in [-half, half].
    void makeGround(float y, float half = 14.f, float cell = 0.77f) {
        Node* n = node("ground");
        n->setLayer(Physics::layer("railCM"));
        auto mesh = std::make_shared<Mesh>();
        const int count = static_cast<int>(2.f * half / cell);
        for (int i = 0; i <= count; ++i)
            for (int j = 0; j <= count; ++j) {
                const float x = -half + i * cell, z = -half + j * cell;
                mesh->vertices.push_back({x, y + 0.05f * std::sin(1.3f * x) * std::cos(0.9f * z), z});
            }
        const auto at = [count](int i, int j) { return static_cast<std::uint32_t>(i * (count + 1) + j); };
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < count; ++j)
                mesh->triangles.insert(mesh->triangles.end(),
                                       {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)});
        mesh->recalculateBounds();
        ground = n->addComponent<MeshCollider>();
        ground->mesh = mesh;
    }
    RigidBody* car(Vec3 at) {
        Node* c = node("car" + std::to_string(cars.size()), at);
        RigidBody* rb = body(c, 800.f);
        box(node("shell", Vec3(0.f, 0.6f, 0.f), c), Vec3(1.6f, 0.5f, 3.6f));
        for (int i = 0; i < 4; ++i) {
            Node* w = node("wheel" + std::to_string(i), Vec3(i % 2 ? 0.8f : -0.8f, 0.3f, i < 2 ? 1.5f : -1.5f), c);
            WheelCollider* wc = w->addComponent<WheelCollider>();
            wc->radius = 0.4f;
            wc->mass = 20.f;
            wc->suspensionDistance = 0.3f;
            wc->suspensionSpring = {50000.f, 5000.f, 0.5f};
            wheels.push_back(wc);
        }
        cars.push_back(rb);
        return rb;
    }
    // The world's own ray test along every wheel's ray, from where the wheels stand now.
    struct Expected {
        bool found;
        RaycastHit hit;
    };
    std::vector<Expected> worldHits() const {
        std::vector<Expected> out;
        for (WheelCollider* w : wheels) {
            const Node& n = w->node();
            Expected e{};
            e.found = Physics::raycast(n.transformPoint(w->center), -n.up(), e.hit, kReach, 1u << Physics::layer("railCM"));
            out.push_back(e);
        }
        return out;
    }
    // One step; the wheels cast their rays at its start, so their hits must be these.
    void stepExpectingTheWorldsHits(const std::string& when) {
        const std::vector<Expected> expected = worldHits();
        steps(1);
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            const std::string where = when + " " + wheels[i]->node().parent()->name() + "/" + wheels[i]->node().name();
            WheelHit hit;
            ASSERT_EQ(wheels[i]->getGroundHit(hit), expected[i].found) << where;
            if (!expected[i].found) continue;
            EXPECT_NEAR(glm::distance(hit.point, expected[i].hit.point), 0.f, 1e-4f) << where;
            EXPECT_NEAR(glm::dot(hit.normal, expected[i].hit.normal), 1.f, 1e-4f) << where;
            EXPECT_EQ(hit.collider, expected[i].hit.collider) << where;
        }
    }
};

// Cars with wheels right on the edges of the 4 m grid the triangles are kept in (x or z = 0, +-4,
// 8), on ground at each side of the 8 m height where the kept cells change, and one rolling
// through many of them for longer than an unused cell is kept.
TEST_F(WheelGroundTest, GroundHitsAreTheWorldsOwnAcrossTheGrid) {
    for (float height : {0.f, 7.9f, 8.1f}) {
        SCOPED_TRACE(height);
        makeGround(height);
        for (Vec3 at : {Vec3(4.8f, 0.f, -5.5f), Vec3(-0.8f, 0.f, 2.5f), Vec3(-4.8f, 0.f, 5.5f), Vec3(8.8f, 0.f, 0.3f)})
            car(at + Vec3(0.f, height + 0.7f, 0.f));
        RigidBody* rolling = car(Vec3(-2.f, height + 0.7f, -12.f));
        rolling->setVelocity(Vec3(1.f, 0.f, 6.f));
        for (int step = 0; step < 200; ++step) {
            stepExpectingTheWorldsHits("step " + std::to_string(step));
            if (HasFailure()) return;
        }
        EXPECT_GT(rolling->node().position().z, 0.f);
        for (RigidBody* rb : cars) destroyNow(&rb->node());
        destroyNow(&ground->node());
        cars.clear();
        wheels.clear();
        steps(1);
    }
}

// Switching the ground off, moving it and switching it back on are seen in the very next step,
// also by wheels that were resting on it all along.
TEST_F(WheelGroundTest, GroundEditsAreSeenAtOnce) {
    makeGround(0.f, 6.f);
    car(Vec3(1.f, 0.7f, 1.f));
    seconds(1.0);
    stepExpectingTheWorldsHits("resting");
    ASSERT_TRUE(wheels.front()->isGrounded());

    ground->setEnabled(false);
    stepExpectingTheWorldsHits("disabled");
    for (WheelCollider* w : wheels) EXPECT_FALSE(w->isGrounded());
    ground->setEnabled(true);
    stepExpectingTheWorldsHits("enabled again");
    for (WheelCollider* w : wheels) EXPECT_TRUE(w->isGrounded());

    ground->node().setPosition(Vec3(0.f, -0.2f, 0.f));
    stepExpectingTheWorldsHits("lowered");
    WheelHit hit;
    ASSERT_TRUE(wheels.front()->getGroundHit(hit));
    EXPECT_LT(hit.point.y, -0.1f);
}

}  // namespace

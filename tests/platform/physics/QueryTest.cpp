// Ray casts, line casts and overlap tests: masks, trigger handling, caps and order.
#include <algorithm>
#include <string>

#include "PhysicsFixture.h"

using namespace rc;

namespace {

struct QueryTest : test::PhysicsFixture {
    // Along +x from the origin: a solid box on layer 3 at x = 5, a trigger on layer 4 at x = 3 and
    // a solid box on layer 0 at x = 8.
    Node* solid3 = nullptr;
    Node* trigger4 = nullptr;
    Node* solid0 = nullptr;
    void SetUp() override {
        solid3 = node("solid3", Vec3(5.f, 0.f, 0.f));
        solid3->setLayer(3);
        box(solid3, Vec3(1.f));
        trigger4 = node("trigger4", Vec3(3.f, 0.f, 0.f));
        trigger4->setLayer(4);
        box(trigger4, Vec3(1.f), true);
        solid0 = node("solid0", Vec3(8.f, 0.f, 0.f));
        box(solid0, Vec3(1.f));
    }
};

TEST_F(QueryTest, RaycastFindsTheNearestColliderTheMaskAndTriggerRuleAllow) {
    struct Case {
        std::uint32_t mask;
        QueryTriggers triggers;
        const char* expected;  // nullptr: no hit
        float distance;
    } cases[] = {
        {Physics::kAllLayers, QueryTriggers::Collide, "trigger4", 2.5f},
        {Physics::kAllLayers, QueryTriggers::Ignore, "solid3", 4.5f},
        {1u << 3, QueryTriggers::Collide, "solid3", 4.5f},
        {1u << 0, QueryTriggers::Collide, "solid0", 7.5f},
        {1u << 4, QueryTriggers::Ignore, nullptr, 0.f},
        {1u << 7, QueryTriggers::Collide, nullptr, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected ? c.expected : "none");
        RaycastHit hit;
        const bool found = Physics::raycast(Vec3(0.f), Vec3(2.f, 0.f, 0.f), hit, 100.f, c.mask, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.node->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1.f, 1e-3f);
        EXPECT_EQ(&hit.collider->node(), hit.node);
    }
    EXPECT_FALSE(Physics::raycast(Vec3(0.f), Vec3(1.f, 0.f, 0.f), 2.4f)) << "max distance";
    EXPECT_FALSE(Physics::raycast(Vec3(0.f), Vec3(0.f), 100.f)) << "no direction";
}

TEST_F(QueryTest, RaycastAllAndLinecast) {
    const auto all = Physics::raycastAll(Vec3(0.f), Vec3(1.f, 0.f, 0.f), 100.f, Physics::kAllLayers);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].node, trigger4);
    EXPECT_EQ(all[1].node, solid3);
    EXPECT_EQ(all[2].node, solid0);
    RaycastHit hit;
    EXPECT_TRUE(Physics::linecast(Vec3(0.f), Vec3(6.f, 0.f, 0.f), &hit, Physics::kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.node, solid3);
    EXPECT_FALSE(Physics::linecast(Vec3(0.f), Vec3(4.4f, 0.f, 0.f), nullptr, Physics::kAllLayers, QueryTriggers::Ignore));
}

TEST_F(QueryTest, OverlapsAreExactCappedAndNearestFirst) {
    // Six small boxes in a row on layer 5, 1 m apart, starting 0.6 m from the query centre.
    std::vector<Node*> row;
    for (int i = 0; i < 8; ++i) {
        std::string name = "b";
        name += std::to_string(i);
        Node* n = node(name, Vec3(0.f, 10.f, 0.6f + i));
        n->setLayer(5);
        box(n, Vec3(0.2f));
        row.push_back(n);
    }
    std::vector<Collider*> found;
    EXPECT_EQ(Physics::overlapSphere(Vec3(0.f, 10.f, 0.f), 20.f, found, 6, 1u << 5), 6);
    ASSERT_EQ(found.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(&found[i]->node(), row[i]) << i;
    // Exact shapes, not bounds: a sphere of 0.45 m misses the box whose face is 0.5 m away, even
    // though their bounding boxes would meet diagonally... and a rotated box query.
    EXPECT_TRUE(Physics::overlapSphere(Vec3(0.f, 10.f, 0.f), 0.45f, 1u << 5).empty());
    EXPECT_EQ(Physics::overlapSphere(Vec3(0.f, 10.f, 0.f), 0.55f, 1u << 5).size(), 1u);
    const Vec3 corner(0.3f, 10.f, 0.3f);  // near the first box's corner region
    EXPECT_TRUE(Physics::overlapSphere(corner + Vec3(0.3f, 0.f, 0.f), 0.3f, 1u << 5).empty());
    const auto turned = Physics::overlapBox(Vec3(0.f, 10.f, 0.f), Vec3(0.05f, 0.05f, 0.4f), math::angleAxis(90.f, math::up), 1u << 5);
    EXPECT_TRUE(turned.empty()) << "turned across the row, the long box does not reach it";
    EXPECT_EQ(Physics::overlapBox(Vec3(0.f, 10.f, 0.f), Vec3(0.05f, 0.05f, 0.6f), math::identity(), 1u << 5).size(), 1u);
    // Triggers are found by default and left out on request.
    EXPECT_EQ(Physics::overlapSphere(trigger4->position(), 0.1f).size(), 1u);
    EXPECT_TRUE(Physics::overlapSphere(trigger4->position(), 0.1f, Physics::kAllLayers, QueryTriggers::Ignore).empty());
}

TEST_F(QueryTest, MovedDeactivatedAndEditedCollidersAreSeenAtOnce) {
    solid3->setPosition(Vec3(5.f, 10.f, 0.f));
    EXPECT_FALSE(Physics::raycast(Vec3(0.f), Vec3(1.f, 0.f, 0.f), 6.f, 1u << 3));
    EXPECT_TRUE(Physics::raycast(Vec3(0.f, 10.f, 0.f), Vec3(1.f, 0.f, 0.f), 6.f, 1u << 3));
    solid3->setActive(false);
    EXPECT_FALSE(Physics::raycast(Vec3(0.f, 10.f, 0.f), Vec3(1.f, 0.f, 0.f), 6.f, 1u << 3));
    solid3->setActive(true);
    solid3->getComponent<BoxCollider>()->size = Vec3(4.f, 1.f, 1.f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0.f, 10.f, 0.f), Vec3(1.f, 0.f, 0.f), hit, 6.f, 1u << 3));
    EXPECT_NEAR(hit.distance, 3.f, 1e-3f);
    solid3->setLayer(6);
    EXPECT_FALSE(Physics::raycast(Vec3(0.f, 10.f, 0.f), Vec3(1.f, 0.f, 0.f), 6.f, 1u << 3));
    // A new mesh collider is found in the same frame it was made.
    Node* ground = node("ground", Vec3(0.f, -2.f, 0.f));
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-10.f, 0.f, -10.f}, {10.f, 0.f, -10.f}, {10.f, 0.f, 10.f}, {-10.f, 0.f, 10.f}};
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    ground->addComponent<MeshCollider>()->mesh = mesh;
    ASSERT_TRUE(Physics::raycast(Vec3(1.f, 0.f, 1.f), Vec3(0.f, -1.f, 0.f), hit, 5.f));
    EXPECT_EQ(hit.node, ground);
    EXPECT_NEAR(hit.distance, 2.f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
}

TEST_F(QueryTest, LayerNamesAndTheCollisionMatrix) {
    EXPECT_EQ(Physics::layer("railCM"), 11);
    EXPECT_EQ(Physics::layer("railGrabM"), 12);
    EXPECT_EQ(Physics::layer("no such layer"), -1);
    EXPECT_EQ(Physics::layerName(Physics::layer("hooks")), "hooks");
    EXPECT_EQ(Physics::layerMask("railCM", "railGrabM", "nope"), (1u << 11) | (1u << 12));
    // Two falling crates on layers told to ignore each other pass through one another.
    Physics::ignoreLayerCollision(20, 21);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(21, 20));
    floor();
    Node* low = node("low", Vec3(0.f, 0.5f, 0.f));
    low->setLayer(20);
    box(low, Vec3(1.f));
    body(low, 1.f);
    Node* high = node("high", Vec3(0.f, 3.f, 0.f));
    high->setLayer(21);
    box(high, Vec3(1.f));
    body(high, 1.f);
    seconds(2.0);
    EXPECT_NEAR(high->position().y, 0.5f, 0.05f) << "fell through the other crate to the floor";
}

TEST_F(QueryTest, BodiesOfSeveralShapesMeetShapeByShape) {
    // A long wagon held still: a deck on layer 22 and a buffer on layer 0 at one end. A crate of
    // two shapes on layer 23, which ignores 22, falls onto the deck's middle: the buffer lets the
    // two bodies meet at all, yet the crate must pass through the deck to the floor.
    Physics::ignoreLayerCollision(22, 23);
    floor();
    Node* wagon = node("wagon", Vec3(0.f, 1.f, 0.f));
    body(wagon, 1000.f)->setKinematic(true);
    Node* deck = node("deck", Vec3(0.f), wagon);
    deck->setLayer(22);
    box(deck, Vec3(3.f, 0.4f, 12.f));
    Node* buffer = node("buffer", Vec3(0.f, 0.f, 6.5f), wagon);
    box(buffer, Vec3(0.5f, 0.5f, 0.5f));
    Node* crate = node("crate", Vec3(0.f, 3.f, 0.f));
    crate->setLayer(23);
    box(crate, Vec3(1.f));
    Node* lid = node("lid", Vec3(0.f, 0.6f, 0.f), crate);
    lid->setLayer(23);
    box(lid, Vec3(0.8f, 0.2f, 0.8f));
    body(crate, 1.f);
    seconds(2.0);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.05f) << "fell through the deck to the floor";
}

}  // namespace

// moveWorld and moveObjects: the world comes back to the origin around the player, in one step.
#include <gtest/gtest.h>

#include "environment/WorldRelocation.h"
#include "environment/moveObjects.h"
#include "environment/moveWorld.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Terrain.h"
#include "platform/render/ParticleSystem.h"
#include "train/gpControl.h"

namespace rc {
namespace {

// A scene with one of everything a relocation must carry, and one thing it must leave.
struct RelocationFixture : ::testing::Test {
    Runtime rt;
    Node* player = nullptr;
    Node* ground = nullptr;     // static collider, untagged
    Node* cart = nullptr;       // rolling body, untagged
    Node* sleeper = nullptr;    // body asleep on the ground
    Node* gate = nullptr;       // trigger, untagged
    Node* tagged = nullptr;     // plain node tagged "move"
    Node* hiddenTagged = nullptr;  // tagged "move", inactive, under an untagged parent
    Node* camera = nullptr;
    Node* smoke = nullptr;
    Node* plain = nullptr;      // untagged, nothing of the world: stays
    RigidBody* cartBody = nullptr;
    RigidBody* sleeperBody = nullptr;

    void SetUp() override {
        // One metre thick around -0.5, so the top is at height 0 and the one metre cubes centred
        // at 0.5 stand on it.
        ground = at("ground", Vec3(0.f, -0.5f, 0.f));
        ground->addComponent<BoxCollider>()->size = Vec3(1000.f, 1.f, 1000.f);
        cart = at("cart", Vec3(50.f, 0.5f, 20.f));
        cart->addComponent<BoxCollider>()->size = Vec3(1.f);
        cartBody = cart->addComponent<RigidBody>();
        cartBody->mass = 100.f;
        sleeper = at("sleeper", Vec3(-60.f, 0.5f, 10.f));
        sleeper->addComponent<BoxCollider>()->size = Vec3(1.f);
        sleeperBody = sleeper->addComponent<RigidBody>();
        gate = at("gate", Vec3(30.f, 1.f, -40.f));
        BoxCollider* trigger = gate->addComponent<BoxCollider>();
        trigger->size = Vec3(2.f);
        trigger->isTrigger = true;
        tagged = at("house", Vec3(-10.f, 0.f, 300.f));
        tagged->setTag("move");
        // The group has no tag and holds nothing physical, so its child can be moved for its own
        // tag alone. That makes the search go below untagged parents and into inactive nodes.
        Node* group = at("group", Vec3(0.f));
        hiddenTagged = Node::create("lampLight", group);
        hiddenTagged->setLocalPosition(Vec3(4.f, 6.f, 4.f));
        hiddenTagged->setTag("move");
        hiddenTagged->setActive(false);
        camera = at("camera", Vec3(0.f, 10.f, -20.f));
        camera->addComponent<Camera>();
        smoke = at("smoke", Vec3(0.f, 5.f, 0.f));
        ParticleSystem* particles = smoke->addComponent<ParticleSystem>();
        // Without speed and acceleration the particles stand still, and any change in their
        // position comes from the relocation.
        particles->playOnStart = false;
        particles->startSpeed = 0.f;
        particles->acceleration = Vec3(0.f);
        particles->emit(3);
        plain = at("plain", Vec3(7.f, 7.f, 7.f));
        player = at("player", Vec3(0.f, 3.f, 0.f));
        // The step comes before the states set below, so it can neither slow the cart nor disturb
        // the sleeper.
        rt.runFrames(1, Runtime::kFixedStep);
        sleeperBody->sleep();
        cartBody->setVelocity(Vec3(2.f, 0.f, 0.f));
    }

    Node* at(const char* name, Vec3 p) {
        Node* n = Node::create(name);
        n->setPosition(p);
        return n;
    }
};

TEST_F(RelocationFixture, MoveWorldRelocatesAtMoreThanTwoHundredMetresAndNotBefore) {
    moveWorld* mover = Node::create("mover")->addComponent<moveWorld>();
    mover->playerTransform = player;
    struct Case {
        Vec3 position;
        bool relocates;
    };
    // The distance is measured across both axes together: (120, 159.9) is about 199.9 from the
    // origin and stays, (120, 160.5) is about 200.4 and relocates, though neither coordinate
    // reaches 200.
    for (const Case c : {Case{Vec3(199.f, 3.f, 0.f), false}, {Vec3(0.f, 3.f, -199.9f), false}, {Vec3(120.f, 3.f, 159.9f), false},
                         {Vec3(201.f, 3.f, 0.f), true}, {Vec3(-120.f, 3.f, -160.5f), true}}) {
        player->setPosition(c.position);
        // Read again for each case, because the relocations add up and the house does not return
        // to its first place.
        const Vec3 houseBefore = tagged->position();
        mover->RelocateUpdate();
        if (c.relocates) {
            EXPECT_EQ(player->position(), Vec3(0.f, 3.f, 0.f)) << "height kept";
            EXPECT_EQ(tagged->position(), houseBefore - Vec3(c.position.x, 0.f, c.position.z));
        } else {
            EXPECT_EQ(player->position(), c.position);
            EXPECT_EQ(tagged->position(), houseBefore);
        }
    }
    // The offsets of the two relocations are summed with their signs turned: -(201 - 120) = -81 in
    // x and +160.5 in z.
    EXPECT_EQ(mover->shifted, Vec3(201.f - 120.f, 0.f, -160.5f) * -1.f);
}

TEST_F(RelocationFixture, ARelocationMovesBodiesTriggersTaggedNodesCamerasAndParticlesByOneOffsetInOneStep) {
    // About 261 m from the origin, so the first physics step already triggers the relocation.
    const Vec3 r(250.f, 0.f, -75.f);
    player->setPosition(Vec3(r.x, 3.f, r.z));
    const Vec3 cartVelocity = cartBody->velocity();
    struct Before {
        Node* node;
        Vec3 position;
    };
    // The positions are copied before the step; afterwards the nodes themselves can only tell
    // where they ended up.
    const Before moving[] = {{ground, ground->position()}, {cart, cart->position()},       {sleeper, sleeper->position()},
                             {gate, gate->position()},     {tagged, tagged->position()},   {hiddenTagged, hiddenTagged->position()},
                             {camera, camera->position()}, {smoke, smoke->position()}};
    const Vec3 particle = smoke->getComponent<ParticleSystem>()->particles().front().position;
    const Vec3 plainBefore = plain->position();

    moveWorld* mover = Node::create("mover")->addComponent<moveWorld>();
    mover->playerTransform = player;
    rt.runFrames(1, Runtime::kFixedStep);  // one physics step: moveWorld runs in it

    EXPECT_EQ(player->position(), Vec3(0.f, 3.f, 0.f));
    for (const Before& b : moving) {
        const Vec3 moved = b.node->position() - b.position;
        // Bodies also move a little by themselves in the step: the cart rolls at 2 m/s.
        const float slack = b.node == cart ? 0.05f : 1e-3f;
        EXPECT_NEAR(moved.x, -r.x, slack) << b.node->name();
        EXPECT_NEAR(moved.y, 0.f, slack) << b.node->name();
        EXPECT_NEAR(moved.z, -r.z, slack) << b.node->name();
    }
    // Particles hold world positions of their own, so moving the smoke node is not enough: each
    // one has to be shifted by the same offset.
    EXPECT_NEAR(glm::length(smoke->getComponent<ParticleSystem>()->particles().front().position - (particle - r)), 0.f, 1e-3f);
    EXPECT_EQ(plain->position(), plainBefore) << "an untagged object of no physics stays";
    // Friction on the ground takes about mu g dt = 0.12 m/s off the cart in the step.
    EXPECT_NEAR(glm::length(cartBody->velocity() - cartVelocity), 0.f, 0.15f) << "the cart keeps rolling";
    // Shifting a body must not wake it, although its position jumps by some 260 m.
    EXPECT_TRUE(sleeperBody->isSleeping());
    // The physics world moved too: the ground is under the shifted cart, the gate where its node is.
    rt.runFrames(25, Runtime::kFixedStep);
    EXPECT_NEAR(cart->position().y, 0.5f, 0.02f) << "the cart still stands on the ground";
    RaycastHit hit;
    // The ray starts 5 m above the gate and meets its top at height 2 before the ground at 0. A
    // hit on the gate shows that its trigger has moved in the physics world and not merely as a
    // node.
    ASSERT_TRUE(Physics::raycast(gate->position() + Vec3(0.f, 5.f, 0.f), Vec3(0.f, -1.f, 0.f), hit, 10.f));
    EXPECT_EQ(hit.node, gate);
}

TEST_F(RelocationFixture, MoveObjectsLooksASecondAfterStartAndThenEveryTenSecondsBeyondSixKilometres) {
    player->setName("character");
    Node* gp = Node::create("gpControl");
    gp->addComponent<gpControl>();
    // The test does not hand the player over: gpControl has to find the renamed node, and
    // moveObjects has nothing to measure unless it did.
    ASSERT_TRUE(gpControl::oo && gpControl::oo->player.get() == player);
    Node* listed = at("listed", Vec3(1.f, 2.f, 3.f));
    moveObjects* mover = Node::create("mover")->addComponent<moveObjects>();
    mover->MGO = {listed};

    player->setPosition(Vec3(5999.f, 3.f, 0.f));
    // The check at 1 s falls in here and finds 5999, just short of the limit.
    rt.runFrames(60);  // 2 s
    EXPECT_EQ(player->position(), Vec3(5999.f, 3.f, 0.f));
    player->setPosition(Vec3(0.f, 3.f, 6001.f));
    rt.runFrames(30 * 8);  // to 10 s: not yet
    EXPECT_EQ(player->position(), Vec3(0.f, 3.f, 6001.f));
    // From 10 s to 12 s, which takes in the second check, ten seconds after the first.
    rt.runFrames(30 * 2);  // the check at 11 s
    EXPECT_EQ(player->position(), Vec3(0.f, 3.f, 0.f));
    // The player stood at z = 6001, so the listed node goes from 3 to -5998. Its height and x are
    // untouched.
    EXPECT_EQ(listed->position(), Vec3(1.f, 2.f, 3.f - 6001.f));
    EXPECT_EQ(mover->shifted, Vec3(0.f, 0.f, -6001.f));
}

TEST(WorldRelocationTest, MovableHoldsEachObjectOnceWithTaggedChildrenUnderTheirTaggedParent) {
    Runtime rt;
    Node* outer = Node::create("outer");
    outer->setTag("move");
    // The inner node is carried along by its tagged parent; listing it as well would shift it
    // twice.
    Node* inner = Node::create("inner", outer);
    inner->setTag("move");
    Node* untagged = Node::create("untagged");
    // Two levels under an untagged root: the node itself is listed, and the root stays where it
    // is.
    Node* deep = Node::create("deep", Node::create("middle", untagged));
    deep->setTag("move");
    const std::vector<Node*> nodes = WorldRelocation::movable(nullptr, {});
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), outer), 1);
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), inner), 0);
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), deep), 1);
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), untagged), 0);
}

TEST(WorldRelocationTest, TopLevelObjectsGoWhenTheyHoldPhysicsCamerasLightsParticlesOrTerrainAnywhereInThem) {
    Runtime rt;
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*fill)(Node* child);
        bool moves;
    };
    const Case cases[] = {
        {"terrain (its trees)", [](Node* c) { c->addComponent<Terrain>(); }, true},
        {"lamp light", [](Node* c) { c->addComponent<Light>(LightType::Spot); }, true},
        {"static collider", [](Node* c) { c->addComponent<BoxCollider>(); }, true},
        {"inactive trigger", [](Node* c) { c->addComponent<BoxCollider>()->isTrigger = true; c->setActive(false); }, true},
        {"camera", [](Node* c) { c->addComponent<Camera>(); }, true},
        {"plain mesh", [](Node* c) { c->addComponent<MeshRenderer>(); }, false},
        {"nothing", [](Node*) {}, false},
    };
    for (const Case& c : cases) {
        Node* root = Node::create(c.name);
        // The component sits on a child, while the check looks for the root: something found
        // anywhere inside moves the whole top-level object, so its parts keep their places
        // relative to each other.
        c.fill(Node::create("part", root));
        const std::vector<Node*> nodes = WorldRelocation::movable(nullptr, {});
        EXPECT_EQ(std::count(nodes.begin(), nodes.end(), root), c.moves ? 1 : 0) << c.name;
        // Destroyed at once, since no frame runs between the cases to complete a delayed
        // destruction.
        destroyNow(root);
    }
}

}  // namespace
}  // namespace rc

/*
 * Checks how a yard counts cars and how a car's marker takes on its destination. The fixture puts
 * one level and one yard in a runtime, and the tests call the trigger handlers directly instead of
 * moving bodies through physics. Results are read mainly from the level's yardLoads, which setUp
 * lowers and a matching car's entry raises.
 */
#include <gtest/gtest.h>

#include "game/lvlControl.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "train/devices/destAgent.h"
#include "train/devices/yardControl.h"

using namespace rc;

namespace {

struct YardFixture : ::testing::Test {
    Runtime rt;
    lvlControl* level = Node::create("level")->addComponent<lvlControl>();
    yardControl* yard = Node::create("yard")->addComponent<yardControl>();

    // A freight car: the marker on the unit, a collider on a child node, one indicator.
    struct Car {
        destAgent* marker;
        Collider* body;
        MeshRenderer* indicator;
    };
    // The collider sits on a child while the marker is on its parent, so a handler given the body
    // has to reach the marker from another node.
    Car car(int did) {
        Node* unit = Node::create("car");
        Node* body = Node::create("body", unit);
        Node* lamp = Node::create("ind", unit);
        Car c{unit->addComponent<destAgent>(), body->addComponent<BoxCollider>(), lamp->addComponent<MeshRenderer>()};
        c.marker->did = did;
        c.marker->ind.push_back(c.indicator);
        return c;
    }
};

}  // namespace

TEST_F(YardFixture, OnlyCarsForThisYardCountWhileInside) {
    yard->yardID = 2;
    Car mine = car(2), other = car(1);
    Node* rock = Node::create("rock");
    Collider* rockCollider = rock->addComponent<BoxCollider>();

    yard->onTriggerEnter(*mine.body);
    EXPECT_EQ(level->yardLoads, 1);
    yard->onTriggerEnter(*other.body);
    yard->onTriggerEnter(*rockCollider);
    EXPECT_EQ(level->yardLoads, 1);
    // Only the matching car's exit may count: 1 goes to 0, where counting both would end at -1.
    yard->onTriggerExit(*other.body);
    yard->onTriggerExit(*mine.body);
    EXPECT_EQ(level->yardLoads, 0) << "entering and leaving again changes nothing";
}

TEST_F(YardFixture, SetUpGivesTheDestinationColourAndOneMoreCarToDeliver) {
    auto red = Material::create("dest0"), blue = Material::create("dest1");
    level->yardInd = {red, blue};
    Car c = car(0);
    c.marker->setUp(1);
    EXPECT_EQ(c.marker->did, 1);
    EXPECT_EQ(c.indicator->material(), blue);
    EXPECT_EQ(level->yardLoads, -1);
    EXPECT_EQ(level->spawnedCars, 1);

    // The yard now matches the did that setUp wrote, so entry takes yardLoads from -1 to 0.
    yard->yardID = 1;
    yard->onTriggerEnter(*c.body);
    EXPECT_EQ(level->yardLoads, 0) << "delivered";
}

TEST_F(YardFixture, HideDeactivatesEveryIndicator) {
    Car c = car(0);
    c.marker->hideDA();
    EXPECT_FALSE(c.indicator->node().activeSelf());
}

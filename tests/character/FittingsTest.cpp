// The rolling stock's fittings for the character, on real unit templates held still on the
// ground: an engine's cab keeps the character in by its side walls, and a flat car's ladder climbs
// onto its deck and back down.
#include <gtest/gtest.h>

#include <vector>

#include "character/CharacterFixture.h"
#include "character/Climb.h"
#include "content/rollingstock/PlayerFittings.h"
#include "content/rollingstock/RollingStock.h"
#include "content/rollingstock/RollingStockMeshes.h"
#include "platform/core/Prefab.h"

using namespace rc;
using namespace rc::testing;

namespace {

struct Fittings : ::testing::Test, CharacterWorld {
    Fittings() { content::registerRollingStock(); }
    void SetUp() override { ASSERT_TRUE(player && gp->camScript); }

    // A unit of the template, standing still at `at` (every body of it held kinematic).
    trainUnit* standing(const char* name, Vec3 at) {
        const Prefab* prefab = Prefabs::find(name);
        if (!prefab) return nullptr;
        Node* root = instantiate(*prefab, at, math::identity());
        std::vector<RigidBody*> bodies;
        root->getComponentsInChildren(bodies, true);
        for (RigidBody* b : bodies) b->setKinematic(true);
        std::vector<trainUnit*> units;
        root->getComponentsInChildren(units, true);
        rt.runFrames(2);
        return units.empty() ? nullptr : units.front();
    }
    Climb* spot(const trainUnit& u, const char* name) const {
        const Node* n = u.node().find(name);
        return n ? n->getComponent<Climb>() : nullptr;
    }
    Vec3 local(const trainUnit& u) const { return u.node().inverseTransformPoint(at()); }
};

TEST_F(Fittings, AnEnginesCabSideWallsKeepTheCharacterInTheCab) {
    trainUnit* engine = standing(content::stock::kDieselRoad, Vec3(-10.f, 0.f, 0.f));
    ASSERT_TRUE(engine && engine->cabPos);
    player->placeAt(player->floorBelow(engine->cabPos->position()), engine->cabPos->rotation());
    seconds(1.0);
    ASSERT_EQ(player->rideCar.get(), engine);
    for (const float side : {1.f, -1.f}) {
        SCOPED_TRACE(side);
        walk(side, 0.f);
        seconds(4.0);
        walk(0.f, 0.f);
        seconds(0.3);
        EXPECT_LT(std::abs(local(*engine).x), 1.45f) << "still between the cab's sides";
        EXPECT_NEAR(local(*engine).y, content::kCabFloor, 0.05f) << "still on the cab floor";
        EXPECT_EQ(player->rideCar.get(), engine);
    }
}

// On a unit free to move (not held), the cab floor carries the character: riding must not let it
// sink into the floor step by step.
TEST_F(Fittings, AFreeStandingEnginesCabFloorHoldsTheCharacter) {
    const Prefab* prefab = Prefabs::find(content::stock::kDieselRoad);
    ASSERT_TRUE(prefab);
    Node* root = instantiate(*prefab, Vec3(-10.f, 0.f, 0.f), math::identity());
    std::vector<trainUnit*> units;
    root->getComponentsInChildren(units, true);
    ASSERT_FALSE(units.empty());
    trainUnit* engine = units.front();
    seconds(2.0);  // settled on its wheels
    player->placeAt(player->floorBelow(engine->cabPos->position()), engine->cabPos->rotation());
    seconds(0.5);
    ASSERT_EQ(player->rideCar.get(), engine);
    for (int i = 0; i < 4; ++i) {
        seconds(1.0);
        EXPECT_NEAR(local(*engine).y, content::kCabFloor, 0.03f) << "after " << i + 1.5 << " s";
    }
}

TEST_F(Fittings, AFlatCarsLadderClimbsOntoItsDeckAndBackDown) {
    trainUnit* flat = standing(content::stock::kFlatCar, Vec3(-10.f, 0.f, 30.f));
    ASSERT_TRUE(flat);
    Climb* up = spot(*flat, "ladderRUp");
    Climb* down = spot(*flat, "ladderRDown");
    ASSERT_TRUE(up && down && up->posDown && up->posUp);
    const float deck = flat->node().position().y + content::stock::flatCarDeckTop();

    // At the ladder's foot, facing the car: the spot is the character's, and up it goes.
    player->placeAt(up->posDown->position(), flat->node().rotation() * math::angleAxis(-90.f, math::up));
    seconds(0.3);
    ASSERT_EQ(player->climb.get(), up);
    gp->ClimbUp();
    seconds(1.0);
    EXPECT_FALSE(player->isClimbing);
    EXPECT_NEAR(at().y, deck, 0.1f) << "on the deck";
    EXPECT_EQ(player->rideCar.get(), flat);

    // Turned round to the deck's edge: the way down is offered, and it ends on the ground.
    player->placeAt(at(), flat->node().rotation() * math::angleAxis(90.f, math::up));
    seconds(0.3);
    ASSERT_EQ(player->climb.get(), down);
    gp->ClimbDown();
    seconds(1.5);
    EXPECT_FALSE(player->isClimbing);
    EXPECT_NEAR(at().y, 0.f, 0.1f) << "on the ground";
    EXPECT_FALSE(player->rideCar);
}

}  // namespace

// Placing consists: spacing along the spawn node, turned units, clamp states, registration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/TrainUnitPlacer.h"
#include "builder/trainSpawner.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"
#include "train/unitContainer.h"

using namespace rc;

namespace {

// A unit template with only what placement touches: the container, the unit and its two clamps.
const Prefab* bareUnit(const std::string& name, float hl) {
    // The half length goes into the description, the container and the hook positions alike, so
    // whichever one placement reads, the unit has the same size.
    UnitTemplate info;
    info.hl = hl;
    info.unitName = name;
    // Captured by copy, because the registered prefab calls this again for every unit placed.
    return Prefabs::add(name, [name, hl](Node* parent) {
        Node* root = Node::create(name, parent);
        root->setTag(unitContainer::kTag);
        unitContainer* c = root->addComponent<unitContainer>();
        c->hl = hl;
        Node* body = Node::create("unit", root);
        trainUnit* u = body->addComponent<trainUnit>();
        Node* hookF = Node::create("hookF", body);
        // The hooks sit one half length ahead of and behind the centre, which puts the clamps at
        // the two ends of the unit.
        hookF->setLocalPosition(Vec3(0.f, 1.f, hl));
        Node* hookB = Node::create("hookB", body);
        hookB->setLocalPosition(Vec3(0.f, 1.f, -hl));
        u->clampF = Node::create("clampF", hookF);
        u->clampB = Node::create("clampB", hookB);
        c->containedUnit = u;
        return root;
    }, info);
}

// The two templates have half lengths of 10 and 8, so the expected distances can tell which
// neighbour contributed what.
struct PlacementTest : ::testing::Test {
    Runtime rt;
    gpControl* gp = Node::create("gpControl")->addComponent<gpControl>();
    const Prefab* ten = bareUnit("test_hl10", 10.f);
    const Prefab* eight = bareUnit("test_hl8", 8.f);

    // Builds a spawner that waits: with `builder` set it places nothing on its own, and the test
    // calls spawn() when it wants the consist. `bkw` holds one flag per entry of `units`.
    trainSpawner* spawner(std::vector<const Prefab*> units, std::vector<bool> bkw, Vec3 at = Vec3(0.f), float yaw = 0.f) {
        Node* n = Node::create("trainSpawner");
        n->setPose(at, math::euler(0.f, yaw, 0.f));
        trainSpawner* ts = n->addComponent<trainSpawner>();
        ts->builder = true;
        // The spawner's own node serves as the spawn node, so placing a consist moves the spawner
        // along with it.
        ts->pos = n;
        ts->unitLibrary = std::move(units);
        ts->bkw = std::move(bkw);
        return ts;
    }
    // Packs the clamp state into four characters: capitals for the two coupled flags, small
    // letters for the clamp nodes that are active. "-B-b" is a unit coupled only at its rear, with
    // flag and node in agreement.
    static std::string clamps(const trainUnit& u) {
        return std::string(u.clampedF ? "F" : "-") + (u.clampedB ? "B" : "-") + (u.clampF->activeSelf() ? "f" : "-") +
               (u.clampB->activeSelf() ? "b" : "-");
    }
};

TEST_F(PlacementTest, UnitsStandHalfLengthsPlusTheGapApartAlongTheSpawnNode) {
    // Neighbouring centres are 10 + 8 + 1.13 = 19.13 m apart, half lengths plus the gap. The
    // second pair, 8 and 10, gives the same, so the third unit stands at x = 5 - 38.26 = -33.26.
    trainSpawner* ts = spawner({ten, eight, ten}, {false, false, false}, Vec3(5.f, 1.f, 20.f), 90.f);
    TrainPtr t = ts->spawn();
    ASSERT_EQ(t->size(), 3);
    const Vec3 p0 = t->units[0]->node().position();
    const Vec3 p1 = t->units[1]->node().position();
    const Vec3 p2 = t->units[2]->node().position();
    EXPECT_NEAR(glm::length(p0 - Vec3(5.f, 1.f, 20.f)), 0.f, 1e-4f);
    // Yaw 90 faces +x, so each further unit stands further toward -x.
    EXPECT_NEAR(p1.x, 5.f - 19.13f, 1e-3f);
    EXPECT_NEAR(p2.x, 5.f - 19.13f - 19.13f, 1e-3f);
    EXPECT_NEAR(p1.z, 20.f, 1e-3f);
    EXPECT_NEAR(ts->pos->position().x, p2.x, 1e-3f) << "the spawn node stays where the last unit went";
}

TEST_F(PlacementTest, ClampsCloseBetweenNeighboursAtTheEndsThatFaceEachOther) {
    // In a reversed unit the front end faces backward along the train. So for {true, false} the
    // leading unit closes its front clamp, and so does the unit behind it. The middle one of three
    // closes both whichever way it is turned.
    struct Case {
        std::vector<bool> bkw;
        std::vector<std::string> want;  // per unit: clampedF clampedB, clampF active, clampB active
        std::vector<int> alg;
    } cases[] = {
        {{false}, {"----"}, {1}},
        {{true}, {"----"}, {-1}},
        {{false, false, false}, {"-B-b", "FBfb", "F-f-"}, {1, 1, 1}},
        {{false, true, false}, {"-B-b", "FBfb", "F-f-"}, {1, -1, 1}},
        {{true, false}, {"F-f-", "F-f-"}, {-1, 1}},
        {{false, true}, {"-B-b", "-B-b"}, {1, -1}},
    };
    for (const Case& c : cases) {
        // All units are of one kind, so the rows differ only in number and direction.
        std::vector<const Prefab*> units(c.bkw.size(), ten);
        TrainPtr t = spawner(units, c.bkw)->spawn();
        ASSERT_EQ(t->size(), static_cast<int>(c.bkw.size()));
        for (int i = 0; i < t->size(); ++i) {
            SCOPED_TRACE("case of " + std::to_string(c.bkw.size()) + " units, unit " + std::to_string(i));
            // A lone unit must read "----". Its clamp nodes are created without being hidden, so
            // placement has to switch off the ends that have no neighbour.
            EXPECT_EQ(clamps(*t->units[i]), c.want[i]);
            EXPECT_EQ(t->units[i]->alg, c.alg[i]);
            EXPECT_EQ(t->units[i]->unitsTrain, t);
        }
    }
}

TEST_F(PlacementTest, ReversedUnitsAreTurnedRound) {
    // The spawn node faces yaw 30, so the turned unit must face 30 + 180 = 210.
    TrainPtr t = spawner({ten, ten}, {false, true}, Vec3(0.f), 30.f)->spawn();
    const Vec3 f0 = t->units[0]->node().forward();
    const Vec3 f1 = t->units[1]->node().forward();
    EXPECT_NEAR(glm::dot(f0, f1), -1.f, 1e-4f);
    EXPECT_NEAR(math::yaw(t->units[1]->node().rotation()), 210.f, 1e-2f);
}

TEST_F(PlacementTest, PlacedConsistStandsBrakedAtTheEndOfTheControllersList) {
    // Two separate spawners, so the order in the controller's list can only come from the order of
    // the two spawn calls.
    TrainPtr first = spawner({ten}, {false})->spawn();
    TrainPtr second = spawner({eight, eight}, {false, false}, Vec3(0.f, 0.f, 100.f))->spawn();
    ASSERT_EQ(gp->trains.size(), 2u);
    EXPECT_EQ(gp->trains[0], first);
    EXPECT_EQ(gp->trains[1], second);
    EXPECT_EQ(second->bAxis, 1.f);
    EXPECT_FALSE(second->free);
    EXPECT_FALSE(second->aiTrain);
}

TEST_F(PlacementTest, SceneSpawnerPlacesOnItsFirstFrameAndGoesAwayInFreePlay) {
    trainSpawner* ts = spawner({ten, eight}, {false, false});
    // The helper leaves the spawner waiting; this has to be cleared before the first frame for it
    // to act as a scene spawner.
    ts->builder = false;
    // The spawner is expected to be destroyed, and a plain pointer would then dangle. The Ref
    // tests false once its node is gone.
    const Ref<Node> spawnerNode(&ts->node());
    rt.runFrames(2);
    ASSERT_EQ(gp->trains.size(), 1u);
    EXPECT_EQ(gp->trains[0]->size(), 2);
    EXPECT_FALSE(spawnerNode) << "free play removes the scene spawner once it placed its consist";
    trainSpawner* kept = spawner({ten}, {false});
    kept->builder = true;
    // The count stays at the one train placed earlier although frames pass, because this spawner
    // still has `builder` set.
    rt.runFrames(2);
    EXPECT_EQ(gp->trains.size(), 1u) << "the builder's template waits to be told";
}

TEST_F(PlacementTest, OutsideFreePlayTheSpawnerStays) {
    // Set before the spawn, since the level type decides whether the spawner removes itself
    // afterwards.
    gp->lvlType = 1;
    trainSpawner* ts = spawner({ten}, {false});
    const Ref<Node> spawnerNode(&ts->node());
    ts->spawn();
    // A frame goes by first, so that a removal deferred to the end of the frame would show.
    rt.runFrames(1);
    EXPECT_TRUE(spawnerNode);
}

}  // namespace

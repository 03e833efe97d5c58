// The consist's list operations: merges, splits, reversal, and the controller's list they keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

using namespace rc;

namespace {

// Joins, splits and reverses small consists and compares the result as text. consist() links units
// and train in both directions and puts the train in the controller's list, which merges and
// splits then change themselves. order() writes the unit names from front to rear with an
// apostrophe after a unit whose alg is negative, so "b1' b0'" is a pair that has been turned
// round.
struct ConsistTest : ::testing::Test {
    Runtime rt;
    gpControl* gp = Node::create("gpControl")->addComponent<gpControl>();

    // A consist of bare units named prefix0, prefix1 ... with the given alg values, in the list.
    TrainPtr consist(const std::string& prefix, std::vector<int> algs) {
        TrainPtr t = train::create();
        for (std::size_t i = 0; i < algs.size(); ++i) {
            trainUnit* u = Node::create(prefix + std::to_string(i))->addComponent<trainUnit>();
            u->alg = algs[i];
            u->unitsTrain = t;
            t->addUnit(u);
        }
        gp->trains.push_back(t);
        return t;
    }
    static std::string order(const train& t) {
        std::string s;
        for (const auto& u : t.units) s += (s.empty() ? "" : " ") + u->node().name() + (u->alg < 0 ? "'" : "");
        return s;
    }
};

TEST_F(ConsistTest, MergesPutTheOtherConsistInFrontOrBehindAndTurnItOnlyWhenAsked) {
    struct Case {
        bool front, r;
        const char* want;
    } cases[] = {
        {true, false, "b0 b1 a0 a1"},
        {true, true, "b1' b0' a0 a1"},
        {false, false, "a0 a1 b0 b1"},
        {false, true, "a0 a1 b1' b0'"},
    };
    for (const Case& c : cases) {
        // The four cases share one controller, and the consist merged in the case before would
        // otherwise still be in the list.
        gp->trains.clear();
        TrainPtr a = consist("a", {1, 1});
        TrainPtr b = consist("b", {1, 1});
        if (c.front) a->coupleToFront(b, c.r);
        else a->coupleToBack(b, c.r);
        SCOPED_TRACE(std::string(c.front ? "front" : "back") + (c.r ? " reversed" : ""));
        EXPECT_EQ(order(*a), c.want);
        // The absorbed consist gives up its units and its place in the list, while the absorber
        // stays the same object.
        EXPECT_TRUE(b->units.empty());
        ASSERT_EQ(gp->trains.size(), 1u);
        EXPECT_EQ(gp->trains[0], a);
        // The units' link back to their train must move too, or the absorbed ones would still
        // point to the emptied consist.
        for (const auto& u : a->units) EXPECT_EQ(u->unitsTrain, a);
    }
}

TEST_F(ConsistTest, ReversedMergeNegatesEachAbsorbedAlgOnceAndNeverTheAbsorbers) {
    TrainPtr a = consist("a", {1, -1});
    TrainPtr b = consist("b", {-1, 1, 1});
    a->coupleToBack(b, true);
    // b starts as b0' b1 b2. Turning it reverses the order and flips each sign, so b0 comes out
    // positive, while a1 keeps its mark.
    EXPECT_EQ(order(*a), "a0 a1' b2' b1' b0");
}

TEST_F(ConsistTest, SplitKeepsTheFrontInPlaceAndAppendsTheRear) {
    TrainPtr a = consist("a", {1, -1, 1, 1});
    TrainPtr other = consist("x", {1});
    a->tAxis = 0.4f;
    a->bAxis = 0.2f;
    a->rAxis = 1.f;
    // The argument is the index of the first unit that goes to the rear part, so 1 leaves a0 alone
    // in front.
    TrainPtr rear = a->splitTrain(1);
    ASSERT_TRUE(rear);
    EXPECT_EQ(order(*a), "a0");
    EXPECT_EQ(order(*rear), "a1' a2 a3");
    EXPECT_EQ(a->tAxis, 0.4f);
    // The front keeps its control settings, and the rear starts with throttle and brake values at
    // 0.
    EXPECT_EQ(rear->tAxis, 0.f);
    EXPECT_EQ(rear->bAxis, 0.f);
    EXPECT_FALSE(rear->free);
    ASSERT_EQ(gp->trains.size(), 3u);
    EXPECT_EQ(gp->trains[0], a);
    // The new consist goes to the end of the list, after x, and not next to the one it came from.
    EXPECT_EQ(gp->trains[1], other);
    EXPECT_EQ(gp->trains[2], rear);
    for (const auto& u : rear->units) EXPECT_EQ(u->unitsTrain, rear);
    EXPECT_EQ(a->firstUnit()->unitsTrain, a);
}

TEST_F(ConsistTest, SplitOutsideTheConsistChangesNothing) {
    TrainPtr a = consist("a", {1, 1});
    // A split at 0 would leave no front and one at 2 no rear. Both return an empty pointer.
    EXPECT_FALSE(a->splitTrain(0));
    EXPECT_FALSE(a->splitTrain(2));
    EXPECT_EQ(order(*a), "a0 a1");
    EXPECT_EQ(gp->trains.size(), 1u);
}

TEST_F(ConsistTest, ReversingTwiceRestoresOrderAndAlg) {
    TrainPtr a = consist("a", {1, -1, 1});
    a->reverseTrain();
    // Order and signs change together: a0 a1' a2 becomes a2' a1 a0'. A second reversal undoes
    // both.
    EXPECT_EQ(order(*a), "a2' a1 a0'");
    EXPECT_EQ(a->firstUnit()->node().name(), "a2");
    EXPECT_EQ(a->lastUnit()->node().name(), "a0");
    a->reverseTrain();
    EXPECT_EQ(order(*a), "a0 a1' a2");
}

TEST_F(ConsistTest, PassengerCarsAreFoundOnlyWhereAUnitHasOne) {
    TrainPtr empty = train::create();
    EXPECT_FALSE(empty->hasPaxCars());
    // A consist without units is allowed, and firstUnit answers with null.
    EXPECT_EQ(empty->firstUnit(), nullptr);
    TrainPtr a = consist("a", {1, 1});
    EXPECT_FALSE(a->hasPaxCars());
    Node* car = Node::create("paxCar");
    a->units[1]->paxTC = car->addComponent<Component>();
    EXPECT_TRUE(a->hasPaxCars());
}

TEST_F(ConsistTest, UnitsThatAreDestroyedNoLongerCountAsPassengerCars) {
    TrainPtr a = consist("a", {1});
    Node* car = Node::create("paxCar");
    a->units[0]->paxTC = car->addComponent<Component>();
    // The unit itself survives and paxTC is not cleared by hand, so a reference to a destroyed
    // component has to count as empty.
    destroyNow(car);
    EXPECT_FALSE(a->hasPaxCars());
}

}  // namespace

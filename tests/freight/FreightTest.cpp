// Freight loading on the real wagon templates: load limits, the heap, the loader and unloader over
// a siding, the flat car's cargo, the yard count and what a load does to braking.
#include <gtest/gtest.h>

#include <cmath>

#include "../train/DrivingFixture.h"
#include "content/freight/FreightDevices.h"
#include "content/rollingstock/RollingStock.h"
#include "game/lvlControl.h"
#include "platform/core/Random.h"
#include "platform/physics/WheelCollider.h"
#include "train/CoalLoad.h"
#include "train/LoadManager.h"
#include "train/coalLoader.h"
#include "train/coalUnloader.h"
#include "train/devices/destAgent.h"
#include "train/randomizeCargo.h"

using namespace rc;
using namespace rc::content;

namespace {

constexpr float kHopperEmpty = 25000.f;  // kg, the template's
constexpr float kHopperFull = 15000.f;   // kg of coal

// Places wagons and finds their freight components, so that the tests can count single fixed steps
// of loading.
struct FreightFixture : test::DrivingFixture {
    FreightFixture() { graded = false; }

    // One unit of the named template standing at z on the track at x = 0.
    trainUnit* standing(const char* name, float z = 0.f) {
        TrainPtr t = place({name}, 0.f, z);
        settle();
        return t->units.front().get();
    }
    static LoadManager* managerOf(trainUnit* u) { return u->node().getComponent<LoadManager>(); }
    // The load manager sits on the unit's own node, while the heap and dust component is searched
    // for among the children.
    static CoalLoad* coalOf(trainUnit* u) { return u->node().getComponentInChildren<CoalLoad>(true); }
    // Adds up every body of the unit, because the load is spread over the wagon body and the
    // bogies and no single one carries the whole weight.
    static float massOf(trainUnit* u) {
        float sum = 0.f;
        for (RigidBody* rb : bodies(*u)) sum += rb->mass;
        return sum;
    }
    void steps(int n) { rt.runFrames(n, Runtime::kFixedStep); }
    static coalLoader* loaderOf(Node* root) { return root->getComponentInChildren<coalLoader>(); }
};

}  // namespace

// One call changes the load by 0.01. Starting at 0.995 or 0.005, a full change would overshoot, so
// the result must stop at exactly full or empty; the cases at 1 and 0 check that a further call
// does nothing.
TEST_F(FreightFixture, LoadStaysWithinEmptyAndFullAndIsRealMassAndSpring) {
    struct Case {
        float start;
        bool loading;
        float expected;
    };
    trainUnit* hopper = standing(stock::kHopper);
    LoadManager* lm = managerOf(hopper);
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(hopper->loadManager.get(), lm) << "the manager registers on its unit at start";
    for (const Case& c : {Case{0.995f, true, 1.f}, Case{0.005f, false, 0.f}, Case{1.f, true, 1.f}, Case{0.f, false, 0.f},
                          Case{0.5f, true, 0.51f}, Case{0.5f, false, 0.49f}}) {
        lm->load = c.start;
        // The load is assigned directly, so Initialise is called before the single loading or
        // unloading call.
        lm->Initialise();
        if (c.loading) lm->LoadFreight();
        else lm->UnloadFreight();
        EXPECT_NEAR(lm->load, c.expected, 1e-6f) << c.start << (c.loading ? " +" : " -");
        EXPECT_GE(lm->load, 0.f);
        // At a load of 0.51 the wagon must weigh 25000 + 7650 = 32650 kg.
        EXPECT_LE(lm->load, 1.f);
        // Masses shared over body and bogies; the springs: only the empty weight scaled.
        EXPECT_NEAR(massOf(hopper), kHopperEmpty + kHopperFull * lm->load, 1.f);
        const float n = static_cast<float>(hopper->wheels.size());
        for (const trainWheel& w : hopper->wheels) {
            // With a full load the springs of all wheels add up to 3332500 + 15000 = 3347500, and
            // the dampers to 15000 + 332500 = 347500; each wheel gets an equal share.
            EXPECT_NEAR(w.wc->suspensionSpring.spring, (kHopperEmpty * 133.3f + kHopperFull * lm->load) / n, 0.5f);
            EXPECT_NEAR(w.wc->suspensionSpring.damper, (kHopperFull * lm->load + kHopperEmpty * 13.3f) / n, 0.5f);
        }
    }
    const WheelCollider& side = *hopper->wheels.back().wc;
    // Checked after all the load changes, so the sideways friction must have these values at the
    // end of them.
    EXPECT_FLOAT_EQ(side.sidewaysFriction.extremumSlip, 0.12f);
    EXPECT_FLOAT_EQ(side.sidewaysFriction.asymptoteValue, 0.85f);
}

TEST_F(FreightFixture, HeapIsHiddenUpToATenthAndReachesWallToWall) {
    trainUnit* hopper = standing(stock::kHopper);
    CoalLoad* coal = coalOf(hopper);
    ASSERT_NE(coal, nullptr);
    Node* heap = coal->freightVisual.get();
    EXPECT_FALSE(heap->activeSelf()) << "an empty hopper shows no heap";
    struct Case {
        float load;
        bool shown;
    };
    const float low = coal->freightLowPoint->localPosition().y, high = coal->freightHighPoint->localPosition().y;
    // The limit is exclusive: 0.1 is still hidden and 0.11 is shown. The last case goes from full
    // back to empty, so a heap that is already visible must disappear again.
    for (const Case& c : {Case{0.1f, false}, Case{0.11f, true}, Case{1.f, true}, Case{0.f, false}}) {
        managerOf(hopper)->load = c.load;
        // The heap is refreshed by hand because no step runs between the cases.
        coal->updateHeap();
        EXPECT_EQ(heap->activeSelf(), c.shown) << c.load;
        if (!c.shown) continue;
        // The height follows the load in a straight line from the low point to the high point. The
        // hidden tenth is not subtracted, so at 0.11 the heap already stands 11 percent of the way
        // up.
        EXPECT_NEAR(heap->localPosition().y, low + (high - low) * c.load, 1e-4f) << c.load;
        // The end walls stand 0.5 m inside the 12 m body: 5.5 m each way from the middle.
        EXPECT_NEAR(heap->localScale().z, 11.f, 0.05f) << c.load;
    }
}

TEST_F(FreightFixture, HopperUnderTheLoaderFillsInAHundredStepsWithCoalAndDust) {
    trainUnit* hopper = standing(stock::kHopper);
    Node* loaderRoot = buildCoalLoader("loader", Vec3(0.f));
    coalLoader* loader = loaderOf(loaderRoot);
    CoalLoad* coal = coalOf(hopper);
    steps(1);  // the step in which the volumes first meet
    ASSERT_EQ(loader->coalLoad.get(), coal);
    EXPECT_FLOAT_EQ(managerOf(hopper)->load, 0.f);
    // The load is still 0 after the contact step, so 50 more steps at 0.01 each give 0.5.
    steps(50);
    EXPECT_NEAR(managerOf(hopper)->load, 0.5f, 1e-5f);
    EXPECT_TRUE(loader->coalFalling());
    EXPECT_TRUE(coal->dustPlaying());
    steps(50);
    // Compared exactly: the load has to end on the limit itself, whereas adding 0.01 a hundred
    // times in floats could stop just beside it.
    EXPECT_EQ(managerOf(hopper)->load, 1.f);
    EXPECT_NEAR(massOf(hopper), kHopperEmpty + kHopperFull, 1.f);
    // Coal and dust are checked one step after the hopper became full, when the loader has met a
    // hopper that takes no more.
    steps(1);
    EXPECT_FALSE(loader->coalFalling()) << "a full hopper takes no more coal";
    EXPECT_FALSE(coal->dustPlaying());
    EXPECT_TRUE(coal->freightVisual->activeSelf());
}

// The loader still finds the hopper and lets coal fall, but the load and the mass stay those of an
// empty wagon.
TEST_F(FreightFixture, ForcedLoaderShowsCoalButNeverLoads) {
    trainUnit* hopper = standing(stock::kHopper);
    coalLoader* loader = loaderOf(buildCoalLoader("loader", Vec3(0.f), true));
    // More than the 101 steps in which an ordinary loader fills a hopper, so a load that crept in
    // would be visible.
    steps(120);
    EXPECT_EQ(loader->coalLoad.get(), coalOf(hopper));
    EXPECT_TRUE(loader->coalFalling());
    EXPECT_EQ(managerOf(hopper)->load, 0.f);
    EXPECT_NEAR(massOf(hopper), kHopperEmpty, 1.f);
}

TEST_F(FreightFixture, LeavingTheLoaderStopsTheDustAtOnce) {
    trainUnit* hopper = standing(stock::kHopper);
    coalLoader* loader = loaderOf(buildCoalLoader("loader", Vec3(0.f)));
    CoalLoad* coal = coalOf(hopper);
    steps(20);
    ASSERT_TRUE(coal->dustPlaying());
    push({hopper}, math::forward, 4.f);
    // Limits the wait to 400 steps, so a hopper that never leaves fails the assertion below
    // instead of hanging the test.
    int guard = 0;
    while (loader->coalLoad && guard++ < 400) steps(1);
    ASSERT_FALSE(loader->coalLoad) << "the hopper never left the loader";
    EXPECT_FALSE(coal->dustPlaying());
    const float load = managerOf(hopper)->load;
    // The first of the 20 steps only makes contact, so about 0.19 was loaded before the push. More
    // than 0.2 means that loading went on while the wagon rolled.
    EXPECT_GT(load, 0.2f);
    steps(10);
    EXPECT_EQ(managerOf(hopper)->load, load) << "no loading away from the loader";
}

TEST_F(FreightFixture, UnloaderEmptiesAFullHopper) {
    trainUnit* hopper = standing(stock::kHopper);
    managerOf(hopper)->load = 1.f;
    // Brings mass and springs up to the full load before the unloader starts taking it away.
    managerOf(hopper)->Initialise();
    Node* root = buildCoalUnloader("unloader", Vec3(0.f));
    coalUnloader* unloader = root->getComponentInChildren<coalUnloader>();
    CoalLoad* coal = coalOf(hopper);
    // One step for the volumes to meet and 50 of unloading at 0.01 each, which takes the load from
    // 1 to 0.5.
    steps(51);
    EXPECT_EQ(unloader->coalLoad.get(), coal);
    EXPECT_NEAR(managerOf(hopper)->load, 0.5f, 1e-5f);
    EXPECT_TRUE(coal->dustPlaying());
    steps(50);
    EXPECT_EQ(managerOf(hopper)->load, 0.f);
    EXPECT_FALSE(coal->freightVisual->activeSelf());
    // As with the loader, the dust is checked one step after the load has reached its limit.
    steps(1);
    EXPECT_FALSE(coal->dustPlaying()) << "an empty hopper raises no dust";
    EXPECT_NEAR(massOf(hopper), kHopperEmpty, 1.f);
}

TEST_F(FreightFixture, FlatCarShowsExactlyOneCargo) {
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        // Seeded before the car is placed, so that the choice made as it starts can be repeated
        // for each seed.
        Random::seed(static_cast<std::uint32_t>(seed));
        // The cars stand 20 m apart, from z = -40 for seed 1 to z = 60 for seed 6, so cars from
        // earlier rounds are not in the way.
        TrainPtr t = place({stock::kFlatCar}, 0.f, -60.f + 20.f * static_cast<float>(seed));
        steps(2);
        randomizeCargo* cargo = t->units.front()->node().getComponent<randomizeCargo>();
        ASSERT_NE(cargo, nullptr);
        int shown = 0;
        for (const Ref<Node>& model : cargo->cargo) shown += model->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1) << "seed " << seed;
        // The index kept in chosen must belong to the model that is visible, not merely lie within
        // the list.
        EXPECT_TRUE(cargo->cargo[static_cast<std::size_t>(cargo->chosen)]->activeSelf());
    }
}

// Every freight car has many colliders (body, bogie frames, couplers, the freight trigger); the yard
// must count the car, not them.
TEST_F(FreightFixture, ABoxCarRollingThroughItsYardCountsOnceWhileInside) {
    lvlControl* level = Node::create("lvlControl")->addComponent<lvlControl>();
    buildFreightYard("yard", Vec3(0.f, 0.f, 0.f), 2, 30.f);
    TrainPtr cars = place({stock::kBoxCar, stock::kBoxCar}, 0.f, -40.f);
    settle();
    for (const auto& u : cars->units) {
        ASSERT_TRUE(u->DA) << "freight cars carry a destination marker";
        u->DA->did = 2;
    }
    // Only the first car now matches yard 2, so the count may reach 1 but not 2 while both roll
    // through.
    cars->units[1]->DA->did = 1;  // the second car is for another yard
    int most = 0, guard = 0;
    bool wasInside = false;
    while (guard++ < 1500) {
        push(cars, math::forward, 5.f);  // free cars brake themselves to a stand: keep them rolling
        steps(1);
        // The highest count is kept over the whole passage, because a car counted once per
        // collider could be back at the right number by the end.
        most = std::max(most, level->yardLoads);
        if (level->yardLoads > 0) wasInside = true;
        if (wasInside && cars->units[1]->node().position().z > 40.f) break;
    }
    EXPECT_TRUE(wasInside);
    EXPECT_EQ(most, 1);
    EXPECT_EQ(level->yardLoads, 0) << "entering and leaving again leaves the count as it was";
}

TEST_F(FreightFixture, ALoadedHopperNeedsALongerBrakeDistance) {
    // Measures how far the first unit travels from the start of braking until it is nearly still,
    // with the hopper carrying the given load.
    auto stoppingDistance = [&](float x, float load) {
        TrainPtr t = place({stock::kDieselSwitcher, stock::kHopper}, x, 0.f);
        settle();
        LoadManager* lm = managerOf(t->units[1].get());
        lm->load = load;
        lm->Initialise();
        // Settles a second time because the new mass and spring values change how the wagon rests
        // on its wheels.
        settle();
        push(t, math::forward, 8.f);
        drive(t, 0.f, 1.f, 1.f);
        const float start = t->units[0]->node().position().z;
        // Stops below 0.05 m/s rather than at exactly zero, and gives up after 3000 steps.
        for (int i = 0; i < 3000 && glm::length(t->units[0]->RB->velocity()) > 0.05f; ++i) steps(1);
        // The cab is left before the next call places and drives its own train.
        gp->exitCab();
        return t->units[0]->node().position().z - start;
    };
    // The two trains stand on different tracks, 20 m apart, so the first one cannot block the
    // second.
    const float empty = stoppingDistance(0.f, 0.f);
    const float full = stoppingDistance(20.f, 1.f);
    // Makes sure the train really rolled; with an empty distance near zero the comparison below
    // would prove little.
    EXPECT_GT(empty, 1.f);
    EXPECT_GT(full, empty * 1.1f) << "empty " << empty << " m, full " << full << " m";
}

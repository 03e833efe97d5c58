// The passenger's decisions on small hand-built cars and platforms: which door, when to get off,
// the stuck way out, a passenger caught by a departing train.
#include <gtest/gtest.h>

#include <string>

#include "passengers/npcHuman.h"
#include "passengers/paxPlatform.h"
#include "passengers/paxSeat.h"
#include "passengers/paxTrainCar.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/render/Animator.h"

using namespace rc;

namespace {

// A car whose readiness the test sets (no unit, no physics check).
struct HeldCar : paxTrainCar {
    void onPhysicsStep() override {}
};

struct PaxLogic : ::testing::Test {
    Runtime rt;

    // Passengers remember platforms by id, so the ids within one test have to differ. The two exit
    // points, at local x 6 and 9, form the way out, and a leaving passenger heads for index 0
    // first.
    paxPlatform* platform(int id, Vec3 at) {
        Node* n = Node::create("platform" + std::to_string(id));
        n->setPosition(at);
        paxPlatform* p = n->addComponent<paxPlatform>();
        p->id = id;
        Node* corner = Node::create("farCorner", n);
        corner->setLocalPosition(Vec3(4.f, 0.f, 20.f));
        p->farCorner = corner;
        for (int i = 0; i < 2; ++i) {
            Node* e = Node::create("exit", n);
            e->setLocalPosition(Vec3(6.f + 3.f * static_cast<float>(i), 0.f, 10.f));
            p->exitPoint.emplace_back(e);
        }
        return p;
    }
    // Two doors at z = +-2 (outer points at x = 2, inner at x = 0), one seat row in the middle.
    HeldCar* car(Vec3 at) {
        Node* n = Node::create("car");
        n->setPosition(at);
        HeldCar* c = n->addComponent<HeldCar>();
        for (float z : {2.f, -2.f}) {
            Node* out = Node::create("out", n);
            out->setLocalPosition(Vec3(2.f, 0.f, z));
            Node* in = Node::create("in", n);
            in->setLocalPosition(Vec3(0.f, 0.f, z));
            // Both outer lists hold the same node, so it makes no difference which is read.
            // Indices agree across the door lists: 0 is the door at z 2, 1 the one at z -2.
            c->doorOUT.emplace_back(out);
            c->doorOUT_R.emplace_back(out);
            c->doorIN.emplace_back(in);
        }
        Node* row = Node::create("row", n);
        for (int i = 0; i < 2; ++i) {
            Node* s = Node::create("seat", n);
            // Both seats share one spot, so positions do not depend on which of them is assigned.
            s->setLocalPosition(Vec3(0.6f, 0.f, 0.f));
            paxSeat* seat = s->addComponent<paxSeat>();
            seat->rowWP = row;
            c->freeSeats.emplace_back(seat);
        }
        // This counter is separate from freeSeats and has to be set to match it by hand.
        c->seatsLeft = 2;
        return c;
    }
    // Waiting is recorded on both sides: the passenger points at its platform and the platform
    // lists the passenger. Starting stayOnBoardPLID at the home id is what keeps it from getting
    // off where it boarded.
    npcHuman* passenger(paxPlatform* home, Vec3 at) {
        Node* n = Node::create("pax");
        n->setPosition(at);
        n->addComponent<Animator>();
        npcHuman* h = n->addComponent<npcHuman>();
        h->anim = n->getComponent<Animator>();
        h->paxPL = home;
        h->stayOnBoardPLID = home->id;
        home->paxOnPlatform.emplace_back(h);
        return h;
    }
    // A passenger sitting in `c`, which stands ready at `stop`.
    npcHuman* seated(paxPlatform* home, HeldCar* c, paxPlatform* stop) {
        // Starts from a waiting passenger and undoes both sides of that link before putting it in
        // the car. Board state 5 with state 2 is the same pair that sitting down ends in. No seat
        // is assigned and the node is not parented to the car; a test that needs either does it
        // itself.
        npcHuman* h = passenger(home, c->node().position());
        h->paxPL.reset();
        home->forget(h);
        h->paxTC = c;
        h->boardState = 5;
        h->setState(2);
        c->paxPL = stop;
        c->readyForBoarding = true;
        return h;
    }
    void frames(int n) { rt.runFrames(n, Runtime::kFixedStep); }
};

}  // namespace

TEST_F(PaxLogic, EqualDoorDistancesPickTheLowerIndexAndANearerDoorWins) {
    struct Case {
        float z;  // passenger beside the car
        int door;
    };
    // The outer doors are at x 2, z 2 and z -2, the passenger at x 4. At z 0 both are 2.83 m away
    // and index 0 wins; at z 1 it is 2.24 against 3.61; at z -0.5 it is 3.20 against 2.50, so door
    // 1 wins.
    for (const Case& c : {Case{0.f, 0}, Case{1.f, 0}, Case{-0.5f, 1}}) {
        paxPlatform* home = platform(1, Vec3(0.f));
        HeldCar* train = car(Vec3(0.f));
        train->readyForBoarding = true;
        home->paxTCList.emplace_back(train);
        npcHuman* pax = passenger(home, Vec3(4.f, 0.f, c.z));
        pax->tryToBoard();
        EXPECT_EQ(pax->boardState, 1) << c.z;
        EXPECT_EQ(pax->doorIndex(), c.door) << c.z;
        EXPECT_EQ(pax->target.get(), train->doorOUT[static_cast<std::size_t>(c.door)].get());
        // The seat is reserved as soon as the passenger sets off, so seatsLeft drops from 2 to 1
        // before it reaches the door.
        EXPECT_EQ(train->seatsLeft, 1);
        EXPECT_EQ(pax->anim->getInteger("state"), 1) << "the animator mirrors walking";
    }
}

TEST_F(PaxLogic, ACarNotReadyOrFullIsNotBoarded) {
    paxPlatform* home = platform(1, Vec3(0.f));
    HeldCar* train = car(Vec3(0.f));
    home->paxTCList.emplace_back(train);
    npcHuman* pax = passenger(home, Vec3(4.f, 0.f, 0.f));
    pax->tryToBoard();
    EXPECT_EQ(pax->boardState, 0) << "not ready";
    train->readyForBoarding = true;
    // freeSeats still holds two seats; the counter alone makes the car full.
    train->seatsLeft = 0;
    pax->tryToBoard();
    EXPECT_EQ(pax->boardState, 0) << "full";
    // While a car is listed, nobody strolls off, whatever the draws.
    for (int i = 0; i < 50; ++i) pax->myUpdate();
    EXPECT_EQ(pax->npcState, 0);
}

TEST_F(PaxLogic, NeverGetsOffWhereItBoardedDecidesOncePerStopAndAlwaysAtTheEndOfTheLine) {
    paxPlatform* home = platform(3, Vec3(0.f));
    paxPlatform* next = platform(4, Vec3(0.f, 0.f, 100.f));
    paxPlatform* last = platform(paxPlatform::kEndOfLine, Vec3(0.f, 0.f, 200.f));
    int off = 0, stayed = 0;
    // Each seed fixes the draws of one passenger, so the 40 runs give the same mix each time and a
    // failure can be repeated.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Random::seed(seed);
        HeldCar* train = car(Vec3(0.f));
        npcHuman* pax = seated(home, train, home);
        // The stop's id equals stayOnBoardPLID here, so repeated updates must not give it ten
        // chances to leave.
        for (int i = 0; i < 10; ++i) pax->myUpdate();
        ASSERT_EQ(pax->npcState, 2) << "got off where it boarded";

        train->paxPL = next;
        pax->myUpdate();
        const bool leaving = pax->npcState == 1;
        (leaving ? off : stayed)++;
        if (!leaving) {
            // Staying stores the stop's id, which is how the later updates at this stop know the
            // decision is already made.
            EXPECT_EQ(pax->stayOnBoardPLID, 4);
            for (int i = 0; i < 10; ++i) pax->myUpdate();
            EXPECT_EQ(pax->npcState, 2) << "decided to stay: stays through this stop";
            train->paxPL = last;
            pax->myUpdate();
            EXPECT_EQ(pax->npcState, 1) << "everybody gets off at the end of the line";
        }
    }
    // Loose bounds: each outcome has to occur at least six times in 40, without pinning the exact
    // odds.
    EXPECT_GT(off, 5);
    EXPECT_GT(stayed, 5);
}

TEST_F(PaxLogic, StuckOnThePlatformLeavesByTheExitAndTheLineEndsInNine) {
    paxPlatform* home = platform(1, Vec3(0.f));
    HeldCar* train = car(Vec3(0.f));
    train->readyForBoarding = true;
    home->paxTCList.emplace_back(train);
    npcHuman* pax = passenger(home, Vec3(4.f, 0.f, 0.f));
    // The platform's waiting count is brought up to date by a frame, so one has to run before it
    // is read.
    frames(1);
    EXPECT_EQ(home->waitingPax, 1);
    pax->tryToBoard();
    ASSERT_EQ(pax->boardState, 1);
    pax->target.reset();  // walking to a point it is already at: no progress at all
    // The goal is straight overhead: 5 m away in y, with nothing to cover in x or z.
    pax->targetPoint = pax->node().position() + Vec3(0.f, 5.f, 0.f);
    pax->myUpdate();  // first walking tick: the frame before spared it
    frames(1);
    // Opened only now, so the single expected line has to come from the update that follows.
    LogCapture log;
    pax->myUpdate();
    EXPECT_EQ(pax->boardState, 9);
    // The count went from 2 to 1 in tryToBoard and has to return to 2, or the car would keep a
    // seat for someone who never comes.
    EXPECT_EQ(train->seatsLeft, 2) << "the reservation goes back";
    EXPECT_EQ(home->waitingPax, 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "stuck: pax 9");
    EXPECT_EQ(pax->target.get(), home->exitPoint[0].get());
}

// A passenger on its way out when the train pulls away stands still inside, rides on, and gets off
// at the next stop at which the car is ready, leaving along that platform's exit path.
TEST_F(PaxLogic, WalkingOutWhenTheTrainStartsGetsOffAtTheNextReadyStop) {
    paxPlatform* home = platform(1, Vec3(0.f));
    // The offset puts the first exit point at world x -2, z 0, level with the car; the second
    // platform's lies at z 100, level with where the car is moved later.
    paxPlatform* first = platform(2, Vec3(-8.f, 0.f, -10.f));
    paxPlatform* second = platform(5, Vec3(-8.f, 0.f, 90.f));
    HeldCar* train = car(Vec3(0.f));
    npcHuman* pax = seated(home, train, first);
    // As a child of the car the passenger is carried along when the car's node moves, and seated()
    // does not set this up.
    pax->node().setParent(&train->node());
    train->assignSeat(*pax);
    pax->target = &pax->seat->node();
    pax->unBoard();
    ASSERT_EQ(pax->npcState, 1);
    // The counter ends the wait after 600 frames, so a passenger that never gets there fails the
    // assertion below and does not hang the test.
    int guard = 0;
    while (pax->boardState < 7 && guard++ < 600) frames(1);
    ASSERT_EQ(pax->boardState, 7);
    frames(10);
    // Readiness and platform both go before the next frame, so the passenger sees a car that has
    // left and not one that is merely closed at a stop.
    train->readyForBoarding = false;  // the train starts
    train->paxPL.reset();
    frames(1);
    EXPECT_EQ(pax->npcState, 0);
    // Measured in the car's space, because the world position is about to change by 100 m with the
    // car.
    const Vec3 stoodAt = pax->node().localPosition();
    train->node().setPosition(Vec3(0.f, 0.f, 100.f));  // rides along to the next stop
    frames(100);
    EXPECT_EQ(pax->npcState, 0);
    EXPECT_LT(glm::distance(pax->node().localPosition(), stoodAt), 1e-4f) << "stands still in the car";

    train->paxPL = second;
    train->readyForBoarding = true;
    frames(1);
    EXPECT_EQ(pax->npcState, 1) << "goes on once the car is ready again";
    guard = 0;
    while (pax->boardState < 9 && guard++ < 600) frames(1);
    ASSERT_EQ(pax->boardState, 9);
    EXPECT_EQ(pax->paxPL.get(), second);
    EXPECT_FALSE(pax->paxTC);
    EXPECT_EQ(pax->target.get(), second->exitPoint[0].get());
    // The reference turns empty once the passenger is destroyed, which ends the loop; the raw
    // pointer must not be used after that.
    Ref<npcHuman> ref = pax;
    guard = 0;
    while (ref && guard++ < 2000) frames(1);
    EXPECT_FALSE(ref) << "removed at the end of the exit path";
    EXPECT_TRUE(second->paxOnPlatform.empty());
}

TEST_F(PaxLogic, SittingSnapsToTheSeatThenShiftsBackFourTimes) {
    paxPlatform* home = platform(1, Vec3(0.f));
    HeldCar* train = car(Vec3(0.f));
    // Starts 0.2 m from the seat in z, so the snap has a distance to close.
    npcHuman* pax = passenger(home, Vec3(0.6f, 0.f, 0.2f));
    pax->paxTC = train;
    train->assignSeat(*pax);
    pax->target = &pax->seat->node();
    // Board state 4 while walking is the last step before sitting, so a single frame completes it.
    pax->boardState = 4;
    pax->setState(1);
    frames(1);
    EXPECT_EQ(pax->boardState, 5);
    EXPECT_EQ(pax->npcState, 2);
    EXPECT_EQ(pax->anim->getInteger("state"), 2);
    const Vec3 seatAt = pax->seat->node().position();
    EXPECT_LT(glm::distance(pax->node().position(), seatAt), 1e-4f) << "snapped onto the seat";
    frames(30);  // 0.6 s
    // The car is not rotated, so backwards is -z in the world. The four shifts come to 0.4 m back
    // and 0.05 m down, on average 0.1 m and 0.0125 m each, and all have to be done within the 30
    // frames.
    EXPECT_NEAR(pax->node().position().z, seatAt.z - 0.4f, 1e-4f);
    EXPECT_NEAR(pax->node().position().y, seatAt.y - 0.05f, 1e-4f);
}

// Coupling, splitting and derailment of real rolling stock on real rails: units couple when their
// couplers meet, a pin tap cuts the consist, units torn apart split it, and hard hits or bogies off
// the rails derail units.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CouplerHold.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "train/Bogie.h"
#include "train/gpControl.h"
#include "train/trainDoorPart.h"
#include "train/trainUnit.h"
#include "DrivingFixture.h"

using namespace rc;
using namespace rc::content;

namespace {

// Checks consists by placing cars a known distance apart on straight rails, giving chosen units a
// speed, running the simulation and reading back the train list and clamp state. A consist is
// known through both `gp->trains` and the `unitsTrain` pointer of its units, so the tests compare
// the two after a merge or split. List position matters: tests place consists in a chosen order
// and then expect a particular object to survive. Unit pointers are taken before the push, because
// an absorbed consist ends with no units. The loops shift x between cases, so a case does not
// share its spot with the one before.
constexpr float kBoxHalf = 7.5f;  // box car half length, metres
constexpr float kSpawnGap = trainSpawner::kUnitGap;
constexpr Vec3 kAlong(0.f, 0.f, 1.f);

// Holds what the coupling and derailment tests share: readable labels for units and a check of the
// physical hold. Placing, pushing and driving come from the base fixture.
struct CouplingTest : test::DrivingFixture {
    CouplingTest() { graded = false; }

    // "name'" for a unit turned round (alg -1), in consist order; units named by `names`.
    std::string order(const train& t) const {
        // A unit without a label prints as "?", so a stray unit shows up in the compared string
        // instead of crashing the lookup. Two units, the first turned round, give "q1' q0".
        std::string s;
        for (const auto& u : t.units) {
            const auto it = names.find(u.get());
            s += (s.empty() ? "" : " ") + (it == names.end() ? std::string("?") : it->second) + (u->alg < 0 ? "'" : "");
        }
        return s;
    }
    // Labels follow the unit, not its place: they are given once before the merge and still
    // identify the unit after it has been reordered or turned. Call this while the consist still
    // owns its units, since an absorbed one is empty.
    void name(const TrainPtr& t, const std::string& prefix) {
        for (std::size_t i = 0; i < t->units.size(); ++i) names[t->units[i].get()] = prefix + std::to_string(i);
    }
    // Looks at the physics joint rather than the `clampedF` and `clampedB` flags, so a coupling
    // that is only marked as closed is caught. A clamp without a `CouplerHold` counts as not
    // holding.
    static bool holding(const trainUnit& u, bool front) {
        const CouplerHold* hold = u.clamp(front)->getComponent<CouplerHold>();
        return hold && hold->isHolding();
    }
    // Keyed by address and owning nothing, so labels must be cleared before new units are made
    // that might reuse an address.
    std::map<const trainUnit*, std::string> names;
};

TEST_F(CouplingTest, TwoParkedConsistsThatTouchCoupleOnceAndTheLaterOneLeavesTheList) {
    // The rear car rolls into the front one; whichever consist is earlier in the list survives.
    for (bool frontIsEarlier : {true, false}) {
        SCOPED_TRACE(frontIsEarlier ? "front consist earlier" : "rear consist earlier");
        // The count of one consist below would fail in the second pass if the survivor of the
        // first were still listed.
        gp->trains.clear();
        const float x = frontIsEarlier ? 0.f : 10.f;
        // The bodies start kUnitGap plus 0.5 m apart. The front car's rear end is at -7.5 and the
        // rear car's centre at -(15.5 + gap), which puts its front end at -(8 + gap).
        const float rearZ = -(2.f * kBoxHalf + kSpawnGap + 0.5f);
        // Declared outside the branches because the order of the two `place` calls is what is
        // being varied.
        TrainPtr front, rear;
        if (frontIsEarlier) {
            front = place({stock::kBoxCar}, x, 0.f);
            rear = place({stock::kBoxCar}, x, rearZ);
        } else {
            rear = place({stock::kBoxCar}, x, rearZ);
            front = place({stock::kBoxCar}, x, 0.f);
        }
        // Must be read now: after the merge `firstUnit()` of the absorbed consist is null.
        trainUnit* f = front->firstUnit();
        trainUnit* r = rear->firstUnit();
        settle();
        push({r}, kAlong, 1.f);
        run(3.0);
        const TrainPtr& survivor = frontIsEarlier ? front : rear;
        const TrainPtr& absorbed = frontIsEarlier ? rear : front;
        // An assert, not an expect, because the next line indexes the list.
        ASSERT_EQ(gp->trains.size(), 1u);
        EXPECT_EQ(gp->trains[0], survivor);
        // The local pointer keeps the absorbed consist alive after it has left the list, so its
        // emptied unit list can still be inspected.
        EXPECT_TRUE(absorbed->units.empty());
        ASSERT_EQ(survivor->size(), 2);
        EXPECT_EQ(survivor->units[0].get(), f) << "the front car stays in front";
        EXPECT_EQ(survivor->units[1].get(), r);
        for (trainUnit* u : {f, r}) {
            EXPECT_EQ(u->unitsTrain, survivor);
            // Both cars faced the same way, so joining them back to front must not turn either
            // round.
            EXPECT_EQ(u->alg, 1);
        }
        EXPECT_TRUE(f->clampedB && r->clampedF) << "the meeting ends are coupled";
        EXPECT_FALSE(f->clampedF || r->clampedB) << "the outer ends stay open";
        EXPECT_TRUE(holding(*f, false) && holding(*r, true)) << "the clamps hold each other with the rod";
        EXPECT_FALSE(f->derailed || r->derailed);
    }
}

TEST_F(CouplingTest, ADrivenConsistAbsorbsAParkedOneAndPullsItAlong) {
    // The parked box cars come first in the list; the driven consist still does the coupling.
    TrainPtr parked = place({stock::kBoxCar, stock::kBoxCar}, 0.f, 0.f);
    // Counts back from the first box car's centre: 22.5 m to the rear end of the second car and
    // one gap between the two, then another gap, the 0.5 m to roll and 10 m for the diesel's front
    // half. That is -(33 + 2 gaps).
    const float dieselZ = -(3.f * kBoxHalf + 2.f * kSpawnGap + 10.f + 0.5f);
    TrainPtr driven = place({stock::kDieselRoad}, 0.f, dieselZ);
    trainUnit* diesel = driven->firstUnit();
    // The label must be given while `parked` still has its units; the merge moves them to
    // `driven`.
    name(parked, "box");
    names[diesel] = "diesel";
    settle();
    drive(driven, 0.f, 0.f, 1.f);
    ASSERT_EQ(gp->plrTrain, driven);
    push(driven, kAlong, 1.5f);
    run(3.0);
    ASSERT_EQ(gp->trains.size(), 1u);
    EXPECT_EQ(gp->plrTrain, driven) << "the driven consist stays the same object";
    EXPECT_EQ(gp->trains[0], driven);
    // The diesel came from behind, so the absorbed cars go in front of it although its consist is
    // the one that survives.
    EXPECT_EQ(order(*driven), "box0 box1 diesel");
    EXPECT_TRUE(diesel->clampedF && parked->units.empty());

    // Backing away, the diesel pulls the box cars at the coupled gap.
    trainUnit* box1 = driven->units[1].get();
    // The distance at rest in the coupled state is the reference, so the check limits how far the
    // coupling gives and does not depend on its exact length.
    const float gap = math::distance(diesel->hook(true)->position(), box1->hook(false)->position());
    gp->tAxis = 4.f;
    gp->rAxis = -1.f;
    float worst = 0.f;
    // Measures after every fixed step, so a short jerk that springs back still counts; a single
    // reading at the end would miss it.
    for (int i = 0; i < 50 * 10; ++i) {
        run(Runtime::kFixedStep);
        worst = std::max(worst, std::fabs(math::distance(diesel->hook(true)->position(), box1->hook(false)->position()) - gap));
    }
    for (const auto& u : driven->units) EXPECT_GT(speedMph(*u), 2.f) << "every unit moves";
    EXPECT_LT(worst, 0.05f);
    EXPECT_EQ(gp->trains.size(), 1u) << "pulling does not tear the consist apart";
}

// The survivor keeps its own direction, so the result is read from its point of view. Along z from
// high to low the cars stand q1, q0, p0, p1. P looks towards +z and lists them in that order with
// Q turned; Q looks towards -z and lists them backwards with P turned.
TEST_F(CouplingTest, FrontToFrontTurnsTheOtherConsistRound) {
    // P faces +z, Q faces -z just ahead of it: their front ends meet. The earlier consist acts.
    struct Case {
        bool pEarlier;
        const char* want;
    } cases[] = {{true, "q1' q0' p0 p1"}, {false, "p1' p0' q0 q1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        gp->trains.clear();
        // New units are placed for each case, and old labels must not match one of them by
        // address.
        names.clear();
        const float x = c.pEarlier ? 0.f : 10.f;
        // Mirrors the spacing used behind a car: 15 m for two half lengths, the gap, and 0.5 m to
        // roll. Q's second car stands further ahead still, because Q is turned.
        const float qZ = 2.f * kBoxHalf + kSpawnGap + 0.5f;
        TrainPtr p, q;
        if (c.pEarlier) {
            p = place({stock::kBoxCar, stock::kBoxCar}, x, 0.f);
            q = place({stock::kBoxCar, stock::kBoxCar}, x, qZ, {}, true);
        } else {
            q = place({stock::kBoxCar, stock::kBoxCar}, x, qZ, {}, true);
            p = place({stock::kBoxCar, stock::kBoxCar}, x, 0.f);
        }
        name(p, "p");
        name(q, "q");
        settle();
        // Q moves in both cases, so which consist survives depends on list order and not on which
        // one was rolling.
        push(q, -kAlong, 1.f);
        run(3.0);
        ASSERT_EQ(gp->trains.size(), 1u);
        const TrainPtr& survivor = c.pEarlier ? p : q;
        EXPECT_EQ(gp->trains[0], survivor);
        EXPECT_EQ(order(*survivor), c.want);
        // An emptied consist returns null from `firstUnit()`, which shows that one of the two gave
        // up its units.
        EXPECT_TRUE(p->firstUnit() == nullptr || q->firstUnit() == nullptr);
    }
}

TEST_F(CouplingTest, TheTwoEndsOfOneConsistMeetingCoupleNothing) {
    // A consist [v, u] whose front (v's F end) stands just behind its own back (u's B end), as on
    // a loop that the consist fills; it is driven, the case in which it would always act.
    TrainPtr front = place({stock::kBoxCar}, 0.f, 0.f);
    TrainPtr behind = place({stock::kBoxCar}, 0.f, -(2.f * kBoxHalf + kSpawnGap + 0.5f));
    trainUnit* u = front->firstUnit();
    trainUnit* v = behind->firstUnit();
    // Drops the two single-car consists made by `place`; left in the list they would be separate
    // trains that may couple with each other.
    gp->trains.clear();
    TrainPtr loop = train::create({v, u});
    // Each unit still names the consist it was placed in, so the back pointers are moved to the
    // new one by hand.
    v->unitsTrain = loop;
    u->unitsTrain = loop;
    // In consist order v's back joins u's front. Those ends are over 30 m apart on this straight
    // track and cannot meet, so their flags are set directly; the ends that do meet are v's front
    // and u's back.
    v->setClampB(true);
    u->setClampF(true);
    gp->trains.push_back(loop);
    gp->plrTrain = loop;
    settle();
    push({v}, kAlong, 1.f);
    run(3.0);
    ASSERT_EQ(gp->trains.size(), 1u);
    EXPECT_EQ(gp->trains[0], loop);
    ASSERT_EQ(loop->size(), 2);
    EXPECT_EQ(loop->units[0].get(), v);
    EXPECT_EQ(loop->units[1].get(), u);
    EXPECT_FALSE(v->clampedF) << "the meeting clamps stay open";
    EXPECT_FALSE(u->clampedB);
    EXPECT_FALSE(v->clamp(true)->activeSelf());
    EXPECT_FALSE(u->clamp(false)->activeSelf());
    // Guards against an empty pass: had v stopped short, the open clamps above would prove
    // nothing.
    EXPECT_LT(math::distance(v->hook(true)->position(), u->hook(false)->position()), 1.2f) << "they did touch";
}

TEST_F(CouplingTest, CoupledUnitsTornApartSplitTheConsistWhereTheyParted) {
    // Three coupled box cars; the front two are thrown forward. With the rods they go as one;
    // without the rod between 1 and 2 the consist splits there.
    for (bool rodHeld : {true, false}) {
        SCOPED_TRACE(rodHeld ? "rod held" : "rod gone");
        gp->trains.clear();
        TrainPtr t = place({stock::kBoxCar, stock::kBoxCar, stock::kBoxCar}, rodHeld ? 0.f : 10.f, 0.f);
        trainUnit* u0 = t->units[0].get();
        trainUnit* u1 = t->units[1].get();
        trainUnit* u2 = t->units[2].get();
        settle();
        // The coupling is held from both sides, so both holds are switched off. The clamp flags
        // stay set, which leaves the consist coupled on paper until the distance grows.
        if (!rodHeld) {
            u1->clamp(false)->getComponent<CouplerHold>()->setEnabled(false);
            u2->clamp(true)->getComponent<CouplerHold>()->setEnabled(false);
        }
        // The third car gets no speed, so only the rod can bring it along.
        push({u0, u1}, kAlong, 2.f);
        run(3.0);
        if (rodHeld) {
            EXPECT_EQ(gp->trains.size(), 1u);
            EXPECT_EQ(t->size(), 3);
            EXPECT_TRUE(u1->clampedB && u2->clampedF);
            // With the rod in place the consist must stay whole, and the checks below apply to the
            // split case.
            continue;
        }
        ASSERT_EQ(gp->trains.size(), 2u);
        // The part with the front unit keeps the old object and its place in the list; the cut-off
        // part gets a new one after it.
        EXPECT_EQ(gp->trains[0], t);
        EXPECT_EQ(t->size(), 2);
        const TrainPtr& rear = gp->trains[1];
        ASSERT_EQ(rear->size(), 1);
        EXPECT_EQ(rear->firstUnit(), u2);
        EXPECT_EQ(u2->unitsTrain, rear);
        EXPECT_FALSE(u1->clampedB || u2->clampedF) << "the parted ends open";
        EXPECT_FALSE(u1->clamp(false)->activeSelf() || u2->clamp(true)->activeSelf());
        EXPECT_TRUE(u0->clampedB && u1->clampedF) << "the rest stays coupled";
        EXPECT_GT(math::distance(u1->hook(false)->position(), u2->hook(true)->position()), 1.5f);
    }
}

// ---------------------------------------------------------------------------------------------
// Uncoupling by tapping a pin

struct PinTapTest : CouplingTest {
    Node* camera = nullptr;

    PinTapTest() {
        // Input is static state shared by the whole process, so it is reset here and again in the
        // destructor to keep a finger or screen size out of other tests.
        Input::reset();
        Input::setScreenSize(Vec2(1280.f, 720.f));
        // Input advances once per frame in the Input phase; the finger events in `tapPin` rely on
        // this to be seen in separate frames.
        rt.addSystem(SystemPhase::Input, [this] { Input::beginFrame(rt.unscaledDeltaTime()); });
        camera = Node::create("cam_Gameplay");
        camera->setTag("MainCamera");
        camera->addComponent<Camera>();
        gp->touchMask = 1u << stock::kTapLayer;
    }
    ~PinTapTest() override { Input::reset(); }

    // Shows the driven consist's pins and taps the one at an end of `unit` from beside the track.
    void tapPin(trainUnit& unit, bool front) {
        gp->togglePlrTrainSplitUI(true);
        Node* pin = unit.tapTarget(front);
        ASSERT_TRUE(pin && pin->activeInHierarchy()) << "the pin shows under its closed clamp";
        const Vec3 at = pin->position();
        // Looks from 6 m to the side, where the cars do not stand between the camera and the pin.
        camera->setPosition(at + Vec3(6.f, 0.f, 0.f));
        camera->lookAt(at);
        // One frame lets the new camera pose and the shown pins take effect before the finger
        // lands.
        rt.runFrames(1, Runtime::kFixedStep);
        // Half of the 1280 by 720 screen set in the constructor; change both together.
        const Vec2 centre(640.f, 360.f);
        Input::fingerDown(0, centre);
        rt.runFrames(1, Runtime::kFixedStep);
        // Down and up fall in different frames, so the press and the release are both noticed.
        Input::fingerUp(0, centre);
        rt.runFrames(1, Runtime::kFixedStep);
    }
};

TEST_F(PinTapTest, APinTapBetweenTwoAndThreeCutsTheConsistThereAndThePartsRollApart) {
    // Placed first to take list index 0. It shows that the cut changes the right consist and
    // leaves a bystander alone.
    TrainPtr other = place({stock::kHopper}, 10.f, 0.f);
    TrainPtr t = place({stock::kDieselRoad, stock::kBoxCar, stock::kBoxCar, stock::kBoxCar, stock::kBoxCar}, 0.f, 0.f);
    // Remembers the five units by their old index, since `t->units` shrinks to three at the cut.
    std::vector<trainUnit*> u;
    for (const auto& unit : t->units) u.push_back(unit.get());
    settle();
    drive(t, 0.f, 1.f, 1.f);
    // The back pin of u[2] is the joint between 2 and 3, so five units become 0 to 2 and 3 to 4.
    tapPin(*u[2], false);

    ASSERT_EQ(gp->trains.size(), 3u);
    EXPECT_EQ(gp->trains[0], other);
    EXPECT_EQ(gp->trains[1], t) << "the old consist keeps its place";
    // A copy, not a reference, so it stays valid even if the train list changes while the
    // simulation runs on.
    const TrainPtr rear = gp->trains[2];
    ASSERT_EQ(t->size(), 3);
    ASSERT_EQ(rear->size(), 2);
    EXPECT_EQ(rear->firstUnit(), u[3]);
    EXPECT_EQ(rear->lastUnit(), u[4]);
    for (int i = 3; i < 5; ++i) EXPECT_EQ(u[i]->unitsTrain, rear);
    EXPECT_EQ(gp->plrTrain, t) << "the driver stays with the engine's part";
    EXPECT_FALSE(u[2]->clampedB || u[3]->clampedF);
    EXPECT_FALSE(holding(*u[2], false) || holding(*u[3], true)) << "the rod at the cut is gone";
    EXPECT_FALSE(u[3]->tapTarget(true)->activeSelf());
    EXPECT_TRUE(u[1]->clampedB && u[2]->clampedF && u[3]->clampedB && u[4]->clampedF) << "the other couplers hold";

    // Driving off, the front part leaves the rear part standing, braked.
    gp->bAxis = 0.f;
    gp->tAxis = 5.f;
    run(10.0);
    // The cut-off part has no driver and holds itself with its own full brake.
    EXPECT_EQ(rear->bAxis, 1.f);
    EXPECT_LT(speedMph(*u[3]), 0.1f);
    EXPECT_GT(math::distance(u[2]->hook(false)->position(), u[3]->hook(true)->position()), 10.f);
    EXPECT_EQ(gp->trains.size(), 3u);
}

// The cut leaves box0 alone in `t` and puts box1 and the diesel in the new consist, so the
// player's consist must change to a different object. The diesel is then at index 1 of it.
TEST_F(PinTapTest, TheDriverGoesWithTheEngineWhenItIsInTheCutOffPart) {
    TrainPtr t = place({stock::kBoxCar, stock::kBoxCar, stock::kDieselRoad}, 0.f, 0.f);
    trainUnit* box0 = t->units[0].get();
    trainUnit* diesel = t->units[2].get();
    settle();
    drive(t, 0.f, 1.f, 1.f);
    tapPin(*box0, false);
    ASSERT_EQ(gp->trains.size(), 2u);
    EXPECT_EQ(t->size(), 1);
    EXPECT_EQ(gp->plrTrain, gp->trains[1]);
    EXPECT_EQ(diesel->unitsTrain, gp->plrTrain);
    EXPECT_EQ(gp->plrTrain->indexOf(diesel), 1);
}

// ---------------------------------------------------------------------------------------------
// Derailment

TEST_F(CouplingTest, AContactAbove11MetresASecondDerailsUnlessItIsThePlayer) {
    // The limit itself does not derail: 11 passes and 11.1 does not. The player case uses the same
    // box and speed as the one before it, so the tag alone makes the difference.
    struct Case {
        const char* what;
        float speed;     // m/s
        bool car;        // a box car runs into a standing one; otherwise a 1 m box hits its side
        const char* tag;
        bool derails;
    } cases[] = {
        {"car at 11", 11.f, true, "", false},
        {"car at 11.1", 11.1f, true, "", true},
        {"box at 20", 20.f, false, "Untagged", true},
        {"player at 20", 20.f, false, "Player", false},
    };
    float x = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrainPtr standing = place({stock::kBoxCar}, x, 0.f);
        // Placed at the plain unit gap, without the extra 0.5 m of the coupling tests, so little
        // speed is lost before contact.
        TrainPtr moving = c.car ? place({stock::kBoxCar}, x, -(2.f * kBoxHalf + kSpawnGap)) : nullptr;
        settle();
        trainUnit* hit = standing->firstUnit();
        trainUnit* runner = c.car ? moving->firstUnit() : nullptr;
        // Standing means standing: no spring bounce in the relative speed.
        for (RigidBody* rb : bodies(*hit)) rb->sleep();
        if (c.car) {
            // The couplers are 0.1 m apart: after one step they overlap, and the contact begins
            // in the next. The speed is set again for that step (the first one's wheel drag is
            // not part of the case).
            push(moving, kAlong, c.speed);
            run(Runtime::kFixedStep);
            // A derailment in the approach step would mean that the contact came too early and at
            // the wrong speed.
            ASSERT_FALSE(hit->derailed);
            push(moving, kAlong, c.speed);
        } else {
            Node* thing = Node::create(c.tag);
            thing->setTag(c.tag);
            // The box is 1 m wide, so its near face starts 2.5 m from the car's centre line. At 20
            // m/s it could cover 4 m in the 0.2 s below, enough to reach the side.
            thing->setPosition(hit->node().position() + Vec3(3.f, 2.3f, 0.f));
            thing->addComponent<BoxCollider>()->size = Vec3(1.f);
            RigidBody* rb = thing->addComponent<RigidBody>();
            rb->mass = 80.f;
            rb->useGravity = false;
            run(Runtime::kFixedStep);
            rb->setVelocity(Vec3(-c.speed, 0.f, 0.f));
        }
        run(0.2);
        EXPECT_EQ(hit->derailed, c.derails);
        if (runner) EXPECT_EQ(runner->derailed, c.derails);
        // A hard hit still couples first: the standing consist was placed earlier, so it takes the
        // runner even when both derail.
        if (runner) EXPECT_EQ(runner->unitsTrain, standing) << "coupled whatever the speed";
        for (const auto& b : hit->bogies) EXPECT_EQ(b->railGrips->activeSelf(), !c.derails);
        EXPECT_EQ(gp->crashed, c.derails);
        // The flag belongs to the shared `gp`. Left set by the box case, it would fail the player
        // case, which expects no crash.
        gp->crashed = false;
        x += 100.f;  // far apart: a derailed car may be thrown a long way
    }
}

TEST_F(CouplingTest, ABogieOffTheRailsDerailsOnlyFromFiveSecondsAfterItStarts) {
    // Early: its rails are gone from the start. Late: they go after six seconds.
    TrainPtr early = place({stock::kBoxCar}, 0.f, 0.f);
    TrainPtr late = place({stock::kBoxCar}, 10.f, 0.f);
    // The rails are chosen by x, so the consist at 10 keeps its own until later.
    rails(0.f)->setActive(false);
    run(4.9);
    EXPECT_FALSE(early->firstUnit()->derailed) << "no check in the first 5 s";
    // From 4.9 to 5.1 s, just across the limit.
    run(0.2);
    EXPECT_TRUE(early->firstUnit()->derailed);
    for (const auto& b : early->firstUnit()->bogies) {
        EXPECT_FALSE(b->railGrips->activeSelf());
        EXPECT_EQ(b->onRail, 0);
    }

    // The late car is now 6.1 s old, past its free period, so losing the rails must act at once.
    run(1.0);
    trainUnit* unit = late->firstUnit();
    ASSERT_FALSE(unit->derailed);
    // Shows that the car was properly on the rails beforehand, so what follows is caused by
    // removing them.
    for (const auto& b : unit->bogies) EXPECT_EQ(b->onRail, 4);
    rails(10.f)->setActive(false);
    for (RigidBody* rb : bodies(*unit)) rb->wakeUp();  // parked units sleep; a moving one casts its wheels
    run(Runtime::kFixedStep);
    EXPECT_TRUE(unit->derailed) << "in the first step with no wheel on the rails";
    EXPECT_FALSE(unit->bogies[0]->railGrips->activeSelf());
}

TEST_F(CouplingTest, CoachesHaveSlidingSideDoorsAndEnginesHingedCabDoors) {
    // The box car row covers a unit without doors: the loops below do nothing and 0 equals 0.
    struct Case {
        const char* unit;
        int doors, type;
    } cases[] = {{stock::kCoach, 4, trainDoorPart::kSliding},
                 {stock::kDieselRoad, 2, trainDoorPart::kHinged},
                 {stock::kDieselSwitcher, 2, trainDoorPart::kHinged},
                 {stock::kSteamEngine, 2, trainDoorPart::kHinged},
                 {stock::kBoxCar, 0, 0}};
    float x = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        trainUnit* unit = place({c.unit}, x, 0.f)->firstUnit();
        x += 10.f;
        std::vector<trainDoorPart*> doors;
        unit->node().getComponentsInChildren(doors, true);
        ASSERT_EQ(static_cast<int>(doors.size()), c.doors);
        int left = 0;
        for (trainDoorPart* d : doors) {
            EXPECT_EQ(d->type, c.type);
            // Counts the doors on the negative x side; a coach has 2 of its 4 there, and doubling
            // gives the total.
            left += d->door->localPosition().x < 0.f ? 1 : 0;
            d->open();
        }
        EXPECT_EQ(left * 2, c.doors) << "as many doors on each side";
        run(2.0);
        for (trainDoorPart* d : doors) {
            // The pose is compared only after the movement flag has dropped, so a door still on
            // its way fails here by name. Sliding doors are measured by distance along z, hinged
            // ones by angle, both from the closed pose.
            EXPECT_FALSE(d->move) << "open within 2 s";
            if (c.type == trainDoorPart::kSliding)
                EXPECT_NEAR(std::fabs(d->door->localPosition().z - d->posClosed->localPosition().z), 1.05f, 1e-4f);
            else
                EXPECT_NEAR(math::angleBetween(d->door->localRotation(), d->posClosed->localRotation()), 100.f, 0.2f);
        }
    }
}

// An unknown unit name still gives a usable consist pointer with no units, and the list must not
// grow by an empty train.
TEST_F(CouplingTest, ASpawnerThatMadeNoUnitsRegistersNoConsist) {
    const std::size_t before = gp->trains.size();
    TrainPtr none = place({"unit_NoSuchUnit"}, 0.f, 0.f);
    EXPECT_TRUE(none->units.empty());
    EXPECT_EQ(gp->trains.size(), before);
}

}  // namespace

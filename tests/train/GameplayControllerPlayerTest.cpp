// The player and the driven train in the yard: entering and leaving a cab, the exit button,
// remote control, the jumps that let a consist go, the safety reset and the locked content.
#include <gtest/gtest.h>

#include "camera/PlayerStandIn.h"
#include "camera/camFollow.h"
#include "content/yard/Yard.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

using namespace rc;

namespace {

// Builds the whole yard in a runtime and drives the controller as the screen would, checking how
// the player, the camera and the consist follow each other. The constructor loads the scene, runs
// it for a second and picks up the controller, the player and the first two consists; SetUp stops
// a test if one is missing. Tests then board an engine, call the controller and read state shared
// by them all: plrTrain is the consist being driven, plrEngine the engine and lastPTE the one
// entered last. Some effects are immediate, while others need a frame before they can be read.
struct YardPlayer : ::testing::Test {
    // Declared first so that it is destroyed last, after the two train pointers below have let go.
    Runtime rt;
    gpControl* gp = nullptr;
    PlayerStandIn* player = nullptr;
    TrainPtr diesel;  // consist 0: the diesel and three coaches
    TrainPtr steam;   // consist 1: the steam engine, its tender and two hoppers

    YardPlayer() {
        // The setting is shared by the whole process, so the destructor turns it back for the
        // tests that follow.
        Log::setQuiet(true);
        rt.registerScene("yard", [this] { content::buildYard(rt); });
        rt.loadSceneNow("yard");
        rt.runFrames(30);
        gp = gpControl::oo;
        player = PlayerStandIn::oo;
        // With too few trains the pointers stay empty, and SetUp reports that instead of the
        // constructor reading past the end.
        if (gp && gp->trains.size() >= 2) {
            diesel = gp->trains[0];
            steam = gp->trains[1];
        }
    }
    ~YardPlayer() override { Log::setQuiet(false); }
    // The fatal assertions return from the function they are in, which a constructor does not
    // allow. Failing here also keeps the test body from running on null pointers.
    void SetUp() override { ASSERT_TRUE(gp && player && diesel && steam && gp->camScript); }

    trainUnit* engine() const { return diesel->firstUnit(); }
    int cameraMode() const { return gp->camScript->mode; }
    bool controlsShown() const { return gp->pnl_TrainControl->activeSelf(); }
    // Where the player stands, seen from above: the walking character drops to the ground or the
    // cab floor below the point it is put at.
    static float across(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
    void board(trainUnit* unit, int side = 1) {
        gp->enterCab(unit);
        // 1 is the front cab and -1 the rear one. It is written after enterCab, so the side asked
        // for is in force when the two frames run.
        gp->rCab = side;
        rt.runFrames(2);
    }
};

TEST_F(YardPlayer, EnteringACabTakesOverItsConsistAndTheExitButtonLetsItGo) {
    board(engine());
    EXPECT_EQ(gp->plrTrain, diesel);
    EXPECT_EQ(gp->plrEngine.get(), engine());
    EXPECT_TRUE(controlsShown());
    EXPECT_TRUE(player->inCab);
    EXPECT_EQ(player->rideCar.get(), engine());
    EXPECT_EQ(cameraMode(), 1);
    // Switched on first, so that finding it off after the exit proves the exit did it.
    gp->tgl_SPC->setIsOn(true);

    gp->exitTrain();
    rt.runFrames(1);  // the controller hears that the player left the cab zone
    EXPECT_FALSE(gp->plrTrain);
    EXPECT_FALSE(gp->plrEngine);
    // This reference outlives the drive, and the safety reset uses it to find the way back.
    EXPECT_EQ(gp->lastPTE.get(), engine()) << "the engine entered last is remembered";
    EXPECT_FALSE(controlsShown());
    EXPECT_FLOAT_EQ(diesel->bAxis, 1.f);
    EXPECT_FLOAT_EQ(diesel->tAxis, 0.f);
    EXPECT_FALSE(gp->tgl_SPC->isOn()) << "the coupler pins hide on leaving the cab";
    EXPECT_FALSE(player->inCab);
    EXPECT_FALSE(player->rideCar);
    EXPECT_NEAR(across(player->node().position(), engine()->exitPos->position()), 0.f, 1e-3f);
    EXPECT_EQ(cameraMode(), 0);
}

TEST_F(YardPlayer, LeavingByTheRearCabUsesItsExitAndANewCabReplacesTheOld) {
    board(engine(), -1);
    EXPECT_EQ(player->rideCar.get(), engine());
    gp->exitTrain();
    // No frame has run since the exit, so exitTrain itself must put the player at the rear exit.
    EXPECT_NEAR(across(player->node().position(), engine()->exitPosR->position()), 0.f, 1e-3f);

    board(engine());
    // The steam engine is boarded without leaving the diesel first, so the new cab has to replace
    // the old one by itself.
    board(steam->firstUnit());
    EXPECT_EQ(gp->plrTrain, steam);
    EXPECT_EQ(gp->lastPTE.get(), steam->firstUnit());
    EXPECT_EQ(player->rideCar.get(), steam->firstUnit());
}

TEST_F(YardPlayer, RemoteControlKeepsDrivingFromOutsideUntilItIsSwitchedOff) {
    board(engine());
    // The controller counts the throttle in notches up to 10 and the consist takes a fraction, so
    // notch 6 arrives as 0.6.
    gp->tAxis = 6.f;
    gp->bAxis = 0.f;
    gp->rAxis = 1.f;
    gp->tgl_RC->setIsOn(true);
    EXPECT_TRUE(player->remote);
    // With remote control on, this exit moves only the player; the consist keeps its engine and
    // its axes.
    gp->exitTrain();  // out of the cab, still driving
    rt.runFrames(2);
    EXPECT_EQ(gp->plrTrain, diesel);
    EXPECT_EQ(gp->plrEngine.get(), engine());
    EXPECT_TRUE(controlsShown());
    EXPECT_FLOAT_EQ(diesel->tAxis, 0.6f);
    EXPECT_FLOAT_EQ(diesel->bAxis, 0.f);

    // The player is already outside, so switching off ends the drive at once, with no frame in
    // between: brake full on and reverser back to neutral.
    gp->tgl_RC->setIsOn(false);
    EXPECT_FALSE(gp->plrTrain);
    EXPECT_FALSE(gp->plrEngine);
    EXPECT_FALSE(controlsShown());
    EXPECT_FLOAT_EQ(diesel->bAxis, 1.f);
    EXPECT_FLOAT_EQ(diesel->rAxis, 0.f);
}

TEST_F(YardPlayer, ExitFromOutsideWithRemoteControlLetsTheConsistGo) {
    board(engine());
    gp->tgl_RC->setIsOn(true);
    gp->exitTrain();
    // The controller has to notice that the player is outside before the second press, which then
    // ends the drive instead of leaving the cab.
    rt.runFrames(1);  // out of the cab zone
    ASSERT_TRUE(gp->plrTrain);
    gp->exitTrain();
    EXPECT_FALSE(gp->plrTrain);
    EXPECT_FALSE(gp->plrEngine);
    EXPECT_FLOAT_EQ(diesel->bAxis, 1.f);
    EXPECT_EQ(cameraMode(), 0) << "on the ground, nothing to ride";
}

TEST_F(YardPlayer, JumpsLetTheConsistGoButKeepTheEngine) {
    // Remote control makes a difference only for the jump to a train, which keeps the consist
    // driven. A jump to a map point lets it go either way, so its two rows expect the same.
    struct Case {
        const char* name;
        void (*jump)(gpControl&, trainUnit& other);
        bool withRemote;
        bool keepsDriving;
    } cases[] = {
        {"to a train", [](gpControl& g, trainUnit& u) { g.jumpToTrain(&u); }, false, false},
        {"to a train, remote on", [](gpControl& g, trainUnit& u) { g.jumpToTrain(&u); }, true, true},
        {"to a map point", [](gpControl& g, trainUnit&) { g.JumpToMapPosition(Vec3(-20.f, 0.f, 0.f)); }, false, false},
        {"to a map point, remote on", [](gpControl& g, trainUnit&) { g.JumpToMapPosition(Vec3(-20.f, 0.f, 0.f)); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before boarding in each round, because the toggle would otherwise carry over from
        // the round before; boarding likewise takes the diesel back after a jump that let it go.
        gp->tgl_RC->setIsOn(c.withRemote);
        board(engine());
        c.jump(*gp, *steam->firstUnit());
        rt.runFrames(2);
        EXPECT_EQ(bool(gp->plrTrain), c.keepsDriving);
        // Unlike the exit button, a jump clears plrTrain but leaves plrEngine, so the engine alone
        // does not tell whether a train is being driven.
        EXPECT_EQ(gp->plrEngine.get(), engine()) << "the engine stays";
        EXPECT_EQ(controlsShown(), c.keepsDriving);
        EXPECT_FALSE(player->inCab);
        EXPECT_EQ(cameraMode(), 0);
        if (!c.keepsDriving) EXPECT_FLOAT_EQ(diesel->bAxis, 1.f);
    }
    gp->tgl_RC->setIsOn(false);
    // Repeated without running a frame, to check the landing point itself: beside the front cab of
    // the engine jumped to.
    gp->jumpToTrain(steam->firstUnit());
    EXPECT_NEAR(across(player->node().position(), steam->firstUnit()->exitPos->position()), 0.f, 1e-3f);
}

TEST_F(YardPlayer, SafetyResetPutsThePlayerBackInTheLastCab) {
    gp->SRF();
    // Forty frames are 1.3 s, longer than the reset takes when there is a cab to return to, so a
    // late effect would show as well.
    rt.runFrames(40);
    EXPECT_FALSE(gp->plrEngine) << "no cab entered yet: nothing happens";
    EXPECT_FALSE(player->inCab);

    board(engine());
    gp->JumpToMapPosition(Vec3(-30.f, 0.f, 50.f));
    rt.runFrames(2);
    // The jump must really have let the consist go, or the checks after the reset would prove
    // nothing.
    ASSERT_FALSE(gp->plrTrain);
    gp->SRF();
    rt.runFrames(10);  // a third of a second: still waiting
    EXPECT_FALSE(player->inCab);
    rt.runFrames(30);  // past both pauses
    EXPECT_EQ(gp->plrTrain, diesel);
    EXPECT_EQ(gp->plrEngine.get(), engine());
    EXPECT_TRUE(player->inCab);
    EXPECT_EQ(player->rideCar.get(), engine());
    // Frames have run since the player was put back, so 5 cm is allowed here instead of the 1 mm
    // used right after an exit.
    EXPECT_NEAR(across(player->node().position(), engine()->cabPos->position()), 0.f, 0.05f);
    EXPECT_TRUE(controlsShown());
    EXPECT_EQ(cameraMode(), 1);
}

TEST_F(YardPlayer, ButtonsThatNeedADrivenEngineDoNothingWithoutOne) {
    gp->setView();
    gp->jumpCar(1);
    gp->exitTrain();
    EXPECT_EQ(cameraMode(), 0);
    EXPECT_FALSE(gp->pnl_carSel->activeSelf());
    // Nobody has driven the diesel, so its brake must still be on as it was when parked.
    EXPECT_FLOAT_EQ(diesel->bAxis, 1.f);
}

TEST_F(YardPlayer, TheScreensButtonsReachThePlayerAndTheCamera) {
    auto press = [](const Ref<Node>& within, const char* name) {
        Node* control = within ? ui::findUi(*within, name) : nullptr;
        // A failed assertion here leaves only the lambda: the missing button is reported and not
        // pressed, and the test goes on.
        ASSERT_TRUE(control && control->getComponent<Button>()) << name;
        control->getComponent<Button>()->invoke();
    };
    board(engine());
    press(gp->pnl_TrainControl, "btn_View");
    // Boarding set mode 1, and the view button moves on to 2.
    EXPECT_EQ(cameraMode(), 2);
    press(gp->pnl_carSel, "btn_CarPrev");
    // The diesel consist has four units, so stepping back from unit 0 wraps to 3, and stepping on
    // from 3 wraps to 0.
    EXPECT_EQ(gp->camScript->tUnit, 3);
    press(gp->pnl_carSel, "btn_CarNext");
    EXPECT_EQ(gp->camScript->tUnit, 0);
    gp->tgl_RC->setIsOn(true);
    EXPECT_TRUE(player->remote) << "the toggle is bound";
    gp->tgl_RC->setIsOn(false);
    press(gp->pnl_TrainControl, "btn_ExitTrain");
    rt.runFrames(1);
    EXPECT_FALSE(gp->plrEngine);
    gp->pauseGame();
    press(gp->pnl_PauseMenu, "btn_SRF");
    EXPECT_FALSE(gp->paused) << "the reset carries on with the game";
    // The reset waits before it acts, so the engine is looked for only after the same forty frames
    // as in the reset test.
    rt.runFrames(40);
    EXPECT_EQ(gp->plrEngine.get(), engine());

    // The help names the split toggle as the toggle itself reads.
    Node* toggleLabel = ui::findUi(gp->tgl_SPC->node(), "Label");
    ASSERT_TRUE(toggleLabel && toggleLabel->getComponent<Text>());
    const std::string label = toggleLabel->getComponent<Text>()->text;
    bool named = false;
    // One page that contains the label is enough. The text is compared with the toggle's own
    // label, so renaming the toggle without changing the help fails here.
    for (const Ref<Node>& page : gp->helpPG)
        if (Node* body = page ? ui::findUi(*page, "txt_help") : nullptr)
            named = named || body->getComponent<Text>()->text.find(label) != std::string::npos;
    EXPECT_TRUE(named) << label;
}

TEST_F(YardPlayer, ARewardRemovesTheBoxTappedLast) {
    Node* first = Node::create("lockedBox1");
    Node* second = Node::create("lockedBox2");
    gp->lbContainer = first;
    gp->lockedContent();
    EXPECT_TRUE(gp->pnl_Locked->activeSelf());
    gp->lbContainer = second;  // a later tap on another box replaces it
    gp->unlockedContent();
    // The box is looked for only after a frame has passed, which gives its removal time to take
    // effect.
    rt.runFrames(1);
    EXPECT_TRUE(gp->pnl_Unlocked->activeSelf());
    // Only the box held when the reward arrives is removed; the one tapped earlier must survive.
    EXPECT_TRUE(Ref<Node>(first));
    EXPECT_FALSE(gp->lbContainer);
}

}  // namespace

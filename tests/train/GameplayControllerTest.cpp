// The gameplay controller's own rules: axes of the driven consist, parking, the speed read-out,
// help pages, the pause menu and the screen corners pointer taps never reach the world from.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

using namespace rc;

namespace {

// Checks the controller on bare nodes, without the yard or real rolling stock. Consists are put
// together by hand and added to the controller's list, and each test creates only the sliders,
// texts and panels it looks at. The usual course is a first step to let the components start, then
// entering a cab, writing the controller's axes, stepping once and reading what reached the
// consist. The speed text and the screen corners are plain static functions and are tested from
// tables.
std::string numbered(std::string prefix, int i) {
    prefix += std::to_string(i);
    return prefix;
}

struct ControllerTest : ::testing::Test {
    // Members are initialised in the order they are declared, so the runtime exists before the
    // controller's node is created.
    Runtime rt;
    gpControl* gp = Node::create("gpControl")->addComponent<gpControl>();
    ControllerTest() {
        // Input is shared by the whole program; it is cleared here and in the destructor so that a
        // key held in one test does not reach the next.
        Input::reset();
        // Input gets the unscaled time because a paused game has a time scale of 0, and escape
        // must still work then.
        rt.addSystem(SystemPhase::Input, [this] { Input::beginFrame(rt.unscaledDeltaTime()); });
    }
    ~ControllerTest() override { Input::reset(); }

    // Links unit and consist both ways and lists the consist with the controller. With engineFirst
    // false no unit is an engine, and the test picks its own.
    TrainPtr consistOf(int units, bool engineFirst = true) {
        TrainPtr t = train::create();
        for (int i = 0; i < units; ++i) {
            trainUnit* u = Node::create(numbered("u", i))->addComponent<trainUnit>();
            u->isEngine = engineFirst && i == 0;
            u->unitsTrain = t;
            t->addUnit(u);
        }
        gp->trains.push_back(t);
        return t;
    }
    void step() { rt.runFrames(1, Runtime::kFixedStep); }
};

// 12.25 and 12.75 are exact in binary, so they are true ties: the first goes down to 12.2 and the
// second up to 12.8, both to an even last digit. 29.96 shows the carry into the whole number.
TEST(SpeedText, RoundsToTenthsWithHalvesToEvenAndAlwaysShowsOneDecimal) {
    struct Case {
        float mph;
        const char* text;
    } cases[] = {
        {12.25f, "12.2 MPH"}, {12.75f, "12.8 MPH"}, {0.04f, "0.0 MPH"}, {7.0f, "7.0 MPH"},
        {12.3f, "12.3 MPH"},  {0.f, "0.0 MPH"},     {29.96f, "30.0 MPH"}, {101.449f, "101.4 MPH"},
    };
    for (const Case& c : cases) EXPECT_EQ(gpControl::speedText(c.mph), c.text) << c.mph;
}

TEST(ControlCorners, OnlyTheBottomThirdsOuterQuartersAreFiltered) {
    const Vec2 screen(1280.f, 720.f);  // quarter 320, bottom third below y 240
    struct Case {
        Vec2 point;
        bool filtered;
    } cases[] = {
        {{10.f, 10.f}, true},     {{319.f, 239.f}, true},  {{320.f, 100.f}, false}, {{640.f, 50.f}, false},
        {{960.f, 100.f}, false},  {{961.f, 100.f}, true},  {{1270.f, 5.f}, true},   {{10.f, 240.f}, false},
        {{1270.f, 600.f}, false},
    };
    // The points sit on either side of each edge, and the edges themselves are outside: x 319 is
    // filtered and 320 is not, 961 is and 960 is not, and y 239 is while 240 is not.
    for (const Case& c : cases)
        EXPECT_EQ(gpControl::inControlCorner(c.point, screen), c.filtered) << c.point.x << "," << c.point.y;
}

TEST_F(ControllerTest, DrivenConsistTakesTheControlsAndTheOthersArePutOnTheirBrakes) {
    TrainPtr driven = consistOf(2);
    TrainPtr parked = consistOf(1);
    TrainPtr rolling = consistOf(1);
    TrainPtr ai = consistOf(1);
    rolling->free = true;
    rolling->bAxis = 0.3f;
    ai->aiTrain = true;
    // Values that neither the driven nor the parked treatment would leave in place, so any write
    // to the AI consist shows.
    ai->tAxis = 0.7f;
    ai->bAxis = 0.f;
    // A parked consist starts with some throttle, so the zero below proves that the controller
    // clears it.
    parked->tAxis = 0.5f;
    step();  // start

    gp->enterCab(driven->firstUnit());
    gp->rCab = -1;
    gp->tAxis = 8.f;
    gp->bAxis = 0.25f;
    gp->rAxis = 1.f;
    step();
    EXPECT_FLOAT_EQ(driven->tAxis, 0.8f);
    EXPECT_FLOAT_EQ(driven->bAxis, 0.25f);
    // Driving from the rear cab turns the reverser round: 1 times the cab side -1 is -1 for the
    // consist.
    EXPECT_FLOAT_EQ(driven->rAxis, -1.f);
    EXPECT_EQ(parked->bAxis, 1.f);
    EXPECT_EQ(parked->tAxis, 0.f);
    EXPECT_EQ(rolling->bAxis, 0.3f) << "a free consist is not braked";
    EXPECT_EQ(rolling->tAxis, 0.f);
    EXPECT_EQ(ai->tAxis, 0.7f) << "AI consists are never touched";
    EXPECT_EQ(ai->bAxis, 0.f);
}

TEST_F(ControllerTest, LeavingTheConsistBrakesItAtOnceAndKeepsItParked) {
    TrainPtr t = consistOf(2);
    step();
    gp->enterCab(t->firstUnit());
    gp->tAxis = 10.f;
    gp->rAxis = 1.f;
    step();
    gp->disconnectTrainControl();
    // No step has run since the controls were dropped, so the brakes must have been set by the
    // call itself.
    EXPECT_EQ(t->bAxis, 1.f);
    EXPECT_EQ(t->tAxis, 0.f);
    EXPECT_EQ(t->rAxis, 0.f);
    EXPECT_FALSE(gp->plrTrain);
    EXPECT_FALSE(gp->plrEngine);
    // Taking the brake off by hand shows that the controller parks an undriven consist again on
    // its next step, not just once on leaving.
    t->bAxis = 0.f;
    step();
    EXPECT_EQ(t->bAxis, 1.f);
}

TEST_F(ControllerTest, EnteringABackwardEngineTurnsItsConsistRoundAndLoadsTheSliders) {
    TrainPtr t = consistOf(3, false);
    // The pointer is kept because entering the cab reverses the order of the units, and index 2
    // would then be another one.
    trainUnit* engine = t->units[2].get();
    engine->isEngine = true;
    engine->alg = -1;
    t->bAxis = 1.f;
    t->free = true;
    Slider* brakes = Node::create("sld_Brakes")->addComponent<Slider>();
    brakes->setRange(0.f, 1.f);
    brakes->onValueChanged.push_back([this](float) { gp->setBrakes(); });
    gp->sld_Brakes = brakes;
    step();
    gp->enterCab(engine);
    // The consist is turned until the entered engine leads it: the last unit becomes the first and
    // its alg goes from -1 to 1.
    EXPECT_EQ(t->firstUnit(), engine);
    EXPECT_EQ(engine->alg, 1);
    EXPECT_FALSE(t->free);
    EXPECT_EQ(gp->plrTrain, t);
    EXPECT_EQ(gp->lastPTE.get(), engine);
    EXPECT_EQ(brakes->value(), 1.f);
    EXPECT_EQ(gp->bAxis, 1.f) << "the slider's binding copies the value into the controller";
}

TEST_F(ControllerTest, TakingOverCopiesTheConsistsAxesEvenWhenTheSlidersAlreadyShowThem) {
    TrainPtr t = consistOf(1);
    t->bAxis = 1.f;
    Slider* brakes = Node::create("sld_Brakes")->addComponent<Slider>();
    brakes->setRange(0.f, 1.f);
    // The slider already stands at 1, so setting it to 1 again need not call its listener. The
    // controller must copy the axis itself, or its own 0 would release the brakes on the next
    // step.
    brakes->setValueWithoutNotify(1.f);
    brakes->onValueChanged.push_back([this](float) { gp->setBrakes(); });
    gp->sld_Brakes = brakes;
    gp->bAxis = 0.f;
    step();
    gp->enterCab(t->firstUnit());
    step();
    EXPECT_EQ(gp->bAxis, 1.f);
    EXPECT_EQ(t->bAxis, 1.f) << "a braked consist stays braked when the player takes over";
}

TEST_F(ControllerTest, SpeedReadOutFollowsTheDrivenEngine) {
    TrainPtr t = consistOf(1);
    Text* speedo = Node::create("txt_Speedo")->addComponent<Text>();
    gp->txt_Speedo = speedo;
    step();
    EXPECT_EQ(speedo->text, "0.0 MPH");
    gp->enterCab(t->firstUnit());
    // The speed is written by hand and shown at once, without a step in which the unit could work
    // out its own speed.
    t->firstUnit()->speed = 12.25f;
    gp->SetSpeedUI();
    EXPECT_EQ(speedo->text, "12.2 MPH");
    gp->disconnectTrainControl();
    gp->SetSpeedUI();
    EXPECT_EQ(speedo->text, "0.0 MPH");
}

TEST_F(ControllerTest, HelpPagesWrapBothWays) {
    for (int i = 0; i < 4; ++i) gp->helpPG.emplace_back(Node::create(numbered("helpPG", i)));
    Text* number = Node::create("txt_helpPGN")->addComponent<Text>();
    gp->txt_helpPGN = number;
    // Writes the pages as one digit each, so a single comparison shows both which page is open and
    // that the others are closed.
    auto shown = [&] {
        std::string s;
        for (const auto& page : gp->helpPG) s += page->activeSelf() ? "1" : "0";
        return s;
    };
    // The page index counts from 0, so 3 is the last of four. One forward wraps to index 0, shown
    // as page 1, and one back from there returns to index 3.
    gp->hp = 3;
    gp->setHelpPage(1);
    EXPECT_EQ(shown(), "1000");
    EXPECT_EQ(number->text, "Page 1 of 4");
    gp->setHelpPage(-1);
    EXPECT_EQ(shown(), "0001");
    EXPECT_EQ(number->text, "Page 4 of 4");
    gp->setHelpPage(-1);
    EXPECT_EQ(shown(), "0010");
    EXPECT_EQ(number->text, "Page 3 of 4");
}

TEST_F(ControllerTest, EscapeOpensThePauseMenuClosesTheHelpFirstAndResumes) {
    Node* menu = Node::create("pnl_PauseMenu");
    Node* help = Node::create("pnl_Help");
    menu->setActive(false);
    help->setActive(false);
    gp->pnl_PauseMenu = menu;
    gp->pnl_Help = help;
    rt.runFrames(1);
    // Press and release each get a frame of their own, so the next call is seen as a new press and
    // not as a key still held.
    auto escape = [&] {
        Input::setKey(Key::Escape, true);
        rt.runFrames(1);
        Input::setKey(Key::Escape, false);
        rt.runFrames(1);
    };
    escape();
    EXPECT_TRUE(gp->paused);
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_EQ(rt.timeScale(), 0.0);
    // Opening the help hides the menu but leaves the game paused, so two more presses are needed
    // to resume.
    gp->openHelp();
    EXPECT_FALSE(menu->activeSelf());
    escape();
    EXPECT_FALSE(help->activeSelf()) << "escape closes the help pages first";
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_TRUE(gp->paused);
    escape();
    EXPECT_FALSE(gp->paused);
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_EQ(rt.timeScale(), 1.0);
}

TEST_F(ControllerTest, MessagesShowTheirPanel) {
    Node* panel = Node::create("pnl_MSG");
    panel->setActive(false);
    gp->pnl_MSG = panel;
    gp->txt_MSG = Node::create("txt_MSG", panel)->addComponent<Text>();
    gp->setMSG("Splitting your train here is not allowed");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(gp->txt_MSG->text, "Splitting your train here is not allowed");
}

TEST_F(ControllerTest, ControlsThatNeedADrivenEngineDoNothingWithoutOne) {
    // The player has left the consist; the controls still hold what they last drove it with.
    TrainPtr left = consistOf(2);
    Node* controls = Node::create("pnl_TrainControl");
    Node* doors = Node::create("pnl_paxDoorCtrls");
    gp->pnl_TrainControl = controls;
    gp->pnl_paxDoorCtrls = doors;
    step();
    gp->enterCab(left->firstUnit());
    gp->tAxis = 6.f;
    gp->bAxis = 0.f;
    gp->rAxis = 1.f;
    step();
    gp->disconnectTrainControl();
    ASSERT_FALSE(controls->activeSelf());

    gp->setBell();
    gp->setHLF();
    gp->setHLB();
    gp->setCabLight();
    gp->openPaxDoor(1);
    gp->openPaxDoor(-1);
    // If one of the calls had taken the consist back, this step would copy the controller's axes
    // into it and the checks below would fail.
    step();
    EXPECT_FALSE(gp->plrTrain);
    EXPECT_FALSE(gp->plrEngine);
    EXPECT_EQ(gp->lastPTE.get(), left->firstUnit());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_FALSE(doors->activeSelf());
    // The last consist driven stays parked rather than taking the controls' values.
    EXPECT_EQ(left->tAxis, 0.f);
    EXPECT_EQ(left->bAxis, 1.f);
    EXPECT_EQ(left->rAxis, 0.f);
    EXPECT_FALSE(left->free);
    // The controller keeps 6, 0 and 1, so the consist's zero throttle and full brake cannot simply
    // be copies of its axes.
    EXPECT_EQ(gp->tAxis, 6.f);
    EXPECT_EQ(gp->bAxis, 0.f);
    EXPECT_EQ(gp->rAxis, 1.f);
}

}  // namespace

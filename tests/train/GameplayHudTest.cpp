// The gameplay screen: its controls reach the controller, and every one of them is big enough
// for a finger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/hud/GameplayHud.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiSystem.h"
#include "train/HornButton.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

using namespace rc;

namespace {

// Builds the gameplay screen around a bare controller, with no yard, and checks it from both ends:
// the size and place of its controls, and what using them does to the controller. The members are
// created in order, because the controller's node needs the runtime and the screen needs the
// controller. One frame runs before each test body. Tests that need a train make a single engine
// by hand, and most press buttons by invoking them directly; only the horn test sends a finger
// through the input and UI systems.
struct HudTest : ::testing::Test {
    Runtime rt;
    gpControl* gp = Node::create("gpControl")->addComponent<gpControl>();
    Canvas* hud = content::buildGameplayHud(*gp);
    HudTest() { rt.runFrames(1); }
};

TEST_F(HudTest, EveryControlIsAtLeastOneTouchTargetInSize) {
    std::vector<Selectable*> controls;
    // The flag includes inactive controls, so panels that start hidden are measured too.
    hud->node().getComponentsInChildren(controls, true);
    // An empty or short list would let the loop pass without checking much, so the screen must
    // yield more than twenty controls.
    ASSERT_GT(controls.size(), 20u);
    for (const Selectable* s : controls) {
        const RectTransform* r = s->node().getComponent<RectTransform>();
        ASSERT_TRUE(r);
        EXPECT_GE(r->sizeDelta.x, 96.f) << s->node().name();
        EXPECT_GE(r->sizeDelta.y, 96.f) << s->node().name();
    }
}

TEST_F(HudTest, DrivingControlsFitPhoneAndDesktopScreensWithoutOverlapping) {
    // Both panels start hidden, and the search below finds only active controls, so they are shown
    // first.
    gp->pnl_TrainControl->setActive(true);
    gp->pnl_paxDoorCtrls->setActive(true);
    // The shapes run from a 4:3 screen to a long phone of 19.5:9, with 16:9 in two sizes.
    for (const Vec2 screen : {Vec2(1920.f, 1080.f), Vec2(2340.f, 1080.f), Vec2(1280.f, 720.f), Vec2(1024.f, 768.f)}) {
        Input::setScreenSize(screen);
        // The two layouts replace each other, so just one is active at a time and controls are
        // compared only with those shown beside them.
        for (Node* layout : {gp->inputOPT0.get(), gp->inputOPT1.get()}) {
            gp->inputOPT0->setActive(layout == gp->inputOPT0.get());
            gp->inputOPT1->setActive(layout == gp->inputOPT1.get());
            std::vector<Selectable*> controls;
            hud->node().getComponentsInChildren(controls);  // the active ones: what a finger can reach
            const UiRect whole{Vec2(0.f), screen};
            for (std::size_t i = 0; i < controls.size(); ++i) {
                const UiRect a = controls[i]->screenRect();
                SCOPED_TRACE(controls[i]->node().name() + " on " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
                // Cutting a rectangle to the screen leaves its size unchanged only if it lies
                // wholly inside. On a screen 1280 wide, a button from 1200 to 1300 would shrink
                // from 100 to 80 and fail.
                EXPECT_EQ(a.intersect(whole).size(), a.size()) << "off the screen";
                // Starting after i compares each pair once and never a control with itself.
                for (std::size_t j = i + 1; j < controls.size(); ++j)
                    EXPECT_TRUE(a.intersect(controls[j]->screenRect()).empty()) << "overlaps " << controls[j]->node().name();
            }
        }
    }
    // The screen size is shared by all tests in the process, so it is set back after the loop.
    Input::setScreenSize(Vec2(1280.f, 720.f));
}

TEST_F(HudTest, DrivingControlsStartHiddenAndAppearForTheDrivenConsist) {
    Node* controls = gp->pnl_TrainControl.get();
    ASSERT_TRUE(controls);
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_TRUE(gp->inputOPT0->activeSelf());
    EXPECT_FALSE(gp->inputOPT1->activeSelf());
    TrainPtr t = train::create();
    // The smallest consist that can be driven: the unit is marked as an engine, knows its train
    // and is listed in it, and the controller knows the train.
    trainUnit* engine = Node::create("engine")->addComponent<trainUnit>();
    engine->isEngine = true;
    engine->unitsTrain = t;
    t->addUnit(engine);
    gp->trains.push_back(t);
    gp->enterCab(engine);
    EXPECT_TRUE(controls->activeSelf());
    EXPECT_FALSE(gp->pnl_paxDoorCtrls->activeSelf()) << "no passenger cars, no door buttons";
}

TEST_F(HudTest, SlidersOfTheLayoutInUseSetTheControllersAxes) {
    ASSERT_TRUE(gp->sld_Throttle);
    EXPECT_TRUE(gp->sld_Throttle->node().isChildOf(gp->inputOPT0.get()));
    gp->sld_Throttle->setValue(7.f);
    gp->sld_Brakes->setValue(0.5f);
    gp->sld_Reverser->setValue(-1.f);
    EXPECT_EQ(gp->tAxis, 7.f);
    EXPECT_EQ(gp->bAxis, 0.5f);
    EXPECT_EQ(gp->rAxis, -1.f);
    // The notch is rounded before it reaches the controller, so 3.4 arrives as 3.
    gp->sld_Throttle->setValue(3.4f);
    EXPECT_EQ(gp->tAxis, 3.f) << "the throttle moves in whole notches";
    // Binding points the controller's slider references at the other layout, so code that uses
    // them must not keep an old one across a change of layout.
    gp->bindDrivingControls(*gp->inputOPT1);
    EXPECT_TRUE(gp->sld_Throttle->node().isChildOf(gp->inputOPT1.get()));
}

TEST_F(HudTest, PauseMenuButtonsPauseResumeAndHelpPagesTurn) {
    Button* pause = ui::findUi(hud->node(), "btn_Pause")->getComponent<Button>();
    pause->invoke();
    EXPECT_TRUE(gp->paused);
    EXPECT_TRUE(gp->pnl_PauseMenu->activeSelf());
    ui::findUi(*gp->pnl_PauseMenu, "btn_Help")->getComponent<Button>()->invoke();
    EXPECT_TRUE(gp->pnl_Help->activeSelf());
    EXPECT_FALSE(gp->pnl_PauseMenu->activeSelf()) << "the help pages take the menu's place";
    // Turning back from the first page wraps to the last. The expected text takes its number from
    // the page list, so adding a page does not break the test.
    ui::findUi(*gp->pnl_Help, "btn_HelpPrev")->getComponent<Button>()->invoke();
    const std::string count = std::to_string(gp->helpPG.size());
    EXPECT_EQ(gp->txt_helpPGN->text, "Page " + count + " of " + count);
    ui::findUi(*gp->pnl_Help, "btn_HelpClose")->getComponent<Button>()->invoke();
    EXPECT_TRUE(gp->pnl_PauseMenu->activeSelf());
    ui::findUi(*gp->pnl_PauseMenu, "btn_Resume")->getComponent<Button>()->invoke();
    EXPECT_FALSE(gp->paused);
    // Resuming must also bring the clock back to normal speed, not just clear the flag.
    EXPECT_EQ(rt.timeScale(), 1.0);
}

TEST_F(HudTest, PauseMenuOffersTheWayBackToTheCabOnlyOnceACabWasEntered) {
    Node* back = ui::findUi(*gp->pnl_PauseMenu, "btn_SRF");
    ASSERT_TRUE(back);
    gp->pauseGame();
    // Checked while the menu is open, since a closed menu would hide the button whatever its own
    // state.
    EXPECT_FALSE(back->activeInHierarchy()) << "never in a cab: nothing to go back to";
    // The same call opens and closes the pause, so this one resumes the game.
    gp->pauseGame();

    TrainPtr t = train::create();
    trainUnit* engine = Node::create("engine")->addComponent<trainUnit>();
    engine->isEngine = true;
    engine->unitsTrain = t;
    t->addUnit(engine);
    gp->trains.push_back(t);
    gp->enterCab(engine);
    gp->exitTrain();
    gp->pauseGame();
    EXPECT_TRUE(back->activeInHierarchy()) << "out of the cab entered last: the way back is offered";
    gp->pauseGame();
}

TEST_F(HudTest, TheHornIsAButtonLikeItsNeighboursAndSoundsWhileAFingerHoldsIt) {
    // Fingers reach the screen's controls through the input phase and the UI system.
    UiSystem fingers{rt};
    // Input state is shared between tests, so it is cleared here and again at the end to leave no
    // finger behind.
    Input::reset();
    Input::setScreenSize(Vec2(1280.f, 720.f));
    // The unscaled time keeps touch input running even when the game clock is stopped.
    rt.addSystem(SystemPhase::Input, [this] { Input::beginFrame(rt.unscaledDeltaTime()); }, 0);
    // A finger cannot reach a hidden control, and this panel starts hidden.
    gp->pnl_TrainControl->setActive(true);
    Node* node = ui::findUi(hud->node(), "btn_Horn");
    ASSERT_TRUE(node);
    const Button* button = node->getComponent<Button>();
    ASSERT_TRUE(button) << "drawn and pressed like the bell beside it";
    HornButton* horn = node->getComponent<HornButton>();
    ASSERT_TRUE(horn);
    const UiRect r = button->screenRect();
    const Vec2 at = (r.min + r.max) * 0.5f;
    Input::fingerDown(1, at);
    // The press has to pass through the input phase and the UI system before the horn sees it, and
    // its value must then have risen above zero.
    rt.runFrames(3);
    EXPECT_TRUE(horn->buttonPressed);
    EXPECT_GT(horn->inputValue, 0.f);
    Input::fingerUp(1, at);
    rt.runFrames(1);
    EXPECT_FALSE(horn->buttonPressed);
    Input::reset();
}

}  // namespace

/*
 * Checks the script commands that work and inspect controls, against a small canvas with a text,
 * two buttons, a slider and a toggle. Each test hands script text to run(), which ticks the
 * runtime until the script ends; the test then looks at failed() and failure(). Controls are found
 * by their node names, so the names in the scripts must match those given in the fixture's
 * constructor.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "UiFixture.h"
#include "platform/app/Automation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiAutomation.h"
#include "platform/ui/UiBuilder.h"

using namespace rc;
using namespace rc::test;

namespace {

struct UiScript : UiFixture {
    FILE* out = std::tmpfile();
    Automation script{out};
    Text* message = nullptr;
    Button* go = nullptr;
    Slider* hour = nullptr;

    UiScript() {
        ui::registerAutomation(script);
        script.attach(rt);
        Canvas* canvas = ui::addCanvas("canvas");
        message = ui::addText(&canvas->node(), "txt_MSG", "ready", {Vec2(0.5f, 1.f), Vec2(0.f, -60.f), Vec2(800.f, 80.f)});
        go = ui::addButton(&canvas->node(), "btn_Go", "Go", {Vec2(0.5f), Vec2(0.f), Vec2(300.f, 120.f)},
                           [this] { message->setText("went"); });
        hour = ui::addSlider(&canvas->node(), "sld_Hour", {Vec2(0.5f, 0.2f), Vec2(0.f), Vec2(800.f, 96.f)}, 0.f, 24.f, 12.f);
        ui::addToggle(&canvas->node(), "tgl_Time", "Advance time", {Vec2(0.5f, 0.8f), Vec2(0.f), Vec2(500.f, 100.f)});
        ui::addButton(&canvas->node(), "btn_Hidden", "", {Vec2(0.1f), Vec2(0.f), Vec2(100.f)})->node().setActive(false);
    }
    ~UiScript() override { std::fclose(out); }

    // Ticks at most 600 times at 1/30 s, which is 20 simulated seconds, so a stuck script fails
    // instead of hanging. A script that stops on an error must also count as finished. The ASSERT
    // leaves only this helper; the calling test carries on.
    void run(const std::string& text) {
        script.loadText(text, "ui.txt");
        for (int i = 0; i < 600 && !script.finished(); ++i) rt.tick(1.0 / 30.0);
        ASSERT_TRUE(script.finished());
    }
};

}  // namespace

TEST_F(UiScript, PressAndSliderWorkControlsAsAFingerWould) {
    // The button is 300 by 120 around the screen centre (960, 540), so that point is over the UI,
    // while the corner at (5, 5) has no control and the canvas alone does not count.
    run("expect text txt_MSG == ready\n"
        "press btn_Go\n"
        "expect text txt_MSG == went\n"
        "expect text btn_Go == Go\n"
        "slider sld_Hour 18\n"
        "expect slider.sld_Hour == 18\n"
        "slider sld_Hour 0\n"
        "expect slider sld_Hour == 0\n"
        "press tgl_Time\n"
        "expect toggle.tgl_Time == true\n"
        "expect active btn_Hidden == false\n"
        "expect interactable btn_Go == true\n"
        "expect overui 960 540 == true\n"
        "expect overui 5 5 == false\n");
    EXPECT_FALSE(script.failed()) << script.failure();
}

TEST_F(UiScript, ANonInteractableControlIgnoresThePress) {
    go->interactable = false;
    hour->interactable = false;
    // Working a disabled control is not a script error: the commands pass, and the text and the
    // slider's starting value of 12 stay as they were.
    run("press btn_Go\nslider sld_Hour 3\nexpect text txt_MSG == ready\nexpect slider.sld_Hour == 12\n");
    EXPECT_FALSE(script.failed()) << script.failure();
}

TEST_F(UiScript, MistakesNameTheControlAndTheReason) {
    struct Case { const char* line; const char* error; };
    const Case cases[] = {
        {"press btn_Nowhere", "ui.txt:1: no control named 'btn_Nowhere'"},
        {"press btn_Hidden", "ui.txt:1: control 'btn_Hidden' is not active"},
        {"slider btn_Go 3", "ui.txt:1: control 'btn_Go' is not a slider"},
        {"slider sld_Hour noon", "ui.txt:1: 'noon' is not a number"},
        {"press", "ui.txt:1: usage: press CONTROL"},
    };
    // All cases share one fixture, so each load has to replace the previous failure and count
    // lines from 1 again.
    for (const Case& c : cases) {
        run(std::string(c.line) + "\n");
        EXPECT_TRUE(script.failed()) << c.line;
        EXPECT_EQ(script.failure(), c.error);
    }
    // A control under a panel cannot be reached.
    Panel* cover = ui::addPanel(go->node().parent(), "pnl_Cover", {Vec2(0.5f), Vec2(0.f), Vec2(400.f)});
    // The panel is a later sibling, so it lies on top, and its 400 by 400 hides the whole button.
    run("press btn_Go\n");
    EXPECT_EQ(script.failure(), "ui.txt:1: control 'btn_Go' is covered by 'pnl_Cover'");
    // With the panel gone, only the button's position can stop the next press.
    cover->node().setActive(false);
    // A control moved off the screen cannot be pressed.
    go->getComponent<RectTransform>()->anchoredPosition = Vec2(5000.f, 0.f);
    run("press btn_Go\n");
    EXPECT_EQ(script.failure(), "ui.txt:1: control 'btn_Go' is not visible on screen");
}

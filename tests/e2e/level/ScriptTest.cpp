// Plays the level's end-to-end script in-process, headless, with the same frame pacing as the
// railcore binary: the scenes, the UI routing, the input feed and the automation driver.
#include <gtest/gtest.h>

#include <cstdio>

#include "content/level/Level.h"
#include "content/yard/DrivingAutomation.h"
#include "platform/app/Automation.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/UiAutomation.h"
#include "platform/ui/UiSystem.h"

#ifndef RC_LEVEL_SCRIPT_DIR
#error "RC_LEVEL_SCRIPT_DIR names the folder of the scripts"
#endif

using namespace rc;

TEST(LevelScript, BuildALayoutAndDriveOverTheJunctionBothWays) {
    Random::seed(7);
    Log::setQuiet(true);
    Runtime rt;
    content::registerLevels(rt);
    Input::reset();
    Input::setScreenSize(Vec2(1920.f, 1080.f));
    rt.addSystem(SystemPhase::Input, [&rt] { Input::beginFrame(rt.unscaledDeltaTime()); }, 0);
    UiSystem ui(rt);
    Automation script(stdout);
    registerDrivingAutomation(script);
    ui::registerAutomation(script);
    std::string error;
    ASSERT_TRUE(script.loadFile(std::string(RC_LEVEL_SCRIPT_DIR) + "/build_and_drive.txt", &error)) << error;
    script.attach(rt);
    rt.loadSceneNow("menu");
    for (int frame = 0; frame < 30 * 60 * 10 && !script.finished(); ++frame) rt.tick(1.0 / 30.0);
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(script.failed()) << script.failure();
}

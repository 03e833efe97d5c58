// The pause menu's Quit and Restart with the game's real scenes: Quit goes through the loading
// scene to the menu, Restart opens the level being played again (a fresh copy of it), and Play in
// the menu still opens the first level afterwards.
#include <gtest/gtest.h>

#include <string>

#include "content/Scenes.h"
#include "content/level/Level.h"
#include "game/_GM_Switch.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "train/gpControl.h"

using namespace rc;

namespace {

struct SceneFlow : ::testing::Test {
    Runtime rt;
    SceneFlow() {
        Random::seed(7);
        Log::setQuiet(true);
        _GM_Switch::levelToLoad.clear();
        content::registerScenes(rt);
    }
    ~SceneFlow() override {
        Log::setQuiet(false);
        _GM_Switch::levelToLoad.clear();
    }
    // Runs frames until `scene` is the active one (through the loading scene, a frame or two).
    bool reaches(const std::string& scene) {
        return rt.runUntil([&] { return rt.activeScene() == scene; }, 10);
    }
};

TEST_F(SceneFlow, QuitLandsInTheMenuFromEitherLevel) {
    for (const char* level : {"yard", content::kLevelScene}) {
        SCOPED_TRACE(level);
        rt.loadSceneNow(level);
        rt.runFrames(3);
        ASSERT_TRUE(gpControl::oo);
        gpControl::oo->pauseGame();
        gpControl::oo->quitGame();
        ASSERT_TRUE(reaches("loadlevel"));
        EXPECT_TRUE(reaches("menu"));
        rt.runFrames(5);
        EXPECT_EQ(rt.activeScene(), "menu") << "the menu stays";
        EXPECT_DOUBLE_EQ(Time::timeScale(), 1.0);
    }
}

TEST_F(SceneFlow, RestartReloadsTheLevelBeingPlayed) {
    for (const char* level : {"yard", content::kLevelScene}) {
        SCOPED_TRACE(level);
        rt.loadSceneNow(level);
        rt.runFrames(3);
        const Ref<gpControl> before(gpControl::oo);
        ASSERT_TRUE(before);
        before->pauseGame();
        before->restartGame();
        ASSERT_TRUE(reaches("loadlevel"));
        EXPECT_TRUE(reaches(level));
        rt.runFrames(2);
        EXPECT_EQ(rt.activeScene(), level);
        EXPECT_FALSE(before) << "the old copy went with the scene";
        ASSERT_TRUE(gpControl::oo);
        EXPECT_FALSE(gpControl::oo->paused);
    }
}

TEST_F(SceneFlow, PlayOpensTheFirstLevelAfterAQuit) {
    rt.loadSceneNow("yard");
    rt.runFrames(3);
    gpControl::oo->quitGame();
    ASSERT_TRUE(reaches("menu"));
    Node* play = UiSystem::findControl("btn_Play");
    ASSERT_TRUE(play);
    play->getComponent<Button>()->invoke();
    EXPECT_TRUE(reaches("loadlevel"));
    EXPECT_TRUE(reaches(content::kLevelScene));
}

}  // namespace

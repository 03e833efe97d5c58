/*
 * Drives the level's mode switch through its public calls and checks which cameras, canvases and
 * panels end up active. The fixture builds the nodes, connects them to the switch and points
 * storage at a temporary folder; the first frame each test runs then lets the switch set its
 * starting state. Later calls change the mode, the build tool or the map position, and the tests
 * read the result from the nodes, the editor's selection and the save component's request
 * counters. The connections, and a save file where one is wanted, must therefore be in place
 * before that first frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "camera/TBCamera.h"
#include "game/LayoutEditor.h"
#include "game/_GM_Switch.h"
#include "game/save.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/nrbf/SaveFile.h"
#include "platform/ui/Button.h"
#include "train/gpControl.h"
#include "track/TrackElement.h"

using namespace rc;

namespace {

// A level's mode switch with its three cameras, three canvases, panels, the editor and the save.
struct ModeFixture : ::testing::Test {
    // The process id keeps test processes running at the same time out of each other's folders.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("rc_modes_test." + std::to_string(::getpid()));
    // Declared ahead of the nodes because members are initialised in order and destroyed in
    // reverse: the runtime exists before the first node is created.
    Runtime rt;
    Node* managers = Node::create("GameManagers");
    LayoutEditor* ed = managers->addComponent<LayoutEditor>();
    save* scene = managers->addComponent<save>();
    _GM_Switch* gm = managers->addComponent<_GM_Switch>();
    Node* camGameplay = Node::create("cam_Gameplay");
    Node* camBuilder = Node::create("cam_TrackBuilder");
    Node* camMap = Node::create("cam_Map");
    Node* canvasMain = Node::create("canvas_Main");
    Node* canvasGameplay = Node::create("canvas_Gameplay");
    Node* canvasBuilder = Node::create("canvas_TrackBuilder");
    Node* canvasMap = Node::create("canvas_Map");
    Node* startPanel = Node::create("pnl_StartGame");
    Node* trackPanel = Node::create("pnl_TrackBuilder");
    Node* placerPanel = Node::create("pnl_ObjectPlacer");
    Button* loadButton = Node::create("btn_LoadGame")->addComponent<Button>();
    TBCamera* tb = camBuilder->addComponent<TBCamera>();

    void SetUp() override {
        // An earlier process with the same id may have left a save behind, which would make the
        // load button usable.
        std::filesystem::remove_all(folder);
        storage::setDataFolder(folder);
        gm->cam_Gameplay = camGameplay;
        gm->cam_TrackBuilder = camBuilder;
        gm->cam_Map = camMap;
        gm->canvas_Main = canvasMain;
        gm->canvas_Gameplay = canvasGameplay;
        gm->canvas_TrackBuilder = canvasBuilder;
        gm->canvas_Map = canvasMap;
        gm->pnl_StartGame = startPanel;
        gm->pnl_TrackBuilder = trackPanel;
        gm->pnl_ObjectPlacer = placerPanel;
        gm->btn_LoadGame = loadButton;
        // Both start switched off, so finding them active after the first frame shows that the
        // switch turned them on.
        canvasMain->setActive(false);
        startPanel->setActive(false);
        ed->tbCamera = tb;
    }
    void TearDown() override {
        // Storage lets go of the folder before it is deleted.
        storage::setDataFolder({});
        std::filesystem::remove_all(folder);
    }
    // Which of the three modes' cameras and canvases are on, as "cameras/canvases" bits.
    std::string shown() const {
        // Each half lists gameplay, builder and map in that order, so "010/010" means that only
        // the builder's camera and canvas are on.
        std::string s;
        for (const Node* n : {camGameplay, camBuilder, camMap}) s += n->activeSelf() ? '1' : '0';
        s += '/';
        for (const Node* n : {canvasGameplay, canvasBuilder, canvasMap}) s += n->activeSelf() ? '1' : '0';
        return s;
    }
    // The element is put on the editor's list before it is selected, as a piece of a real layout
    // would be.
    TrackElement* selectSomething() {
        auto* te = Node::create("element")->addComponent<TrackElement>();
        ed->trackElementList.push_back(te);
        ed->SelectTrack(*te);
        return te;
    }
};

}  // namespace

TEST_F(ModeFixture, StartShowsGameplayTheStartPanelAndALoadButtonOnlyWithASave) {
    rt.runFrames(1);
    EXPECT_EQ(gm->mode, 0);
    EXPECT_EQ(gm->tbMode, 0);
    EXPECT_EQ(shown(), "100/100");
    EXPECT_TRUE(canvasMain->activeSelf());
    EXPECT_TRUE(startPanel->activeSelf());
    EXPECT_TRUE(trackPanel->activeSelf());
    EXPECT_FALSE(placerPanel->activeSelf());
    EXPECT_FALSE(loadButton->interactable) << "no save file yet";
    EXPECT_TRUE(loadButton->node().activeSelf());
}

TEST_F(ModeFixture, LoadButtonIsUsableWhenTheSaveFileExists) {
    // An empty scene is enough, since the button depends on the file being there. It is written
    // before the first frame, in which the button is set.
    ASSERT_TRUE(storage::writeSceneSaveFile(storage::dataPath(save::kFileName), storage::SavedData{}));
    rt.runFrames(1);
    EXPECT_TRUE(loadButton->interactable);
}

TEST_F(ModeFixture, ExactlyOneModeIsShownAndTheMapReturnsWhereItCameFrom) {
    rt.runFrames(1);
    struct Step {
        int to;
        const char* shown;
        int mode;
    };
    // Mode 7 has no camera or canvas of its own: the number is stored, but the map shown before it
    // stays on.
    for (const Step s : {Step{1, "010/010", 1}, Step{2, "001/001", 2}, Step{7, "001/001", 7}, Step{0, "100/100", 0}}) {
        gm->SwitchGameMode(s.to);
        EXPECT_EQ(shown(), s.shown) << "to " << s.to;
        EXPECT_EQ(gm->mode, s.mode);
    }
    gm->SwitchGameMode(1);
    gm->SwitchGameMode(2);
    // The map was opened from mode 1, so leaving it must lead there and not to gameplay.
    gm->ExitMap();
    EXPECT_EQ(gm->mode, 1);
    EXPECT_EQ(shown(), "010/010");
}

TEST_F(ModeFixture, GameplayAndTheSceneryToolClearTheTrackSelection) {
    rt.runFrames(1);
    gm->SwitchGameMode(1);
    // Selected again before each switch that should clear it, so an empty selection cannot be left
    // over from an earlier step.
    selectSomething();
    gm->SwitchGameMode(2);
    EXPECT_FALSE(ed->selectedTE.empty()) << "the map keeps the selection";
    gm->SwitchGameMode(0);
    EXPECT_TRUE(ed->selectedTE.empty());

    gm->SwitchGameMode(1);
    selectSomething();
    gm->SetBuildMode(1);
    EXPECT_TRUE(ed->selectedTE.empty());
    EXPECT_FALSE(trackPanel->activeSelf());
    EXPECT_TRUE(placerPanel->activeSelf());
    // An argument of -1 flips between the two tools: the first call goes from 1 to 0, the second
    // from 0 back to 1.
    gm->SetBuildMode(-1);
    EXPECT_EQ(gm->tbMode, 0);
    EXPECT_TRUE(trackPanel->activeSelf());
    gm->SetBuildMode(-1);
    EXPECT_EQ(gm->tbMode, 1);
}

TEST_F(ModeFixture, MapJumpMovesOnlyWhatTheMapWasOpenedFrom) {
    Node* ground = Node::create("Terrain");
    ground->setPosition(Vec3(40.f, -1.f, 70.f));
    // The box is 2 m high and centred at y = -1, so its surface lies at y = 0, the height at which
    // both jumps must land. It spans x from 30 to 50 and z from 60 to 80, well away from the first
    // map position at 500.
    ground->addComponent<BoxCollider>()->size = Vec3(20.f, 2.f, 20.f);
    gpControl* gp = Node::create("gpControl")->addComponent<gpControl>();
    Node* player = Node::create("character");
    player->setPosition(Vec3(-5.f, 0.f, -5.f));
    gp->player = player;
    rt.runFrames(2);

    // Over empty space nothing happens and the map stays open.
    camMap->setPosition(Vec3(500.f, 100.f, 500.f));
    gm->SwitchGameMode(1);
    gm->SwitchGameMode(2);
    gm->JumpToMapPosition();
    EXPECT_EQ(gm->mode, 2);

    camMap->setPosition(Vec3(40.f, 100.f, 70.f));
    // The map is still open from the failed jump, so this one also returns to the builder, whose
    // camera target moves while the player stays.
    gm->JumpToMapPosition();
    EXPECT_EQ(gm->mode, 1);
    EXPECT_NEAR(math::distance(tb->targetPosition, Vec3(40.f, 0.f, 70.f)), 0.f, 1e-3f);
    EXPECT_NEAR(math::distance(player->position(), Vec3(-5.f, 0.f, -5.f)), 0.f, 1e-5f) << "the player stays";

    gm->SwitchGameMode(0);
    gm->SwitchGameMode(2);
    // Put back to the origin so that a jump wrongly moving the builder's camera as well would be
    // noticed.
    tb->targetPosition = Vec3(0.f);
    gm->JumpToMapPosition();
    EXPECT_EQ(gm->mode, 0);
    EXPECT_NEAR(math::distance(player->position(), Vec3(40.f, 0.f, 70.f)), 0.f, 1e-3f);
    EXPECT_EQ(tb->targetPosition, Vec3(0.f));
}

TEST_F(ModeFixture, SavesOnPauseAndQuitOnlyOnceAGameHasStarted) {
    rt.runFrames(1);
    rt.notifyAppPause(true);
    rt.notifyAppQuit();
    // Neither the pause nor the quit may ask for a save, because no game has been started or
    // loaded yet.
    EXPECT_EQ(scene->saveRequests, 0) << "the start panel alone never overwrites the save";
    // Counts as starting a game, so from here on pausing and quitting each add one save request.
    gm->LoadSavedLevel();
    EXPECT_TRUE(gm->gameStarted);
    EXPECT_EQ(scene->loadRequests, 1);
    rt.notifyAppPause(true);
    EXPECT_EQ(scene->saveRequests, 1);
    rt.notifyAppPause(false);
    EXPECT_EQ(scene->saveRequests, 1) << "resuming saves nothing";
    rt.notifyAppQuit();
    EXPECT_EQ(scene->saveRequests, 2);
}

/*
 * Moves the level between gameplay, track building and the map by switching cameras, canvases and
 * tool panels together. onStart puts the level into gameplay with the track tool and shows the
 * start panel, offering the load button only for a readable save. The map returns to the mode
 * noted on entry, through ExitMap or JumpToMapPosition. gameStarted gates the saves made on pause
 * and quit.
 */
#include "game/_GM_Switch.h"

#include "camera/TBCamera.h"
#include "editor/ObjectSpawner.h"
#include "game/LayoutEditor.h"
#include "game/save.h"
#include "platform/core/Node.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "track/TrackElement.h"
#include "train/gpControl.h"

namespace rc {
namespace {

void setActive(const Ref<Node>& node, bool active) {
    if (Node* n = node.get()) n->setActive(active);
}

}  // namespace

void _GM_Switch::onCreate() { instance = this; }

void _GM_Switch::onDestroy() {
    // Another instance may have registered itself since; it must not be cleared by this one.
    if (instance == this) instance = nullptr;
}

void _GM_Switch::onStart() {
    setActive(canvas_Main, true);
    SwitchGameMode(0);
    SetBuildMode(0);
    const save* scene = save::oo;
    // A file that does not read as a scene save is not offered as one.
    std::string why;
    const bool loadable = scene && scene->SaveLoadable(&why);
    if (Button* load = btn_LoadGame.get()) load->interactable = loadable;
    // Only a file that exists but cannot be read earns a message; having no save at all is normal
    // and stays silent.
    if (scene && !loadable && scene->SaveExists())
        if (gpControl* gp = gpControl::oo) gp->setMSG("The saved game could not be read: " + why);
    setActive(pnl_StartGame, true);
}

void _GM_Switch::SwitchGameMode(int m) {
    bool gameplay = false, builder = false, map = false;
    LayoutEditor* editor = LayoutEditor::current();
    if (m == 2) {
        // mode still holds the mode being left, as it is overwritten only at the end.
        lastModeBeforeMap = mode;
        if (editor)
            if (TrackElement* selected = editor->selectedTE.get()) selected->DrawMapLines();
        map = true;
    } else if (m == 1) {
        builder = true;
    } else if (m == 0) {
        if (editor && !editor->selectedTE.empty()) editor->ClearSelection();
        if (ObjectSpawner* placer = ObjectSpawner::instance) placer->DeselectMapObject();
        gameplay = true;
    } else {
        // Other numbers are recorded, but cameras and canvases stay as they are.
        mode = m;
        return;
    }
    setActive(cam_Gameplay, gameplay);
    setActive(cam_TrackBuilder, builder);
    setActive(cam_Map, map);
    setActive(canvas_Gameplay, gameplay);
    setActive(canvas_TrackBuilder, builder);
    setActive(canvas_Map, map);
    mode = m;
}

void _GM_Switch::SetBuildMode(int m) {
    // -1 toggles between the two tools: 1 becomes 0 and 0 becomes 1.
    if (m == -1) m = tbMode == 1 ? 0 : (tbMode == 0 ? 1 : m);
    if (m == 0) {
        tbMode = 0;
        if (ObjectSpawner* placer = ObjectSpawner::instance) placer->DeselectMapObject();
        setActive(pnl_TrackBuilder, true);
        setActive(pnl_ObjectPlacer, false);
    } else if (m == 1) {
        tbMode = 1;
        // Each tool drops the other's selection as it takes over.
        if (LayoutEditor* editor = LayoutEditor::current(); editor && !editor->selectedTE.empty())
            editor->ClearSelection();
        setActive(pnl_TrackBuilder, false);
        setActive(pnl_ObjectPlacer, true);
    } else {
        tbMode = m;
    }
}

// Returns while the load may still be running; save::isLoading tells when it is over.
void _GM_Switch::LoadSavedLevel() {
    gameStarted = true;
    if (save* scene = save::oo) scene->startLoading();
}

void _GM_Switch::ExitMap() { SwitchGameMode(lastModeBeforeMap); }

void _GM_Switch::JumpToMapPosition() {
    const Node* camera = cam_Map.get();
    if (!camera) return;
    RaycastHit hit;
    // Looks straight down from the map camera. With no ground within reach the map simply stays
    // open.
    if (!Physics::raycast(camera->position(), Vec3(0.f, -1.f, 0.f), hit, kMapJumpRay)) return;
    if (lastModeBeforeMap == 1) {
        if (LayoutEditor* editor = LayoutEditor::current())
            if (TBCamera* builderCamera = editor->tbCamera.get()) builderCamera->targetPosition = hit.point;
    } else if (lastModeBeforeMap == 0) {
        // The player goes to the ground point and lets go of a driven train.
        if (gpControl* gp = gpControl::oo) gp->JumpToMapPosition(hit.point);
    }
    SwitchGameMode(lastModeBeforeMap);
}

void _GM_Switch::LoadingPanel_ON(const std::string& txt) {
    if (Text* text = txt_loading.get()) text->text = txt;
    setActive(pnl_loading, true);
}

void _GM_Switch::LoadingPanel_OFF() { setActive(pnl_loading, false); }

void _GM_Switch::onAppPause(bool paused) {
    // Also called on resuming, with false. Before a game has started nothing is saved, so leaving
    // from the start panel keeps the existing save.
    if (!paused || !gameStarted) return;
    if (save* scene = save::oo) scene->saveScene();
}

void _GM_Switch::onAppQuit() {
    if (!gameStarted) return;
    if (save* scene = save::oo) scene->saveScene();
}

}  // namespace rc

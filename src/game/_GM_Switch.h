#pragma once
// _GM_Switch: decides which of the level's three modes is active: gameplay (0), the track builder
// (1, with the build tool 0 track editor or 1 scenery placer) and the map (2). It switches the three
// cameras and the three mode canvases, remembers the mode the map returns to, owns the start panel
// and the loading panel, and saves the scene when the app goes to the background or quits once a
// game has started.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Button;
class Node;
class Text;

class _GM_Switch : public Component {
public:
    static inline _GM_Switch* instance = nullptr;
    static constexpr float kMapJumpRay = 150.f;  // metres below the map camera

    // The scene "loadlevel" opens next, handed over when a level is left: "menu" on quitting, the
    // level itself on restarting; empty opens the first level. It outlives scene loads.
    static inline std::string levelToLoad;

    bool gameStarted = false;  // a new layout was started or the saved one loaded: saving is on
    Ref<Button> btn_LoadGame;
    int mode = 0;  // 0 gameplay, 1 track builder, 2 map
    Ref<Node> cam_TrackBuilder, cam_Gameplay, cam_Map;
    Ref<Node> canvas_Main;
    Ref<Node> canvas_TrackBuilder, canvas_Gameplay, canvas_Map;
    int tbMode = 0;  // build tool: 0 track editor, 1 scenery placer
    Ref<Node> pnl_StartGame;
    Ref<Node> pnl_TrackBuilder, pnl_ObjectPlacer;
    Ref<Node> pnl_loading;
    Ref<Text> txt_loading;

    void onCreate() override;
    void onDestroy() override;
    void onStart() override;
    void onAppPause(bool paused) override;
    void onAppQuit() override;

    void SwitchGameMode(int m);
    void SetBuildMode(int m);
    void LoadSavedLevel();
    void ExitMap();
    void JumpToMapPosition();
    void LoadingPanel_ON(const std::string& txt);
    void LoadingPanel_OFF();

    int modeBeforeMap() const { return lastModeBeforeMap; }

private:
    int lastModeBeforeMap = 0;
};

}  // namespace rc

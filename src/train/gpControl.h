#pragma once
// gpControl: the level's gameplay controller. It owns every consist in the world, knows the one the
// player drives, turns the driving controls into that consist's axes each physics step, parks every
// consist nobody drives, shows the speed, and turns taps on world objects (coupler pins, switch
// levers, turntable buttons, boarding markers, locked content) into actions. It also runs the pause
// menu, the help pages, the message panel, leaving and restarting the level, and the crash notice.
//
// One per level scene, reached through `oo` (set at creation, cleared when it goes).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"
#include "train/train.h"

namespace rc {

class Node;
class Slider;
class Text;
class Toggle;
class Image;
class Collider;
class trainUnit;
class lvlControl;
class camFollow;
class PlayerStandIn;

class gpControl : public Component {
public:
    static inline gpControl* oo = nullptr;

    bool paused = false;
    std::vector<Ref<Node>> trainBuildPos;  // train-building stations
    std::vector<TrainPtr> trains;          // every consist; order decides who couples
    TrainPtr plrTrain;                     // the consist the controls drive, or none
    Ref<trainUnit> plrEngine;              // the engine whose cab the player is in
    Ref<trainUnit> lastPTE;                // the engine entered last (kept after leaving)
    Ref<Node> player;                      // the character, the node named "character"
    Ref<lvlControl> lvlScript;
    Ref<camFollow> camScript;              // the gameplay camera (it registers itself)
    Ref<Node> camPos;                      // the gameplay camera's node
    float tAxis = 0.f;  // throttle control, 0..10
    float bAxis = 0.f;  // brake control, 0..1
    float rAxis = 0.f;  // reverser control, -1, 0 or +1
    int rCab = 1;       // cab side the player sits in: +1 front, -1 rear
    Ref<Node> lbContainer;
    Ref<Node> pnl_Locked, txt_noAd, btn_showAd, pnl_Unlocked;
    Ref<Node> txt_derailment;
    Ref<Node> pnl_PauseMenu;
    Ref<Node> btn_SRF;   // the pause menu's way back to the last cab: shown only once there is one
    Ref<Node> pnl_Help;  // the help pages' panel, opened from the pause menu in its place
    Ref<Node> pnl_TrainControl;
    Ref<Node> pnl_carSel;                 // the outside view's previous / next car buttons
    Ref<Node> btn_View, btn_ExitTrain;    // camera view and leave-the-train buttons
    Ref<Slider> sld_Throttle, sld_Brakes, sld_Reverser;
    Ref<Text> txt_Speedo;
    Ref<Toggle> tgl_RC;
    Ref<Toggle> tgl_SPC;
    Ref<Node> inputOPT0, inputOPT1;
    Ref<Node> pnl_paxDoorCtrls;
    Ref<Node> pnl_ClimbableUI;
    Ref<Node> btn_ClimbUp, btn_ClimbDown, btn_OpenDoor, btn_CloseDoor;
    bool climbUIOn = false;
    Ref<Image> img_MapBG;
    std::vector<Ref<Node>> helpPG;
    Ref<Text> txt_helpPGN;
    int hp = 0;
    Ref<Node> pnl_MSG;
    Ref<Text> txt_MSG;
    std::uint32_t touchMask = 0;  // layers tap rays can hit
    std::uint32_t clampMask = 0;  // layers searched for the neighbour's hook when uncoupling
    bool crashed = false;
    int lvlType = 0;  // 0 free play, 1 freight, 2 route, 10 custom
    bool flashDoorButtons = false;
    // A tap on a boarding marker ("Repos"): the marker's own component moves the player. Set by
    // the player character's module.
    static inline std::function<void(Node& marker)> reposTap;

    // Taps come from the pointer (mouse, with the driving-control corners filtered out) or from
    // every touch that began this frame. The desktop build takes the pointer.
    bool pointerTaps = true;
    static constexpr float kTapRange = 100.f;     // metres
    static constexpr float kSwitchRange = 70.f;   // metres from the camera to a lever

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onDestroy() override;

    // ---- bound to the gameplay controls
    void setThrottle();
    void setBrakes();
    void setReverser();
    void setBell();
    void setHLF();
    void setHLB();
    void setCabLight();
    // Toggles a passenger car's doors on one of its own sides (+1 right, -1 left). The passenger
    // cars install it, so the controller needs nothing of theirs.
    static inline std::function<void(Component& passengerCar, int side)> passengerDoors;
    void openPaxDoor(int side);
    void setHelpPage(int s);
    void pauseGame();
    // The help pages take the pause menu's place while they show; closing them brings it back.
    void openHelp();
    void closeHelp();
    // The back (Escape) key: closes the help pages when they show, otherwise pauses or resumes.
    void backKey();
    void quitGame();
    void restartGame();
    void setCrash();

    // ---- called by other parts of the game
    void setMSG(const std::string& msg);
    void setupTrainControls();
    void disconnectTrainControl();
    void setDoorButtons();
    void SetSpeedUI();
    void HandleClimbUI();

    // The player takes over the consist of `entEngine` from one of its cabs (the character calls
    // this on entering a cab zone and then sets `rCab`).
    void enterCab(trainUnit* entEngine);
    // The character left the cab zone (or its time in the cab ran out): the consist is let go
    // unless remote control keeps the player driving from outside.
    void exitCab();
    // The exit button: out of the cab to its exit point, or, driving by remote control from
    // outside, let go of the consist.
    void exitTrain();
    // The remote-control toggle changed.
    void setRC();
    // The view button: the riding view and the outside view swap (nothing on foot).
    void setView();
    // The outside view's car buttons: the previous (-1) or next (+1) unit of the driven consist,
    // wrapping round at both ends.
    void jumpCar(int d);
    // Shows or hides the uncoupling targets of the driven consist as the split toggle says.
    void setSPC();
    void togglePlrTrainSplitUI(bool on);
    // Climbing, sitting and the door at the climbing spot belong to the walking character; the
    // buttons forward to it (the stand-in player has no climbing spot, so nothing happens).
    void ClimbUp();
    void ClimbDown();
    void Sit();
    void OpenDoor();
    void CloseDoor();
    // Moves the player: beside a unit, to a train-building station, to a point of the map, or to
    // a level's start point (with its orientation). The first three let go of the driven consist.
    void jumpToTrain(trainUnit* tu);
    void jumpToBuildStation(Node* bsPos);
    void JumpToMapPosition(Vec3 pos);
    void jumpToStart(Node* pos);
    // Safety reset: out of the train and, a moment later, back into the cab entered last.
    void SRF();
    static constexpr double kSafetyResetPause = 0.5;  // seconds before each of its two steps
    // Points the slider and toggle fields at the controls of one driving layout (inputOPT0 or
    // inputOPT1: both hold the same controls, by name, in mirrored corners).
    void bindDrivingControls(Node& layout);
    // A tap on an uncoupling pin (the collider tagged "Pin" under a clamp's "ZoneTrigger").
    void pinTap(Collider& hit);
    // The locked-content panel of the last tapped "Lock" box.
    void lockedContent();
    // A watch-advert button: the advert manager shows an advert of reward kind `type`.
    void showRV(int type);
    // A reward of kind 0 was earned: the box that was tapped last goes.
    void unlockedContent();

    // The text the speed read-out shows for a speed in mph ("12.3 MPH", "12.0 MPH").
    static std::string speedText(float mph);
    // Whether a pointer press at `point` lies over the driving controls' corners of a screen of
    // `screen` pixels (bottom third, left or right quarter), where it never reaches the world.
    static bool inControlCorner(Vec2 point, Vec2 screen);
    // The gameplay camera's mode (0 on foot, 1 riding, 2 following a unit from outside); 0 while
    // the level has no gameplay camera.
    int cameraMode() const;
    // The consist is the placeholder or a real driven consist with units.
    bool drivesConsist() const { return plrTrain && !plrTrain->units.empty(); }

private:
    PlayerStandIn* character() const;
    void placePlayer(Vec3 position);
    void placePlayer(Vec3 position, Quat rotation);
    void setCameraMode(int m);
    // The driven consist is braked, its controls hidden and it is driven no more; the engine stays.
    void releaseTrain();
    void switchSplitToggleOff();
    Routine safetyReset();
    void handlePointerTap();
    void handleTouchTaps();
    // Casts the tap ray through a screen point; the collider hit, or null.
    Collider* tapRay(Vec2 screenPoint) const;
    // Acts on the hit collider's tag; tags are tried in `order`.
    void dispatchTap(Collider& hit, const char* const* order, int count);
    bool tapAction(Collider& hit, const std::string& tag);
    void setAudioPaused(bool paused);
    void leavePause();
};

}  // namespace rc

/*
 * Turns the player's input into train driving: each frame sends taps in the world to the object
 * they hit, and each physics step copies the stored control axes onto the driven consist. The
 * slider handlers only store an axis, so a change reaches the train with the next physics step.
 * `plrTrain` and `plrEngine` name what is being driven, while `lastPTE` outlives them so that the
 * safety reset can find its way back to the cab. Entering, leaving and jumping keep these, the
 * camera mode and the panels in step. Parts behind an RC_HAVE_ macro fall away or take a plain
 * fallback when it is not defined.
 */
#include "train/gpControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "train/engineAudio.h"
#include "train/engineLights.h"
#include "train/trainUnit.h"
#ifdef RC_HAVE_CAMERA
#include "camera/PlayerStandIn.h"
#include "camera/camFollow.h"
#endif
#ifdef RC_HAVE_GAME
#include "game/_GM_Switch.h"
#include "game/save.h"
#include "game/DATA.h"
#endif
#ifdef RC_HAVE_ADVERTS
#include "ads/RewardedAds.h"
#endif
#ifdef RC_HAVE_TRAIN_DEVICES
#include "train/devices/switchBox.h"
#include "train/devices/turnTable.h"
#endif

namespace rc {
namespace {

// `dispatchTap` tries the tags in this order and stops at the first match. Its callers pass the
// length as a literal 6, so adding or removing a tag here means changing those calls too.
constexpr const char* kPointerOrder[] = {"Pin", "Switch", "TTSwitchR", "TTSwitchL", "Repos", "Lock"};
constexpr const char* kTouchOrder[] = {"Pin", "TTSwitchR", "TTSwitchL", "Switch", "Repos", "Lock"};

// An empty reference is skipped, so a level may leave out any panel or button.
void show(const Ref<Node>& node, bool visible) {
    if (Node* n = node.get()) n->setActive(visible);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle

void gpControl::onCreate() {
    // The game runs at 30 frames a second with vertical sync off; the desktop shell sets both.
    oo = this;
    trains.clear();
    player = Runtime::current().findNode("character");
#ifdef RC_HAVE_GAME
    // The level type the menu chose; a level opened without the menu keeps its own.
    if (const DATA* data = DATA::oo) lvlType = data->lvlType;
#endif
}

void gpControl::onStart() {
    // An empty consist of its own, so the physics step has something to write the axes to until
    // `enterCab` puts a real one in its place.
    plrTrain = train::create();
    // The player data's control-side option picks inputOPT1 (rotate control on the left); without
    // it, or without a second layout, the first layout shows.
    bool left = false;
#ifdef RC_HAVE_GAME
    if (const DATA* data = DATA::oo) left = data->optRotateCtrlSide == 1 && inputOPT1;
#endif
    show(inputOPT0, !left);
    show(inputOPT1, left);
    // Must follow the choice of layout: the slider handlers read through these references, and
    // would otherwise read the controls of the hidden layout.
    if (Node* layout = (left ? inputOPT1 : inputOPT0).get()) bindDrivingControls(*layout);
    // Comes after the binding so that the toggle hidden is the one in the layout on show.
    if (lvlType == 2)
        if (Toggle* rc = tgl_RC.get()) rc->node().setActive(false);
}

// Finds the controls by node name at any depth of the layout. A control the layout lacks keeps the
// reference it had before.
void gpControl::bindDrivingControls(Node& layout) {
    // The second argument is never read; its type alone tells the lambda which component T to look
    // for.
    auto find = [&layout]<class T>(const char* name, T*) -> T* {
        Node* n = layout.findDeep(name);
        return n ? n->getComponent<T>() : nullptr;
    };
    if (Slider* s = find("sld_Throttle", static_cast<Slider*>(nullptr))) sld_Throttle = s;
    if (Slider* s = find("sld_Brakes", static_cast<Slider*>(nullptr))) sld_Brakes = s;
    if (Slider* s = find("sld_Reverser", static_cast<Slider*>(nullptr))) sld_Reverser = s;
    if (Toggle* t = find("tgl_RC", static_cast<Toggle*>(nullptr))) tgl_RC = t;
    if (Toggle* t = find("tgl_SPC", static_cast<Toggle*>(nullptr))) tgl_SPC = t;
}

void gpControl::onDestroy() {
    // Another controller may already have registered itself in `oo`; only the one still registered
    // clears it.
    if (oo == this) oo = nullptr;
}

void gpControl::onFrame() {
    // Taps reach the world only in gameplay mode (the builder and the map have their own).
    bool gameplayMode = true;
#ifdef RC_HAVE_GAME
    // Without a mode object the level counts as gameplay and taps stay on.
    if (const _GM_Switch* modes = _GM_Switch::instance) gameplayMode = modes->mode == 0;
#endif
    if (gameplayMode) {
        if (pointerTaps) handlePointerTap();
        else handleTouchTaps();
    }
    // Outside the mode test, so the key works in the builder and the map as well.
    if (Input::keyDown(Key::Escape)) backKey();
}

void gpControl::onPhysicsStep() {
    train* driven = plrTrain.get();
    if (driven) {
        // The slider runs at ten times the train's scale: a slider at 5 gives the train 0.5.
        // `setupTrainControls` multiplies by 10 on the way back, so the two must change together.
        driven->tAxis = tAxis / 10.f;
        driven->bAxis = bAxis;
        // With `rCab` at -1 the sign flips: a reverser at 1 reaches the train as -1.
        driven->rAxis = rAxis * static_cast<float>(rCab);
    }
    for (const TrainPtr& t : trains) {
        // The driven consist was set just above and AI trains keep their own axes; the rest are
        // held without throttle.
        if (!t || t.get() == driven || t->aiTrain) continue;
        // A free consist keeps whatever brake it has. `enterCab` clears `free`, so a consist that
        // has been driven is held at full brake once it is left.
        if (!t->free) t->bAxis = 1.f;
        t->tAxis = 0.f;
    }
    // Door buttons flash while a passenger car of the driven consist stands at a platform; cars
    // learn their platform from the passenger part of the game, so until then nothing flashes.
    if (driven) flashDoorButtons = false;
    SetSpeedUI();
    HandleClimbUI();
}

// ---------------------------------------------------------------------------------------------
// Taps on the world

bool gpControl::inControlCorner(Vec2 point, Vec2 screen) {
    // Whole-number division, so the zones are cut at whole pixels. On a 1000 by 600 screen the
    // quarter is 250, and a point with y under 200 is in a corner when x is below 250 or above
    // 750.
    const int quarter = static_cast<int>(screen.x) / 4;
    if (point.y >= screen.y / 3.f) return false;
    return point.x < static_cast<float>(quarter) || point.x > static_cast<float>(3 * quarter);
}

// Null means either no main camera or nothing on the `touchMask` layers within `kTapRange`;
// callers treat both as a tap on nothing.
Collider* gpControl::tapRay(Vec2 screenPoint) const {
    const Camera* cam = Camera::main();
    if (!cam) return nullptr;
    const Ray ray = cam->screenPointToRay(screenPoint);
    RaycastHit hit;
    if (!Physics::raycast(ray.origin, ray.direction, hit, kTapRange, touchMask)) return nullptr;
    return hit.collider;
}

void gpControl::handlePointerTap() {
    if (!Input::pointerPressedThisFrame()) return;
    // A press that landed on a control belongs to the UI.
    if (Input::touchCount() > 0 && Input::touch(0).consumedByUi) return;
    const Vec2 point = Input::pointerPosition();
    // Only the pointer path tests the corners; the touch path relies on the UI having marked the
    // touch as consumed.
    if (inControlCorner(point, Input::screenSize())) return;
    if (Collider* hit = tapRay(point)) dispatchTap(*hit, kPointerOrder, 6);
}

void gpControl::handleTouchTaps() {
    for (const Touch& touch : Input::touches()) {
        // Acting on the first phase alone keeps a held or dragged finger from repeating its
        // action. Several fingers landing in one frame each get their own ray.
        if (touch.phase != TouchPhase::Began || touch.consumedByUi) continue;
        if (Collider* hit = tapRay(touch.position)) dispatchTap(*hit, kTouchOrder, 6);
    }
}

// One tap gives one action at most: the loop ends at the first matching tag, even when `tapAction`
// then refuses and returns false.
void gpControl::dispatchTap(Collider& hit, const char* const* order, int count) {
    const Ref<Collider> target(&hit);
    for (int i = 0; i < count; ++i) {
        Collider* c = target.get();
        if (!c) return;
        if (c->node().compareTag(order[i])) {
            tapAction(*c, order[i]);
            return;
        }
    }
}

// Returns false for an unknown tag and for a switch that is out of range or in a level of type 2;
// the other branches return true even if there was no component to act on.
bool gpControl::tapAction(Collider& hit, const std::string& tag) {
    Node& node = hit.node();
    if (tag == "Pin") {
        pinTap(hit);
        return true;
    }
    if (tag == "Switch") {
        const Node* cam = camPos.get();
        if (!cam)
            if (const Camera* main = Camera::main()) cam = &main->node();
        // Distance is measured from `camPos`, or from the main camera when that is unset. With
        // neither, the range is not checked.
        if (cam && math::distance(cam->position(), node.position()) >= kSwitchRange) return false;
        if (lvlType == 2) return false;
#ifdef RC_HAVE_TRAIN_DEVICES
        if (switchBox* box = node.getComponentInParent<switchBox>()) box->switchTrack();
#endif
        return true;
    }
    if (tag == "TTSwitchR" || tag == "TTSwitchL") {
#ifdef RC_HAVE_TRAIN_DEVICES
        // R asks for the next stop (+1) and L for the previous one (-1); a table that is already
        // turning ignores the request.
        if (turnTable* table = node.getComponentInParent<turnTable>()) table->executeTurn(tag == "TTSwitchR" ? 1 : -1);
#endif
        return true;
    }
    if (tag == "Repos") {
        // The boarding marker's own component moves the player; it belongs to the character.
        if (reposTap) reposTap(node);
        return true;
    }
    if (tag == "Lock") {
        Node* parent = node.parent();
        // Remembers the locked object two levels above the tapped collider, because
        // `unlockedContent` destroys it later, when the tap itself is long over.
        lbContainer = parent ? parent->parent() : nullptr;
        lockedContent();
        return true;
    }
    return false;
}

// Splits the consist at the tapped pin. In the follow view the split markers are hidden first,
// while the cars still form one consist and can all be reached, and shown again for the consists
// as they stand after the split.
void gpControl::pinTap(Collider& hit) {
    if (lvlType == 2) {
        setMSG("Splitting your train here is not allowed");
        return;
    }
    const bool follow = cameraMode() == 2;
    if (follow)
        if (Toggle* t = tgl_SPC.get()) {
            // The toggle is changed silently, so `setSPC` has to be called by hand for the markers
            // to follow it.
            t->setIsOnWithoutNotify(false);
            setSPC();
        }
    // The collider sits in a zone node whose parent is the clamp; the clamp is what gets switched
    // off and handed to the unit for the split.
    Node* zone = hit.node().parent();
    Node* clamp = zone ? zone->parent() : nullptr;
    if (clamp) clamp->setActive(false);
    if (trainUnit* unit = trainUnit::unitOf(clamp)) unit->manualSplit(clamp);
    if (follow)
        if (Toggle* t = tgl_SPC.get()) {
            t->setIsOnWithoutNotify(true);
            setSPC();
        }
}

int gpControl::cameraMode() const {
#ifdef RC_HAVE_CAMERA
    if (const camFollow* camera = camScript.get()) return camera->mode;
#endif
    // Without a camera script the mode reads 0, so the tests for the riding view (1) and the
    // follow view (2) fail.
    return 0;
}

void gpControl::lockedContent() {
    // Without an advert ready the watch-advert button is not clickable and the notice shows.
    bool ready = false;
#ifdef RC_HAVE_ADVERTS
    if (const RewardedAds* ads = RewardedAds::oo) ready = ads->ready;
#endif
    if (Node* b = btn_showAd.get())
        if (Button* button = b->getComponent<Button>()) button->interactable = ready;
    show(btn_showAd, ready);
    show(txt_noAd, !ready);
    show(pnl_Locked, true);
}

void gpControl::showRV(int type) {
    // The advert manager shows the advert and pays the reward; a level without one offers none.
    // (The train builder's own advert button hides its no-points panel.)
#ifdef RC_HAVE_ADVERTS
    if (RewardedAds* ads = RewardedAds::oo) {
        // Set before the call because `ShowAd` takes no argument saying which reward is asked for.
        ads->type = type;
        ads->ShowAd();
    }
#else
    (void)type;
#endif
}

void gpControl::unlockedContent() {
    show(pnl_Unlocked, true);
    // The object remembered by the last "Lock" tap; with none remembered nothing is destroyed.
    if (Node* box = lbContainer.get()) destroy(box);
}

// ---------------------------------------------------------------------------------------------
// Controls

void gpControl::setThrottle() {
    // Without a slider the axis keeps its last value. The brake and reverser handlers work the
    // same way.
    if (const Slider* s = sld_Throttle.get()) tAxis = s->value();
}

void gpControl::setBrakes() {
    if (const Slider* s = sld_Brakes.get()) bAxis = s->value();
}

void gpControl::setReverser() {
    if (const Slider* s = sld_Reverser.get()) rAxis = s->value();
}

// The driven engine's sound and light components answer these.
void gpControl::setBell() {
    if (trainUnit* e = plrEngine.get())
        if (auto* sound = dynamic_cast<engineAudio*>(e->engSounds.get())) sound->setBell();
}

namespace {
// Gives null when no engine is driven or when its light component is of another type, so the three
// light buttons then do nothing.
engineLights* drivenLights(const Ref<trainUnit>& engine) {
    trainUnit* e = engine.get();
    return e ? dynamic_cast<engineLights*>(e->engLights.get()) : nullptr;
}
}  // namespace

void gpControl::setHLF() {
    if (engineLights* l = drivenLights(plrEngine)) l->setHLF();
}
void gpControl::setHLB() {
    if (engineLights* l = drivenLights(plrEngine)) l->setHLB();
}
void gpControl::setCabLight() {
    if (engineLights* l = drivenLights(plrEngine)) l->setCabLight();
}

// `passengerDoors` is a hook that may be unset, in which case nothing opens. Side 1 on a unit
// whose `alg` is -1 is passed on as -1, so the doors open on one side of the whole consist.
void gpControl::openPaxDoor(int side) {
    train* driven = plrTrain.get();
    if (!driven || !passengerDoors) return;
    // `side` is a side of the consist seen facing its front; a turned unit has its own sides swapped.
    for (const Ref<trainUnit>& ref : driven->units)
        if (trainUnit* unit = ref.get(); unit && unit->paxTC) passengerDoors(*unit->paxTC, side * unit->alg);
}

// Steps by `s` and wraps at both ends: with 4 pages, +1 from the last gives 4 and so page index 0,
// and -1 from the first gives index 3. A step of 0 just redraws the current page.
void gpControl::setHelpPage(int s) {
    const int pages = static_cast<int>(helpPG.size());
    if (pages == 0) return;
    hp += s;
    if (hp > pages - 1) hp = 0;
    if (hp < 0) hp = pages - 1;
    // Hiding every page first leaves exactly one showing, whatever the scene had switched on.
    for (const Ref<Node>& page : helpPG) show(page, false);
    show(helpPG[static_cast<std::size_t>(hp)], true);
    if (Text* t = txt_helpPGN.get()) t->text = "Page " + std::to_string(hp + 1) + " of " + std::to_string(pages);
}

void gpControl::openHelp() {
    show(pnl_PauseMenu, false);
    show(pnl_Help, true);
}

void gpControl::closeHelp() {
    show(pnl_Help, false);
    // The menu comes back only if the game is still paused.
    show(pnl_PauseMenu, paused);
}

void gpControl::backKey() {
    // Help closes before anything else, so one press steps back to the menu and the next one
    // resumes the game.
    if (const Node* help = pnl_Help.get(); help && help->activeSelf()) {
        closeHelp();
        return;
    }
    pauseGame();
}

void gpControl::setAudioPaused(bool paused) { AudioListener::setPause(paused); }

// Clears the panels and the flag only; callers restore the sound and the time scale themselves.
void gpControl::leavePause() {
    // The menu must not stay over the loading panel while the level goes.
    show(pnl_PauseMenu, false);
    show(pnl_Help, false);
    paused = false;
}

void gpControl::pauseGame() {
    if (!paused) {
        setAudioPaused(true);
        // The safety reset button is offered only when there is an engine to return to, since
        // `SRF` does nothing without one.
        show(btn_SRF, static_cast<bool>(lastPTE));
        show(pnl_PauseMenu, true);
        Time::setTimeScale(0.0);
        paused = true;
    } else {
        setAudioPaused(false);
        show(pnl_PauseMenu, false);
        show(pnl_Help, false);
        Time::setTimeScale(1.0);
        paused = false;
    }
}

void gpControl::quitGame() {
#ifdef RC_HAVE_GAME
    if (_GM_Switch* modes = _GM_Switch::instance) {
        modes->LoadingPanel_ON("Loading");
        if (modes->gameStarted)
            if (save* s = save::oo) s->saveScene();
    }
#endif
#ifdef RC_HAVE_GAME
    _GM_Switch::levelToLoad = "menu";
#endif
    // Sound pause and time scale are set through static calls rather than on objects of this
    // level, so they are undone here before the next scene loads.
    leavePause();
    setAudioPaused(false);
    Time::setTimeScale(1.0);
    SceneManager::load("loadlevel");
}

void gpControl::restartGame() {
    // The loading scene opens the level being played again.
#ifdef RC_HAVE_GAME
    _GM_Switch::levelToLoad = Runtime::current().activeScene();
#endif
    leavePause();
    setAudioPaused(false);
    Time::setTimeScale(1.0);
    SceneManager::load("loadlevel");
}

void gpControl::setCrash() {
    show(txt_derailment, true);
    crashed = true;
}

void gpControl::setMSG(const std::string& msg) {
    if (Text* t = txt_MSG.get()) t->text = msg;
    show(pnl_MSG, true);
}

void gpControl::setupTrainControls() {
    show(pnl_TrainControl, true);
    if (const train* t = plrTrain.get()) {
        // The sliders take the consist's present values, so taking over does not change its brake
        // or throttle: a train throttle of 0.3 shows as 3.
        if (Slider* s = sld_Brakes.get()) s->setValue(t->bAxis);
        if (Slider* s = sld_Reverser.get()) s->setValue(t->rAxis);
        if (Slider* s = sld_Throttle.get()) s->setValue(t->tAxis * 10.f);
    }
    // A slider that already shows the value tells nobody, so take the three values over directly.
    setThrottle();
    setBrakes();
    setReverser();
    setDoorButtons();
}

// Gives up the consist and the engine together. The axes are written to the train directly
// because, once `plrTrain` is empty, the physics step no longer copies them. `lastPTE` is kept for
// the safety reset.
void gpControl::disconnectTrainControl() {
    if (train* t = plrTrain.get()) {
        t->rAxis = 0.f;
        t->tAxis = 0.f;
        t->bAxis = 1.f;
    }
    show(pnl_TrainControl, false);
    plrTrain.reset();
    plrEngine.reset();
}

void gpControl::setDoorButtons() {
    const train* t = plrTrain.get();
    show(pnl_paxDoorCtrls, t && t->hasPaxCars());
}

std::string gpControl::speedText(float mph) {
    // One decimal always shows: a whole speed of 12 reads "12.0 MPH".
    const float r = math::roundTenth(mph);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f MPH", static_cast<double>(r));
    return buffer;
}

void gpControl::SetSpeedUI() {
    Text* t = txt_Speedo.get();
    if (!t) return;
    const trainUnit* engine = plrEngine.get();
    t->text = engine ? speedText(engine->speed) : "0.0 MPH";
}

void gpControl::HandleClimbUI() {
    Node* panel = pnl_ClimbableUI.get();
    if (!panel) return;
    // The climbing panel stays hidden in the follow view. The comparison below avoids switching
    // the node on every physics step.
    const bool want = climbUIOn && cameraMode() != 2;
    if (panel->activeSelf() != want) panel->setActive(want);
}

// ---------------------------------------------------------------------------------------------
// Taking over a consist

void gpControl::enterCab(trainUnit* entEngine) {
    if (!entEngine) return;
    plrEngine = entEngine;
    // Unlike `plrEngine`, this is not cleared on leaving the cab.
    lastPTE = entEngine;
    TrainPtr consist = entEngine->unitsTrain;
    // An engine standing turned in its consist has the whole consist reversed, so that its front
    // and the consist's front agree. This comes before the controls take over the consist's
    // values.
    if (consist && entEngine->alg == -1) consist->reverseTrain();
    plrTrain = consist;
    // From here on the consist brakes fully when nobody drives it, instead of rolling free.
    if (consist) consist->free = false;
    setupTrainControls();
#ifdef RC_HAVE_CAMERA
    // The walking character is in the cab zone when it calls this; the stand-in is seated there.
    if (PlayerStandIn* p = character(); p && p->rideCar.get() != entEngine) p->seatIn(*entEngine);
#endif
}

// ---------------------------------------------------------------------------------------------
// The player and the train

PlayerStandIn* gpControl::character() const {
#ifdef RC_HAVE_CAMERA
    if (PlayerStandIn* p = PlayerStandIn::oo) return p;
#endif
    return nullptr;
}

void gpControl::placePlayer(Vec3 position) {
#ifdef RC_HAVE_CAMERA
    if (PlayerStandIn* p = character()) return p->placeAt(position);
#endif
    if (Node* p = player.get()) p->setPosition(position);
}

void gpControl::placePlayer(Vec3 position, Quat rotation) {
#ifdef RC_HAVE_CAMERA
    if (PlayerStandIn* p = character()) return p->placeAt(position, rotation);
#endif
    if (Node* p = player.get()) p->setPose(position, rotation);
}

void gpControl::setCameraMode(int m) {
#ifdef RC_HAVE_CAMERA
    if (camFollow* camera = camScript.get()) camera->setMode(m);
#else
    (void)m;
#endif
}

// Leaves the consist braked and without throttle but, unlike `disconnectTrainControl`, keeps
// `plrEngine`.
void gpControl::releaseTrain() {
    train* t = plrTrain.get();
    if (!t) return;
    t->rAxis = 0.f;
    t->tAxis = 0.f;
    t->bAxis = 1.f;
    show(pnl_TrainControl, false);
    plrTrain.reset();
}

void gpControl::switchSplitToggleOff() {
    if (Toggle* t = tgl_SPC.get()) t->setIsOnWithoutNotify(false);
    setSPC();
}

void gpControl::exitCab() {
    // Has to come before the release: hiding the split markers walks the units of `plrTrain`,
    // which is empty afterwards.
    switchSplitToggleOff();
#ifdef RC_HAVE_CAMERA
    // Under remote control the train stays driven after the player walks out of the cab.
    if (const PlayerStandIn* p = character(); p && p->remote) return;
#endif
    if (!plrTrain) return;
    releaseTrain();
    plrEngine.reset();
}

void gpControl::exitTrain() {
#ifdef RC_HAVE_CAMERA
    PlayerStandIn* p = character();
    if (p && p->inCab) {
        const trainUnit* unit = p->rideCar.get();
        // The exit depends on which way the driver faces: `exitPosR` for `rCab` -1, else
        // `exitPos`. With no exit set the player is placed where he already is.
        const Node* exit = unit ? (rCab == -1 ? unit->exitPosR.get() : unit->exitPos.get()) : nullptr;
        // Out of the cab zone: the character tells the controller it left the cab.
        if (exit) placePlayer(exit->position(), exit->rotation());
        else placePlayer(p->node().position());
        setCameraMode(0);
        return;
    }
    const bool rides = p && p->rideCar;
    // Reached when the player is not in the cab, so no cab zone will report him leaving and the
    // train is let go here.
    disconnectTrainControl();
    if (rides) setCameraMode(1);
#else
    disconnectTrainControl();
#endif
}

// Switching remote control on only records it. Switching it off lets the train go, unless the
// player sits in the cab and so still drives it by hand.
void gpControl::setRC() {
    const Toggle* toggle = tgl_RC.get();
    const bool on = toggle && toggle->isOn();
#ifdef RC_HAVE_CAMERA
    PlayerStandIn* p = character();
    if (p) p->remote = on;
    if (on || (p && p->inCab)) return;
    // The follow view would otherwise stay on a train no longer controlled, so a riding player
    // returns to the riding view.
    if (cameraMode() == 2 && p && p->rideCar) setCameraMode(1);
#else
    if (on) return;
#endif
    disconnectTrainControl();
}

// Swaps the riding and follow views while an engine is driven; in another camera mode the button
// does nothing. The split markers go off on each swap.
void gpControl::setView() {
    trainUnit* engine = plrEngine.get();
    if (!engine) return;
    const int mode = cameraMode();
    if (mode == 2) {
        setCameraMode(1);
    } else if (mode == 1) {
        setCameraMode(2);
#ifdef RC_HAVE_CAMERA
        if (camFollow* camera = camScript.get()) {
            camera->target = &engine->node();
            camera->distance = static_cast<float>(engine->camDistance);
        }
#endif
    } else {
        return;
    }
    switchSplitToggleOff();
}

void gpControl::jumpCar(int d) {
#ifdef RC_HAVE_CAMERA
    camFollow* camera = camScript.get();
    const train* t = plrTrain.get();
    if (!camera || camera->mode != 2 || !t || t->units.empty()) return;
    const int last = static_cast<int>(t->units.size()) - 1;
    // Wraps at both ends: with 5 units, +1 from index 4 gives 0 and -1 from 0 gives 4. An index
    // left from a longer consist is brought back into range by the same tests.
    camera->tUnit += d;
    if (camera->tUnit < 0) camera->tUnit = last;
    if (camera->tUnit > last) camera->tUnit = 0;
    if (trainUnit* unit = t->units[static_cast<std::size_t>(camera->tUnit)].get()) {
        camera->target = &unit->node();
        camera->distance = static_cast<float>(unit->camDistance);
    }
#else
    (void)d;
#endif
}

void gpControl::ClimbUp() {
    show(pnl_ClimbableUI, false);
#ifdef RC_HAVE_CAMERA
    if (PlayerStandIn* p = character()) p->StartClimb();
#endif
}

// Both buttons start the same climb, as `StartClimb` takes no direction.
void gpControl::ClimbDown() { ClimbUp(); }

void gpControl::Sit() {
#ifdef RC_HAVE_CAMERA
    if (PlayerStandIn* p = character()) p->Sit();
#endif
}

// The door part at the character's climbing spot opens and closes.
void gpControl::OpenDoor() {
#ifdef RC_HAVE_CAMERA
    if (PlayerStandIn* p = character()) p->OpenDoor();
#endif
}

void gpControl::CloseDoor() {
#ifdef RC_HAVE_CAMERA
    if (PlayerStandIn* p = character()) p->CloseDoor();
#endif
}

void gpControl::jumpToTrain(trainUnit* tu) {
    if (!tu) return;
    const Node* exit = tu->exitPos.get();
    placePlayer(exit ? exit->position() : tu->node().position());
    setCameraMode(0);
#ifdef RC_HAVE_CAMERA
    const PlayerStandIn* p = character();
    // A player with remote control on may jump to another unit and go on driving; otherwise the
    // train is released.
    if (p && p->remote) return;
#endif
    releaseTrain();
}

void gpControl::jumpToBuildStation(Node* bsPos) {
    if (!bsPos) return;
    JumpToMapPosition(bsPos->position());
}

// Releases the train even with remote control on, unlike `jumpToTrain`.
void gpControl::JumpToMapPosition(Vec3 pos) {
    placePlayer(pos);
    setCameraMode(0);
    releaseTrain();
}

void gpControl::jumpToStart(Node* pos) {
    if (pos) placePlayer(pos->position(), pos->rotation());
}

void gpControl::SRF() {
    if (!lastPTE) return;
    startRoutine(safetyReset());
}

// Takes the player out of the train and seats him again in the last engine, with a pause before
// each half.
Routine gpControl::safetyReset() {
    co_await seconds(kSafetyResetPause);
    exitTrain();
    co_await seconds(kSafetyResetPause);
    // Read after the pauses, because the engine may have been destroyed while the routine waited.
    trainUnit* engine = lastPTE.get();
    if (!engine) co_return;
    enterCab(engine);
#ifdef RC_HAVE_CAMERA
    if (PlayerStandIn* p = character()) {
        // `enterCab` skips the seating when the character already rides this engine, so it is done
        // again here; `inCab` is then set directly.
        p->seatIn(*engine);
        p->inCab = true;
        co_return;
    }
#endif
    if (const Node* cab = engine->cabPos.get()) placePlayer(cab->position(), cab->rotation());
}

void gpControl::setSPC() {
    const Toggle* t = tgl_SPC.get();
    togglePlrTrainSplitUI(t && t->isOn());
}

// Covers the driven consist and that of the last engine, since markers may still need hiding after
// `plrTrain` was released. When both are the same consist, its units just get the same value
// twice.
void gpControl::togglePlrTrainSplitUI(bool on) {
    if (const train* t = plrTrain.get())
        for (const Ref<trainUnit>& u : t->units)
            if (trainUnit* unit = u.get()) unit->hideSplitUI(!on);
    if (const trainUnit* last = lastPTE.get())
        if (const train* t = last->unitsTrain.get())
            for (const Ref<trainUnit>& u : t->units)
                if (trainUnit* unit = u.get()) unit->hideSplitUI(!on);
}

}  // namespace rc

#include "content/route/Route.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "builder/trainBuilder.h"
#include "builder/trainBuilderStation.h"
#include "builder/trainSpawner.h"
#include "content/builder/BuilderStation.h"
#include "content/level/Level.h"
#include "content/passengers/Passengers.h"
#include "content/rollingstock/RollingStock.h"
#include "content/yard/Yard.h"
#include "game/DATA.h"
#include "game/_GM_Switch.h"
#include "game/save.h"
#include "passengers/paxPlatform.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "platform/render/Terrain.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scenario/routeControl.h"
#include "scenario/signal.h"
#include "scenario/signalUI.h"
#include "scenario/tcScenario.h"
#include "scenario/tcs_End1.h"
#include "scenario/tcs_Fork1.h"
#include "scenario/tcs_Siding1.h"
#include "scenario/tcs_StopAtStation.h"
#include "scenario/tsc_SelectUnits.h"
#include "train/devices/switchBox.h"
#include "train/gpControl.h"

namespace rc::content {
namespace {

Node* point(const std::string& name, Vec3 at, Node* parent = nullptr) {
    Node* n = Node::create(name, parent);
    n->setPosition(at);
    return n;
}

MaterialPtr lampMaterial(const char* name, Vec4 colour) {
    MaterialPtr m = Material::create(name, colour);
    m->setColor("_EmissionColor", Vec4(1.f));
    return m;
}

// A signal on a post beside the line at `z`, facing trains coming from -z. The signal's own node
// is turned so that its local down axis points back along the approach; the model stands upright
// under it. Each lamp carries a small lamp light, so a lit lamp glows on the line at night.
Node* buildSignal(const std::string& name, float x, float z) {
    // The materials are static, so they are made on the first call and shared by every signal.
    // Changing one at run time would change all signals at once.
    static const MaterialPtr post = Material::create("mtl_signalPost", Vec4(0.18f, 0.18f, 0.2f, 1.f));
    static const MaterialPtr lamps[3] = {lampMaterial("mtl_lampR", Vec4(1.f, 0.1f, 0.08f, 1.f)),
                                         lampMaterial("mtl_lampY", Vec4(1.f, 0.75f, 0.1f, 1.f)),
                                         lampMaterial("mtl_lampG", Vec4(0.15f, 1.f, 0.3f, 1.f))};
    const Vec3 lightColours[3] = {Vec3(1.f, 0.15f, 0.1f), Vec3(1.f, 0.75f, 0.2f), Vec3(0.2f, 1.f, 0.35f)};
    Node* root = Node::create(name);
    // The post stands 3 m to the +x side of the x given. Callers that want it elsewhere adjust the
    // x they pass.
    root->setPose(Vec3(x + 3.f, 0.f, z), math::angleAxis(90.f, Vec3(1.f, 0.f, 0.f)));
    Node* model = Node::create("model", root);
    // Cancels the quarter turn of the root. Mast and lamps can then be placed in plain upright
    // coordinates, with y up and -z towards the approaching train.
    model->setLocalRotation(math::angleAxis(-90.f, Vec3(1.f, 0.f, 0.f)));
    MeshBuilder mast;
    mast.cylinder(0.12f, 5.f, 8, true);
    mast.transform(Vec3(0.f, 4.7f, 0.f)).box(Vec3(0.7f, 2.1f, 0.4f), Vec3(0.f));
    model->addComponent<MeshRenderer>(mast.build(), post);
    signal* s = root->addComponent<signal>();
    const char* names[3] = {"lightR", "lightY", "lightG"};
    for (int i = 0; i < 3; ++i) {
        Node* lamp = Node::create(names[i], model);
        // Red, yellow and green sit from top to bottom at heights 5.35, 4.73 and 4.11 m, moved
        // towards -z so that they show on the approach side. The order of names, lamps and
        // lightColours must agree, since one index picks from all three.
        lamp->setLocalPosition(Vec3(0.f, 5.35f - 0.62f * static_cast<float>(i), -0.22f));
        MeshBuilder disc;
        disc.box(Vec3(0.4f, 0.4f, 0.08f));
        lamp->addComponent<MeshRenderer>(disc.build(), lamps[i]);
        Light* glow = lamp->addComponent<Light>(LightType::Point);
        glow->color = lightColours[i];
        glow->range = 14.f;
        glow->intensity = 1.5f;
        // Disc and glow share one node, so switching that node on or off changes both together. A
        // new signal starts with all three lamps dark.
        lamp->setActive(false);
    }
    s->lightR = model->find("lightR");
    s->lightY = model->find("lightY");
    s->lightG = model->find("lightG");
    return root;
}

// A speed-limit board beside the line; its node faces +z (trains come from -z).
Node* buildMarker(const std::string& name, float x, float z) {
    static const MaterialPtr board = Material::create("mtl_slBoard", Vec4(0.95f, 0.85f, 0.2f, 1.f));
    // Boards stand 3 m to the -x side, across the track from the signals on the player's line.
    Node* root = point(name, Vec3(x - 3.f, 0.f, z));
    MeshBuilder shape;
    shape.cylinder(0.06f, 2.2f, 6, true);
    shape.transform(Vec3(0.f, 2.4f, 0.f)).box(Vec3(0.8f, 0.8f, 0.08f), Vec3(0.f));
    root->addComponent<MeshRenderer>(shape.build(), board);
    return root;
}

// Puts the player at the start station at the level's first frame.
// A route is driven, not built: the new-layout panel the level shows at its start is closed once
// the first frame has put it up.
class RouteStart : public Component {
public:
    Ref<Node> at;
    void onStart() override {
        if (gpControl* gp = gpControl::oo) gp->jumpToStart(at.get());
    }
    void onFrame() override {
        if (startPanelClosed_) return;
        startPanelClosed_ = true;
        if (_GM_Switch* modes = _GM_Switch::instance)
            if (Node* panel = modes->pnl_StartGame.get()) panel->setActive(false);
    }

private:
    bool startPanelClosed_ = false;
};

// The siding's points as the siding's AI train needs them: the north points lead it in until it
// stands in its block, then go back to the main line for the player; the south points stand for
// the main line until the player has passed and then lead the AI train out. A set of points with a
// train in it does not move: asked again every second.
class SidingPoints : public Component {
public:
    Ref<tcs_Siding1> script;
    Ref<switchBox> north, south;

    void onStart() override {
        every(1.0, 1.0, [this] { check(); });
    }
    void check() {
        const tcs_Siding1* s = script.get();
        if (!s) return;
        set(north.get(), s->state < 2 ? 1 : 0);
        set(south.get(), s->state >= 5 ? 1 : 0);
    }

private:
    static void set(switchBox* sb, int route) {
        if (sb && sb->pos != route) sb->switchTrack();
    }
};

// The signal panel at the top of the screen, the limit box and the end panel, on the HUD.
signalUI* buildSignalPanel(Node& hud) {
    Node* group = ui::addNode(&hud, "signalUI", ui::Place{Vec2(0.5f, 1.f), Vec2(0.f, -80.f), Vec2(900.f, 150.f)});
    signalUI* panel = group->addComponent<signalUI>();
    Panel* next = ui::addPanel(group, "pnl_nextSignal", {Vec2(0.f, 0.5f), Vec2(110.f, 0.f), Vec2(220.f, 150.f)});
    Node* lamps = &next->node();
    const Vec4 colours[3] = {Vec4(1.f, 0.1f, 0.1f, 1.f), Vec4(1.f, 0.8f, 0.1f, 1.f), Vec4(0.2f, 1.f, 0.3f, 1.f)};
    const char* names[3] = {"signalR", "signalY", "signalG"};
    Node* pictures[3] = {};
    for (int i = 0; i < 3; ++i) {
        Image* img = ui::addImage(lamps, names[i], {Vec2(0.f, 0.5f), Vec2(22.f, 40.f - 40.f * static_cast<float>(i)), Vec2(32.f)}, colours[i]);
        img->shape = Image::Shape::Circle;
        pictures[i] = &img->node();
        pictures[i]->setActive(false);
    }
    panel->pnl_nextSignal = lamps;
    panel->signalR = pictures[0];
    panel->signalY = pictures[1];
    panel->signalG = pictures[2];
    // The distance beside the lamp column, clear of it.
    panel->txt_distToNextSignal = ui::addText(lamps, "txt_distToNextSignal", "", {Vec2(1.f, 0.5f), Vec2(-8.f, 0.f), Vec2(150.f, 60.f)});
    Panel* quick = ui::addPanel(group, "pnl_quickMSG", {Vec2(0.5f, 0.f), Vec2(0.f, -60.f), Vec2(700.f, 80.f)});
    panel->pnl_quickMSG = &quick->node();
    panel->txt_quickMSG = ui::addText(&quick->node(), "txt_quickMSG", "", ui::Place::fill(8));
    quick->node().setActive(false);
    Panel* nextSL = ui::addPanel(group, "pnl_nextSL", {Vec2(1.f, 0.5f), Vec2(-110.f, 0.f), Vec2(220.f, 150.f)});
    panel->pnl_nextSL = &nextSL->node();
    ui::addText(&nextSL->node(), "lbl_nextSL", "next limit", {Vec2(0.5f, 1.f), Vec2(0.f, -6.f), Vec2(200.f, 34.f)});
    panel->txt_nextSL = ui::addText(&nextSL->node(), "txt_nextSL", "99", {Vec2(0.5f), Vec2(0.f, 0.f), Vec2(200.f, 44.f)});
    panel->txt_distToNextSL = ui::addText(&nextSL->node(), "txt_distToNextSL", "", {Vec2(0.5f, 0.f), Vec2(0.f, 6.f), Vec2(200.f, 34.f)});
    Panel* curr = ui::addPanel(group, "pnl_currSL", {Vec2(0.5f), Vec2(0.f), Vec2(160.f, 150.f)});
    panel->pnl_currSL = &curr->node();
    ui::addText(&curr->node(), "lbl_currSL", "limit", {Vec2(0.5f, 1.f), Vec2(0.f, -6.f), Vec2(150.f, 34.f)});
    panel->txt_currSL = ui::addText(&curr->node(), "txt_currSL", "40", {Vec2(0.5f), Vec2(0.f, -10.f), Vec2(150.f, 60.f)}, 48.f);
    lamps->setActive(false);
    nextSL->node().setActive(false);
    curr->node().setActive(false);
    return panel;
}

routeControl* buildRouteControl(Node& hud, gpControl& gp) {
    routeControl* rc = Node::create("routeControl")->addComponent<routeControl>();
    Panel* end = ui::addPanel(&hud, "pnl_End", {Vec2(0.5f), Vec2(0.f), Vec2(900.f, 420.f)});
    rc->pnl_End = &end->node();
    rc->txt_msg = ui::addText(&end->node(), "txt_msg", "", {Vec2(0.5f, 1.f), Vec2(0.f, -110.f), Vec2(840.f, 140.f)}, 44.f);
    // The button handlers outlive this call, so they capture a Ref and test it at each click
    // instead of keeping the plain reference.
    const Ref<gpControl> ref(&gp);
    ui::addButton(&end->node(), "btn_EndMenu", "Menu", {Vec2(0.5f, 0.f), Vec2(-200.f, 90.f), Vec2(300.f, 110.f)}, [ref] {
        if (ref) ref->quitGame();
    });
    ui::addButton(&end->node(), "btn_EndRestart", "Restart", {Vec2(0.5f, 0.f), Vec2(200.f, 90.f), Vec2(300.f, 110.f)}, [ref] {
        if (ref) ref->restartGame();
    });
    end->node().setActive(false);
    // Matches the 40 that buildSignalPanel writes into the current limit text. Change both
    // together.
    rc->currSL = 40;
    return rc;
}

}  // namespace

void buildRoute() {
    registerRouteAutomation();
    // The level's objects may still wait for their creation step: found by name.
    Node* gpNode = Runtime::current().findNode("gpControl");
    gpControl* gp = gpNode ? gpNode->getComponent<gpControl>() : nullptr;
    if (!gp) return;
    // This level is a route: the player data says so too, so route control and the panel stay.
    gp->lvlType = routeControl::kRouteLevel;
    if (DATA* data = DATA::oo) data->lvlType = routeControl::kRouteLevel;

    Node* hud = gp->txt_Speedo ? gp->txt_Speedo->node().root() : nullptr;
    if (!hud) return;
    buildRouteControl(*hud, *gp);
    buildSignalPanel(*hud);

    // The start station (on the main line): the builder opens with five coaches; an engine goes
    // in front. The player starts beside it (the level set-up's start is where the character is
    // when the level is built).
    Node* stationNode = Runtime::current().findNode(kStartStationName);
    trainBuilderStation* station = stationNode ? stationNode->getComponent<trainBuilderStation>() : nullptr;
    if (Node* managers = Runtime::current().findNode("GameManagers"))
        if (save* s = managers->getComponent<save>()) s->unitBudget = 200;
    // On the west side (the AI trains run on the east), a few steps ahead of where the engine will
    // stand, turned towards its front cab so the engine and its prompt are in view once placed.
    Node* start = point("routeStart", Vec3(kRouteX - 8.f, 0.2f, kRouteStationZ + 14.f));
    start->setRotation(math::angleAxis(glm::degrees(std::atan2(8.f, -14.f)), math::up));
    start->addComponent<RouteStart>()->at = start;
    if (Node* character = Runtime::current().findNode("character")) character->setPose(start->position(), start->rotation());
    if (station) Node::create("tsc_SelectUnits")->addComponent<tsc_SelectUnits>()->tbs = station;

    // Hold while an AI train passes on the parallel line.
    {
        tcScenario* s = point("tcScenario", Vec3(kRouteX, 0.f, -1150.f))->addComponent<tcScenario>();
        s->plr_SP_1 = point("hold_plr_SP_1", Vec3(kRouteX, 0.f, -1300.f));
        s->plr_SP_1_tail = point("hold_plr_SP_1_tail", Vec3(kRouteX, 0.f, -1000.f));
        s->ai_SP_1 = point("hold_ai_SP_1", Vec3(kRouteAiX, 0.f, -1300.f));
        s->ai_SP_1_tail = point("hold_ai_SP_1_tail", Vec3(kRouteAiX, 0.f, -1000.f));
        s->plr_SLM_1 = buildMarker("hold_plr_SLM_1", kRouteX, -1330.f);
        s->plr_Sgn_1 = buildSignal("hold_plr_Sgn_1", kRouteX, -990.f);
        s->ai_Sgn_1 = buildSignal("hold_ai_Sgn_1", kRouteAiX + 3.f, -990.f);
        s->aiTrainSpawner = buildAiSpawner("hold_aiTrainSpawner", kRouteAiX, -1880.f, stock::kDieselRoad);
    }
    // Pass a second AI train that waits in the siding. It comes down the main line from the north
    // over the siding's north points (set for the siding) and stops with its front up to 100 m
    // short of ai_SP_1 at its block's south end; once the player has passed it leaves southwards
    // over the south points onto the main line, behind the player's train.
    {
        tcs_Siding1* s = point("tcs_Siding1", Vec3(kRouteX, 0.f, -300.f))->addComponent<tcs_Siding1>();
        s->plr_SP_1 = point("siding_plr_SP_1", Vec3(kRouteX, 0.f, -500.f));
        s->plr_SP_1_tail = point("siding_plr_SP_1_tail", Vec3(kRouteX, 0.f, -150.f));
        // The block is the siding's northern part: from its spawner the train gathers no more speed
        // than it can shed by the stop (a full brake takes an AI train 0.4 m/s^2).
        s->ai_SP_1 = point("siding_ai_SP_1", Vec3(kRouteSidingX, 0.f, -120.f));
        s->ai_SP_1_tail = point("siding_ai_SP_1_tail", Vec3(kRouteSidingX, 0.f, kMainLineSidingEndZ - 5.f));
        s->plr_Sgn_1 = buildSignal("siding_plr_Sgn_1", kRouteX, -140.f);
        // The AI train's signal stands at the siding's south end, facing it (it runs south).
        Node* aiSignal = buildSignal("siding_ai_Sgn_1", kRouteSidingX - 6.f, -130.f);
        aiSignal->setRotation(math::angleAxis(180.f, math::up) * aiSignal->rotation());
        s->ai_Sgn_1 = aiSignal;
        s->aiTrainSpawner = buildAiSpawner("siding_aiTrainSpawner", kRouteX, kSidingNorthPointsZ + 30.f, stock::kDieselRoad, true);
        SidingPoints* points = Node::create("sidingPoints")->addComponent<SidingPoints>();
        points->script = s;
        points->north = mainLinePoints(kSidingNorthPointsName);
        points->south = mainLinePoints(kSidingSouthPointsName);
    }
    // The fork.
    {
        tcs_Fork1* s = point("tcs_Fork1", Vec3(kRouteX, 0.f, 150.f))->addComponent<tcs_Fork1>();
        s->plr_SP_1 = point("fork_plr_SP_1", Vec3(kRouteX, 0.f, 150.f));
        s->plr_SP_1_tail = point("fork_plr_SP_1_tail", Vec3(kRouteX, 0.f, 400.f));
        s->plr_SLM_1 = buildMarker("fork_plr_SLM_1", kRouteX, 100.f);
        s->plr_Sgn_1 = buildSignal("fork_plr_Sgn_1", kRouteX, 140.f);
    }
    // The intermediate station.
    {
        Node* platform = Runtime::current().findNode(kMidPlatformName);
        tcs_StopAtStation* s = point("tcs_StopAtStation", Vec3(kRouteX, 0.f, 875.f))->addComponent<tcs_StopAtStation>();
        s->paxPL = platform ? platform->getComponent<paxPlatform>() : nullptr;
        s->plr_SP_1 = point("station_plr_SP_1", Vec3(kRouteX, 0.f, 750.f));
        s->plr_SP_1_tail = point("station_plr_SP_1_tail", Vec3(kRouteX, 0.f, 1000.f));
        s->plr_SLM_1 = buildMarker("station_plr_SLM_1", kRouteX, 700.f);
        s->plr_Sgn_1 = buildSignal("station_plr_Sgn_1", kRouteX, 1010.f);
    }
    // The end of the line.
    {
        tcs_End1* s = point("tcs_End1", Vec3(kRouteX, 0.f, 1650.f))->addComponent<tcs_End1>();
        s->plr_SP_1 = point("end_plr_SP_1", Vec3(kRouteX, 0.f, 1500.f));
        s->plr_SP_1_tail = point("end_plr_SP_1_tail", Vec3(kRouteX, 0.f, 1800.f));
        s->plr_Sgn_1 = buildSignal("end_plr_Sgn_1", kRouteX, 1810.f);
    }
}

void registerRouteScene(Runtime& runtime) {
    runtime.registerScene(kRouteScene, [] {
        if (DATA* data = DATA::oo) data->lvlType = routeControl::kRouteLevel;
        buildLevelP2_0();
        buildMainLine(routeControl::kRouteLevel);
        buildRoute();
    });
}

}  // namespace rc::content

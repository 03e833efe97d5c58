/*
 * Fits a level out for freight: yard colours and mission panels for the level control, a mine with
 * a loader, a power station with an unloader, two yards, the named places and the mission's
 * consist. addLevelFreight runs after the level has made its gpControl and level control nodes,
 * because it finds them by name. It then reads the level file and passes the entries for the
 * current level type to buildFreightLevelStuff. That creates a freightMissionSetUp, which spawns
 * the consist when it starts and gives its units their destinations.
 */
#include "content/freight/LevelFreight.h"

#include <optional>
#include <string>

#include "builder/trainSpawner.h"
#include "content/freight/FreightAutomation.h"
#include "content/freight/FreightDevices.h"
#include "content/level/LevelData.h"
#include "content/rollingstock/RollingStock.h"
#include "game/DATA.h"
#include "game/_GM_Switch.h"
#include "game/lvlControl.h"
#include "game/save.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "train/devices/destAgent.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

namespace rc::content {
namespace {

using namespace levelfreight;

constexpr const char* kLevelFile = "P2_0.json";
constexpr float kBesideX = kLineX - 22.f;  // the buildings stand west of the siding's line

// Destination colours: none (grey), yard 1 (blue), yard 2 (orange).
const Vec4 kYardColours[] = {Vec4(0.5f, 0.5f, 0.5f, 1.f), Vec4(0.15f, 0.45f, 0.95f, 1.f), Vec4(1.f, 0.55f, 0.1f, 1.f)};

// One material for all the buildings, made at first use. It is white since the colours are set on
// the shapes in the mesh builder.
MaterialPtr buildingMaterial() {
    static const MaterialPtr m = [] {
        MaterialPtr mat = Material::create("mtl_freightBuilding", Vec4(1.f));
        mat->flatShading = true;
        return mat;
    }();
    return m;
}

// Joins all the shapes gathered in the builder into one mesh on one node, so a building is a
// single renderer. The shapes' coordinates count from `at`.
Node* solid(const char* name, Vec3 at, MeshBuilder& shape) {
    Node* n = Node::create(name);
    n->setPosition(at);
    n->addComponent<MeshRenderer>(shape.build(), buildingMaterial());
    return n;
}

// The coal mine: a headframe with its wheel, the winding house, a coal heap and a conveyor
// running up to the loader's bin over the line.
void buildMine() {
    MeshBuilder m;
    const Vec4 steel(0.28f, 0.26f, 0.25f, 1.f), brick(0.55f, 0.3f, 0.22f, 1.f), roof(0.25f, 0.27f, 0.3f, 1.f),
        coal(0.08f, 0.08f, 0.09f, 1.f);
    // The posts stand at 0.6 times the loop values, so 1.8 m out from the middle, and reach from
    // the ground to 22 m, where the platform lies on them.
    for (float x : {-3.f, 3.f})
        for (float z : {-3.f, 3.f}) m.color(steel).box(Vec3(0.5f, 22.f, 0.5f), Vec3(x * 0.6f, 11.f, z * 0.6f));
    m.color(steel).box(Vec3(5.f, 0.6f, 5.f), Vec3(0.f, 22.f, 0.f));
    m.color(steel).transform(Vec3(0.f, 24.f, 0.f), math::euler(0.f, 0.f, 90.f)).cylinder(2.2f, 0.4f, 16, false);
    // A transform stays in force for the shapes that follow, so it is set back to zero before the
    // next ones are placed; without this the winding house would be turned and lifted along with
    // the wheel.
    m.transform(Vec3(0.f));
    m.color(brick).box(Vec3(14.f, 8.f, 10.f), Vec3(-12.f, 4.f, 0.f));
    m.color(roof).box(Vec3(15.f, 0.5f, 11.f), Vec3(-12.f, 8.2f, 0.f));
    m.color(coal).transform(Vec3(6.f, 0.f, 16.f)).cone(9.f, 6.f, 10);
    m.transform(Vec3(0.f));
    // The conveyor from the heap up to the bin (its top end over the line, 22 m east).
    m.color(steel).transform(Vec3(11.f, 6.f, 0.f), math::euler(0.f, 0.f, -14.f)).box(Vec3(20.f, 0.6f, 1.2f));
    m.transform(Vec3(0.f));
    solid("coalMine", Vec3(kBesideX, 0.f, kMineZ), m);
}

// The power station: the turbine hall, two chimneys, a cooling tower and a coal bunker by the pit.
void buildPowerStation() {
    MeshBuilder m;
    const Vec4 concrete(0.62f, 0.6f, 0.56f, 1.f), brick(0.5f, 0.32f, 0.26f, 1.f), dark(0.22f, 0.22f, 0.24f, 1.f);
    m.color(brick).box(Vec3(18.f, 14.f, 40.f), Vec3(-10.f, 7.f, 0.f));
    m.color(dark).box(Vec3(19.f, 0.6f, 41.f), Vec3(-10.f, 14.3f, 0.f));
    // The chimneys start at 14 m, the top of the hall's walls (centre 7, height 14). A new
    // transform replaces the last one, so the loop and the cooling tower need no reset between
    // them; the bunker after them does.
    for (float z : {-10.f, 10.f}) m.color(concrete).transform(Vec3(-14.f, 14.f, z)).cylinder(1.6f, 32.f, 12, false);
    m.color(concrete).transform(Vec3(-26.f, 0.f, 42.f)).cylinder(11.f, 26.f, 20, false);
    m.transform(Vec3(0.f));
    m.color(dark).box(Vec3(8.f, 6.f, 10.f), Vec3(7.f, 3.f, 0.f));
    solid("powerStation", Vec3(kBesideX, 0.f, kPowerZ), m);
}

void addMissionPanels(lvlControl& level, gpControl& gp) {
    // The speedometer's text serves to find the HUD's root. Without it there is no HUD to build
    // on, and the level's panel fields stay as they were.
    Node* hud = gp.txt_Speedo ? gp.txt_Speedo->node().root() : nullptr;
    if (!hud) return;
    // The buttons can outlive the objects they act on, so their handlers keep references and test
    // them at each press instead of holding plain pointers.
    const Ref<gpControl> gpRef(&gp);
    const Ref<lvlControl> levelRef(&level);

    Panel* finish = ui::addPanel(hud, "pnlFinish", {Vec2(0.5f), Vec2(0.f), Vec2(900.f, 420.f)});
    ui::addText(&finish->node(), "txtFinishTitle", "Mission complete", {Vec2(0.5f, 1.f), Vec2(0.f, -80.f), Vec2(840.f, 80.f)}, 56.f);
    ui::addText(&finish->node(), "txtFinish", "Every freight car is in its yard.", {Vec2(0.5f, 1.f), Vec2(0.f, -180.f), Vec2(840.f, 60.f)});
    ui::addButton(&finish->node(), "btn_FinishMenu", "Menu", {Vec2(0.5f, 0.f), Vec2(0.f, 90.f), Vec2(300.f, 110.f)}, [gpRef] {
        if (gpRef) gpRef->quitGame();
    });
    // Panels and mission buttons are created hidden and handed to the level control, which holds
    // them from here on. The finish panel's Menu button leads out through quitGame.
    finish->node().setActive(false);
    level.pnlFinish = &finish->node();

    Button* open = ui::addButton(hud, "btnCustomMission", "Mission", {Vec2(0.5f, 1.f), Vec2(0.f, -60.f), Vec2(260.f, 90.f)}, [levelRef] {
        if (levelRef) levelRef->openCustomMissionPanel();
    });
    open->node().setActive(false);
    level.btnCustomMission = &open->node();

    Panel* stats = ui::addPanel(hud, "pnlCustomMission", {Vec2(0.5f), Vec2(0.f), Vec2(900.f, 480.f)});
    level.txtStats = ui::addText(&stats->node(), "txtStats", "", {Vec2(0.5f, 1.f), Vec2(0.f, -150.f), Vec2(840.f, 220.f)});
    Button* complete = ui::addButton(&stats->node(), "btnCompleteCustomMission", "Complete",
                                     {Vec2(0.5f, 0.f), Vec2(-200.f, 90.f), Vec2(300.f, 110.f)}, [levelRef] {
                                         if (!levelRef) return;
                                         // The panel is asked for again at the press, as it may be
                                         // gone by then, and it is closed before checkLoad runs so
                                         // that it does not lie over what the check may show.
                                         if (Node* p = levelRef->pnlCustomMission.get()) p->setActive(false);
                                         levelRef->checkLoad();
                                     });
    complete->node().setActive(false);
    level.btnCompleteCustomMission = &complete->node();
    Node* statsNode = &stats->node();
    // Close holds the panel itself rather than the level control, so it works without one.
    ui::addButton(statsNode, "btn_CloseCustomMission", "Close", {Vec2(0.5f, 0.f), Vec2(200.f, 90.f), Vec2(300.f, 110.f)},
                  [ref = Ref<Node>(statsNode)] {
                      if (ref) ref->setActive(false);
                  });
    statsNode->setActive(false);
    level.pnlCustomMission = statsNode;
}

// The level control may sit on the managers' node or on a node of its own; the managers' node is
// tried first. With neither, the caller leaves out colours and panels but still builds the
// devices.
lvlControl* levelControl() {
    Node* managers = Runtime::current().findNode("GameManagers");
    if (lvlControl* l = managers ? managers->getComponent<lvlControl>() : nullptr) return l;
    Node* n = Runtime::current().findNode("lvlControl");
    return n ? n->getComponent<lvlControl>() : nullptr;
}

gpControl* gameplay() {
    Node* n = Runtime::current().findNode("gpControl");
    return n ? n->getComponent<gpControl>() : nullptr;
}

// The level has registered the unit templates (registering them again would replace the ones the
// scene save holds).
void buildMission(std::vector<int> destinations) {
    Node* root = Node::create("freightMission");
    Node* at = Node::create("spawnPos", root);
    at->setPosition(Vec3(kLineX, 0.f, kMissionZ));
    trainSpawner* ts = root->addComponent<trainSpawner>();
    ts->pos = at;
    ts->builder = true;  // the set-up spawns it, then gives the destinations
    // The order matters: destinations are matched to the units by position, so the switcher takes
    // the first, the hopper the second and the box car the third. All three prefabs must be
    // registered, since a skipped one would move the later units up by one place.
    for (const char* unit : {stock::kDieselSwitcher, stock::kHopper, stock::kBoxCar})
        if (const Prefab* p = Prefabs::find(unit)) ts->unitLibrary.push_back(p);
    // One flag for each unit, so the list is sized after the loop has settled how many there are.
    ts->bkw.assign(ts->unitLibrary.size(), false);
    freightMissionSetUp* setUp = root->addComponent<freightMissionSetUp>();
    // Both fields are read in the set-up's onStart and have to be filled in before that runs.
    setUp->spawner = ts;
    setUp->destinations = std::move(destinations);
}

}  // namespace

void freightMissionSetUp::onStart() {
    trainSpawner* ts = spawner.get();
    if (!ts) return;
    // A loaded game restores its own consists and their destinations.
    if (const save* s = save::oo; s && s->loadSavedGame) return;
    const TrainPtr built = ts->spawn();
    if (!built) return;
    // Stops at the shorter of the two lists. A destination of 0 means none, as for the switcher,
    // and a unit without a destAgent is passed over. With {0, kYard2, kYard1} the first unit is
    // skipped and the next two are marked.
    for (std::size_t i = 0; i < built->units.size() && i < destinations.size(); ++i)
        if (destinations[i] != 0)
            if (destAgent* marker = built->units[i] ? built->units[i]->DA.get() : nullptr) marker->setUp(destinations[i]);
}

void freightMissionSetUp::onFrame() {
    // The work is done once. The flag is set ahead of the tests below, so a loaded game or a scene
    // without the start panel does not check again in later frames.
    if (startPanelClosed_) return;
    startPanelClosed_ = true;
    if (const save* s = save::oo; s && s->loadSavedGame) return;
    if (_GM_Switch* modes = _GM_Switch::instance)
        if (Node* panel = modes->pnl_StartGame.get()) panel->setActive(false);
}

void addLevelFreight() {
    if (lvlControl* level = levelControl()) {
        // Emptied first, so that setting up the level again does not append a second set of
        // colours and shift nothing but the length of the lists.
        level->yardInd.clear();
        level->yardIndUI.clear();
        int i = 0;
        for (const Vec4& c : kYardColours) {
            // Material and UI colour are added in the same pass, so one index fits both lists: 0
            // is grey, 1 blue and 2 orange. The order of kYardColours is therefore part of the
            // meaning.
            MaterialPtr m = Material::create("mtl_yardInd" + std::to_string(i++), c);
            // A glow of 0.4 times the colour: blue (0.15, 0.45, 0.95) glows with (0.06, 0.18,
            // 0.38).
            m->setColor("_EmissionColor", c * 0.4f);
            level->yardInd.push_back(m);
            level->yardIndUI.push_back(c);
        }
        if (gpControl* gp = gameplay()) addMissionPanels(*level, *gp);
    }
    buildMine();
    buildCoalLoader("coalLoader_Mine", Vec3(kLineX, 0.f, kMineZ));
    buildPowerStation();
    buildCoalUnloader("coalUnloader_Power", Vec3(kLineX, 0.f, kPowerZ));
    // The -1 puts the marker boards on the west side of the line, the side the buildings stand on.
    buildFreightYard("freightYard_1", Vec3(kLineX, 0.f, kYard1Z), kYard1, kYardLength, -1);
    buildFreightYard("freightYard_2", Vec3(kLineX, 0.f, kYard2Z), kYard2, kYardLength, -1);

    std::string problem;
    const std::optional<LevelData> data = readLevelData(levelFolder() + "/" + kLevelFile, &problem);
    // Leaving here skips the places, the mission and the probes below, while the buildings and
    // devices already made stay.
    if (!data) return;  // the level itself reports the file's problem
    // The prefix is the one driveToPlace looks for first: a place called Mine becomes the node
    // "place_Mine" and is reached by its short name.
    for (const LevelData::Place& p : data->places) Node::create("place_" + p.name)->setPosition(p.at);
    // The level type's mission set-up (the route's entry is the route module's own).
    const int type = DATA::oo ? DATA::oo->lvlType : 0;
    for (const LevelData::LevelStuff& stuff : data->levelStuff)
        if (stuff.levelType == type) buildFreightLevelStuff(stuff.content);
    // The main line's modules register their script steps as they build; the freight and
    // passenger probes answer for platforms by id as well as by name.
    registerLevelFreightAutomation();
}

// The result tells whether the name was one of this module's; false builds nothing and leaves the
// entry to other code. Both missions send the hopper to yard 2 and differ in the box car, which
// goes to yard 2 in the first and yard 1 in the second.
bool buildFreightLevelStuff(const std::string& content) {
    if (content == "freightMission") {
        buildMission({0, kYard2, kYard2});
        return true;
    }
    if (content == "customMission") {
        buildMission({0, kYard2, kYard1});
        return true;
    }
    return false;
}

}  // namespace rc::content

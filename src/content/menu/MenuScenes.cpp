#include "content/menu/MenuScenes.h"

#include <cmath>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "content/freight/LevelFreight.h"  // where the mission consist stands
#include "content/menu/mainMenu.h"
#include "game/DATA.h"
#include "game/_GM_Switch.h"
#include "game/gpOptions.h"
#include "game/levelSetup.h"
#include "map/map.h"
#include "map/mapHandler.h"
#include "train/gpControl.h"
#include "platform/ui/RectTransform.h"
#include "platform/app/desktop/App.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Terrain.h"
#include "platform/sky/Sky.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"
#ifdef RC_HAVE_ADVERTS
#include "ads/RewardedAds.h"
#endif

namespace rc::content {
namespace {

using ui::Place;

constexpr const char* kNewGameScene = "P2_0";

// The level types page: one button per type, each opening its level list.
struct LevelTypeChoice {
    const char* button;
    const char* label;
    int lvlType;
};
constexpr LevelTypeChoice kLevelTypes[] = {
    {"btn_FreePlay", "Free play", 0},
    {"btn_Missions", "Freight missions", 1},
    {"btn_Routes", "Routes", 2},
    {"btn_CustomMissions", "Custom missions", 10},
};

// The level lists' entries. Every level lives in the first level's world ("P2_0"): the level
// type picks what the scene adds to it (the route's signals and scripts, a mission's cars), the
// level number its objects and start (1: beside the mission consist), the map number the map
// panel's scale. An entry that is
// not `ready` is shown as coming soon.
struct LevelChoice {
    const char* button;
    const char* label;
    const char* about;
    int lvlType, lvl, lvlMap;
    bool ready;
};
constexpr LevelChoice kLevels[] = {
    {"btn_Level0", "Green valley", "Build your own railway in the valley", 0, 0, 0, true},
    {"btn_Route0", "The valley line", "Drive the passenger train to the end of the line", 2, 0, 0, true},
    {"btn_Mission0", "Coal for the power station", "Deliver the freight cars to their yards", 1, 1, 0, true},
    {"btn_Custom0", "Your own deliveries", "Give freight cars destinations and deliver them", 10, 1, 0, true},
};
constexpr int kWeatherReward = 2;  // the advert reward that uncovers the weather choice

// The boot scene: the player data first, then the menu at the end of the first frame.
struct BootLoader : Component {
    void onStart() override {
        // A scene asked for in the same frame (a script's `scene` line) goes first.
        if (Runtime::current().pendingScene().empty()) SceneManager::load("menu");
    }
};

// Opens the scene a level handed over (Quit: the menu; Restart: the level), else the player
// data's choice, at the end of its first frame. A name that is not a scene opens the menu.
struct LevelLoader : Component {
    void onStart() override {
        // Taken and emptied in one step, so the request holds for one visit; the next one falls
        // back to the player data unless a level asks again.
        std::string next = std::exchange(_GM_Switch::levelToLoad, std::string());
        // DATA may be absent, as the loadlevel scene does not create it the way boot and menu do.
        if (next.empty() && DATA::oo) next = DATA::oo->levelToLoad;
        if (next.empty()) next = kNewGameScene;
        if (!Runtime::current().hasScene(next)) {
            Log::error("loadlevel: no scene '" + next + "', back to the menu");
            next = "menu";
        }
        // Leaving a level comes back here with the menu as the next scene.
        if (next == "menu" && DATA::oo) DATA::oo->levelToLoad = "menu";
        SceneManager::load(next);
    }
};

// The backdrop's camera: a slow circle over the valley, looking at its middle.
struct MenuFlight : Component {
    // At 2 degrees a second a full circle takes 180 seconds. The ground under the path, at
    // distance 520, reaches at most about 13 by relief(), so a height of 70 stays above the hills.
    float radius = 520.f, height = 70.f, degreesPerSecond = 2.f;
    float angle = 20.f;
    void onFrame() override {
        // Scaled by frame time, so the speed does not depend on the frame rate; the angle is left
        // to grow, as sine and cosine repeat.
        angle += degreesPerSecond * static_cast<float>(Time::deltaTime());
        const float a = angle * 3.14159265f / 180.f;
        node().setPosition(Vec3(std::cos(a) * radius, height, std::sin(a) * radius));
        node().lookAt(Vec3(0.f, 0.f, 0.f));
    }
};

// The first level's land: a plain for building round the middle, low hills beyond it, a corridor
// kept flat for the main line.
constexpr float kFlatRadius = 700.f;
constexpr float kRelief = 60.f;
float relief(float x, float z) {
    const float r = std::sqrt(x * x + z * z);
    if (r < kFlatRadius) return 0.f;
    const float rise = std::min(1.f, (r - kFlatRadius) / 900.f);
    const float corridor = std::clamp((std::fabs(x + 300.f) - 60.f) / 80.f, 0.f, 1.f);  // the main line's
    return rise * corridor * (0.5f + 0.25f * std::sin(x * 0.004f) * std::cos(z * 0.005f) + 0.25f * std::sin((x + z) * 0.0021f));
}

// A straight of track on the plain along +z at `x`: ballast and two rails.
void backdropTrack(const char* name, float x, float z0, float z1) {
    static const MaterialPtr material = Material::create("mtl_menuTrack", Vec4(1.f));
    const float length = z1 - z0, mid = (z0 + z1) * 0.5f;
    MeshBuilder shape;
    shape.color(Vec4(0.42f, 0.4f, 0.37f, 1.f)).box(Vec3(3.6f, 0.35f, length), Vec3(0.f, -0.42f, 0.f));
    shape.color(Vec4(0.55f, 0.56f, 0.58f, 1.f));
    for (const float side : {-0.72f, 0.72f}) shape.box(Vec3(0.08f, 0.16f, length), Vec3(side, -0.17f, 0.f));
    Node* node = Node::create(name);
    node->setPosition(Vec3(x, 0.f, mid));
    node->addComponent<MeshRenderer>(shape.build(), material);
}

void buildBackdrop() {
    RenderSettings& rs = RenderSettings::current();
    rs = RenderSettings{};
    rs.fogStart = 600.f;
    rs.fogEnd = 2600.f;
    Node* sun = Node::create("Sun");
    sun->setTag("skyLight");
    sun->setRotation(math::euler(40.f, 35.f, 0.f));
    Light* light = sun->addComponent<Light>(LightType::Sun);
    light->color = rs.sunColor;
    Sky* sky = Node::create("Sky")->addComponent<Sky>();
    sky->sunLight = Ref<Light>(light);
    sky->setClockRunning(false);
    sky->setHour(16.5f);

    constexpr float kSize = 4000.f;
    constexpr int kResolution = 97;
    Node* ground = Node::create("Terrain");
    ground->setPosition(Vec3(-kSize * 0.5f, -0.6f, -kSize * 0.5f));
    Terrain* terrain = ground->addComponent<Terrain>();
    std::vector<float> heights;
    heights.reserve(kResolution * kResolution);
    for (int z = 0; z < kResolution; ++z)
        for (int x = 0; x < kResolution; ++x) {
            const float wx = -kSize * 0.5f + kSize * static_cast<float>(x) / (kResolution - 1);
            const float wz = -kSize * 0.5f + kSize * static_cast<float>(z) / (kResolution - 1);
            heights.push_back(relief(wx, wz));
        }
    terrain->setHeights(kResolution, Vec3(kSize, kRelief, kSize), std::move(heights));

    // Firs and broadleaves off the plain's middle and the lines, from a generator of its own (the
    // game's random numbers stay as they were for the level that follows).
    MeshBuilder fir;
    fir.color(Vec4(0.36f, 0.25f, 0.16f, 1.f)).cylinder(0.25f, 2.f, 6, false);
    fir.color(Vec4(0.16f, 0.34f, 0.18f, 1.f)).transform(Vec3(0.f, 1.5f, 0.f)).cone(2.4f, 7.f, 7);
    MeshBuilder leaf;
    leaf.color(Vec4(0.38f, 0.27f, 0.18f, 1.f)).cylinder(0.3f, 3.f, 6, false);
    leaf.color(Vec4(0.28f, 0.45f, 0.2f, 1.f)).transform(Vec3(0.f, 2.6f, 0.f)).cylinder(2.6f, 3.6f, 7, false);
    MaterialPtr treeMaterial = Material::create("mtl_menuTree");
    treeMaterial->flatShading = true;
    terrain->treePrototypes = {{fir.build(), treeMaterial, 2.4f}, {leaf.build(), treeMaterial, 2.6f}};
    std::minstd_rand rng(20240);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<TreeInstance> trees;
    for (int i = 0; i < 1600; ++i) {
        const float x = uniform(-1800.f, 1800.f), z = uniform(-1800.f, 1800.f);
        if (std::sqrt(x * x + z * z) < 260.f || std::fabs(x) < 40.f || std::fabs(x + 300.f) < 40.f) continue;
        TreeInstance tree;
        tree.position = terrain->normalizedPosition(Vec3(x, terrain->sampleHeight(Vec3(x, 0.f, z)), z));
        tree.widthScale = tree.heightScale = uniform(0.8f, 1.4f);
        tree.rotation = uniform(0.f, 360.f);
        tree.prototypeIndex = uniform(0.f, 1.f) < 0.5f ? 0 : 1;
        trees.push_back(tree);
    }
    terrain->setTreeInstances(std::move(trees));
    // The level's siding and its main line through the flattened corridor.
    backdropTrack("menuSiding", 0.f, -680.f, -260.f);
    backdropTrack("menuMainLine", -300.f, -1950.f, 1950.f);

    Node* cam = Node::create("cam_Menu");
    Camera* camera = cam->addComponent<Camera>();
    camera->farClip = 3000.f;
    cam->setTag("MainCamera");
    cam->addComponent<MenuFlight>();
}

// The pages are kPageWidth wide, so they fit the narrowest screen the game supports (a tall phone
// held upright leaves about 980 reference pixels across); rows start 20 from the left edge.
constexpr float kPageWidth = 960.f;
constexpr float kPageLeft = -kPageWidth * 0.5f + 20.f;

// A label at the left of a row, `width` wide.
void rowLabel(Node* page, const std::string& name, const std::string& label, float y, float width = 400.f) {
    ui::addText(page, name, label, Place{Vec2(0.5f, 1.f), Vec2(kPageLeft + width * 0.5f, y), Vec2(width, 70.f)},
                ui::theme::kBodySize, TextAlign::MiddleLeft);
}

// A row of an option: its name, a "<" and a ">" button either side of the value's text.
Text* optionRow(Node* page, const std::string& key, const std::string& label, float y, std::function<void(int)> step) {
    rowLabel(page, "lbl_" + key, label, y);
    ui::addButton(page, "btn_" + key + "Down", "<", Place{Vec2(0.5f, 1.f), Vec2(80.f, y), Vec2(90.f, 70.f)},
                  [step] { step(-1); });
    Text* value = ui::addText(page, "txt_" + key, "", Place{Vec2(0.5f, 1.f), Vec2(230.f, y), Vec2(200.f, 70.f)});
    ui::addButton(page, "btn_" + key + "Up", ">", Place{Vec2(0.5f, 1.f), Vec2(380.f, y), Vec2(90.f, 70.f)},
                  [step] { step(1); });
    return value;
}

// The x of choice `i` of a row of four (the hours, the weathers), right of a short label.
float choiceX(int i) { return -95.f + 160.f * static_cast<float>(i); }

Node* page(Node* canvas, const std::string& name, const std::string& title) {
    Panel* p = ui::addPanel(canvas, name, Place{Vec2(0.5f), Vec2(0.f), Vec2(kPageWidth, 960.f)});
    p->color = Vec4(0.08f, 0.1f, 0.12f, 0.72f);
    ui::addText(&p->node(), "txt_Title", title, Place{Vec2(0.5f, 1.f), Vec2(0.f, -70.f), Vec2(kPageWidth - 60.f, 110.f)},
                ui::theme::kTitleSize * 1.4f)
        ->bold = true;
    return &p->node();
}

Button* backButton(Node* p, std::function<void()> back) {
    return ui::addButton(p, "btn_Back", "Back", Place{Vec2(0.5f, 0.f), Vec2(0.f, 40.f), Vec2(360.f, 100.f)}, std::move(back));
}

}  // namespace

}  // namespace rc::content

namespace rc {

void buildMainMenu() {
    content::buildBackdrop();
#ifdef RC_HAVE_ADVERTS
    Node* adverts = Node::create("RewardedAds");
    RewardedAds* ads = adverts->addComponent<RewardedAds>();
#endif
    using content::backButton;
    using content::optionRow;
    using content::page;
    using content::kWeatherReward;
    using ui::Place;

    Canvas* canvas = ui::addCanvas("canvas_Menu");
    Node* root = &canvas->node();
    Node* menuNode = Node::create("menu");
    mainMenu* menu = menuNode->addComponent<mainMenu>();
    Ref<mainMenu> m(menu);
    auto call = [m](auto f) {
        return [m, f] {
            if (mainMenu* mm = m.get()) f(*mm);
        };
    };

    // 0: main
    Node* main = ui::addNode(root, "pnl_Main", Place::fill());
    ui::addText(main, "txt_Title", "RailCore", Place{Vec2(0.5f), Vec2(0.f, 300.f), Vec2(900.f, 160.f)}, ui::theme::kTitleSize * 2.f)
        ->bold = true;
    // The column stands about the middle of the screen, so it keeps its spacing on a short one.
    ui::addButton(main, "btn_Play", "Play", Place{Vec2(0.5f), Vec2(0.f, 110.f), Vec2(520.f, 110.f)},
                  call([](mainMenu& mm) { mm.loadLevel(); }));
    // The saved game's button comes last: without a save the column closes up above it.
    Button* load = ui::addButton(main, "btn_LoadGame", "Load game", Place{Vec2(0.5f), Vec2(0.f, -250.f), Vec2(520.f, 100.f)},
                                 call([](mainMenu& mm) { mm.loadSavedGame(); }));
    ui::addButton(main, "btn_Levels", "Choose level", Place{Vec2(0.5f), Vec2(0.f, -10.f), Vec2(520.f, 100.f)},
                  call([](mainMenu& mm) { mm.setPanel(mainMenu::kLevelTypesPage); }));
    ui::addButton(main, "btn_Options", "Options", Place{Vec2(0.5f), Vec2(0.f, -130.f), Vec2(520.f, 100.f)},
                  call([](mainMenu& mm) {
                      mm.setupOptionsMenu();
                      mm.setPanel(mainMenu::kOptionsPage);
                  }));
    ui::addButton(main, "btn_Privacy", "Privacy policy", Place{Vec2(1.f, 0.f), Vec2(-30.f, 30.f), Vec2(400.f, 80.f)},
                  call([](mainMenu& mm) { mm.OpenPP(); }));
    ui::addText(main, "txt_Version", "Version " + App::version(), Place{Vec2(0.f, 0.f), Vec2(30.f, 40.f), Vec2(360.f, 60.f)},
                ui::theme::kBodySize, TextAlign::MiddleLeft);

    // 1: level types
    Node* types = page(root, "pnl_LevelTypes", "Choose a game");
    for (std::size_t i = 0; i < std::size(content::kLevelTypes); ++i) {
        const content::LevelTypeChoice& t = content::kLevelTypes[i];
        const int type = t.lvlType;
        ui::addButton(types, t.button, t.label, Place{Vec2(0.5f, 1.f), Vec2(0.f, -220.f - 130.f * i), Vec2(720.f, 110.f)},
                      call([type](mainMenu& mm) {
                          mm.setLVLType(type);
                          mm.backToLevelMenu();
                      }));
    }
    backButton(types, call([](mainMenu& mm) { mm.setPanel(mainMenu::kMainPage); }));

    // 2: options
    Node* options = page(root, "pnl_Options", "Options");
    menu->txtDrawD = optionRow(options, "DrawD", "Draw distance", -200.f, [m](int l) { if (m) m->setDrawD(l); });
    menu->txtPhysicsL = optionRow(options, "PhysicsQ", "Physics quality", -280.f, [m](int l) { if (m) m->setPhysicsQ(l); });
    menu->txtRotateCtrslSide =
        optionRow(options, "RotateCtrl", "Driving controls", -360.f, [m](int l) { if (m) m->setRotateCtrl(l); });
    menu->txtInvertY = optionRow(options, "InvertY", "Invert look", -440.f, [m](int l) { if (m) m->setInvertY(l); });
    content::rowLabel(options, "lbl_Time", "Time of day", -520.f, 280.f);
    const std::pair<const char*, int> hours[] = {{"Dawn", 6}, {"Noon", 12}, {"Dusk", 19}, {"Night", 0}};
    for (int i = 0; i < 4; ++i) {
        const int hour = hours[i].second;
        ui::addButton(options, std::string("btn_Hour") + std::to_string(hour), hours[i].first,
                      Place{Vec2(0.5f, 1.f), Vec2(content::choiceX(i), -520.f), Vec2(150.f, 70.f)},
                      [m, hour] { if (m) m->setOptTime(hour); });
    }
    menu->tglAdvTime = ui::addToggle(options, "tgl_AdvTime", "Clock runs", Place{Vec2(0.5f, 1.f), Vec2(content::kPageLeft + 250.f, -600.f), Vec2(500.f, 70.f)},
                                     false, [m](bool) { if (m) m->setAdvTime(); });
    content::rowLabel(options, "lbl_Weather", "Weather", -680.f, 280.f);
    const char* weathers[] = {"Clear", "Overcast", "Fog", "Snow"};
    for (int w = 0; w < 4; ++w)
        ui::addButton(options, std::string("btn_Weather") + std::to_string(w), weathers[w],
                      Place{Vec2(0.5f, 1.f), Vec2(content::choiceX(w), -680.f), Vec2(150.f, 70.f)},
                      [m, w] { if (m) m->setOptWeather(w); });
    Button* cover = ui::addButton(options, "lock_WeatherOpt", "Unlock the weather",
                                  Place{Vec2(0.5f, 1.f), Vec2(content::choiceX(0) + 240.f, -680.f), Vec2(640.f, 84.f)},
                                  call([](mainMenu& mm) { mm.lockedContent(); }));
    // The cover hides the choices under it.
    cover->normalColor.w = cover->pressedColor.w = 1.f;
    menu->lock_WeatherOpt = &cover->node();
    backButton(options, call([](mainMenu& mm) { mm.setPanel(mainMenu::kMainPage); }));

    // 3, 4, 5: the level lists of routes, missions and free play. An entry whose level is not
    // built yet says so and cannot be chosen.
    Node* routes = page(root, "pnl_Routes", "Routes");
    Node* missions = page(root, "pnl_Missions", "Freight missions");
    Node* free = page(root, "pnl_FreePlay", "Free play");
    menu->txtMissionsTitle = ui::findUi(*missions, "txt_Title")->getComponent<Text>();
    // Rows count per level type: the two mission types share their page but never show together.
    std::map<int, int> rowOf;
    for (const content::LevelChoice& e : content::kLevels) {
        Node* p = e.lvlType == 2 ? routes : e.lvlType == 0 ? free : missions;
        const float y = -220.f - 190.f * static_cast<float>(rowOf[e.lvlType]++);
        const std::string label = e.ready ? std::string(e.label) : std::string(e.label) + " - coming soon";
        const int lt = e.lvlType, ln = e.lvl, lm = e.lvlMap;
        Button* b = ui::addButton(p, e.button, label, Place{Vec2(0.5f, 1.f), Vec2(0.f, y), Vec2(820.f, 110.f)},
                                  call([lt, ln, lm](mainMenu& mm) { mm.startLevel(lt, ln, lm); }));
        b->interactable = e.ready;
        ui::addText(&b->node(), "txt_About", e.about, Place{Vec2(0.5f, 0.f), Vec2(0.f, -70.f), Vec2(880.f, 60.f)},
                    ui::theme::kBodySize * 0.8f);
        menu->levelEntries.push_back({Ref<Node>(&b->node()), lt, ln, lm});
    }
    for (Node* p : {routes, missions, free})
        backButton(p, call([](mainMenu& mm) { mm.setPanel(mainMenu::kLevelTypesPage); }));

    // The locked-content offer, over any page.
    Panel* locked = ui::addPanel(root, "pnl_LockedMSG", Place{Vec2(0.5f), Vec2(0.f), Vec2(900.f, 420.f)});
    locked->color = Vec4(0.05f, 0.06f, 0.08f, 0.92f);
    ui::addText(&locked->node(), "txt_Locked", "Watch a short advert to unlock the weather choice.",
                Place{Vec2(0.5f, 1.f), Vec2(0.f, -50.f), Vec2(840.f, 100.f)});
    Text* noAd = ui::addText(&locked->node(), "txt_noAd", "No advert available right now.",
                             Place{Vec2(0.5f, 0.5f), Vec2(0.f, 10.f), Vec2(840.f, 70.f)});
    Button* showAd = ui::addButton(&locked->node(), "btn_showAd", "Watch", Place{Vec2(0.5f, 0.f), Vec2(-180.f, 80.f), Vec2(300.f, 90.f)},
                                   call([](mainMenu& mm) { mm.showRV(kWeatherReward); }));
    Node* lockedNode = &locked->node();
    ui::addButton(lockedNode, "btn_CloseLocked", "Close", Place{Vec2(0.5f, 0.f), Vec2(180.f, 80.f), Vec2(300.f, 90.f)},
                  [lockedNode = Ref<Node>(lockedNode)] { if (Node* n = lockedNode.get()) n->setActive(false); });
    locked->node().setActive(false);

    menu->panels = {main, types, options, routes, missions, free};
    menu->btn_LoadGame = &load->node();
    menu->pnl_LockedMSG = lockedNode;
    menu->txt_noAd = &noAd->node();
    menu->btn_showAd = &showAd->node();
    menu->setPanel(mainMenu::kMainPage);
#ifdef RC_HAVE_ADVERTS
    ads->rewards[RewardedAds::kWeatherOption] = [m, lockedNode = Ref<Node>(lockedNode)] {
        if (mainMenu* mm = m.get())
            if (Node* c = mm->lock_WeatherOpt.get()) destroy(c);
        if (Node* n = lockedNode.get()) n->setActive(false);
    };
#endif
}

}  // namespace rc

namespace rc::content {

// The map panel on the gameplay screen: its button, the picture with the player's pin and the
// selection pin, the arrows for trains and stations, the jump and the close buttons.
void addMapPanel(Node* setupNode) {
    // The level's objects may not have been created yet: they are found by name.
    Node* gpNode = Runtime::current().findNode("gpControl");
    gpControl* gp = gpNode ? gpNode->getComponent<gpControl>() : nullptr;
    Node* canvas = Runtime::current().findNode("canvas_Gameplay");
    if (!gp || !canvas) return;
    if (!Runtime::current().findNode("MapCenter")) Node::create("MapCenter");
    map* panel = gp->node().addComponent<map>();
    Ref<map> pr(panel);
    Button* open = ui::addButton(canvas, "btn_Map", "Overview", Place{Vec2(1.f, 1.f), Vec2(-230.f, -28.f), Vec2(220.f, 100.f)});
    // Below the top row of the gameplay screen's buttons, and narrow enough for a phone held
    // upright.
    Panel* box = ui::addPanel(canvas, "pnl_Map", Place{Vec2(0.5f), Vec2(0.f, -50.f), Vec2(960.f, 700.f)});
    box->color = Vec4(0.05f, 0.06f, 0.08f, 1.f);  // over the gameplay screen's own buttons
    Node* boxNode = &box->node();
    Node* area = ui::addNode(boxNode, "pnl_MapArea", Place{Vec2(0.f, 0.5f), Vec2(30.f, 0.f), Vec2(640.f, 640.f)});
    Image* picture = ui::addImage(area, "img_Map", Place{Vec2(0.5f), Vec2(0.f), Vec2(640.f, 640.f)});
    picture->raycastTarget = false;
    Image* playerPin = ui::addImage(&picture->node(), "img_PlayerPin", Place{Vec2(0.5f), Vec2(0.f), Vec2(28.f)}, Vec4(1.f, 0.2f, 0.15f, 1.f));
    playerPin->shape = Image::Shape::Circle;
    playerPin->raycastTarget = false;
    Image* selPin = ui::addImage(&picture->node(), "img_SelPin", Place{Vec2(0.5f), Vec2(0.f), Vec2(26.f)}, Vec4(1.f));
    selPin->shape = Image::Shape::Ring;
    selPin->raycastTarget = false;
    auto side = [&](const char* name, const char* label, float y, std::function<void()> f) {
        ui::addButton(boxNode, name, label, Place{Vec2(1.f, 1.f), Vec2(-20.f, y), Vec2(250.f, 84.f)}, std::move(f));
    };
    side("btn_TrainPrev", "< Train", -30.f, [pr] { if (pr) pr->selTrain(-1); });
    side("btn_TrainNext", "Train >", -122.f, [pr] { if (pr) pr->selTrain(1); });
    side("btn_StationPrev", "< Station", -240.f, [pr] { if (pr) pr->selBuildSTation(-1); });
    side("btn_StationNext", "Station >", -332.f, [pr] { if (pr) pr->selBuildSTation(1); });
    side("btn_MapJump", "Jump there", -450.f, [pr] { if (pr) pr->jumpToSelection(); });
    Ref<Node> boxRef(boxNode);
    side("btn_MapClose", "Close", -596.f, [boxRef] { if (Node* b = boxRef.get()) b->setActive(false); });
    mapHandler* handler = setupNode->addComponent<mapHandler>();
    open->onClick.push_back([boxRef, pr, hr = Ref<mapHandler>(handler)] {
        if (Node* b = boxRef.get()) b->setActive(true);
        if (hr) hr->repaint();
        if (pr) pr->setMap();
    });
    boxNode->setActive(false);
    panel->pnlMap = boxNode;
    panel->btn_map = &open->node();
    panel->mapPan = picture->node().getComponent<RectTransform>();
    panel->pin1 = playerPin->node().getComponent<RectTransform>();
    panel->tsPin = selPin->node().getComponent<RectTransform>();
    gp->img_MapBG = picture;
}

void addLevelOptions() {
    Node* node = Node::create("lvlSetup");
    node->addComponent<gpOptions>();
    levelSetup* setup = node->addComponent<levelSetup>();
    // The first level's starts (its objects are always shown, so there is nothing of a level's own
    // to activate): level 0 where the level type put the player (free play's start, the route's
    // start station); level 1, the missions, on the west side of the main line just ahead of the
    // mission consist, facing back along the line to it.
    if (Node* player = Runtime::current().findNode("character")) {
        Node* spawn = Node::create("plrSpawn_0");
        spawn->setPosition(player->position());
        spawn->setRotation(player->rotation());
        Node* mission = Node::create("plrSpawn_1");
        mission->setPosition(Vec3(levelfreight::kLineX - 4.f, 0.2f, levelfreight::kMissionZ + 18.f));
        mission->setRotation(math::euler(0.f, 180.f, 0.f));
        setup->plrSpawnPoints = {spawn, mission};
        setup->lvlPlrSpawnPoint = {0, 1};
    }
    addMapPanel(node);
}

// The lambdas run when a scene is opened, not here. Boot and menu both call DATA::create, so the
// menu can also be opened directly, without boot.
void registerMenuScenes(Runtime& runtime) {
    runtime.registerScene("boot", [] {
        DATA::create();
        Node::create("boot")->addComponent<BootLoader>();
    });
    runtime.registerScene("menu", [] {
        DATA::create();
        buildMainMenu();
    });
    runtime.registerScene("loadlevel", [] { Node::create("loadlevel")->addComponent<LevelLoader>(); });
    registerMenuAutomation();
}

}  // namespace rc::content

#include "content/level/Level.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "builder/trainSpawner.h"
#include "camera/GameplayCamera.h"
#include "camera/TBCamera.h"
#include "camera/UIJoystick.h"
#include "camera/UIManager.h"
#include "content/builder/BuilderAutomation.h"
#include "content/builder/BuilderStation.h"
#include "content/builderui/BuilderUi.h"
#include "content/character/PlayerCharacter.h"
#include "content/hud/GameplayHud.h"
#include "content/junctions/JunctionContent.h"
#include "content/level/LevelData.h"
#include "content/rollingstock/RollingStock.h"
#include "content/scenery/SceneryLibrary.h"
#include "content/track/TrackContent.h"
#include "content/traffic/RoadNetwork.h"
#include "content/yard/Yard.h"
#include "editor/ObjectSpawner.h"
#include "editor/TreeManager.h"
#include "game/EditorAutomation.h"
#include "game/SaveAutomation.h"
#include "game/LayoutEditor.h"
#include "game/_GM_Switch.h"
#include "game/levelSetup.h"
#include "game/lvlControl.h"
#include "game/save.h"
#include "map/MapCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "platform/render/RenderSettings.h"
#include "platform/sky/Sky.h"
#include "platform/render/Terrain.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"
#include "track/TrackPeace.h"
#include "platform/ui/Text.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"
#include "train/unitContainer.h"

namespace rc::content {
namespace {

constexpr float kTerrainSize = 4000.f;      // metres on a side, centred on the origin
constexpr float kTerrainRelief = 60.f;      // metres from the lowest to the highest point
constexpr float kGroundLevel = -0.6f;       // the plain the track stands on, below the rail tops
constexpr float kFlatRadius = 700.f;        // metres of plain round the origin
constexpr int kTerrainResolution = 129;
constexpr int kTrees = 1400;
constexpr float kTreeClearing = 120.f;      // no trees this close to the map's track or the start
constexpr int kNewLayoutBudget = 60;        // train builder points of a new layout
constexpr float kStationClearing = 30.f;     // no trees this close to a station's spawn track
constexpr const char* kLevelFile = "P2_0.json";  // the level's placements, in the levels folder

// The builder camera looks at what the editor acts on from above and behind.
constexpr Vec3 kBuilderOffset{0.f, 45.f, -60.f};

// Lifts and drops the land outside the plain into low hills; the plain stays flat for building.
float relief(float x, float z) {
    const float r = std::sqrt(x * x + z * z);
    if (r < kFlatRadius) return 0.f;
    const float rise = std::min(1.f, (r - kFlatRadius) / 900.f);
    const float hills = 0.5f + 0.25f * std::sin(x * 0.004f) * std::cos(z * 0.005f) + 0.25f * std::sin((x + z) * 0.0021f);
    return rise * hills;
}

Node* buildTerrain(const LevelData& level) {
    Node* node = Node::create("Terrain");
    node->setPosition(Vec3(-kTerrainSize * 0.5f, kGroundLevel, -kTerrainSize * 0.5f));
    Terrain* terrain = node->addComponent<Terrain>();
    std::vector<float> heights;
    heights.reserve(static_cast<std::size_t>(kTerrainResolution * kTerrainResolution));
    for (int z = 0; z < kTerrainResolution; ++z)
        for (int x = 0; x < kTerrainResolution; ++x) {
            const float wx = -kTerrainSize * 0.5f + kTerrainSize * static_cast<float>(x) / (kTerrainResolution - 1);
            const float wz = -kTerrainSize * 0.5f + kTerrainSize * static_cast<float>(z) / (kTerrainResolution - 1);
            heights.push_back(relief(wx, wz));
        }
    terrain->setHeights(kTerrainResolution, Vec3(kTerrainSize, kTerrainRelief, kTerrainSize), std::move(heights));
    node->addComponent<MeshCollider>()->mesh = terrain->mesh();

    // Two low-poly tree kinds: a fir and a broadleaf.
    MeshBuilder fir;
    fir.color(Vec4(0.36f, 0.25f, 0.16f, 1.f)).cylinder(0.25f, 2.f, 6, false);
    fir.color(Vec4(0.16f, 0.34f, 0.18f, 1.f)).transform(Vec3(0.f, 1.5f, 0.f)).cone(2.4f, 7.f, 7);
    MeshBuilder leaf;
    leaf.color(Vec4(0.38f, 0.27f, 0.18f, 1.f)).cylinder(0.3f, 3.f, 6, false);
    leaf.color(Vec4(0.28f, 0.45f, 0.2f, 1.f)).transform(Vec3(0.f, 2.6f, 0.f)).cylinder(2.6f, 3.6f, 7, false);
    MaterialPtr treeMaterial = Material::create("mtl_tree");
    treeMaterial->flatShading = true;
    terrain->treePrototypes = {{fir.build(), treeMaterial, 2.4f}, {leaf.build(), treeMaterial, 2.6f}};

    std::vector<TreeInstance> trees;
    for (int i = 0; i < kTrees; ++i) {
        const float x = Random::range(-1800.f, 1800.f), z = Random::range(-1800.f, 1800.f);
        const bool nearSiding = std::fabs(x) < kTreeClearing && z > kSidingStartZ - kTreeClearing && z < kTreeClearing;
        if (nearSiding || std::sqrt(x * x + z * z) < 250.f) continue;
        TreeInstance tree;
        tree.position = terrain->normalizedPosition(Vec3(x, terrain->sampleHeight(Vec3(x, 0.f, z)), z));
        tree.widthScale = tree.heightScale = Random::range(0.8f, 1.4f);
        tree.rotation = Random::range(0.f, 360.f);
        tree.prototypeIndex = Random::range(0, 2);
        trees.push_back(tree);
    }
    // No tree on a station's spawn track (sorted out afterwards, so the trees elsewhere stay
    // where the generator put them).
    std::erase_if(trees, [&](const TreeInstance& tree) {
        const Vec3 at = terrain->treeWorldPosition(tree);
        for (const LevelData::Station& s : level.stations) {
            const Vec3 fwd = math::forwardOf(math::euler(0.f, s.yaw, 0.f));
            const Vec3 d = at - s.spawn;
            const float along = glm::dot(Vec3(d.x, 0.f, d.z), fwd);
            const float across = glm::length(Vec3(d.x, 0.f, d.z) - fwd * along);
            if (across < kStationClearing && along > -s.trackBehind - kStationClearing && along < s.trackAhead + kStationClearing)
                return true;
        }
        return false;
    });
    terrain->setTreeInstances(std::move(trees));
    return node;
}

void buildSkyAndLight() {
    RenderSettings& sky = RenderSettings::current();
    sky = RenderSettings{};
    sky.fogStart = 600.f;
    sky.fogEnd = 2600.f;
    Node* sun = Node::create("Sun");
    sun->setTag("skyLight");
    sun->setRotation(math::euler(50.f, 35.f, 0.f));
    Light* light = sun->addComponent<Light>(LightType::Sun);
    light->color = sky.sunColor;
    // A late-morning sky that turns the sun and colours the light, sky and fog; its clock stands
    // still until the day-night cycle is part of the level.
    Sky* daySky = Node::create("Sky")->addComponent<Sky>();
    daySky->sunLight = Ref<Light>(light);
    daySky->setClockRunning(false);
    daySky->setHour(10.5f);
}

// Every unit template that exists, in name order: what a saved consist may name.
std::vector<const Prefab*> unitTemplates() {
    std::vector<const Prefab*> out;
    for (const Prefab* prefab : Prefabs::all())
        if (prefab && unitContainer::info(*prefab)) out.push_back(prefab);
    return out;
}

// Builds the map's own track the way the scene loader rebuilds a saved layout (each piece from its
// own parameters, without conflict tests), links it, and then places the level's train on it.
class MapTrackSetup : public Component {
public:
    bool placeTrain = true;  // a saved game brings its own trains
    std::vector<LevelData::TrackPiece> pieces;
    std::vector<LevelData::Spawner> spawners;
    void onStart() override { startRoutine(Build()); }

private:
    Routine Build() {
        LayoutEditor* editor = LayoutEditor::current();
        const Prefab* prefab = Prefabs::find(kTrackPeacePrefab);
        if (!editor || !prefab) co_return;
        editor->loading = true;
        std::vector<Ref<TrackPeace>> built;
        for (const LevelData::TrackPiece& p : pieces) {
            Node* node = instantiate(*prefab, p.at, math::euler(0.f, p.yaw, 0.f));
            TrackPeace* piece = node->getComponent<TrackPeace>();
            piece->noDelete = true;
            piece->pathDistance = p.length;
            piece->pathAngle = p.angle;
            piece->direction = 0;
            piece->grade = p.grade;
            built.emplace_back(piece);
            piece->BuildTrackPeace();
        }
        co_await nextFrame();
        for (const Ref<TrackPeace>& piece : built)
            while (piece && piece->generating) co_await nextFrame();
        editor->loading = false;
        editor->ProcessTracks();
        if (!placeTrain) co_return;

        for (const LevelData::Spawner& s : spawners) {
            Node* spawner = Node::create(s.name);
            Node* at = Node::create("spawnPos", spawner);
            at->setPose(s.at, math::euler(0.f, s.yaw, 0.f));
            trainSpawner* ts = spawner->addComponent<trainSpawner>();
            ts->pos = at;
            for (std::size_t i = 0; i < s.units.size(); ++i) {
                const Prefab* unit = Prefabs::find(s.units[i]);
                if (!unit || !unitContainer::info(*unit)) {
                    Log::warning("P2_0: " + s.name + ": no unit template named " + s.units[i]);
                    continue;
                }
                ts->unitLibrary.push_back(unit);
                ts->bkw.push_back(s.reversed[i]);
            }
            if (ts->unitLibrary.empty()) Log::warning("P2_0: no rolling stock registered; the siding stays empty");
        }
    }
};

// A train-building station: its own straight spawn track, long enough for the station's longest
// consist behind the spawn point and a run out ahead.
void buildStation(const LevelData::Station& s) {
    StationPlan plan;
    plan.name = s.name;
    plan.spawn = s.spawn;
    plan.yaw = s.yaw;
    plan.maxLength = s.maxLength;
    plan.trackBehind = s.trackBehind;
    plan.trackAhead = s.trackAhead;
    for (const std::string& name : s.units) {
        const Prefab* unit = Prefabs::find(name);
        if (unit && unitContainer::info(*unit)) plan.units.push_back(unit);
        else Log::warning("P2_0: " + s.name + ": no unit template named " + name);
    }
    if (s.units.empty()) plan.units = stationUnits();
    plan.layTrack = [](const std::string& name, const std::vector<Vec3>& centre) { return buildTrackAlong(name.c_str(), centre); };
    buildTrainBuilderStation(plan);
}

// A locked area: a box that a rewarded advert removes. A tap on the box offers the advert (the
// gameplay controller's locked-content panel). Built hidden: the level's unhideHandler shows it.
Node* buildLockedArea(const LevelData::LockedArea& area) {
    const Vec3 kLockedAreaSize = area.size;
    static const MaterialPtr crate = Material::create("mtl_lockBox", Vec4(0.36f, 0.30f, 0.42f, 1.f));
    static const MaterialPtr padlock = Material::create("mtl_lockSign", Vec4(0.98f, 0.66f, 0.18f, 1.f));
    Node* container = Node::create(area.name);
    container->setPosition(area.centre);
    container->addComponent<lvlLockblocks>();
    container->setActive(false);
    Node* box = Node::create("lockBox", container);
    MeshBuilder shape;
    shape.box(kLockedAreaSize, Vec3(0.f, kLockedAreaSize.y * 0.5f, 0.f));
    box->addComponent<MeshRenderer>(shape.build(), crate);
    MeshBuilder sign;
    sign.box(Vec3(3.f, 3.f, 0.3f), Vec3(0.f, kLockedAreaSize.y * 0.6f, kLockedAreaSize.z * 0.5f + 0.2f));
    Node* signNode = Node::create("lockSign", box);
    signNode->addComponent<MeshRenderer>(sign.build(), padlock);
    Node* tap = Node::create("tapObj_Lock", box);
    tap->setTag("Lock");
    tap->setLayer(stock::kTapLayer);
    BoxCollider* solid = tap->addComponent<BoxCollider>();
    solid->size = kLockedAreaSize;
    solid->center = Vec3(0.f, kLockedAreaSize.y * 0.5f, 0.f);
    return container;
}

// The builder screen's pan joystick: a round pad in the bottom-left corner with its knob.
UIJoystick* addBuilderJoystick(Node* canvas) {
    Image* pad = ui::addImage(canvas, "joystick", ui::Place{Vec2(0.f), Vec2(260.f, 260.f), Vec2(300.f)},
                              Vec4(1.f, 1.f, 1.f, 0.18f));
    pad->shape = Image::Shape::Circle;
    Image* knob = ui::addImage(&pad->node(), "handle", ui::Place{Vec2(0.5f), Vec2(0.f), Vec2(130.f)}, Vec4(1.f, 1.f, 1.f, 0.55f));
    knob->shape = Image::Shape::Circle;
    knob->raycastTarget = false;
    UIJoystick* stick = pad->node().addComponent<UIJoystick>();
    stick->background = &pad->node();
    stick->handle = &knob->node();
    return stick;
}

Camera* addCamera(Node* node, bool seesMap) {
    Camera* camera = node->addComponent<Camera>();
    camera->farClip = 3000.f;
    if (!seesMap) camera->setLayerVisible(kMapLineLayer, false);
    return camera;
}

}  // namespace

LayoutEditor* createLayoutEditor(Node* parent) {
    registerJunctionContent();
    // The track content's editor state carries the settings of generated track; the full editor
    // takes them over and the state goes.
    TrackSpawner* state = createTrackEditorState();
    const auto rail = state->mtl_rail, track = state->mtl_track, selected = state->mtl_trackSel, bad = state->mtl_trackBad;
    const auto* slide = state->pmtl_slide;
    const auto conflictMask = state->lm_TrackIC, selectMask = state->lm_SelTrack;
    destroyNow(&state->node());
    LayoutEditor* editor = parent->addComponent<LayoutEditor>();
    editor->mtl_rail = rail;
    editor->mtl_track = track;
    editor->mtl_trackSel = selected;
    editor->mtl_trackBad = bad;
    editor->pmtl_slide = slide;
    editor->lm_TrackIC = conflictMask;
    editor->lm_SelTrack = selectMask;
    editor->trackElementPrefabs = {Prefabs::find(kTrackPeacePrefab), Prefabs::find(kTurnoutLeftPrefab),
                                   Prefabs::find(kTurnoutRightPrefab)};
    editor->TrackElementSprites.assign(editor->trackElementPrefabs.size(), 0);
    editor->TEL = 0;
    return editor;
}

void buildLevelP2_0() {
    registerTrackContent();
    registerJunctionContent();
    registerRollingStock();
    registerEditorAutomation();
    registerSaveAutomation();
    // The level's placements; a file that cannot be used leaves the level without them.
    std::string problem;
    const std::string levelPath = levelFolder() + "/" + kLevelFile;
    LevelData level = readLevelData(levelPath, &problem).value_or(LevelData{});
    if (!problem.empty()) Log::error("P2_0: " + problem);
    Node* managers = Node::create("GameManagers");
    LayoutEditor* editor = createLayoutEditor(managers);
    CreationBatch batch;

    buildSkyAndLight();
    editor->terrain = buildTerrain(level);
    _GM_Switch* modes = managers->addComponent<_GM_Switch>();
    save* sceneSave = managers->addComponent<save>();
    sceneSave->unitLibrary = unitTemplates();
    managers->addComponent<TreeManager>();
    ObjectSpawner* placer = managers->addComponent<ObjectSpawner>();
    placer->moLibrary = sceneryLibrary();
    placer->mtl_MarkSelected = selectedMarkerMaterial();
    // A new layout starts with the scenery limit and the train builder's budget of a new game.
    editor->onNewLayout = [placerRef = Ref<ObjectSpawner>(placer), saveRef = Ref<save>(sceneSave)] {
        if (placerRef) placerRef->MOL = ObjectSpawner::kNewLayoutLimit;
        if (saveRef) saveRef->unitBudget = kNewLayoutBudget;
    };
    managers->addComponent<lvlControl>();
    Node* gameplay = Node::create("gpControl");
    gpControl* gp = gameplay->addComponent<gpControl>();
    // Taps reach the world's tap targets (on the default layer: pins, levers, turntable buttons,
    // boarding markers, locked boxes); uncoupling looks for the neighbour's hook on the coupler layers.
    gp->touchMask = 1u << stock::kTapLayer;
    gp->clampMask = (1u << stock::kCouplerContactLayer) | (1u << stock::kCouplerSensorLayer) | (1u << stock::kHookLayer);

    // Cameras: exactly one is active at a time (the mode switch decides).
    Node* gameplayCamera = Node::create("cam_Gameplay");
    gameplayCamera->setPosition(Vec3(-30.f, 18.f, kTrainSpawnZ - 40.f));
    gameplayCamera->lookAt(Vec3(0.f, 0.f, kTrainSpawnZ));
    addCamera(gameplayCamera, false)->depth = 0.f;
    gameplayCamera->setTag("MainCamera");
    // The player starts on foot beside the siding, behind the level's train, facing the way the
    // gameplay camera first looks at it.
    Node* start = Node::create("playerStart");
    start->setPose(kPlayerStart, math::angleAxis(math::yaw(gameplayCamera->rotation()), math::up));
    buildPlayerCharacter(start->position(), math::yaw(start->rotation()));
    addGameplayCamera(*gameplayCamera);

    Node* focus = Node::create("tbTarget");
    focus->setPosition(LayoutEditor::kNewLayoutOrigin);
    Node* builderCamera = Node::create("cam_TrackBuilder");
    builderCamera->setPosition(LayoutEditor::kNewLayoutOrigin + kBuilderOffset);
    builderCamera->lookAt(LayoutEditor::kNewLayoutOrigin);
    addCamera(builderCamera, false);
    builderCamera->setTag("MainCamera");
    TBCamera* tb = builderCamera->addComponent<TBCamera>();
    tb->target = focus;
    tb->targetPosition = LayoutEditor::kNewLayoutOrigin;
    tb->lm_default = 1u << 0;
    editor->tbCamera = tb;

    Node* mapCamera = Node::create("cam_Map");
    mapCamera->setPosition(Vec3(0.f, MapCamera::kHeight, 0.f));
    mapCamera->setRotation(math::euler(90.f, 0.f, 0.f));
    Camera* ortho = addCamera(mapCamera, true);
    ortho->setOrthographic(true);
    ortho->orthographicSize = 400.f;
    ortho->farClip = 400.f;
    ortho->fog = false;  // the layout from above reads plainly to the map's edges
    mapCamera->setTag("MainCamera");
    MapCamera* map = mapCamera->addComponent<MapCamera>();
    map->camera_Map = ortho;
    map->minDistance = 40;
    map->maxDistance = 2500;

    modes->cam_Gameplay = gameplayCamera;
    modes->cam_TrackBuilder = builderCamera;
    modes->cam_Map = mapCamera;

    // Canvases.
    Canvas* hud = buildGameplayHud(*gp);
    addGameplayModeButtons(hud->node(), *modes);
    modes->canvas_Gameplay = &hud->node();
    buildTrackBuilderCanvas(*editor, *modes, placer);
    // Touch: the digest of drags and pinches, and the builder camera's pan joystick.
    managers->addComponent<UIManager>();
    if (Node* builderCanvas = modes->canvas_TrackBuilder.get()) tb->joystick = addBuilderJoystick(builderCanvas);
    buildMapCanvas(*modes);
    buildMainCanvas(*editor, *modes);
    // The train builder, its station beside the siding, the locked area and the rewarded adverts.
    buildTrainBuilderPanel(*Node::create("trainBuilder"), hud->node());
    buildRewardedAds(*managers, gp, editor, placer);
    for (const LevelData::Station& station : level.stations) buildStation(station);
    unhideHandler* unhide = Node::create("unhideHandler")->addComponent<unhideHandler>();
    for (const LevelData::LockedArea& area : level.lockedAreas) unhide->objects.push_back(buildLockedArea(area));
    registerBuilderAutomation();

    MapTrackSetup* setup = Node::create("MapTrackSetup")->addComponent<MapTrackSetup>();
    setup->pieces = level.mapTrack;
    setup->spawners = level.trainSpawners;
    if (!level.roads.empty()) {
        std::string roadProblem;
        if (!buildRoadNetworkFile(levelFolder() + "/" + level.roads, &roadProblem)) Log::error("P2_0 roads: " + roadProblem);
    }
}

void buildLevelM3() {
    buildLevelP2_0();
    // The level's objects are made but not yet created: they are found by name.
    if (Node* managers = Runtime::current().findNode("GameManagers"))
        if (save* sceneSave = managers->getComponent<save>()) sceneSave->loadSavedGame = true;
    if (Node* setup = Runtime::current().findNode("MapTrackSetup"))
        if (MapTrackSetup* track = setup->getComponent<MapTrackSetup>()) track->placeTrain = false;
}

void registerLevels(Runtime& runtime) {
    runtime.registerScene(kLevelScene, [] { buildLevelP2_0(); });
    runtime.registerScene(kSavedGameScene, [] { buildLevelM3(); });
}

}  // namespace rc::content

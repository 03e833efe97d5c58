// The scene save in the first level: what a save writes, and the load routine that rebuilds a
// layout from a file across frames (pieces, junctions, scenery, consists, options), including the
// files that must change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "content/level/Level.h"
#include "content/rollingstock/RollingStock.h"
#include "editor/MapObject.h"
#include "editor/ObjectSpawner.h"
#include "game/DATA.h"
#include "game/LayoutEditor.h"
#include "game/_GM_Switch.h"
#include "game/lvlControl.h"
#include "game/save.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSettings.h"
#include "platform/sky/Sky.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/nrbf/SaveFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "track/TrackConnector.h"
#include "track/TrackPeace.h"
#include "track/junction/TrackJunction.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "train/CoalLoad.h"
#include "train/LoadManager.h"
#include "train/devices/destAgent.h"
#include "train/devices/switchBox.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

using namespace rc;
using namespace rc::storage;

namespace {

// Frames run after a scene load, and again after a mode switch or a spawned junction, before a
// test reads the scene.
constexpr int kSettleFrames = 30;

// A unit record standing on the map's siding (which runs along +z at x = 0).
SavedTU unitAt(const char* name, int alg, float z) {
    SavedTU u;
    u.name = makeSharedString(name);
    u.alg = alg;
    u.posZ = z;
    return u;
}

// The records keep the order of the argument, and the tests rely on it: the unit given first is
// read back as units[0]. The list is taken by value so its records can be moved out.
SavedTtrain consistOf(std::vector<SavedTU> units) {
    SavedTtrain t;
    for (SavedTU& u : units) t.savedT->emplace_back(std::move(u));
    return t;
}

SavedMapObject objectAt(int id, float x, float z) {
    SavedMapObject o;
    o.id = id;
    o.posX = x;
    o.posY = -0.6f;
    o.posZ = z;
    return o;
}

// The first level in a data folder of its own.
struct SavedLevel : ::testing::Test {
    // The process id in the name keeps test processes that run at the same time out of one
    // another's save file. SetUp also clears the folder, so files left by a run that ended early
    // are not picked up.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("rc_scene_save." + std::to_string(::getpid()));
    Runtime rt;

    // The data folder is set before the level opens, because the level looks at the save file
    // while it starts and sets the load button by it. Opening first would test whatever the
    // previous folder held.
    void SetUp() override {
        std::filesystem::remove_all(folder);
        storage::setDataFolder(folder);
        Random::seed(7);
        Log::setQuiet(true);
        content::registerLevels(rt);
        Input::reset();
        Input::setScreenSize(Vec2(1920.f, 1080.f));
        openLevel();
    }
    void TearDown() override {
        Log::setQuiet(false);
        storage::setDataFolder({});
        std::filesystem::remove_all(folder);
    }
    // Tests call this a second time to stand for a restart of the game: the scene is built afresh
    // while the file on disk stays. Anything needed from the old scene is copied out before the
    // call.
    void openLevel(const char* scene = content::kLevelScene) {
        rt.loadSceneNow(scene);
        rt.runFrames(kSettleFrames);
    }
    // These accessors read the current instance at every call, so they follow a scene change.
    // Pointers to scene objects kept from before openLevel do not, and have to be looked up again.
    LayoutEditor& editor() { return *LayoutEditor::current(); }
    _GM_Switch& modes() { return *_GM_Switch::instance; }
    save& scene() { return *save::oo; }
    gpControl& gp() { return *gpControl::oo; }
    std::filesystem::path file() const { return storage::dataPath(save::kFileName); }

    // The condition is tested before each frame and once more after the last, so one that already
    // holds costs no frame. At the limit it returns false, which turns a routine that never ends
    // into a failed test and not a hang.
    bool runUntil(const std::function<bool()>& done, int frames = 3000) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            rt.runFrames(1);
        }
        return done();
    }
    void write(const SavedData& data) { ASSERT_TRUE(writeSceneSaveFile(file(), data)); }
    // The start panel's load button, then frames until the routine has ended.
    void loadFromStartPanel() {
        // The wait below tests isLoading before it runs a frame, so it relies on the routine
        // having begun by the time this call returns.
        modes().LoadSavedLevel();
        ASSERT_TRUE(runUntil([&] { return !scene().isLoading(); }));
        rt.runFrames(2);
    }
    // The noDelete flag tells the map's own track from the player's. Empty entries in the list
    // count as neither, here and in mapElements.
    int playerElements() {
        int n = 0;
        for (const Ref<TrackElement>& te : editor().trackElementList) n += te && !te->noDelete ? 1 : 0;
        return n;
    }
    int mapElements() {
        int n = 0;
        for (const Ref<TrackElement>& te : editor().trackElementList) n += te && te->noDelete ? 1 : 0;
        return n;
    }
    // Neither index is checked, so callers must know the list's order. In a new layout element 0
    // is the siding, 1 the start piece and 2 the next element grown.
    TrackConnector* connector(int element, int index) {
        return editor().trackElementList[static_cast<std::size_t>(element)]->connectors[static_cast<std::size_t>(index)].get();
    }
    // A new layout, then a piece grown from its start and joined to the siding's free end.
    TrackPeace* newLayoutJoinedToTheSiding() {
        editor().StartNewTrackBuilder();
        modes().SwitchGameMode(1);
        rt.runFrames(kSettleFrames);
        // The piece grows from connector 0 of the start piece and becomes element 2. The search
        // that follows a spawn has to finish before the join is tried, hence the wait on
        // searching().
        editor().SpawnNewTrackPeace(*connector(1, 0));
        EXPECT_TRUE(runUntil([&] { return !editor().searching(); }));
        rt.runFrames(5);
        // Element 0 is the siding, and its connector 1 is the free end.
        editor().TryToConnect(*connector(0, 1));
        rt.runFrames(40);
        // A join leaves a connPointSave on the piece, which the tests take as the mark of a joined
        // piece. A helper that returns a value cannot use ASSERT, so the caller checks the result
        // for null.
        auto* joined = dynamic_cast<TrackPeace*>(editor().trackElementList[2].get());
        EXPECT_TRUE(joined && joined->connPointSave) << "the piece was not joined";
        return joined;
    }
};

}  // namespace

TEST_F(SavedLevel, NothingIsSavedWhileAUnitIsDerailed) {
    // Three bytes that no save would produce, so a write of any kind shows up in the comparison at
    // the end.
    const std::vector<std::uint8_t> before{1, 2, 3};
    ASSERT_TRUE(writeFileAtomic(file(), before));
    gp().crashed = true;
    LogCapture log;
    scene().saveScene();
    EXPECT_EQ(log.count("can not save game with derailment!"), 1);
    EXPECT_EQ(readFile(file()), before);
}

TEST_F(SavedLevel, GoingToTheBackgroundDuringALoadLeavesTheFileBeingLoadedAsItIs) {
    SavedData data;
    // A recognisable limit: it must travel from the file into the level and out again in the
    // second save, where it is read back as 50.
    data.tel = 50;
    data.sTrains->emplace_back(consistOf({unitAt(content::stock::kDieselRoad, 1, -300.f)}));
    write(data);
    const std::optional<std::vector<std::uint8_t>> before = readFile(file());
    modes().LoadSavedLevel();
    // Five frames bring the load to somewhere in its middle. The assertion after it guards the
    // test itself, since a load that had already ended would make the pause below prove nothing.
    rt.runFrames(5);
    ASSERT_TRUE(scene().isLoading());
    // A pause normally saves the scene. Here the layout is half rebuilt, and writing it would
    // replace the complete file with a partial one.
    rt.notifyAppPause(true);
    EXPECT_EQ(readFile(file()), before);
    ASSERT_TRUE(runUntil([&] { return !scene().isLoading(); }));
    rt.notifyAppPause(true);
    const ReadResult<SavedData> after = readSceneSaveFile(file());
    ASSERT_TRUE(after);
    EXPECT_EQ(after.value->tel, 50);
    EXPECT_EQ(after.value->sTrains->size(), 1u) << "once loaded, the restored layout is saved";
}

TEST_F(SavedLevel, ThePlayersPositionIsTheCharacterUntilAnEngineWasEnteredThenItsExit) {
    Node* player = Runtime::current().findNode("character");
    if (!player) player = Node::create("character");
    player->setPosition(Vec3(12.f, 3.f, -40.f));
    SavedData data = scene().gatherScene();
    // The saved height is one metre above the character's own, so 3 becomes 4. The same metre is
    // added to an engine's exit position below.
    EXPECT_EQ(Vec3(data.plrPosX, data.plrPosY, data.plrPosZ), Vec3(12.f, 4.f, -40.f));

    ASSERT_FALSE(gp().trains.empty());
    trainUnit* engine = gp().trains.front()->units.front().get();
    ASSERT_TRUE(engine && engine->exitPos);
    // The engine is entered and left first, and the character moved afterwards. With the character
    // at (300, 0, 300), a result near the engine can have come from exitPos alone.
    gp().enterCab(engine);
    rt.runFrames(5);
    gp().exitTrain();
    rt.runFrames(5);
    player->setPosition(Vec3(300.f, 0.f, 300.f));  // walked away afterwards
    data = scene().gatherScene();
    const Vec3 exit = engine->exitPos->position();
    EXPECT_EQ(Vec3(data.plrPosX, data.plrPosY, data.plrPosZ), exit + Vec3(0.f, 1.f, 0.f));
}

TEST_F(SavedLevel, TheMapsOwnTrackIsNeitherSavedNorDuplicatedAndAJoinedPieceComesBackTowardTheSameEnd) {
    TrackPeace* joined = newLayoutJoinedToTheSiding();
    ASSERT_TRUE(joined);
    // Both positions are copied as values now, because the scene that holds these nodes is
    // replaced before they are compared.
    const Vec3 cps = joined->connPointSave->position();
    const Vec3 end = joined->connectors[1]->node().position();
    scene().saveScene();
    const ReadResult<SavedData> saved = readSceneSaveFile(file());
    ASSERT_TRUE(saved) << saved.error;
    ASSERT_EQ(saved.value->sTP->size(), 2u) << "the siding is the map's";
    // The ids number the whole list, the map's track included: the siding has 0 and the joined
    // piece 2, although just two pieces were written.
    EXPECT_EQ(editor().trackElementList[0]->id, 0);
    EXPECT_EQ(editor().trackElementList[2]->id, 2);
    const SavedTP& first = *(*saved.value->sTP)[0];
    const SavedTP& second = *(*saved.value->sTP)[1];
    // A piece that was not joined stores one point. A joined one stores a second, the position of
    // its connPointSave, from which the load can aim the piece at the same end again.
    EXPECT_EQ(first.posX->size(), 1u);
    ASSERT_EQ(second.posX->size(), 2u);
    EXPECT_EQ(Vec3((*second.posX)[1], (*second.posY)[1], (*second.posZ)[1]), cps);
    EXPECT_EQ(saved.value->tel, 30);
    EXPECT_EQ(saved.value->mol, 30);
    EXPECT_EQ(saved.value->unitBudget, 60);

    openLevel();
    ASSERT_TRUE(scene().SaveLoadable());
    EXPECT_TRUE(modes().btn_LoadGame->interactable);
    loadFromStartPanel();
    EXPECT_EQ(mapElements(), 1);
    EXPECT_EQ(playerElements(), 2);
    EXPECT_TRUE(modes().gameStarted);
    EXPECT_FALSE(modes().pnl_loading->activeSelf());
    EXPECT_FALSE(editor().loading);
    TrackPeace* restored = nullptr;
    // The piece is found by its connPointSave and not by its index, so the test does not depend on
    // the order in which the load rebuilds the list. One piece was joined, so one can match.
    for (const Ref<TrackElement>& te : editor().trackElementList)
        if (auto* piece = dynamic_cast<TrackPeace*>(te.get()); piece && piece->connPointSave) restored = piece;
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->connPointSave->name(), "CPS");
    // The stored point has to return within a millimetre, while the piece's end is allowed a
    // centimetre.
    EXPECT_LT(math::distance(restored->connPointSave->position(), cps), 1e-3f);
    EXPECT_LT(math::distance(restored->connectors[1]->node().position(), end), 0.01f);
    EXPECT_EQ(restored->connectors[1]->connectedtrackElement.get(), editor().trackElementList[0].get())
        << "the joined end is linked to the siding again";
    EXPECT_EQ(editor().TEL, 30);
    EXPECT_EQ(ObjectSpawner::instance->MOL, 30);
    EXPECT_EQ(scene().unitBudget, 60);
}

TEST_F(SavedLevel, JunctionsComeBackWithTheirSwitchesThrown) {
    editor().StartNewTrackBuilder();
    modes().SwitchGameMode(1);
    rt.runFrames(kSettleFrames);
    // This selects a junction for the next spawn. It lands at index 2, after the siding and the
    // start piece.
    editor().SelectTEToSpawn(1);
    editor().SpawnNewTrackPeace(*connector(1, 1));
    rt.runFrames(kSettleFrames);
    auto* junction = dynamic_cast<TrackJunction*>(editor().trackElementList[2].get());
    ASSERT_TRUE(junction && !junction->switchboxes.empty());
    junction->switchboxes[0]->switchTrack();
    // Checked before the save, so that a switch which did not move is reported here and not as a
    // fault of the load.
    ASSERT_EQ(junction->switchboxes[0]->pos, 1);
    scene().saveScene();

    openLevel();
    loadFromStartPanel();
    TrackJunction* restored = nullptr;
    for (const Ref<TrackElement>& te : editor().trackElementList)
        if (auto* j = dynamic_cast<TrackJunction*>(te.get())) restored = j;
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->node().name(), "TrackJunctionL");
    EXPECT_EQ(restored->switchboxes[0]->pos, 1);
    EXPECT_EQ(restored->connectors[0]->connectedtrackElement->type, 0) << "linked to the piece it grew from";
}

TEST_F(SavedLevel, SavedConsistsStandBrakedWithClampsClosedOnlyBetweenNeighbours) {
    SavedData data;
    // The three consists cover the cases that differ: a unit with no neighbour, a middle unit with
    // two, and a pair that is reversed.
    data.sTrains->emplace_back(consistOf({unitAt(content::stock::kDieselSwitcher, 1, -290.f)}));
    data.sTrains->emplace_back(consistOf({unitAt(content::stock::kCoach, 1, -330.f), unitAt(content::stock::kBoxCar, -1, -353.f),
                                          unitAt(content::stock::kHopper, 1, -374.f)}));
    data.sTrains->emplace_back(consistOf({unitAt(content::stock::kFlatCar, -1, -410.f), unitAt(content::stock::kTender, -1, -429.f)}));
    write(data);
    loadFromStartPanel();
    ASSERT_EQ(gp().trains.size(), 3u) << "the level's own train gives way to the saved ones";
    struct Expected {
        int consist, unit, alg;
        bool front, back;  // clampedF, clampedB
    };
    // With alg 1 a unit's back faces the next unit in the list, with alg -1 its front does. So in
    // the reversed pair the first unit is clamped in front and the second at the back, while the
    // middle unit of three is clamped at both ends.
    const Expected table[] = {
        {0, 0, 1, false, false},                                               // alone
        {1, 0, 1, false, true}, {1, 1, -1, true, true}, {1, 2, 1, true, false},  // three
        {2, 0, -1, true, false}, {2, 1, -1, false, true},                        // two, both reversed
    };
    for (const Expected& e : table) {
        SCOPED_TRACE("consist " + std::to_string(e.consist) + " unit " + std::to_string(e.unit));
        const TrainPtr& t = gp().trains[static_cast<std::size_t>(e.consist)];
        // The brake is fully on, so a restored consist does not roll away before anyone takes the
        // cab.
        EXPECT_EQ(t->bAxis, 1.f);
        EXPECT_FALSE(t->free);
        trainUnit* u = t->units[static_cast<std::size_t>(e.unit)].get();
        ASSERT_TRUE(u);
        EXPECT_EQ(u->alg, e.alg);
        EXPECT_EQ(u->clampedF, e.front);
        EXPECT_EQ(u->clampedB, e.back);
        EXPECT_EQ(u->clampF->activeSelf(), e.front);
        EXPECT_EQ(u->clampB->activeSelf(), e.back);
        EXPECT_EQ(u->unitsTrain, t);
    }
    // The template's name is on the unit's parent node. Finding the box car in the middle shows
    // that the file's order was kept.
    EXPECT_EQ(gp().trains[1]->units[1]->node().parent()->name(), content::stock::kBoxCar);
}

TEST_F(SavedLevel, AWagonsLoadComesBackAsItsMassAndAFreightCarKeepsItsDestination) {
    SavedData data;
    SavedTU full = unitAt(content::stock::kHopper, 1, -330.f);
    full.load = 0.6f;
    SavedTU marked = unitAt(content::stock::kBoxCar, 1, -374.f);
    marked.dest = 2;
    data.sTrains->emplace_back(consistOf({full, unitAt(content::stock::kHopper, 1, -353.f), marked}));
    write(data);
    loadFromStartPanel();
    ASSERT_EQ(gp().trains.size(), 1u);
    const TrainPtr& t = gp().trains[0];
    // Gives null for a unit whose loadManager is empty or of another type, so the result is
    // asserted before use.
    auto managerOf = [&](std::size_t i) { return dynamic_cast<LoadManager*>(t->units[i]->loadManager.get()); };
    LoadManager* restored = managerOf(0);
    LoadManager* empty = managerOf(1);
    ASSERT_TRUE(restored && empty) << "the hoppers' load managers have started";
    // The sum runs over all bodies the manager lists, so the comparison does not depend on how the
    // load is shared among them.
    auto mass = [](const LoadManager& m) {
        float sum = 0.f;
        for (const Ref<RigidBody>& rb : m.rb) sum += rb->mass;
        return sum;
    };
    // The first wheel stands for the others. The spring is compared as well as the mass because a
    // loaded wagon needs its suspension to match its weight.
    auto spring = [](const LoadManager& m) { return m.tu->wheels.front().wc->suspensionSpring.spring; };
    EXPECT_FLOAT_EQ(restored->load, 0.6f);
    EXPECT_EQ(empty->load, 0.f);
    EXPECT_GT(mass(*restored), mass(*empty));
    rt.runFrames(30);  // the heaps are drawn half a second after the wagons' start
    auto heapShown = [&](std::size_t i) {
        const CoalLoad* coal = t->units[i]->node().getComponentInChildren<CoalLoad>(true);
        return coal && coal->freightVisual && coal->freightVisual->activeSelf();
    };
    EXPECT_TRUE(heapShown(0));
    EXPECT_FALSE(heapShown(1));
    // The restored wagon weighs what an empty one weighs after sixty loader steps.
    for (int i = 0; i < 60; ++i) empty->LoadFreight();
    // Sixty steps correspond to a load of 0.6, or 0.01 a step. The tolerance leaves room for
    // rounding that builds up over sixty small additions but not in one restore.
    EXPECT_NEAR(mass(*restored), mass(*empty), 0.5f);
    EXPECT_NEAR(spring(*restored), spring(*empty), 0.5f);
    EXPECT_EQ(t->units[2]->DA->did, 2);
    ASSERT_TRUE(lvlControl::oo);
    EXPECT_EQ(lvlControl::oo->yardLoads, -1) << "one car to deliver again";
    EXPECT_EQ(lvlControl::oo->spawnedCars, 1);

    // The loader steps above left this hopper as full as the first one. A different value makes
    // the two records distinguishable, so a save that mixed up the units would fail.
    empty->load = 0.25f;
    empty->Initialise();
    scene().saveScene();
    const ReadResult<SavedData> saved = readSceneSaveFile(file());
    ASSERT_TRUE(saved) << saved.error;
    const SavedTtrain& record = *(*saved.value->sTrains)[0];
    EXPECT_FLOAT_EQ((*record.savedT)[0]->load, 0.6f);
    EXPECT_FLOAT_EQ((*record.savedT)[1]->load, 0.25f);
    EXPECT_EQ((*record.savedT)[2]->load, 0.f) << "a box car carries no load manager";
    EXPECT_EQ((*record.savedT)[2]->dest, 2);
}

TEST_F(SavedLevel, WithoutTrainsTheLoadEndsInTheFrameThatPlacedTheScenery) {
    SavedData data;
    data.sMO->push_back(objectAt(0, 60.f, -200.f));
    write(data);
    modes().LoadSavedLevel();
    // The loop stops at the first frame that shows the object, and isLoading is read in that same
    // frame. A load that lasted one frame longer would leave placedWhileLoading true.
    bool placedWhileLoading = false, placed = false;
    for (int i = 0; i < 600 && !placed; ++i) {
        rt.runFrames(1);
        placed = ObjectSpawner::instance->placedCount() == 1;
        placedWhileLoading = placed && scene().isLoading();
    }
    EXPECT_TRUE(placed);
    EXPECT_FALSE(placedWhileLoading);
    // The file names no consist, and the level's own train is still removed: a load that succeeds
    // replaces the trains even with an empty list.
    EXPECT_TRUE(gp().trains.empty());
}

TEST_F(SavedLevel, NamesAndIdsThatMatchNoTemplateAreLeftOutAndTheRestLoads) {
    SavedData data;
    // The unknown name stands in the middle on purpose. Dropping it leaves the coach and the box
    // car 44 m apart, and the checks at the end expect two consists of one unit, not one of two.
    data.sTrains->emplace_back(consistOf({unitAt(content::stock::kCoach, 1, -300.f), unitAt("unit_Nonesuch", 1, -322.f),
                                          unitAt(content::stock::kBoxCar, 1, -344.f)}));
    SavedTJ junction;
    junction.name = makeSharedString("TrackJunctionX");
    junction.posZ = 100.f;
    junction.sbPositions->push_back(1);
    data.sTJ->push_back(junction);
    // The unknown id comes before the valid one, so the second object appears only if the load
    // goes on after a miss.
    data.sMO->push_back(objectAt(99, 0.f, 0.f));
    data.sMO->push_back(objectAt(1, 80.f, -200.f));
    write(data);
    LogCapture log;
    Log::setQuiet(true);
    loadFromStartPanel();
    EXPECT_TRUE(log.contains("no unit template named 'unit_Nonesuch'"));
    EXPECT_TRUE(log.contains("no junction template named 'TrackJunctionX'"));
    EXPECT_TRUE(log.contains("no scenery template 99"));
    EXPECT_EQ(playerElements(), 0);
    ASSERT_EQ(ObjectSpawner::instance->placedCount(), 1);
    // The valid object is at index 0, so the one left out leaves no empty slot behind.
    EXPECT_EQ(ObjectSpawner::instance->mapObjects[0]->id, 1);
    // The units either side of the missing one are not coupled across the gap.
    ASSERT_EQ(gp().trains.size(), 2u);
    for (const TrainPtr& t : gp().trains) {
        ASSERT_EQ(t->units.size(), 1u);
        EXPECT_FALSE(t->units[0]->clampedF || t->units[0]->clampedB);
    }
    EXPECT_FALSE(modes().pnl_loading->activeSelf());
}

TEST_F(SavedLevel, AFileThatIsNotASceneSaveIsNotOfferedAndChangesNothing) {
    SavedData good;
    // None of these limits is zero, the value a freshly opened level has, so applying any of them
    // from a refused file would be noticed below.
    good.tel = 77;
    good.mol = 55;
    good.unitBudget = 99;
    SavedTP piece;
    // One zero goes into each of the six arrays and a 1 into rotW, which makes a piece with a
    // single point and no rotation.
    for (FloatArray* a : {&piece.posX, &piece.posY, &piece.posZ, &piece.rotX, &piece.rotY, &piece.rotZ}) (*a)->push_back(0.f);
    piece.rotW->push_back(1.f);
    piece.pathDistance = 100.f;
    good.sTP->push_back(piece);
    const std::vector<std::uint8_t> bytes = writeSceneSave(good);
    SavedData nan = good;
    // Everything but this one number is a good save, so the refusal has to come from checking the
    // values and not from reading the format.
    nan.plrPosX = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The cases fail at different depths: no bytes, bytes in no known format, a good save cut in
    // half, a valid record of another kind, and a complete scene save with an unusable number.
    const Case cases[] = {
        {"empty", {}},
        {"garbage", {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'}},
        {"truncated", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2))},
        {"player record", writePlayerSave(PlayerSave{3, 4})},
        {"not a finite position", writeSceneSave(nan)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file has to be in place before the level opens, because the button and the message
        // checked below are set while it starts.
        ASSERT_TRUE(writeFileAtomic(file(), c.bytes));
        openLevel();
        // SaveExists asks just whether there is a file, so even the empty one counts. SaveLoadable
        // depends on the contents, and the load button follows that.
        EXPECT_TRUE(scene().SaveExists());
        EXPECT_FALSE(scene().SaveLoadable());
        EXPECT_FALSE(modes().btn_LoadGame->interactable) << "a file that cannot load is not offered";
        EXPECT_TRUE(gp().pnl_MSG->activeSelf()) << "the player is told";

        LogCapture log;
        // The button is disabled, so the load is called directly. This shows that the routine
        // refuses the file by itself and does not lean on the start panel's check.
        modes().LoadSavedLevel();
        ASSERT_TRUE(runUntil([&] { return !scene().isLoading(); }));
        rt.runFrames(2);
        EXPECT_TRUE(log.contains("Failed to deserialize. Reason: "));
        EXPECT_EQ(editor().TEL, 0) << "the limits are not applied";
        EXPECT_EQ(ObjectSpawner::instance->MOL, 0);
        EXPECT_EQ(scene().unitBudget, 0);
        EXPECT_EQ(playerElements(), 0);
        // The train may be removed only once the file has been read successfully. Clearing it
        // earlier would leave the player with an empty level after a failed load.
        EXPECT_EQ(gp().trains.size(), 1u) << "the level's train stays";
        EXPECT_FALSE(editor().loading);
        EXPECT_FALSE(modes().pnl_loading->activeSelf());
        EXPECT_TRUE(modes().pnl_StartGame->activeSelf()) << "back to the start panel";
        EXPECT_FALSE(modes().gameStarted);
        EXPECT_EQ(gp().txt_MSG->text, "The saved game could not be read.");
    }
}

TEST_F(SavedLevel, AFileThatVanishedBeforeTheLoadEndsItAtTheStartPanel) {
    // A save with nothing in it is still a valid scene save, which is why the button is offered
    // after the level opens.
    write(SavedData{});
    openLevel();
    EXPECT_TRUE(modes().btn_LoadGame->interactable);
    // Deleted after the level has checked the file, so the button is still enabled and the routine
    // itself meets the missing file.
    scene().deleteSaveFile();
    EXPECT_FALSE(scene().SaveExists());
    scene().deleteSaveFile();  // nothing there: nothing happens
    loadFromStartPanel();
    EXPECT_FALSE(modes().pnl_loading->activeSelf());
    EXPECT_TRUE(modes().pnl_StartGame->activeSelf());
    EXPECT_FALSE(editor().loading);
    EXPECT_EQ(scene().lastLoadFailure(), "no saved game");
}

TEST_F(SavedLevel, TheFilesOptionsNeverOverrideTheMenus) {
    SavedData data;
    // These would be visible if applied: weather 2 brings the fog end to 200, as the table in the
    // fog test shows.
    data.optHour = 3.f;
    data.optWeather = 2;
    data.optAdvTime = true;
    write(data);
    Sky* sky = Sky::current();
    ASSERT_TRUE(sky);
    const float hour = sky->hour();
    const float fogEnd = RenderSettings::current().fogEnd;
    loadFromStartPanel();
    EXPECT_EQ(sky->hour(), hour) << "no player data: nothing is applied";
    EXPECT_EQ(RenderSettings::current().fogEnd, fogEnd);

    openLevel();
    // The fields are hour, running clock, weather and draw distance, in that order. Weather 0 with
    // draw distance -1 gives the fog end of 750 expected below.
    scene().playerData = PlayerOptions{15.f, false, 0, -1};
    loadFromStartPanel();
    // The sky is fetched again because the level was reopened, and the pointer taken earlier
    // belongs to the previous scene.
    EXPECT_EQ(Sky::current()->hour(), 15.f);
    EXPECT_FALSE(Sky::current()->clockRunning());
    EXPECT_EQ(RenderSettings::current().fogEnd, 750.f);
}

TEST_F(SavedLevel, WeatherAndDrawDistanceSetTheFog) {
    struct Case {
        int weather, drawDistance;
        float fogEnd;  // 0: unchanged
        Clouds clouds;
        Atmosphere atmosphere;
    };
    // A fog end of 0 means the row expects the value set before the call, as with weather 0 at
    // draw distance 1. Weather 3 gives the same results as 1 in the rows that test both, and the
    // unknown weather 7 changes nothing.
    const Case table[] = {
        {0, 0, 1300.f, Clouds::None, Atmosphere::Clear},    {0, -1, 750.f, Clouds::None, Atmosphere::Clear},
        {0, 1, 0.f, Clouds::None, Atmosphere::Clear},       {1, 0, 1000.f, Clouds::Overcast, Atmosphere::Dust},
        {1, -1, 750.f, Clouds::Overcast, Atmosphere::Dust}, {1, 1, 1500.f, Clouds::Overcast, Atmosphere::Dust},
        {2, 1, 200.f, Clouds::None, Atmosphere::Fog},       {3, 0, 1000.f, Clouds::Overcast, Atmosphere::Dust},
        {3, -1, 750.f, Clouds::Overcast, Atmosphere::Dust}, {7, 0, 0.f, Clouds::None, Atmosphere::Clear},
    };
    for (const Case& c : table) {
        SCOPED_TRACE("weather " + std::to_string(c.weather) + " draw distance " + std::to_string(c.drawDistance));
        Sky* sky = Sky::current();
        // Some rows leave settings untouched, so each starts from the same state or it would see
        // what the row before left. The fog end of 2600 appears nowhere in the table, which makes
        // an unchanged value recognisable.
        sky->setClouds(Clouds::None);
        sky->setAtmosphere(Atmosphere::Clear);
        RenderSettings::current().fogEnd = 2600.f;
        scene().playerData = PlayerOptions{12.f, false, c.weather, c.drawDistance};
        scene().setOptions();
        EXPECT_EQ(RenderSettings::current().fogEnd, c.fogEnd == 0.f ? 2600.f : c.fogEnd);
        EXPECT_EQ(sky->clouds(), c.clouds);
        EXPECT_EQ(sky->atmosphere(), c.atmosphere);
        if (c.weather == 2) EXPECT_EQ(RenderSettings::current().fogStart, -25.f);
    }
}

TEST_F(SavedLevel, SavingStoresTheLevelInThePreferencesWhenThePlayerDataHasIt) {
    // The level numbers live in the optional player data, so that has to exist before they can be
    // set. The save then copies both into the preferences.
    scene().playerData = PlayerOptions{};
    scene().playerData->lvl = 4;
    scene().playerData->lvlMap = 2;
    scene().saveScene();
    EXPECT_EQ(Prefs::getInt(PrefKey::lvl), 4);
    EXPECT_EQ(Prefs::getInt(PrefKey::lvlMap), 2);
    scene().DeleteSaveFile();
    EXPECT_FALSE(scene().SaveExists());
}

TEST_F(SavedLevel, TheSavedGameSceneLoadsByItselfAndLeavesTheLevelsTrainOut) {
    SavedData data;
    data.tel = 44;
    data.sTrains->emplace_back(consistOf({unitAt(content::stock::kDieselRoad, 1, -300.f)}));
    write(data);
    // Nothing presses the load button here: opening this scene is enough to start the routine.
    rt.loadSceneNow(content::kSavedGameScene);
    // Not loading is true before a load begins as well as after it ends, so the wait also asks for
    // a train. The instance is tested first because it may not exist yet.
    ASSERT_TRUE(runUntil([&] { return save::oo && !save::oo->isLoading() && !gp().trains.empty(); }));
    rt.runFrames(5);
    EXPECT_EQ(editor().TEL, 44);
    EXPECT_EQ(mapElements(), 1) << "the map's own track";
    ASSERT_EQ(gp().trains.size(), 1u) << "only the saved consist";
    EXPECT_EQ(gp().trains[0]->units[0]->node().parent()->name(), content::stock::kDieselRoad);
    EXPECT_TRUE(modes().gameStarted);
    EXPECT_FALSE(modes().pnl_StartGame->activeSelf());
    EXPECT_FALSE(modes().pnl_loading->activeSelf());
}

// The menu opens a saved game as level type 1, the level type whose finish check ends a freight
// mission once nothing is left to deliver.
TEST_F(SavedLevel, ASavedGameOpenedFromTheMenuIsNotEndedByTheFreightFinishCheck) {
    struct Case {
        const char* what;
        int dest;  // of the saved box car
    };
    // The first case is the delicate one: with no freight, yardLoads is 0, which looks the same as
    // a mission whose last car has been delivered. The second leaves one car open, counted as -1.
    for (const Case& c : {Case{"a layout without freight", 0}, Case{"a car still to deliver", 2}}) {
        SCOPED_TRACE(c.what);
        // Set back for each case, so that a time scale changed by an ended level in the first pass
        // cannot spoil the check in the second.
        rt.setTimeScale(1.0);
        SavedData data;
        SavedTU car = unitAt(content::stock::kBoxCar, 1, -300.f);
        car.dest = c.dest;
        data.sTrains->emplace_back(consistOf({car}));
        write(data);
        // The level type has to be set before the scene loads, as the menu does it. The check on
        // gp().lvlType below confirms that it arrived, since with another type the finish check
        // would not be tested.
        DATA::create()->lvlType = 1;
        rt.loadSceneNow(content::kSavedGameScene);
        ASSERT_TRUE(runUntil([&] { return save::oo && !save::oo->isLoading() && !gp().trains.empty(); }));
        EXPECT_EQ(gp().lvlType, 1);
        // That is 510 frames, or 17 seconds at 30 frames a second.
        rt.runFrames(30 * 17);  // past the first check at 10 s and the next one
        ASSERT_TRUE(lvlControl::oo);
        EXPECT_FALSE(lvlControl::oo->finished);
        EXPECT_TRUE(scene().SaveExists()) << "the saved game is still there to continue";
        EXPECT_EQ(rt.timeScale(), 1.0);
        EXPECT_EQ(lvlControl::oo->yardLoads, c.dest ? -1 : 0);
    }
}

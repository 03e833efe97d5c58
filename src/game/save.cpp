/*
 * Copies the running layout into records, writes them to one file and rebuilds the scene from it.
 * Saving is one pass without waits: gatherScene collects, saveScene writes. Loading is a routine
 * over many frames that checks the whole file first, then restores player and limits, track
 * pieces, junctions, track processing, scenery, consists and options in that order. Its slow steps
 * hand over through waitToLoad, raised before a step starts and lowered when it ends, so just one
 * such step may run at a time. loading_ spans the whole load and turns away saves and second
 * loads.
 */
#include "game/save.h"

#include "game/DATA.h"

#include <cmath>
#include <string_view>

#include "editor/MapObject.h"
#include "editor/ObjectSpawner.h"
#include "game/LayoutEditor.h"
#include "game/_GM_Switch.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderSettings.h"
#include "platform/sky/Sky.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/nrbf/SaveFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"
#include "track/TrackPeace.h"
#include "track/junction/TrackJunction.h"
#include "train/LoadManager.h"
#include "train/devices/destAgent.h"
#include "train/devices/switchBox.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"
#include "train/unitContainer.h"

namespace rc {
namespace {

using storage::SavedData;
using storage::SavedMapObject;
using storage::SavedTJ;
using storage::SavedTP;
using storage::SavedTtrain;
using storage::SavedTU;

std::string withoutClone(std::string name) {
    static constexpr std::string_view kClone = "(Clone)";
    // The search starts again from the front after each erase, so repeated markers go too:
    // "A(Clone)(Clone)" becomes "A". Saved names must be bare like this, because the template
    // lookups on loading compare whole names.
    for (std::size_t at = name.find(kClone); at != std::string::npos; at = name.find(kClone))
        name.erase(at, kClone.size());
    return name;
}

void setActive(const Ref<Node>& node, bool active) {
    if (Node* n = node.get()) n->setActive(active);
}

template <class T>
std::size_t count(const storage::RecordArray<T>& records) {
    return records ? records->size() : 0;
}

// The records of an array, nulls left out (files written by other tools may hold them).
template <class T>
std::vector<T> present(const storage::RecordArray<T>& records) {
    // The result holds copies. loadScene waits in the middle of loops over it, and the copies stay
    // valid through those waits. Leaving out nulls also moves later records forward, so positions
    // in the result are not positions in the file's array.
    std::vector<T> out;
    if (records)
        for (const std::optional<T>& r : *records)
            if (r) out.push_back(*r);
    return out;
}

float entry(const storage::FloatArray& values, std::size_t i) { return values && i < values->size() ? (*values)[i] : 0.f; }

// The number of poses a piece record holds: the length its seven arrays share, or 0 when they
// disagree (such a record makes no piece).
std::size_t poseCount(const SavedTP& tp) {
    // A null array counts as length 0. Two entries in posX but one in rotW gives 0, and so does a
    // record whose seven arrays are all null.
    const std::size_t n = tp.posX ? tp.posX->size() : 0;
    for (const storage::FloatArray* a : {&tp.posY, &tp.posZ, &tp.rotX, &tp.rotY, &tp.rotZ, &tp.rotW})
        if ((*a ? (*a)->size() : 0) != n) return 0;
    return n;
}

Quat quat(float x, float y, float z, float w) {
    // Quat takes w first while the records list x, y, z, w. The result is scaled to unit length,
    // so (0, 0, 0, 2) turns into (0, 0, 0, 1), and a record of zeros becomes the identity instead
    // of a division by zero.
    Quat q(w, x, y, z);
    const float length = std::sqrt(w * w + x * x + y * y + z * z);
    return length > 1e-6f ? q / length : math::identity();
}

Vec3 poseOf(const SavedTP& tp, std::size_t i) { return Vec3(entry(tp.posX, i), entry(tp.posY, i), entry(tp.posZ, i)); }
Quat rotationOf(const SavedTP& tp, std::size_t i) {
    return quat(entry(tp.rotX, i), entry(tp.rotY, i), entry(tp.rotZ, i), entry(tp.rotW, i));
}

// Appends to all seven arrays together, which keeps their lengths equal as poseCount demands. The
// order of calls matters: entry 0 is the piece itself and entry 1, if there is one, its saved end.
void pushPose(SavedTP& tp, const Node& n) {
    const Vec3 p = n.position();
    const Quat r = n.rotation();
    tp.posX->push_back(p.x);
    tp.posY->push_back(p.y);
    tp.posZ->push_back(p.z);
    tp.rotX->push_back(r.x);
    tp.rotY->push_back(r.y);
    tp.rotZ->push_back(r.z);
    tp.rotW->push_back(r.w);
}

template <class R>
void writePose(R& record, const Node& n) {
    const Vec3 p = n.position();
    const Quat r = n.rotation();
    record.posX = p.x;
    record.posY = p.y;
    record.posZ = p.z;
    record.rotX = r.x;
    record.rotY = r.y;
    record.rotZ = r.z;
    record.rotW = r.w;
}

// Every number a record puts into the world is finite; a file with NaN or infinite poses is not a
// layout this game wrote and would throw bodies out of the physics world.
bool finiteScene(const SavedData& d) {
    auto ok = [](float v) { return std::isfinite(v); };
    if (!ok(d.plrPosX) || !ok(d.plrPosY) || !ok(d.plrPosZ)) return false;
    for (const SavedTtrain& t : present(d.sTrains))
        for (const SavedTU& u : present(t.savedT))
            for (float v : {u.posX, u.posY, u.posZ, u.rotX, u.rotY, u.rotZ, u.rotW, u.load})
                if (!ok(v)) return false;
    for (const SavedTP& tp : present(d.sTP)) {
        // A null array passes this check; poseCount rejects the piece later.
        for (const storage::FloatArray* a : {&tp.posX, &tp.posY, &tp.posZ, &tp.rotX, &tp.rotY, &tp.rotZ, &tp.rotW})
            if (*a)
                for (float v : **a)
                    if (!ok(v)) return false;
        for (float v : {tp.radius, tp.distanceBetweenPoints, tp.pathAngle, tp.pathDistance, tp.grade})
            if (!ok(v)) return false;
    }
    for (const SavedTJ& j : present(d.sTJ))
        for (float v : {j.posX, j.posY, j.posZ, j.rotX, j.rotY, j.rotZ, j.rotW})
            if (!ok(v)) return false;
    for (const SavedMapObject& m : present(d.sMO))
        for (float v : {m.posX, m.posY, m.posZ, m.rotX, m.rotY, m.rotZ, m.rotW})
            if (!ok(v)) return false;
    return true;
}

// Reads and checks the whole file. Empty on success, else the reason.
std::string readScene(SavedData& out) {
    const std::filesystem::path path = storage::dataPath(save::kFileName);
    storage::ReadResult<SavedData> read = storage::readSceneSaveFile(path);
    if (!read) return read.error;
    if (!finiteScene(*read.value)) return "a position or rotation is not a finite number";
    // Assigned only after the whole file has been read and checked, so a failed read leaves the
    // caller's data as it was.
    out = std::move(*read.value);
    return {};
}

// The consist records of one saved consist, split where a unit names no template: the units on
// either side of a missing one stand apart and are not coupled across the gap.
std::vector<std::vector<std::pair<const Prefab*, SavedTU>>> consistRuns(const save& owner, const SavedTtrain& ST) {
    // Units A, missing, B, C give the runs {A} and {B, C}. The order within a run is the order in
    // the consist, which spawnTrain needs to choose the couplings.
    std::vector<std::vector<std::pair<const Prefab*, SavedTU>>> runs(1);
    for (const SavedTU& tu : present(ST.savedT)) {
        const std::string name = tu.name ? *tu.name : std::string();
        const Prefab* prefab = owner.GetUnitByName(name);
        if (!prefab) {
            Log::warning("save: no unit template named '" + name + "'; the unit is left out");
            // A new run is opened only when the current one has units, so a missing first unit, or
            // two missing in a row, makes no empty run.
            if (!runs.back().empty()) runs.emplace_back();
            continue;
        }
        runs.back().emplace_back(prefab, tu);
    }
    // The last run is still empty when the consist has no units or ends with a missing one.
    // Dropping it means each run returned has at least one unit.
    if (runs.back().empty()) runs.pop_back();
    return runs;
}

// A wagon's load as its masses and springs again, and a freight car's destination. A car given
// its destination again is one more car for the level to deliver (one standing in its yard counts
// itself delivered when its yard sees it), so a freight mission goes on where it was saved.
// Destination 0 is also what a car without one stores: it is left as the car's template has it.
void restoreFreight(trainUnit& unit, const SavedTU& tu) {
    // The load manager names itself to its unit only at its start, which is still to come.
    if (auto* manager = unit.node().getComponentInChildren<LoadManager>(true)) {
        // The saved load has to be in place before Initialise runs, since that call is what turns
        // it into the wagon's state.
        manager->load = tu.load;
        manager->Initialise();
    }
    if (destAgent* da = unit.DA.get(); da && tu.dest != 0) da->setUp(tu.dest);
}

}  // namespace

void save::onDestroy() {
    if (oo == this) oo = nullptr;
    // The callback is static and would outlive this component. It is withdrawn only during a load,
    // the time in which this component may have set it.
    if (loading_) TrackPeace::onLoadedPieceBuilt = nullptr;
}

void save::onStart() {
    Log::info("data folder: " + storage::dataFolder().string());
    if (loadSavedGame) {
        if (_GM_Switch* modes = _GM_Switch::instance) {
            // Set before the load has succeeded; abandonLoad takes it back and shows the start
            // panel again if the file turns out to be missing or unreadable.
            modes->gameStarted = true;
            setActive(modes->pnl_StartGame, false);
        }
        startLoading();
    }
}

bool save::SaveExists() const { return storage::fileExists(storage::dataPath(kFileName)); }

bool save::SaveLoadable(std::string* why) const {
    if (!SaveExists()) {
        if (why) *why = "no saved game";
        return false;
    }
    // Reads and checks the entire file on each call, so this is too costly to ask every frame. On
    // success `why` is set to an empty string.
    SavedData data;
    const std::string error = readScene(data);
    if (why) *why = error;
    return error.empty();
}

void save::deleteSaveFile() {
    const std::filesystem::path path = storage::dataPath(kFileName);
    if (storage::fileExists(path)) storage::deleteFile(path);
}

// Differs from deleteSaveFile, apart from the capital, in asking for the deletion without first
// looking whether the file exists.
void save::DeleteSaveFile() { storage::deleteFile(storage::dataPath(kFileName)); }

const Prefab* save::GetUnitByName(const std::string& name) const {
    // The first template with exactly this name wins, so two templates sharing a name would make
    // the second unreachable for saved consists.
    for (const Prefab* prefab : unitLibrary)
        if (prefab && prefab->name() == name) return prefab;
    return nullptr;
}

const Prefab* save::GetTEByName(const std::string& name) {
    const TrackSpawner* editor = TrackSpawner::instance;
    // Without a track spawner no name is found, and loadScene then leaves out every saved junction
    // with a warning.
    if (!editor) return nullptr;
    for (const Prefab* prefab : editor->trackElementPrefabs)
        if (prefab && prefab->name() == name) return prefab;
    return nullptr;
}

// ---- saving -------------------------------------------------------------------------------------

SavedData save::gatherScene() const {
    SavedData data;
    const gpControl* gp = gpControl::oo;
    const LayoutEditor* editor = LayoutEditor::current();
    const ObjectSpawner* placer = ObjectSpawner::instance;

    // The player is saved at the exit of the last unit in lastPTE, so that a load does not put
    // them inside a vehicle. Failing that the node "character" is used, and failing that the
    // origin.
    const Node* reference = nullptr;
    if (gp)
        if (const trainUnit* last = gp->lastPTE.get()) reference = last->exitPos.get();
    if (!reference) reference = Runtime::current().findNode("character");
    const Vec3 at = reference ? reference->position() : Vec3(0.f);
    data.lvlType = options() ? options()->lvlType : (gp ? gp->lvlType : 0);
    data.plrPosX = at.x;
    // The lift is added here once; loadScene uses the stored height as it stands.
    data.plrPosY = at.y + kPlayerLift;
    data.plrPosZ = at.z;
    data.tel = editor ? editor->TEL : 0;
    data.mol = placer ? placer->MOL : 0;
    data.unitBudget = unitBudget;

    if (gp)
        for (const TrainPtr& t : gp->trains) {
            // Null consists are skipped. A consist whose units are all gone is still written, as
            // an empty record, from which consistRuns makes no run on loading.
            if (!t) continue;
            SavedTtrain record;
            for (const Ref<trainUnit>& ref : t->units) {
                const trainUnit* unit = ref.get();
                if (!unit) continue;
                SavedTU tu;
                // The templates in unitLibrary are containers with the unit inside, so it is the
                // parent's name that finds the template again. A unit without a parent falls back
                // to its own name.
                const Node* container = unit->node().parent();
                tu.name = storage::makeSharedString(withoutClone(container ? container->name() : unit->node().name()));
                tu.alg = unit->alg;
                const destAgent* da = unit->DA.get();
                tu.dest = da ? da->did : 0;
                // A unit that has not had its first frame yet has no manager entered in
                // loadManager, hence the search below it. A unit without any manager stores load
                // 0.
                const auto* manager = dynamic_cast<const LoadManager*>(unit->loadManager.get());
                if (!manager) manager = unit->node().getComponentInChildren<LoadManager>(true);
                tu.load = manager ? manager->load : 0.f;
                writePose(tu, unit->node());
                record.savedT->emplace_back(std::move(tu));
            }
            data.sTrains->emplace_back(std::move(record));
        }

    if (editor) {
        for (std::size_t i = 0; i < editor->trackElementList.size(); ++i) {
            TrackElement* te = editor->trackElementList[i].get();
            if (!te) continue;
            // Every live element gets its list index as id, including those skipped just below, so
            // a save also renumbers the track in the running scene.
            te->id = static_cast<int>(i);
            // Elements marked noDelete are not written and loadScene does not create them; they
            // have to come with the level.
            if (te->noDelete) continue;
            if (const auto* piece = dynamic_cast<const TrackPeace*>(te); piece && te->type == 0) {
                SavedTP tp;
                pushPose(tp, piece->node());
                // The second pose exists only for a piece that was built towards a connector. On
                // loading, the count of two is what tells loadScene to build it towards that end
                // again.
                if (const Node* cps = piece->connPointSave.get()) pushPose(tp, *cps);
                tp.radius = piece->radius;
                tp.distanceBetweenPoints = piece->distanceBetweenPoints;
                tp.pathAngle = piece->pathAngle;
                tp.pathDistance = piece->pathDistance;
                tp.direction = piece->direction;
                tp.grade = piece->grade;
                data.sTP->emplace_back(std::move(tp));
            } else if (const auto* junction = dynamic_cast<const TrackJunction*>(te); junction && te->type == 1) {
                SavedTJ tj;
                tj.name = storage::makeSharedString(withoutClone(junction->node().name()));
                writePose(tj, junction->node());
                // A missing switch box still writes a 0, so that entry i keeps belonging to switch
                // box i when the positions are read back.
                for (const Ref<switchBox>& sb : junction->switchboxes) tj.sbPositions->push_back(sb ? sb->pos : 0);
                data.sTJ->emplace_back(std::move(tj));
            }
        }
    }

    if (placer)
        for (const Ref<MapObject>& ref : placer->mapObjects) {
            const MapObject* mo = ref.get();
            if (!mo) continue;
            SavedMapObject record;
            // The id is what templateAt receives on loading, so reordering the scenery templates
            // changes what older saves bring back.
            record.id = mo->id;
            writePose(record, mo->node());
            data.sMO->emplace_back(record);
        }

    // The hour is read from the running sky, whose clock may have moved on since the options were
    // set; weather and clock setting come from the options.
    if (const Sky* sky = Sky::current()) data.optHour = sky->hour();
    if (const PlayerOptions* o = options()) {
        data.optWeather = o->optWeather;
        data.optAdvTime = o->optAdvTime;
    }
    return data;
}

void save::saveScene() {
    // Counts requests, including those refused below.
    ++saveRequests;
    if (const gpControl* gp = gpControl::oo; gp && gp->crashed) {
        Log::info("can not save game with derailment!");
        return;
    }
    // Half a restored layout is not the player's layout: the file being loaded stays as it is.
    if (loading_) {
        Log::info("save: not saved while the saved game is loading");
        return;
    }
    const SavedData data = gatherScene();
    std::string error;
    if (!storage::writeSceneSaveFile(storage::dataPath(kFileName), data, &error)) {
        Log::error("save: the scene could not be saved: " + error);
        return;
    }
    Log::info("saveScene: " + std::to_string(count(data.sTP)) + " pieces, " + std::to_string(count(data.sTJ))
              + " junctions, " + std::to_string(count(data.sMO)) + " objects, " + std::to_string(count(data.sTrains))
              + " consists");
    // Reached only after the file was written, so a failed save does not change the level numbers
    // kept in the preferences.
    if (const PlayerOptions* o = options()) {
        storage::Prefs::setInt(storage::PrefKey::lvl, o->lvl);
        storage::Prefs::setInt(storage::PrefKey::lvlMap, o->lvlMap);
    }
}

// ---- loading ------------------------------------------------------------------------------------

void save::startLoading() {
    // A request made during a load is dropped, not queued.
    if (loading_) return;
    startRoutine(loadScene());
}

void save::setLoadingText(const std::string& text) {
    if (_GM_Switch* modes = _GM_Switch::instance)
        if (Text* t = modes->txt_loading.get()) t->text = text;
}

void save::abandonLoad(const std::string& reason, const std::string& message) {
    // Undoes what the start of a load has set: both loading flags, the static callback, the
    // editor's flag and the panels. With gameStarted off again, going to the background does not
    // save over the file that failed to load.
    loadFailure_ = reason;
    loading_ = false;
    waitToLoad = false;
    TrackPeace::onLoadedPieceBuilt = nullptr;
    if (LayoutEditor* editor = LayoutEditor::current()) editor->loading = false;
    if (_GM_Switch* modes = _GM_Switch::instance) {
        modes->gameStarted = false;
        setActive(modes->pnl_loading, false);
        // The file is checked again, so the button stays disabled when there is nothing that could
        // be loaded.
        if (Button* button = modes->btn_LoadGame.get()) button->interactable = SaveLoadable();
        setActive(modes->pnl_StartGame, true);
    }
    if (gpControl* gp = gpControl::oo) gp->setMSG(message);
}

Routine save::loadScene() {
    ++loadRequests;
    loading_ = true;
    loadFailure_.clear();
    _GM_Switch* modes = _GM_Switch::instance;
    if (modes) setActive(modes->pnl_loading, true);

    // The map's own track may still be generating (a level opened straight into its saved game):
    // the layout is restored once it stands.
    co_await nextFrame();
    while (LayoutEditor::current() && LayoutEditor::current()->loading) co_await nextFrame();

    // Checked after the wait above, during which the file may have been deleted.
    if (!SaveExists()) {
        Log::warning("save: the saved game is gone");
        abandonLoad("no saved game", "The saved game is gone.");
        co_return;
    }
    LayoutEditor* editor = LayoutEditor::current();
    // Raised only now: the wait above is on this same flag, and raising it earlier would make the
    // routine wait for itself.
    if (editor) editor->loading = true;

    auto data = std::make_shared<SavedData>();
    // Up to this point the layout has not been touched, so a bad file can still send the player
    // back to the start panel with the level intact.
    if (const std::string error = readScene(*data); !error.empty()) {
        Log::error("Failed to deserialize. Reason: " + error);
        abandonLoad(error, "The saved game could not be read.");
        co_return;
    }

    gpControl* gp = gpControl::oo;
    if (gp)
        if (Node* player = gp->player.get()) {
            // The player's own node serves as the start point: it is moved to the saved position
            // first and then handed to jumpToStart.
            player->setPosition(Vec3(data->plrPosX, data->plrPosY, data->plrPosZ));
            gp->jumpToStart(player);
        }
    if (editor) editor->TEL = data->tel;
    if (ObjectSpawner* placer = ObjectSpawner::instance) placer->MOL = data->mol;
    unitBudget = data->unitBudget;

    setLoadingText("Loading Railroad...");
    // Saved pieces carry no template name. All are made from the first entry of
    // trackElementPrefabs, so that entry must remain the plain track piece.
    const Prefab* piecePrefab = editor && !editor->trackElementPrefabs.empty() ? editor->trackElementPrefabs.front() : nullptr;
    // One connector serves all pieces in turn: it is moved to the saved end of each piece that has
    // one. The next piece may therefore start only when the one before has finished building.
    Node* dummy = dummyTCPrefab ? instantiate(*dummyTCPrefab) : Node::create("dummyTC");
    dummy->setName("dummyTC");
    TrackConnector* dummyTC = dummy->getComponent<TrackConnector>();
    if (!dummyTC) dummyTC = dummy->addComponent<TrackConnector>();
    const Ref<Node> dummyRef(dummy);
    // Goes through save::oo and captures nothing, because a static callback may be called after
    // this component has gone.
    TrackPeace::onLoadedPieceBuilt = [](TrackPeace&) {
        if (save::oo) save::oo->waitToLoad = false;
    };

    // Waiting happens at the end of the frame: the step being waited for (a piece's generation, a
    // consist's spawn) ends in the frame's routine pass, which may run after this routine's, and a
    // check then would cost every piece and every consist a second frame.
    for (const SavedTP& tp : present(data->sTP)) {
        while (waitToLoad) co_await endOfFrame();
        const std::size_t poses = poseCount(tp);
        // One pose is a piece alone, two a piece with a saved end. Other counts are skipped before
        // waitToLoad is raised, so nothing is left waiting for a piece that never gets built.
        if (poses != 1 && poses != 2) continue;
        if (!piecePrefab) break;
        Node* node = instantiate(*piecePrefab, poseOf(tp, 0), rotationOf(tp, 0));
        TrackPeace* piece = node ? node->getComponent<TrackPeace>() : nullptr;
        if (!piece) continue;
        piece->radius = tp.radius;
        piece->distanceBetweenPoints = tp.distanceBetweenPoints;
        piece->pathAngle = tp.pathAngle;
        piece->pathDistance = tp.pathDistance;
        piece->direction = tp.direction;
        piece->grade = tp.grade;
        // Must come before BuildTrackPeace: a build that finished inside the call would lower the
        // flag first, and raising it afterwards would stall the load.
        waitToLoad = true;
        if (poses == 2 && dummyRef) {
            dummyRef->setPose(poseOf(tp, 1), rotationOf(tp, 1));
            piece->connect = true;
            piece->connPoint = dummyTC;
            // The shared connector is destroyed after the last piece, so the piece gets a child
            // node of its own at the same pose. gatherScene reads it through connPointSave at the
            // next save.
            Node* cps = Node::create("CPS");
            cps->setPose(poseOf(tp, 1), rotationOf(tp, 1));
            cps->setParent(node, true);
            piece->connPointSave = cps;
        }
        piece->BuildTrackPeace();
    }
    while (waitToLoad) co_await endOfFrame();
    // The last piece has finished by now. Without this reset, pieces the player builds later would
    // still reach into the load's flag.
    TrackPeace::onLoadedPieceBuilt = nullptr;
    if (dummyRef) destroy(dummyRef.get());

    std::vector<std::pair<Ref<TrackJunction>, std::vector<std::int32_t>>> thrown;
    for (const SavedTJ& tj : present(data->sTJ)) {
        const std::string name = tj.name ? *tj.name : std::string();
        const Prefab* prefab = GetTEByName(name);
        if (!prefab) {
            Log::warning("save: no junction template named '" + name + "'; the junction is left out");
            continue;
        }
        Node* node = instantiate(*prefab, Vec3(tj.posX, tj.posY, tj.posZ), quat(tj.rotX, tj.rotY, tj.rotZ, tj.rotW));
        TrackJunction* junction = node ? node->getComponent<TrackJunction>() : nullptr;
        if (!junction) {
            if (node) destroy(node);
            continue;
        }
        // A junction without stored positions keeps its starting route. The others are held by
        // Ref, since a frame passes before they are thrown.
        if (tj.sbPositions) thrown.emplace_back(Ref<TrackJunction>(junction), *tj.sbPositions);
    }
    // Points are thrown once they have set their starting route on their first frame; thrown
    // before it, the moving rail would be turned twice.
    if (!thrown.empty()) co_await nextFrame();
    for (const auto& [ref, positions] : thrown) {
        TrackJunction* junction = ref.get();
        if (!junction) continue;
        // switchTrack takes no target, so it is called only where the position differs: saved 1
        // with pos 0 is thrown once, saved 1 with pos 1 is left alone. The shorter of the two
        // lists sets the end.
        for (std::size_t i = 0; i < positions.size() && i < junction->switchboxes.size(); ++i)
            if (switchBox* sb = junction->switchboxes[i].get(); sb && sb->pos != positions[i]) sb->switchTrack();
    }

    setLoadingText("Process Track...");
    if (editor) {
        waitToLoad = true;
        // The editor's own callback is set aside for this one pass and put back below; it is not
        // called for the pass itself.
        auto previous = editor->onTracksProcessed;
        editor->onTracksProcessed = [] {
            if (save::oo) save::oo->waitToLoad = false;
        };
        editor->ProcessTracks();
        while (waitToLoad) co_await endOfFrame();
        // Looked up again because the editor may have gone while the routine waited.
        if (LayoutEditor* still = LayoutEditor::current()) still->onTracksProcessed = previous;
    }

    setLoadingText("Loading Objects...");
    if (ObjectSpawner* placer = ObjectSpawner::instance) {
        for (const SavedMapObject& record : present(data->sMO)) {
            // An id without a template costs only this one object; the rest of the scenery still
            // loads.
            const Prefab* prefab = placer->templateAt(record.id);
            if (!prefab) {
                Log::warning("save: no scenery template " + std::to_string(record.id) + "; the object is left out");
                continue;
            }
            Node* node = instantiate(*prefab, Vec3(record.posX, record.posY, record.posZ),
                                     quat(record.rotX, record.rotY, record.rotZ, record.rotW));
            if (MapObject* mo = node ? node->getComponent<MapObject>() : nullptr) mo->SetUpMapObject();
        }
    }

    setLoadingText("Loading Trains...");
    // The saved consists are the world's consists: any the level placed before the load go, or
    // they would stand inside the restored ones.
    if (gpControl* gp = gpControl::oo) {
        // The player lets go of the consist before its units are destroyed, and the references to
        // train, engine and last unit are cleared after it.
        if (gp->drivesConsist()) gp->disconnectTrainControl();
        for (const TrainPtr& t : gp->trains)
            if (t)
                for (const Ref<trainUnit>& ref : t->units)
                    if (trainUnit* unit = ref.get()) destroy(unit->node().root());
        gp->trains.clear();
        gp->plrTrain.reset();
        gp->plrEngine.reset();
        gp->lastPTE.reset();
    }
    for (const SavedTtrain& ST : present(data->sTrains)) {
        waitToLoad = true;
        // spawnTrain gets its own copy of the record, so it does not depend on this loop's data.
        // One consist is finished before the next begins, as they share the one flag.
        startRoutine(spawnTrain(std::make_shared<const SavedTtrain>(ST)));
        while (waitToLoad) co_await endOfFrame();
    }

    while (waitToLoad) co_await endOfFrame();
    setOptions();
    if (LayoutEditor* still = LayoutEditor::current()) still->loading = false;
    if (_GM_Switch* m = _GM_Switch::instance) setActive(m->pnl_StartGame, false);
    startRoutine(turnOffLoadingScreen());
    data.reset();
    // Saving is possible again from here, now that the layout is whole.
    loading_ = false;
    Log::info("loadScene: done");
}

Routine save::turnOffLoadingScreen() {
    // The panel stays up to the end of the frame, so the frame in which the load finishes is still
    // covered.
    co_await endOfFrame();
    if (_GM_Switch* modes = _GM_Switch::instance) setActive(modes->pnl_loading, false);
}

Routine save::spawnTrain(std::shared_ptr<const SavedTtrain> ST) {
    co_await seconds(kTrainSpawnDelay);
    for (const auto& run : consistRuns(*this, *ST)) {
        // Each run becomes a train of its own, so a consist with a missing unit in the middle
        // comes back as two.
        TrainPtr consist = train::create();
        const std::size_t n = run.size();
        for (std::size_t i = 0; i < n; ++i) {
            const auto& [prefab, tu] = run[i];
            Node* container = instantiate(*prefab, Vec3(tu.posX, tu.posY, tu.posZ), quat(tu.rotX, tu.rotY, tu.rotZ, tu.rotW));
            const unitContainer* holder = container ? container->getComponent<unitContainer>() : nullptr;
            trainUnit* unit = holder ? holder->containedUnit.get() : nullptr;
            if (!unit) continue;
            unit->alg = tu.alg;
            restoreFreight(*unit, tu);
            // Both clamps are opened first, and then only those facing a neighbour in the run are
            // closed; the outer ends stay open. A unit with alg 1 has its front towards the unit
            // before it, one with alg -1 its back. For alg 1, -1, 1 the closed clamps are B on the
            // first unit, B and F on the second, F on the third.
            unit->setClampF(false);
            unit->setClampB(false);
            if (i > 0) {
                if (tu.alg == -1) unit->setClampB(true);
                else if (tu.alg == 1) unit->setClampF(true);
            }
            if (i + 1 < n) {
                if (tu.alg == -1) unit->setClampF(true);
                else if (tu.alg == 1) unit->setClampB(true);
            }
            unit->unitsTrain = consist;
            consist->free = false;
            consist->addUnit(unit);
        }
        consist->bAxis = 1.f;
        // A run in which no unit could be made is not entered in the controller's list.
        if (gpControl* gp = gpControl::oo; gp && !consist->units.empty()) gp->trains.push_back(consist);
    }
    // Reached also when the record gives no run at all, so the wait in loadScene ends.
    waitToLoad = false;
}

const PlayerOptions* save::options() const {
    // The component's own player data comes before the global one. The result is null when neither
    // exists, which callers have to check.
    if (playerData) return &*playerData;
    return DATA::oo;
}

void save::setOptions() {
    if (const PlayerOptions* o = options()) applyOptions(*o);
}

void save::applyOptions(const PlayerOptions& o) {
    Sky* sky = Sky::current();
    // Without a sky the hour, clouds and atmosphere are passed over, but the fog distances below
    // still apply.
    if (sky) {
        sky->setHour(o.optHour);
        sky->setClockRunning(o.optAdvTime);
    }
    RenderSettings& rs = RenderSettings::current();
    switch (o.optWeather) {
        // Weather 0 only shortens the fog for draw distance 0 (1300) or -1 (750); with any other
        // value fogEnd stays as the scene has it.
        case 0:
            if (o.optDrawD == 0) rs.fogEnd = 1300.f;
            else if (o.optDrawD == -1) rs.fogEnd = 750.f;
            break;
        case 1:
            if (sky) {
                sky->setClouds(Clouds::Overcast);
                sky->setAtmosphere(Atmosphere::Dust);
            }
            // The value for the larger draw distances, cut to 1000 or 750 by the next lines.
            rs.fogEnd = 1500.f;
            if (o.optDrawD == 0) rs.fogEnd = 1000.f;
            else if (o.optDrawD == -1) rs.fogEnd = 750.f;
            break;
        case 2:
            if (sky) {
                sky->setClouds(Clouds::None);
                sky->setAtmosphere(Atmosphere::Fog);
            }
            // Fog ignores the draw distance. The negative start lies behind the camera, so nothing
            // in view is in front of the fog.
            rs.fogStart = -25.f;
            rs.fogEnd = 200.f;
            break;
        case 3:
            if (sky) {
                sky->setClouds(Clouds::Overcast);
                sky->setAtmosphere(Atmosphere::Dust);
            }
            // Draw distance 0 has no value of its own here: it gets 1000 like the larger ones, and
            // only -1 goes down to 750.
            rs.fogEnd = 1000.f;
            if (o.optDrawD == -1) rs.fogEnd = 750.f;
            break;
        // An unknown weather number leaves clouds, atmosphere and fog alone; hour and clock have
        // already been set.
        default:
            break;
    }
}

}  // namespace rc

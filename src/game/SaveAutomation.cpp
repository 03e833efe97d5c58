/*
 * Gives scripts the actions and probes to build a scene, save it, load it back and prove that the
 * result matches. Scenery, consists, loads and limits are set through the scene's singletons, and
 * each action fails with a message when the one it needs is absent. The proof is a text record:
 * `takeSnapshot` gathers the scene, `writeSnapshot` stores it, and after a load `readSnapshot` and
 * `compare` report the first difference. A script therefore writes the record while the saved
 * scene still stands, loads, and only then checks. Nothing here works until
 * `registerSaveAutomation` has run.
 */
#include "game/SaveAutomation.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builder/trainSpawner.h"
#include "camera/TBCamera.h"
#include "editor/MapObject.h"
#include "editor/ObjectSpawner.h"
#include "editor/TreeManager.h"
#include "game/LayoutEditor.h"
#include "game/_GM_Switch.h"
#include "game/save.h"
#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Terrain.h"
#include "platform/storage/DataFolder.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"
#include "track/TrackPeace.h"
#include "track/junction/TrackJunction.h"
#include "platform/physics/RigidBody.h"
#include "train/Bogie.h"
#include "train/LoadManager.h"
#include "train/devices/switchBox.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

namespace rc {
namespace {

using Args = Automation::Args;
using Result = Automation::Result;
using Answer = std::optional<std::string>;

// Connector positions are matched within 1 cm on reading back; the turn limit below serves both
// connector and scenery yaw.
constexpr float kEndTolerance = 0.01f;       // metres
constexpr float kEndTurnTolerance = 0.1f;    // degrees
// Wider than the limit for track ends, and also used for the player's position.
constexpr float kUnitTolerance = 0.05f;      // metres
constexpr float kObjectTolerance = 0.01f;    // metres
constexpr float kLoadTolerance = 1e-4f;      // fraction of a full load
constexpr float kMassTolerance = 1.f;        // kg
// 18000 frames. Reaching it ends the wait without making the action fail.
constexpr int kLoadFrameCap = 30 * 600;      // frames a load may take in a script

// Accepts the argument only when the whole of it is a finite number: a missing or empty one,
// `12m`, `nan` and `inf` all give nullopt. Callers can thus treat nullopt as a usage error, while
// 0 stays a valid value.
std::optional<float> number(const Args& args, std::size_t i) {
    if (i >= args.size()) return std::nullopt;
    char* end = nullptr;
    const float v = std::strtof(args[i].c_str(), &end);
    if (end == args[i].c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Base ten only, with the same whole-argument rule as `number`: `-45` is accepted, `4.5` is not
// because the `.` is left over.
std::optional<int> integer(const Args& args, std::size_t i) {
    if (i >= args.size()) return std::nullopt;
    char* end = nullptr;
    const long v = std::strtol(args[i].c_str(), &end, 10);
    if (end == args[i].c_str() || *end != '\0') return std::nullopt;
    return static_cast<int>(v);
}

// Fixed at three decimals, so a probe's answer has a stable form: 1.5 reads `1.500`. The record
// file does not use it, as it needs more digits.
std::string text(double v) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    return buffer;
}

// Shortest angle between two headings, from 0 to 180, so that the wrap at a full turn is not taken
// for a difference. For 350 and 10 the remainder is 340, which is over 180, so the result is 360 -
// 340 = 20.
float yawDifference(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.f);
    return d > 180.f ? 360.f - d : d;
}

// Asks the first registered terrain and returns at once, so further terrains are not consulted.
// With none registered the ground counts as height 0.
float groundAt(float x, float z) {
    for (const Terrain* terrain : RenderRegistry<Terrain>::all()) return terrain->sampleHeight(Vec3(x, 0.f, z));
    return 0.f;
}

// ---- the layout as a comparable record ------------------------------------------------------

struct End {
    // Read from the connector's node in world space; the order of the ends in a record is the
    // element's connector order, and `sameEnds` depends on it.
    Vec3 position{0.f};
    float yaw = 0.f;
};
struct ElementRecord {
    int type = 0;
    std::vector<End> ends;
    // Stays empty for anything but a junction; -1 stands for a switch box that is missing from its
    // slot.
    std::vector<int> switches;
};
struct UnitRecord {
    std::string name;
    int alg = 1;
    Vec3 position{0.f};
    // A fraction, where 1 is a full load.
    float load = 0.f;  // the load manager's, 0 without one
    float mass = 0.f;  // every body of the unit together, kg
};
struct ObjectRecord {
    int id = 0;
    Vec3 position{0.f};
    float yaw = 0.f;
};
struct Snapshot {
    std::vector<ElementRecord> elements;  // the player's, in list order
    // These are only counted; their ends are not recorded, unlike those of the player's elements.
    int mapElements = 0;                  // the map's own
    std::vector<ObjectRecord> objects;
    std::vector<std::vector<UnitRecord>> consists;
    int tel = 0, mol = 0, budget = 0;
    bool hasPlayer = false;  // the scene has a player character to place
    Vec3 player{0.f};
};

// A wagon's load manager (it names itself to its unit at its start).
LoadManager* loadManagerOf(const trainUnit& unit) {
    // The unit's own reference comes first; the search through the child nodes covers a unit whose
    // manager has not named itself yet, for instance one spawned just before.
    if (auto* manager = dynamic_cast<LoadManager*>(unit.loadManager.get())) return manager;
    return unit.node().getComponentInChildren<LoadManager>(true);
}

// The bogies carry rigid bodies of their own, so the unit's body alone would miss part of the
// weight. Missing bodies add nothing, and a unit without any gives 0.
float massOf(const trainUnit& unit) {
    float sum = 0.f;
    if (const RigidBody* rb = unit.RB.get()) sum += rb->mass;
    for (const Ref<Bogie>& b : unit.bogies)
        if (const Bogie* bogie = b.get())
            if (const RigidBody* rb = bogie->node().getComponent<RigidBody>()) sum += rb->mass;
    return sum;
}

// Works on whatever the scene has: an absent singleton leaves its part of the record at the
// defaults. `playerFromSave` picks the source of the player's position: true takes what a save
// would store, for writing the record, and false takes where the player stands now, for checking
// after a load.
Snapshot takeSnapshot(bool playerFromSave) {
    Snapshot s;
    if (const LayoutEditor* editor = LayoutEditor::current()) {
        s.tel = editor->TEL;
        for (const Ref<TrackElement>& ref : editor->trackElementList) {
            const TrackElement* te = ref.get();
            if (!te) continue;
            // Counted before any record is made, so the indices in `elements` run over the
            // player's pieces alone and differ from those of `trackElementList`, which
            // `placeConsist` takes.
            if (te->noDelete) {
                ++s.mapElements;
                continue;
            }
            ElementRecord e;
            e.type = te->type;
            for (const Ref<TrackConnector>& c : te->connectors)
                if (const TrackConnector* connector = c.get())
                    e.ends.push_back({connector->node().position(), math::yaw(connector->node().rotation())});
            if (const auto* junction = dynamic_cast<const TrackJunction*>(te))
                for (const Ref<switchBox>& sb : junction->switchboxes) e.switches.push_back(sb ? sb->pos : -1);
            s.elements.push_back(std::move(e));
        }
    }
    if (const ObjectSpawner* placer = ObjectSpawner::instance) {
        s.mol = placer->MOL;
        for (const Ref<MapObject>& ref : placer->mapObjects)
            if (const MapObject* mo = ref.get())
                s.objects.push_back({mo->id, mo->node().position(), math::yaw(mo->node().rotation())});
    }
    if (const gpControl* gp = gpControl::oo) {
        for (const TrainPtr& t : gp->trains) {
            if (!t) continue;
            std::vector<UnitRecord> units;
            for (const Ref<trainUnit>& ref : t->units)
                if (const trainUnit* u = ref.get()) {
                    // The name comes from the parent node when there is one, since the unit
                    // component may sit below the node that carries the template's name.
                    const Node* container = u->node().parent();
                    const LoadManager* manager = loadManagerOf(*u);
                    units.push_back({container ? container->name() : u->node().name(), u->alg, u->node().position(),
                                     manager ? manager->load : 0.f, massOf(*u)});
                }
            s.consists.push_back(std::move(units));
        }
        if (const Node* player = gp->player.get()) {
            // Set in both modes, because it decides whether a player line is written at all; only
            // the position depends on the source.
            s.hasPlayer = true;
            if (!playerFromSave) s.player = player->position();
        }
    }
    if (const save* scene = save::oo) {
        s.budget = scene->unitBudget;
        if (playerFromSave) {
            const storage::SavedData data = scene->gatherScene();
            // The save lifts the player so that it drops back onto the ground it stood on: the
            // walking character comes to rest that much lower.
            s.player = Vec3(data.plrPosX, data.plrPosY - save::kPlayerLift, data.plrPosZ);
        }
    }
    return s;
}

void writeVec(std::ostream& out, Vec3 v) { out << ' ' << v.x << ' ' << v.y << ' ' << v.z; }

// One line per item, with the kind as its first word and fields split by blanks, so a unit's name
// has to be a single word. Each list is preceded by its count, which tells the reader how many
// entries to take: an element with two ends and no switches has `2`, two groups of four numbers,
// then `0`. A change of fields or order here must be made in `readSnapshot` too.
bool writeSnapshot(const Snapshot& s, const std::string& path) {
    std::ofstream out(path);
    // Nine significant digits are enough for a float to come back as exactly the same value, so
    // the file adds no error of its own to the tolerances.
    out.precision(9);
    out << "limits " << s.tel << ' ' << s.mol << ' ' << s.budget << "\nmap " << s.mapElements << '\n';
    if (s.hasPlayer) {
        out << "player";
        writeVec(out, s.player);
        out << '\n';
    }
    for (const ElementRecord& e : s.elements) {
        out << "element " << e.type << ' ' << e.ends.size();
        for (const End& end : e.ends) {
            writeVec(out, end.position);
            out << ' ' << end.yaw;
        }
        out << ' ' << e.switches.size();
        for (int sw : e.switches) out << ' ' << sw;
        out << '\n';
    }
    for (const ObjectRecord& o : s.objects) {
        out << "object " << o.id;
        writeVec(out, o.position);
        out << ' ' << o.yaw << '\n';
    }
    for (const auto& units : s.consists) {
        out << "consist " << units.size();
        for (const UnitRecord& u : units) {
            out << ' ' << u.name << ' ' << u.alg;
            writeVec(out, u.position);
            out << ' ' << u.load << ' ' << u.mass;
        }
        out << '\n';
    }
    // A file that could not be opened leaves the stream failed from the start: the writes above
    // then do nothing and the result is false.
    return static_cast<bool>(out);
}

// Mirror of `writeSnapshot`. Lines may come in any order between kinds, but the order within a
// kind is kept, since objects and consists are compared by index. Empty lines and unknown kinds
// are passed over.
std::optional<Snapshot> readSnapshot(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    Snapshot s;
    std::string line;
    // Braces the three reads into one step, so that x, y and z are taken from the stream in the
    // order `writeVec` put them.
    auto vec = [](std::istream& is) {
        Vec3 v;
        is >> v.x >> v.y >> v.z;
        return v;
    };
    while (std::getline(in, line)) {
        std::istringstream is(line);
        std::string kind;
        is >> kind;
        if (kind == "limits") is >> s.tel >> s.mol >> s.budget;
        else if (kind == "map") is >> s.mapElements;
        else if (kind == "player") {
            // The presence of the line is the flag itself: a record without it makes `compare`
            // leave the player out.
            s.hasPlayer = true;
            s.player = vec(is);
        }
        else if (kind == "element") {
            ElementRecord e;
            std::size_t ends = 0, switches = 0;
            is >> e.type >> ends;
            for (std::size_t i = 0; i < ends; ++i) {
                End end;
                end.position = vec(is);
                is >> end.yaw;
                e.ends.push_back(end);
            }
            is >> switches;
            for (std::size_t i = 0; i < switches; ++i) {
                int sw = 0;
                is >> sw;
                e.switches.push_back(sw);
            }
            s.elements.push_back(std::move(e));
        } else if (kind == "object") {
            ObjectRecord o;
            is >> o.id;
            o.position = vec(is);
            is >> o.yaw;
            s.objects.push_back(o);
        } else if (kind == "consist") {
            std::size_t n = 0;
            is >> n;
            std::vector<UnitRecord> units;
            for (std::size_t i = 0; i < n; ++i) {
                UnitRecord u;
                is >> u.name >> u.alg;
                u.position = vec(is);
                is >> u.load >> u.mass;
                units.push_back(u);
            }
            s.consists.push_back(std::move(units));
        }
        // Having used up the line sets eof, which is normal after the last number. A stream that
        // failed before its end met text where a number belongs, and the whole record is refused.
        if (!is && !is.eof()) return std::nullopt;
    }
    return s;
}

// Ends are paired by index, not by nearest position, so a piece with its two connectors swapped
// does not match. The yaw matters as well: two pieces can share end points and still leave them in
// different directions.
bool sameEnds(const ElementRecord& a, const ElementRecord& b) {
    if (a.type != b.type || a.ends.size() != b.ends.size()) return false;
    for (std::size_t i = 0; i < a.ends.size(); ++i)
        if (math::distance(a.ends[i].position, b.ends[i].position) > kEndTolerance
            || yawDifference(a.ends[i].yaw, b.ends[i].yaw) > kEndTurnTolerance)
            return false;
    return true;
}

// Empty when the scene matches the recorded layout; else what differs first.
std::string compare(const Snapshot& want, const Snapshot& have) {
    // Counts and limits are checked before contents. That gives the plainest message first, and
    // the loops below rely on the equal sizes when they index both sides with the same number. In
    // the messages the present value comes first and the saved one second.
    if (want.tel != have.tel || want.mol != have.mol || want.budget != have.budget)
        return "limits " + std::to_string(have.tel) + "/" + std::to_string(have.mol) + "/" + std::to_string(have.budget)
               + ", saved " + std::to_string(want.tel) + "/" + std::to_string(want.mol) + "/" + std::to_string(want.budget);
    if (want.mapElements != have.mapElements)
        return std::to_string(have.mapElements) + " map elements, saved " + std::to_string(want.mapElements);
    if (want.elements.size() != have.elements.size())
        return std::to_string(have.elements.size()) + " elements, saved " + std::to_string(want.elements.size());
    // The loader makes the pieces first and the junctions after them: elements match by their ends.
    std::vector<bool> used(have.elements.size(), false);
    // Each saved element takes the first unclaimed one with the same type and ends. `used` keeps
    // one loaded element from answering for two saved ones; as the counts are equal, a full pass
    // also means that no loaded element is left over.
    for (std::size_t i = 0; i < want.elements.size(); ++i) {
        bool found = false;
        for (std::size_t j = 0; j < have.elements.size() && !found; ++j) {
            if (used[j] || !sameEnds(want.elements[i], have.elements[j])) continue;
            // Switches are compared only once the ends agree, so a wrongly set junction is
            // reported as that and not as a missing element.
            if (want.elements[i].switches != have.elements[j].switches)
                return "element " + std::to_string(i) + ": switch positions differ";
            used[j] = found = true;
        }
        if (!found) return "element " + std::to_string(i) + " (type " + std::to_string(want.elements[i].type) + "): no element with the same ends";
    }
    if (want.objects.size() != have.objects.size())
        return std::to_string(have.objects.size()) + " objects, saved " + std::to_string(want.objects.size());
    // Unlike the elements, objects are matched by position in the list, so a load that changed
    // their order counts as a difference. The consists and their units below follow the same rule.
    for (std::size_t i = 0; i < want.objects.size(); ++i) {
        const ObjectRecord &a = want.objects[i], &b = have.objects[i];
        if (a.id != b.id || math::distance(a.position, b.position) > kObjectTolerance || yawDifference(a.yaw, b.yaw) > kEndTurnTolerance)
            return "object " + std::to_string(i) + " differs";
    }
    if (want.consists.size() != have.consists.size())
        return std::to_string(have.consists.size()) + " consists, saved " + std::to_string(want.consists.size());
    for (std::size_t i = 0; i < want.consists.size(); ++i) {
        if (want.consists[i].size() != have.consists[i].size()) return "consist " + std::to_string(i) + ": unit count differs";
        for (std::size_t k = 0; k < want.consists[i].size(); ++k) {
            const UnitRecord &a = want.consists[i][k], &b = have.consists[i][k];
            const std::string where = "consist " + std::to_string(i) + " unit " + std::to_string(k);
            if (a.name != b.name) return where + ": " + b.name + ", saved " + a.name;
            if (a.alg != b.alg) return where + ": alg differs";
            if (math::distance(a.position, b.position) > kUnitTolerance)
                return where + ": " + text(math::distance(a.position, b.position)) + " m from where it was saved";
            if (std::fabs(a.load - b.load) > kLoadTolerance) return where + ": load " + text(b.load) + ", saved " + text(a.load);
            if (std::fabs(a.mass - b.mass) > kMassTolerance) return where + ": " + text(b.mass) + " kg, saved " + text(a.mass);
        }
    }
    if (want.hasPlayer && !have.hasPlayer) return "no player character to put back";
    if (want.hasPlayer && math::distance(want.player, have.player) > kUnitTolerance) return "the player is " + text(math::distance(want.player, have.player)) + " m off";
    return {};
}

// Runs `fn` at once, before returning, which is why the callers' lambdas may capture their
// arguments by reference.
Result withPlacer(const std::function<Result(ObjectSpawner&)>& fn) {
    ObjectSpawner* placer = ObjectSpawner::instance;
    return placer ? fn(*placer) : Result::fail("no scenery placer in this scene");
}

Result withSave(const std::function<Result(save&)>& fn) {
    save* scene = save::oo;
    return scene ? fn(*scene) : Result::fail("no scene save in this scene");
}

// Goes through the same placer calls in one go: select, spawn, position, place. With ID alone the
// object goes wherever the placer puts it; with ID X Z the build camera is moved first.
Result placeObject(const Args& args) {
    return withPlacer([&](ObjectSpawner& placer) -> Result {
        const auto id = integer(args, 0);
        if (!id || !placer.templateAt(*id)) return Result::fail("expected a library entry 0.." + std::to_string(placer.moLibrary.size() - 1));
        if (args.size() >= 3) {
            const auto x = number(args, 1), z = number(args, 2);
            if (!x || !z) return Result::fail("expected ID X Z");
            const TrackSpawner* editor = TrackSpawner::instance;
            TBCamera* camera = editor ? editor->tbCamera.get() : nullptr;
            if (!camera) return Result::fail("no build camera in this scene");
            // The coordinates reach the placer only by way of the build camera, and the height is
            // taken from the terrain. Both the wanted position and the target node are set, so
            // that neither still holds the old spot when the object is positioned in this same
            // call.
            const Vec3 at(*x, groundAt(*x, *z), *z);
            camera->targetPosition = at;
            if (Node* target = camera->target.get()) target->setPosition(at);
        }
        placer.SelectObjectToSpawn(*id);
        placer.SpawnObject();
        // A refused spawn is not a failed action, so a script that expects a refusal can go on;
        // the `objects` probe shows whether anything was added.
        if (!placer.preplace) return Result{};  // the limit panel says why
        placer.PositionObject();
        placer.PlaceMapObject();
        return Result{};
    });
}

// Puts a consist on the track through a temporary spawner node. ELEMENT indexes the whole track
// list, the map's own pieces included, and the units follow in the order they are given.
Result placeConsist(const Args& args) {
    LayoutEditor* editor = LayoutEditor::current();
    const save* scene = save::oo;
    if (!editor || !scene) return Result::fail("no track editor and scene save in this scene");
    const auto e = integer(args, 0);
    const auto distance = number(args, 1);
    if (!e || !distance || args.size() < 3) return Result::fail("expected ELEMENT DIST UNIT...");
    if (*e < 0 || *e >= static_cast<int>(editor->trackElementList.size())) return Result::fail("no element " + args[0]);
    const TrackElement* te = editor->trackElementList[static_cast<std::size_t>(*e)].get();
    if (!te || te->pathPoints.empty()) return Result::fail("element " + args[0] + " has no centre line");
    // The distance is cut to a whole number and used as an index into the centre line, held within
    // its ends. With 100 points, 12.7 gives point 12, 250 gives the last one, 99, and -3 gives 0.
    const std::size_t at = std::min(te->pathPoints.size() - 1, static_cast<std::size_t>(std::max(0.f, *distance)));
    const Node* point = te->pathPoints[at].get();
    if (!point) return Result::fail("element " + args[0] + " has no centre line");
    Node* spawner = Node::create("scriptSpawner");
    Node* pos = Node::create("spawnPos", spawner);
    pos->setPose(point->position(), point->rotation());
    trainSpawner* ts = spawner->addComponent<trainSpawner>();
    ts->builder = true;
    ts->pos = pos;
    for (std::size_t i = 2; i < args.size(); ++i) {
        std::string name = args[i];
        // A trailing `-` asks for the unit to be turned round and is removed before the template
        // lookup: `wagon-` looks up `wagon` and pushes true.
        const bool reversed = !name.empty() && name.back() == '-';
        if (reversed) name.pop_back();
        const Prefab* prefab = scene->GetUnitByName(name);
        if (!prefab) {
            // An unknown name is found before `spawn` runs, so no part of the consist is placed;
            // the helper node and its child still have to be removed.
            destroy(spawner);
            return Result::fail("no unit template named " + name);
        }
        // `unitLibrary` and `bkw` run in parallel: each unit adds one entry to both, and they must
        // stay the same length.
        ts->unitLibrary.push_back(prefab);
        ts->bkw.push_back(reversed);
    }
    ts->spawn();
    // The spawner may already have destroyed its own node during `spawn`, and must not be
    // destroyed a second time.
    if (!spawner->destroyed()) destroy(spawner);
    return Result{};
}

// A wagon's load as a loader or unloader would leave it: the masses and springs follow.
Result freightLoad(const Args& args) {
    const gpControl* gp = gpControl::oo;
    const auto c = integer(args, 0), m = integer(args, 1);
    const auto fraction = number(args, 2);
    if (!gp || !c || !m || !fraction || args.size() != 3) return Result::fail("expected CONSIST UNIT FRACTION");
    // The index counts slots of the train list, empty ones included, whereas a snapshot numbers
    // only the consists that exist.
    if (*c < 0 || *c >= static_cast<int>(gp->trains.size()) || !gp->trains[static_cast<std::size_t>(*c)])
        return Result::fail("no consist " + args[0]);
    const train& t = *gp->trains[static_cast<std::size_t>(*c)];
    if (*m < 0 || *m >= static_cast<int>(t.units.size()) || !t.units[static_cast<std::size_t>(*m)])
        return Result::fail("no unit " + args[1] + " in consist " + args[0]);
    LoadManager* manager = loadManagerOf(*t.units[static_cast<std::size_t>(*m)]);
    if (!manager) return Result::fail("unit " + args[1] + " of consist " + args[0] + " carries no load");
    // The field has to be set before `Initialise`, which works out what depends on the load.
    manager->load = *fraction;
    manager->Initialise();
    return Result{};
}

// The three build limits as the adverts would have raised them.
Result buildLimits(const Args& args) {
    LayoutEditor* editor = LayoutEditor::current();
    ObjectSpawner* placer = ObjectSpawner::instance;
    save* scene = save::oo;
    const auto tel = integer(args, 0), mol = integer(args, 1), budget = integer(args, 2);
    // All three must parse before any is written, so a bad argument leaves the limits as they
    // were. They are the same three values that a snapshot records and compares first.
    if (!tel || !mol || !budget || args.size() != 3) return Result::fail("expected TEL MOL BUDGET");
    if (!editor || !placer || !scene) return Result::fail("no track editor, scenery placer and scene save in this scene");
    editor->TEL = *tel;
    placer->MOL = *mol;
    scene->unitBudget = *budget;
    return Result{};
}

Result layoutSnapshot(const Args& args) {
    if (args.size() != 2 || (args[0] != "write" && args[0] != "check")) return Result::fail("expected write|check NAME");
    // The path comes back empty for a name that is not a plain file name, which keeps a script's
    // records within the data folder.
    const std::filesystem::path path = storage::dataPath(args[1]);
    if (path.empty()) return Result::fail("not a plain file name: " + args[1]);
    if (args[0] == "write") {
        // The player's position is taken from the save data here, because a loaded character is
        // expected where the save puts it, not where it stands at this moment.
        if (!writeSnapshot(takeSnapshot(true), path.string())) return Result::fail("cannot write " + path.string());
        return Result{};
    }
    const std::optional<Snapshot> want = readSnapshot(path.string());
    if (!want) return Result::fail("cannot read " + path.string());
    if (const std::string difference = compare(*want, takeSnapshot(false)); !difference.empty())
        return Result::fail("the layout differs from the saved one: " + difference);
    return Result{};
}

// Takes the full probe name and splits it at its first two dots: for `object.3.yaw` they are at 6
// and 8, so the index is 3 and the field is `yaw`. A name without a second dot, an index outside
// the list, an empty slot or an unknown field gives no answer.
Answer objectProbe(const Args& args) {
    const ObjectSpawner* placer = ObjectSpawner::instance;
    if (!placer || args.empty()) return std::nullopt;
    const std::string& dotted = args[0];  // object.N.field
    const std::size_t a = dotted.find('.'), b = dotted.find('.', a + 1);
    if (b == std::string::npos) return std::nullopt;
    const int n = std::atoi(dotted.substr(a + 1, b - a - 1).c_str());
    const std::string field = dotted.substr(b + 1);
    if (n < 0 || n >= static_cast<int>(placer->mapObjects.size())) return std::nullopt;
    const MapObject* mo = placer->mapObjects[static_cast<std::size_t>(n)].get();
    if (!mo) return std::nullopt;
    const Vec3 p = mo->node().position();
    if (field == "id") return std::to_string(mo->id);
    if (field == "x") return text(p.x);
    if (field == "y") return text(p.y);
    if (field == "z") return text(p.z);
    if (field == "yaw") return text(math::yaw(mo->node().rotation()));
    return std::nullopt;
}

}  // namespace

// Ties the names used in scripts to the functions above. A probe answers nullopt when its
// singleton is absent, so a script can tell a scene without a placer from one with 0 objects.
void registerSaveAutomation() {
    Automation::registerAction("placeObject", placeObject);
    Automation::registerAction("rotateObject", [](const Args& args) {
        return withPlacer([&](ObjectSpawner& placer) -> Result {
            const auto step = integer(args, 0);
            if (!step) return Result::fail("expected STEP (degrees)");
            placer.SetRotation(*step);
            return Result{};
        });
    });
    // Succeeds whether or not an object was selected; a script has to read a probe to learn the
    // effect.
    Automation::registerAction("deleteObject", [](const Args&) {
        return withPlacer([](ObjectSpawner& placer) -> Result {
            placer.DeleteSelectedObject();
            return Result{};
        });
    });
    Automation::registerAction("saveScene", [](const Args&) {
        return withSave([](save& scene) -> Result {
            scene.saveScene();
            return Result{};
        });
    });
    Automation::registerAction("loadScene", [](const Args&) {
        return withSave([](save& scene) -> Result {
            _GM_Switch* modes = _GM_Switch::instance;
            if (!modes) return Result::fail("no game mode switch in this scene");
            // The start panel is hidden first, as the load is started here and not from that
            // panel.
            if (Node* start = modes->pnl_StartGame.get()) start->setActive(false);
            modes->LoadSavedLevel();
            Result r;
            // The count sits behind a shared pointer so that copies of the wait function advance
            // the same number.
            auto frames = std::make_shared<int>(0);
            // Polled until the load is over. The `Ref` ends the wait if the save object goes away
            // meanwhile, and the frame count, which advances only while loading goes on, ends it
            // on the 18001st poll.
            r.waitUntil = [ref = Ref<save>(&scene), frames] { return !ref || !ref->isLoading() || ++*frames > kLoadFrameCap; };
            return r;
        });
    });
    Automation::registerAction("placeConsist", placeConsist);
    Automation::registerAction("layoutSnapshot", layoutSnapshot);
    Automation::registerAction("freightLoad", freightLoad);
    Automation::registerAction("buildLimits", buildLimits);

    Automation::registerProbe("objects", [](const Args&) -> Answer {
        const ObjectSpawner* placer = ObjectSpawner::instance;
        return placer ? Answer(std::to_string(placer->placedCount())) : std::nullopt;
    });
    Automation::registerProbe("MOL", [](const Args&) -> Answer {
        const ObjectSpawner* placer = ObjectSpawner::instance;
        return placer ? Answer(std::to_string(placer->MOL)) : std::nullopt;
    });
    Automation::registerProbe("yRotation", [](const Args&) -> Answer {
        const ObjectSpawner* placer = ObjectSpawner::instance;
        return placer ? Answer(std::to_string(placer->yRotation)) : std::nullopt;
    });
    Automation::registerProbe("preplace", [](const Args&) -> Answer {
        const ObjectSpawner* placer = ObjectSpawner::instance;
        return placer ? Answer(placer->preplace ? "1" : "0") : std::nullopt;
    });
    Automation::registerProbePrefix("object.", objectProbe);
    Automation::registerProbe("trees.alive", [](const Args&) -> Answer {
        const TreeManager* trees = TreeManager::instance;
        return trees ? Answer(std::to_string(trees->aliveTrees())) : std::nullopt;
    });
    Automation::registerProbe("trees.colliders", [](const Args&) -> Answer {
        const TreeManager* trees = TreeManager::instance;
        return trees ? Answer(std::to_string(trees->colliderCount())) : std::nullopt;
    });
    // Reads the same state that `loadScene` waits on, so a 1 right after that action means the
    // wait ran out before the load was done.
    Automation::registerProbe("loading", [](const Args&) -> Answer {
        const save* scene = save::oo;
        return scene ? Answer(scene->isLoading() ? "1" : "0") : std::nullopt;
    });
    Automation::registerProbe("save.exists", [](const Args&) -> Answer {
        const save* scene = save::oo;
        return scene ? Answer(scene->SaveExists() ? "1" : "0") : std::nullopt;
    });
    Automation::registerProbe("save.loadable", [](const Args&) -> Answer {
        const save* scene = save::oo;
        return scene ? Answer(scene->SaveLoadable() ? "1" : "0") : std::nullopt;
    });
    Automation::registerProbe("unitBudget", [](const Args&) -> Answer {
        const save* scene = save::oo;
        return scene ? Answer(std::to_string(scene->unitBudget)) : std::nullopt;
    });
}

}  // namespace rc

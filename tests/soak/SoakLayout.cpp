#include "SoakLayout.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "builder/trainSpawner.h"
#include "content/junctions/JunctionContent.h"
#include "content/level/Level.h"
#include "content/rollingstock/RollingStock.h"
#include "game/LayoutEditor.h"
#include "game/_GM_Switch.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"
#include "track/TrackPeace.h"
#include "track/junction/TrackJunction.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

namespace rc::soak {
namespace {

// Template indices of the level's editor: piece, left turnout, right turnout.
constexpr int kPiece = 0, kTurnoutL = 1, kTurnoutR = 2;
// Connector indices: a piece's start and end; a turnout's toe, straight heel and diverging heel.
constexpr std::size_t kStart = 0, kEnd = 1, kToe = 0, kStraightHeel = 1, kDivergingHeel = 2;

constexpr float kLoopRadius = 250.f;   // metres, both half circles
constexpr float kArcStep = 1.f;        // degrees per arc piece of the half circles
constexpr float kSidingEndZ = 560.f;   // where the yard's sidings end
constexpr int kYardTracks = 6;
constexpr int kSettleFrames = 30 * 30;  // a generation or a search that takes longer has hung

// What the parameter panel hands a piece: a straight of `distance` metres, or an arc of `angle`
// degrees (positive bends right) on `radius`.
struct Shape {
    float distance = 100.f;
    float angle = 0.f;
    float radius = 200.f;
};
Shape straight(float distance) { return {distance, 0.f, 200.f}; }
Shape arc(float angle, float radius) { return {200.f, angle, radius}; }

class Builder {
public:
    Builder(Runtime& rt, LayoutEditor& ed, World& world) : rt_(rt), ed_(ed), world_(world) {
        // The advert service is not part of the game yet: the limit panel's advert is watched to
        // the end at once, and its reward (20 more elements) arrives on the next frame, as the
        // advert manager grants it.
        ed_.adverts.ready = [] { return true; };
        ed_.adverts.show = [this](int type) { pendingReward_ = type; };
    }

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // The new-piece button of `from` with template `templ`; a piece is then shaped on the panel.
    TrackElement* grow(TrackConnector* from, int templ, const Shape* shape, const std::string& what) {
        if (failed()) return nullptr;
        if (!from || !from->isFree()) return fail(what + ": the end to grow from is not free");
        ed_.SelectTEToSpawn(templ);
        const TrackElement* before = ed_.selectedTE.get();
        const Ref<TrackElement> owner = from->trackElement;
        ed_.SpawnNewTrackPeace(*from);
        if (Node* panel = ed_.pnl_TrackSectionLimit.get(); panel && panel->activeSelf()) {
            if (!watchAdvert()) return nullptr;
            ed_.SpawnNewTrackPeace(*from);
        }
        TrackElement* te = ed_.selectedTE.get();
        if (!te || te == before) return fail(what + ": no element was grown (limit " + std::to_string(ed_.TEL) + ")");
        const Ref<TrackElement> ref(te);
        if (te->connectors.empty() || te->connectors[0]->connectedtrackElement != owner)
            return fail(what + ": the new element is not linked to the end it grew from");
        if (auto* piece = dynamic_cast<TrackPeace*>(te)) {
            if (!settle(piece, what)) return nullptr;
            if (shape) {
                ed_.tpDistance = shape->distance;
                ed_.tpAngle = shape->angle;
                ed_.tpDirection = shape->angle == 0.f ? 0 : (shape->angle > 0.f ? -1 : 1);
                ed_.tpRadius = shape->radius;
                ed_.tpGrade = 0.f;
                ed_.RebuildSelectedTrackPeace();
                if (!settle(piece, what)) return nullptr;
            }
        } else {
            rt_.runFrames(2);  // the junction joins the list, links its ends and tests for conflicts
        }
        if (!ref) return fail(what + ": the element went away");
        if (shape && ed_.cantPlaceTrack) return fail(what + ": the element is in conflict with the world");
        return te;
    }
    TrackElement* grow(TrackConnector* from, int templ, Shape shape, const std::string& what) {
        return grow(from, templ, &shape, what);
    }

    // Grows a piece from `from` and joins it to `target` with the connect button.
    TrackPeace* close(TrackConnector* from, TrackConnector* target, const std::string& what) {
        auto* piece = dynamic_cast<TrackPeace*>(grow(from, kPiece, nullptr, what));
        if (!piece) return failed() ? nullptr : static_cast<TrackPeace*>(fail(what + ": not a piece"));
        if (!target || !target->isFree()) return static_cast<TrackPeace*>(fail(what + ": the end to join is not free"));
        ed_.TryToConnect(*target);
        if (!settle(piece, what)) return nullptr;
        if (piece->connectors[kEnd]->connectedtrackElement != target->trackElement
            || target->connectedtrackElement.get() != piece)
            return static_cast<TrackPeace*>(fail(what + ": the connect button did not join the two ends"));
        if (ed_.cantPlaceTrack) return static_cast<TrackPeace*>(fail(what + ": the joining piece is in conflict"));
        return piece;
    }

    static TrackConnector* end(TrackElement* te, std::size_t i) {
        return te && i < te->connectors.size() ? te->connectors[i].get() : nullptr;
    }

private:
    TrackElement* fail(const std::string& what) {
        if (error_.empty()) error_ = what;
        return nullptr;
    }

    bool settle(TrackPeace* piece, const std::string& what) {
        const Ref<TrackPeace> ref(piece);
        const bool done = rt_.runUntil([&] { return !ref || (!ref->generating && !ed_.searching()); }, kSettleFrames);
        rt_.runFrames(1);  // new colliders join the world at the end of the frame
        if (!done) fail(what + ": the generation or connection search did not finish");
        if (!ref) fail(what + ": the piece went away");
        return !failed();
    }

    bool watchAdvert() {
        Node* button = ed_.btn_ShowRV.get();
        if (!button || !button->activeSelf())
            return fail("the section limit " + std::to_string(ed_.TEL) + " was reached and no advert is offered"), false;
        ed_.ShowRV_TEL();
        rt_.runFrames(1);
        if (pendingReward_ != LayoutEditor::kTrackLimitReward)
            return fail("the limit panel's advert asked for reward " + std::to_string(pendingReward_)), false;
        pendingReward_ = -1;
        ed_.TEL += 20;
        if (_GM_Switch* modes = _GM_Switch::instance) modes->LoadingPanel_OFF();
        ++world_.advertsWatched;
        return true;
    }

    Runtime& rt_;
    LayoutEditor& ed_;
    World& world_;
    std::string error_;
    int pendingReward_ = -1;
};

bool failWith(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

// Grows `count` arcs of `step` degrees from `from`; the last arc's free end.
TrackConnector* arcs(Builder& b, TrackConnector* from, int count, float step, const std::string& what) {
    for (int i = 0; i < count && from; ++i)
        from = Builder::end(b.grow(from, kPiece, arc(step, kLoopRadius), what + " arc " + std::to_string(i + 1)), kEnd);
    return from;
}

// Grows straights from `from`; the last one's free end.
TrackConnector* straights(Builder& b, TrackConnector* from, const std::vector<float>& lengths, const std::string& what) {
    int i = 0;
    for (const float length : lengths) {
        if (!from) break;
        from = Builder::end(b.grow(from, kPiece, straight(length), what + " piece " + std::to_string(++i)), kEnd);
    }
    return from;
}

void collect(std::vector<Ref<TrackElement>>& into, std::initializer_list<TrackElement*> elements) {
    for (TrackElement* te : elements)
        if (te) into.emplace_back(te);
}

// A consist placed by the train spawner with its front at `front`, facing `yaw`.
TrainPtr place(const std::vector<const char*>& names, Vec3 front, float yaw) {
    Node* at = Node::create("trainSpawner");
    at->setPose(front, math::angleAxis(yaw, math::up));
    trainSpawner* ts = at->addComponent<trainSpawner>();
    ts->builder = true;
    ts->pos = at;
    for (const char* name : names)
        if (const Prefab* prefab = Prefabs::find(name)) ts->unitLibrary.push_back(prefab);
    ts->bkw.assign(ts->unitLibrary.size(), false);
    return ts->spawn();
}

}  // namespace

bool buildWorld(Runtime& rt, World& world, std::string* error) {
    const auto started = std::chrono::steady_clock::now();
    const std::uint64_t firstFrame = rt.frameCount();
    rt.loadSceneNow(content::kLevelScene);
    gpControl* gp = nullptr;
    // The level builds the map's siding and places its train on it over its first frames.
    const bool ready = rt.runUntil([&] { return (gp = gpControl::oo) && gp->trains.size() == 1 && !gp->trains[0]->units.empty(); }, 30 * 30);
    LayoutEditor* edp = LayoutEditor::current();
    _GM_Switch* modes = _GM_Switch::instance;
    if (!ready || !edp || !modes) return failWith(error, "the level did not come up with its editor, mode switch and train");
    LayoutEditor& ed = *edp;
    world.levelTrain = gp->trains[0];

    // The start panel's "new layout" and the builder mode.
    if (Node* panel = modes->pnl_StartGame.get()) panel->setActive(false);
    ed.StartNewTrackBuilder();
    modes->SwitchGameMode(1);
    rt.runUntil([&] { return ed.trackElementList.size() == 2 && !ed.trackElementList[1]->connectors.empty(); }, 30);
    rt.runFrames(30);
    if (ed.trackElementList.size() != 2) return failWith(error, "the new layout did not start with one piece");
    auto* first = dynamic_cast<TrackPeace*>(ed.trackElementList[1].get());
    if (!first || first->generating || ed.cantPlaceTrack) return failWith(error, "the new layout's first piece did not build");

    Builder b(rt, ed, world);
    using B = Builder;
    PassingLoop outer{"F1/T1", {}, {}, {}, {}}, inner{"F2/T2", {}, {}, {}, {}};

    // ---- backwards from the first piece's start: the lower half circle and the passing side's far end.
    TrackConnector* c = arcs(b, B::end(first, kStart), static_cast<int>(180.f / kArcStep), -kArcStep, "lower half circle");
    auto* t1 = dynamic_cast<TrackJunction*>(b.grow(c, kTurnoutL, nullptr, "T1"));
    auto* t2 = dynamic_cast<TrackJunction*>(b.grow(B::end(t1, kStraightHeel), kTurnoutR, nullptr, "T2"));
    TrackPeace* mainB = dynamic_cast<TrackPeace*>(b.grow(B::end(t2, kStraightHeel), kPiece, straight(90.f), "main, far half"));
    TrackPeace* innerArcB = dynamic_cast<TrackPeace*>(b.grow(B::end(t1, kDivergingHeel), kPiece, arc(content::kTurnoutAngle, content::kTurnoutRadius), "T1 branch arc"));
    TrackPeace* innerB = dynamic_cast<TrackPeace*>(b.grow(B::end(innerArcB, kEnd), kPiece, straight(90.f), "inner passing track, far half"));
    TrackPeace* outerArcB = dynamic_cast<TrackPeace*>(b.grow(B::end(t2, kDivergingHeel), kPiece, arc(-content::kTurnoutAngle, content::kTurnoutRadius), "T2 branch arc"));

    // ---- forwards from the first piece's end: the yard turnout, the upper half circle, the passing side.
    auto* yard = dynamic_cast<TrackJunction*>(b.grow(B::end(first, kEnd), kTurnoutL, nullptr, "yard turnout"));
    TrackPeace* left = dynamic_cast<TrackPeace*>(b.grow(B::end(yard, kStraightHeel), kPiece, straight(168.f), "left side"));
    c = arcs(b, B::end(left, kEnd), static_cast<int>(180.f / kArcStep), kArcStep, "upper half circle");
    auto* f1 = dynamic_cast<TrackJunction*>(b.grow(c, kTurnoutR, nullptr, "F1"));
    auto* f2 = dynamic_cast<TrackJunction*>(b.grow(B::end(f1, kStraightHeel), kTurnoutL, nullptr, "F2"));
    TrackPeace* mainF = dynamic_cast<TrackPeace*>(b.grow(B::end(f2, kStraightHeel), kPiece, straight(90.f), "main, near half"));
    TrackPeace* mainJoin = b.close(B::end(mainF, kEnd), B::end(mainB, kEnd), "main line join");
    TrackPeace* innerArcF = dynamic_cast<TrackPeace*>(b.grow(B::end(f1, kDivergingHeel), kPiece, arc(-content::kTurnoutAngle, content::kTurnoutRadius), "F1 branch arc"));
    TrackPeace* innerF = dynamic_cast<TrackPeace*>(b.grow(B::end(innerArcF, kEnd), kPiece, straight(90.f), "inner passing track, near half"));
    TrackPeace* innerJoin = b.close(B::end(innerF, kEnd), B::end(innerB, kEnd), "inner passing track join");
    TrackPeace* outerArcF = dynamic_cast<TrackPeace*>(b.grow(B::end(f2, kDivergingHeel), kPiece, arc(content::kTurnoutAngle, content::kTurnoutRadius), "F2 branch arc"));
    TrackPeace* outerJoin = b.close(B::end(outerArcF, kEnd), B::end(outerArcB, kEnd), "outer passing track join");
    if (b.failed()) return failWith(error, "building the loop: " + b.error());

    outer.facing = f1;
    outer.trailing = t1;
    collect(outer.section, {f1, f2, t1, t2, mainF, mainJoin, mainB, innerArcF, innerF, innerJoin, innerB, innerArcB, outerArcF,
                            outerJoin, outerArcB});
    inner.facing = f2;
    inner.trailing = t2;
    collect(outer.branch, {innerArcF, innerF, innerJoin, innerB, innerArcB});
    collect(inner.section, {f2, t2, mainF, mainJoin, mainB, outerArcF, outerJoin, outerArcB});
    collect(inner.branch, {outerArcF, outerJoin, outerArcB});
    world.passing = {outer, inner};

    // ---- the yard: a ladder of right turnouts off the branch, a siding from each. The sidings take
    // the elements left below the limit.
    std::vector<TrackConnector*> sidingStarts;
    c = B::end(yard, kDivergingHeel);
    for (int k = 0; k < kYardTracks && c; ++k) {
        TrackElement* ladder = b.grow(c, kTurnoutR, nullptr, "yard ladder turnout " + std::to_string(k + 1));
        sidingStarts.push_back(B::end(ladder, kDivergingHeel));
        c = B::end(ladder, kStraightHeel);
    }
    if (b.failed()) return failWith(error, "building the yard ladder: " + b.error());
    const int budget = kElementTarget - static_cast<int>(ed.trackElementList.size());
    std::vector<float> lengths;
    std::vector<int> pieces;
    for (TrackConnector* s : sidingStarts) {
        lengths.push_back(kSidingEndZ - s->node().position().z);
        pieces.push_back(static_cast<int>(std::ceil(lengths.back() / LayoutEditor::kDistanceMax)));
    }
    int spare = budget;
    for (int n : pieces) spare -= n;
    if (spare < 0) return failWith(error, "the loop leaves too few elements for the yard (" + std::to_string(budget) + ")");
    // The spare elements go to the sidings whose pieces are longest, keeping every piece 30 m or more.
    while (spare > 0) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < pieces.size(); ++i)
            if (lengths[i] / static_cast<float>(pieces[i]) > lengths[best] / static_cast<float>(pieces[best])) best = i;
        if (lengths[best] / static_cast<float>(pieces[best] + 1) < LayoutEditor::kDistanceMin) break;
        ++pieces[best];
        --spare;
    }
    std::vector<Vec3> sidingEnds;
    for (std::size_t i = 0; i < sidingStarts.size(); ++i) {
        const float each = std::round(lengths[i] / static_cast<float>(pieces[i]));
        TrackConnector* e = straights(b, sidingStarts[i], std::vector<float>(static_cast<std::size_t>(pieces[i]), each),
                                      "siding " + std::to_string(i + 1));
        if (e) sidingEnds.push_back(e->node().position());
    }
    if (b.failed()) return failWith(error, "building the yard: " + b.error());
    ed.ClearSelection();
    world.elements = static_cast<int>(ed.trackElementList.size());
    for (const Ref<TrackElement>& te : ed.trackElementList)
        if (!te) return failWith(error, "an element of the layout went away");

    // ---- the consists: three to drive on the loop's straights, six in the yard.
    using namespace content::stock;
    modes->SwitchGameMode(0);
    rt.runFrames(2);
    world.driven.push_back(place({kDieselRoad, kDieselRoad, kCoach, kCoach, kCoach, kCoach}, Vec3(0.f, 0.f, 40.f), 0.f));
    world.driven.push_back(place({kSteamEngine, kTender, kBoxCar, kHopper, kFlatCar, kBoxCar}, Vec3(500.f, 0.f, -10.f), 180.f));
    world.driven.push_back(place({kDieselRoad, kBoxCar, kHopper, kFlatCar, kHopper, kBoxCar}, Vec3(0.f, 0.f, 260.f), 0.f));
    const std::vector<std::vector<const char*>> yardConsists = {
        {kDieselSwitcher, kHopper, kHopper, kHopper, kBoxCar, kFlatCar, kHopper},
        {kDieselSwitcher, kBoxCar, kBoxCar, kFlatCar, kFlatCar, kHopper, kHopper},
        {kSteamEngine, kTender, kHopper, kHopper, kHopper, kHopper, kHopper},
        {kDieselSwitcher, kFlatCar, kFlatCar, kBoxCar, kHopper, kHopper},
        {kDieselRoad, kCoach, kCoach, kBoxCar, kHopper, kHopper},
        {kDieselSwitcher, kHopper, kHopper, kHopper, kHopper, kHopper},
    };
    for (std::size_t i = 0; i < yardConsists.size() && i < sidingEnds.size(); ++i)
        world.parked.push_back(place(yardConsists[i], sidingEnds[i] - Vec3(0.f, 0.f, 10.f), 0.f));
    for (const TrainPtr& t : world.driven)
        if (!t || t->size() != 6) return failWith(error, "a consist to drive was not placed whole");
    if (world.parked.size() != yardConsists.size()) return failWith(error, "the yard has fewer sidings than consists");
    rt.runFrames(100);  // settling on the springs, braked

    world.buildFrames = static_cast<int>(rt.frameCount() - firstFrame);
    world.buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return true;
}

std::string placeScenery(World&) {
    // The object placer and its library belong to the scenery part of the game, which is not
    // there yet. Once it is, this fills the layout's surroundings up to the object limit (raised
    // by adverts as the section limit is) the way a player places objects.
    return "scenery: none (the game has no object placer yet)";
}

std::string saveAndReload(World&) {
    // The scene save only counts requests so far. Once it writes and reads the layout, this saves
    // the world, reloads the level from the file and checks the reload against the original.
    return "save: skipped (the scene save is a stub)";
}

}  // namespace rc::soak

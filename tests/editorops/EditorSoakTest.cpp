// A randomised editing session in the first level: thousands of seeded editor actions (grow pieces
// and turnouts, reshape, select, connect, delete, switch modes) at random frame offsets, with the
// layout checked every time the editor comes to rest: links are symmetric and their ends meet, no
// conflicting element outlives a selection change, nothing stays generating, and every map line
// ends where its piece ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "content/level/Level.h"
#include "editor/MapLineDrawer.h"
#include "game/LayoutEditor.h"
#include "game/_GM_Switch.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"
#include "track/TrackPeace.h"

using namespace rc;

namespace {

// Each action is one act() call. About 60% of them are followed by a full settle and check; the
// rest get only 0 to 4 frames, so the next action can land on an editor that is still working.
constexpr int kActions = 2000;
// The session's seed; RC_EDITOR_SOAK_SEED picks another to explore by hand.
unsigned soakSeed() {
    // The text is read as decimal, so a value that doesn't start with a number gives seed 0 rather
    // than the default.
    const char* text = std::getenv("RC_EDITOR_SOAK_SEED");
    return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 20261224u;
}
constexpr int kSettleFrames = 1500;  // 50 s of game time: the longest search of a full layout
// Both limits apply to linked ends; the distance also bounds how far a map line may stop from its
// piece's end.
constexpr float kJoinDistance = 0.01f;  // metres
constexpr float kJoinTurn = 0.1f;       // degrees

// Drives the editor through its public calls and judges the result from the scene. run()
// alternates act() with settleAndCheck(), which waits until busy() turns false and then walks the
// elements. Problems go through fault(), which counts and samples them without stopping the
// session, so one run can show several kinds. The runtime is held by reference and must outlive
// this object.
class EditorSoak {
public:
    explicit EditorSoak(Runtime& runtime) : rt_(runtime), random_(soakSeed()) {}

    // A failed ASSERT leaves only this function, not the test. The caller still prints the report,
    // and its element count of 0 then fails there as well.
    void run() {
        ed_ = LayoutEditor::current();
        modes_ = _GM_Switch::instance;
        ASSERT_NE(ed_, nullptr);
        ASSERT_NE(modes_, nullptr);
        if (Node* panel = modes_->pnl_StartGame.get()) panel->setActive(false);
        ed_->StartNewTrackBuilder();
        ed_->TEL = 60;
        modes_->SwitchGameMode(1);
        settleAndCheck("new layout");
        for (int i = 0; i < kActions; ++i) {
            const std::string what = act();
            ++actions_[what];
            // The name is passed on so that a fault can say which action came just before the
            // check.
            if (chance(0.6)) settleAndCheck(what);
            else rt_.runFrames(pick(0, 4));
        }
        settleAndCheck("end");
    }

    std::string report() const {
        std::ostringstream out;
        out << "actions:";
        for (const auto& [name, n] : actions_) out << " " << name << "=" << n;
        out << "\nfaults:";
        for (const auto& [name, n] : faults_) out << " " << name << "=" << n;
        for (const std::string& line : examples_) out << "\n  " << line;
        return out.str();
    }
    // Sums the full counts, not the stored examples, which stop at four for each kind.
    int faultCount() const {
        int n = 0;
        for (const auto& [name, count] : faults_) n += count;
        return n;
    }
    int elementsSeen() const { return mostElements_; }

private:
    // Both bounds are included and lo must not exceed hi, so callers that index a list rule out an
    // empty one first and pass size - 1.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }

    // Drops null references and elements already marked destroyed. The raw pointers are for
    // immediate use: actions and frames can delete elements, so the list is rebuilt each time it
    // is needed.
    std::vector<TrackElement*> elements() {
        std::vector<TrackElement*> list;
        for (const Ref<TrackElement>& ref : ed_->trackElementList)
            if (TrackElement* e = ref.get(); e && !e->destroyed()) list.push_back(e);
        return list;
    }
    // Returns null when the element has no matching end, which callers treat as an action that
    // could not be made.
    TrackConnector* randomConnector(TrackElement* e, bool freeOnly) {
        std::vector<TrackConnector*> options;
        for (const Ref<TrackConnector>& ref : e->connectors)
            if (TrackConnector* c = ref.get(); c && (!freeOnly || c->isFree())) options.push_back(c);
        return options.empty() ? nullptr : options[static_cast<std::size_t>(pick(0, static_cast<int>(options.size()) - 1))];
    }
    TrackElement* randomElement() {
        const std::vector<TrackElement*> list = elements();
        return list.empty() ? nullptr : list[static_cast<std::size_t>(pick(0, static_cast<int>(list.size()) - 1))];
    }

    // One action as a player (or a script) would take it; returns its name.
    std::string act() {
        // One roll from 0 to 99 sets the mix: 30% grow, 25% shape, 17% select, 10% connect, 8%
        // delete and 10% mode switches. Changing a bound or adding a random draw changes the whole
        // session for a given seed.
        const int roll = pick(0, 99);
        if (roll < 30) {  // grow, mostly from the selection's free ends, mostly plain pieces
            TrackElement* from = chance(0.8) && !ed_->selectedTE.empty() ? ed_->selectedTE.get() : randomElement();
            // One try in ten also allows ends that are already linked, so spawning on an occupied
            // end is exercised too.
            TrackConnector* c = from ? randomConnector(from, chance(0.9)) : nullptr;
            if (!c) return "grow (none)";
            // Kinds 0 to 7 spawn entry 0, the plain piece; 8 gives entry 1 and 9 gives entry 2.
            // The choice is put back to 0 after the spawn so that it does not carry over into
            // later actions.
            const int kind = pick(0, 9);
            ed_->SelectTEToSpawn(kind < 8 ? 0 : kind - 7);
            ed_->SpawnNewTrackPeace(*c);
            ed_->SelectTEToSpawn(0);
            return kind < 8 ? "grow" : "grow turnout";
        }
        // These calls take no element; they work on whatever the editor has selected at that
        // moment. Each adjustment goes up or down with equal chance.
        if (roll < 55) {  // shape
            switch (pick(0, 3)) {
                case 0: ed_->SetTPDistance(chance(0.5) ? 10 : -10); break;
                case 1: ed_->SetTPAngle(chance(0.5) ? 15 : -15); break;
                case 2: ed_->SetTPRadius(chance(0.5) ? 10 : -10); break;
                default: ed_->SetTPGrade(chance(0.5) ? 0.5f : -0.5f); break;
            }
            return "shape";
        }
        if (roll < 72) {  // select
            if (TrackElement* e = randomElement()) ed_->SelectTrack(*e);
            return "select";
        }
        if (roll < 82) {  // connect: an offered end, or now and then any end
            std::vector<TrackConnector*> offered;
            for (const Ref<TrackConnector>& ref : ed_->approvedTrackConnectros)
                if (TrackConnector* c = ref.get()) offered.push_back(c);
            TrackConnector* target = nullptr;
            // With no offers the chance() draw is skipped and a free end of a random element is
            // tried instead. That end need not be one the editor approved, so refusals are covered
            // as well.
            if (!offered.empty() && chance(0.85))
                target = offered[static_cast<std::size_t>(pick(0, static_cast<int>(offered.size()) - 1))];
            else if (TrackElement* e = randomElement())
                target = randomConnector(e, true);
            if (!target) return "connect (none)";
            ed_->TryToConnect(*target);
            return "connect";
        }
        if (roll < 90) {  // delete
            ed_->DeleteSelectedTrackPeace();
            return "delete";
        }
        // Mode switches: to driving or the map and back, or the build tools.
        const int to = pick(0, 3);
        // Both branches finish in the building state, game mode 1 or build mode 0. The wait in
        // between may be zero frames, which makes the two switches fall in the same frame.
        if (to == 3) {
            modes_->SetBuildMode(-1);
            rt_.runFrames(pick(0, 2));
            modes_->SetBuildMode(0);
        } else {
            modes_->SwitchGameMode(to);
            rt_.runFrames(pick(0, 3));
            modes_->SwitchGameMode(1);
        }
        return "mode";
    }

    // The editor's own search and the work of individual pieces are separate, so both must be
    // finished before the layout can be judged.
    bool busy() {
        if (ed_->searching()) return true;
        for (TrackElement* e : elements())
            if (auto* p = dynamic_cast<TrackPeace*>(e); p && (p->generating || p->connectorSearch)) return true;
        return false;
    }

    void fault(const std::string& kind, const std::string& detail) {
        // The first few of each kind, with the action that led to them.
        if (++faults_[kind] <= 4) examples_.push_back(kind + " after '" + last_ + "': " + detail);
    }

    static std::string name(const TrackElement* e) {
        std::ostringstream out;
        out.precision(1);
        out << std::fixed << (e->type == 0 ? "piece@" : "junction@") << e->node().position().x << ","
            << e->node().position().z << (e->noDelete ? " (map)" : "") << (e->destroyed() ? " (deleted)" : "");
        return out.str();
    }

    // Reads the conflict from the material on the track bed, not from the editor's flag, so the
    // two can be compared. An element without a bed or renderer counts as having no conflict.
    bool inConflict(const TrackElement* e) const {
        const Node* bed = e->trackObj.get();
        const MeshRenderer* renderer = bed ? bed->getComponent<MeshRenderer>() : nullptr;
        return renderer && ed_->mtl_trackBad && renderer->material() == ed_->mtl_trackBad;
    }

    void settleAndCheck(const std::string& what) {
        last_ = what;
        // The wait gives up after kSettleFrames. The remaining checks still run in that case, and
        // busy() is asked again below to record it.
        rt_.runUntil([&] { return !busy(); }, kSettleFrames);
        rt_.runFrames(2);
        // Collected only after the last frame has run, so that no pointer in it is outdated by the
        // settling.
        const std::vector<TrackElement*> list = elements();
        mostElements_ = std::max(mostElements_, static_cast<int>(list.size()));
        if (busy()) fault("stuck generating", "the editor is still busy");

        for (TrackElement* e : list) {
            for (const Ref<TrackConnector>& ref : e->connectors) {
                const TrackConnector* c = ref.get();
                if (!c || c->isFree()) continue;
                const TrackElement* other = c->connectedtrackElement.get();
                const TrackConnector* back = nullptr;
                float gap = 1e9f;
                // Two elements can be linked at more than one end, for instance in a small loop,
                // so the nearest end that links back is taken as the partner.
                for (const Ref<TrackConnector>& theirs : other->connectors)
                    if (const TrackConnector* d = theirs.get(); d && d->connectedtrackElement == e) {
                        const float g = math::distance(c->node().position(), d->node().position());
                        if (g < gap) gap = g, back = d;
                    }
                // Without a partner there is no gap or angle to measure, so the link is reported
                // with all the other element's ends and skipped.
                if (!back) {
                    std::string theirs;
                    for (const Ref<TrackConnector>& t : other->connectors)
                        theirs += " [" + (t && t->connectedtrackElement ? name(t->connectedtrackElement.get()) : std::string("free")) + "]";
                    fault("one-sided link", name(e) + " -> " + name(other) + ", whose ends link" + theirs);
                    continue;
                }
                // Joined ends face each other, so their yaws differ by half a turn: 30 and 210
                // degrees give 180 and pass, 30 and 209.5 give 179.5 and fail. The absolute value
                // makes +180 and -180 equal.
                const float turn = std::fabs(math::deltaAngle(math::yaw(c->node().rotation()), math::yaw(back->node().rotation())));
                if (gap > kJoinDistance || std::fabs(turn - 180.f) > kJoinTurn) {
                    std::ostringstream d;
                    d << name(e) << " - " << name(other) << ": " << gap << " m apart, turned " << turn;
                    fault("linked ends apart", d.str());
                }
            }
            // Only the selected element may still show a conflict.
            if (e != ed_->selectedTE.get() && inConflict(e)) fault("conflict left", name(e));
            auto* piece = dynamic_cast<TrackPeace*>(e);
            // The selected piece is left out of the map line check, as are turnouts and pieces
            // without a drawer.
            if (!piece || piece == ed_->selectedTP.get() || !piece->mapLineDrawer) continue;
            const LineRenderer* line = piece->mapLineDrawer->node().getComponent<LineRenderer>();
            // A line needs one point more than the piece has path points: 100 nodes call for 101
            // points. A missing renderer is reported as -1. The end position is compared only when
            // the counts agree.
            if (!line || line->positionCount() != static_cast<int>(piece->pathPoints.size()) + 1) {
                fault("map line off", name(piece) + ": " + std::to_string(line ? line->positionCount() : -1) + " points for "
                                          + std::to_string(piece->pathPoints.size()) + " centre-line nodes");
            } else if (math::distance(line->points.back(), piece->connectors[1]->node().position()) > kJoinDistance) {
                fault("map line off", name(piece) + ": ends "
                                          + std::to_string(math::distance(line->points.back(), piece->connectors[1]->node().position()))
                                          + " m from the piece");
            }
        }
        // This works one way: a raised flag needs a selected element that shows the conflict, but
        // a conflict without the flag is not reported.
        if (ed_->cantPlaceTrack && (ed_->selectedTE.empty() || !inConflict(ed_->selectedTE.get())))
            fault("conflict flag without a conflict", ed_->selectedTE ? name(ed_->selectedTE.get()) : "nothing selected");
    }

    Runtime& rt_;
    std::mt19937 random_;
    LayoutEditor* ed_ = nullptr;
    _GM_Switch* modes_ = nullptr;
    std::string last_;
    std::map<std::string, int> actions_, faults_;
    std::vector<std::string> examples_;
    int mostElements_ = 0;
};

}  // namespace

TEST(EditorSoak, TwoThousandRandomEditsLeaveAConsistentLayout) {
    // The engine's generator gets the same seed as the action generator, so both sources of chance
    // repeat together.
    Random::seed(soakSeed());
    Log::setQuiet(true);
    Runtime rt;
    content::registerLevels(rt);
    Input::reset();
    Input::setScreenSize(Vec2(1920.f, 1080.f));
    rt.loadSceneNow(content::kLevelScene);
    // The editor and mode switch are looked up at the start of run(), so the level gets its first
    // frames before that.
    rt.runFrames(30);
    EditorSoak soak(rt);
    soak.run();
    std::printf("%s\nmost elements at once: %d\n", soak.report().c_str(), soak.elementsSeen());
    // Guards against an empty pass: a session that hardly built anything would also report no
    // faults.
    EXPECT_GT(soak.elementsSeen(), 10) << "the session never built a layout worth the name";
    EXPECT_EQ(soak.faultCount(), 0) << soak.report();
}

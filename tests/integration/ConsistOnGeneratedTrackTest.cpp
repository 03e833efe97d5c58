// Real rolling stock on generated track: a diesel road engine and two coaches, placed by the train
// spawner on the first of a chain of generated pieces, driven from the cab up to 20 m/s and held
// there through a left arc, a right arc the other way and a grade, to the run-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "builder/trainSpawner.h"
#include "content/rollingstock/RollingStock.h"
#include "content/track/TrackProfile.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RailGrip.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "track/TrackTestSupport.h"
#include "train/Bogie.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

using namespace rc;
using namespace rc::testing;

namespace {
namespace tp = content::track_profile;

constexpr float kCruise = 20.f;  // m/s, about 44.7 mph

// The track's centre line through the rail tops, with a grid of its segments for quick lookups.
class CentreLine {
public:
    void add(Vec3 p) {
        points_.push_back(p);
        if (points_.size() < 2) return;
        const int segment = static_cast<int>(points_.size()) - 2;
        cells_[cellOf(p)].push_back(segment);
        cells_[cellOf(points_[segment])].push_back(segment);
    }
    // Nearest point of the line to `p`: the sideways distance in the horizontal plane and the
    // height of `p` above the line there. Far from the line (more than a cell) reads as very far.
    struct Offset {
        float lateral = 1e30f;
        float height = 0.f;
    };
    Offset offset(Vec3 p) const {
        Offset best;
        const auto [cx, cz] = cellOf(p);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                const auto it = cells_.find({cx + dx, cz + dz});
                if (it == cells_.end()) continue;
                for (int i : it->second) {
                    const Vec3 a = points_[i], b = points_[i + 1];
                    const Vec3 ab(b.x - a.x, 0.f, b.z - a.z), ap(p.x - a.x, 0.f, p.z - a.z);
                    const float f = std::clamp(glm::dot(ap, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.f, 1.f);
                    const float lateral = glm::length(ap - ab * f);
                    if (lateral < best.lateral) best = {lateral, p.y - (a.y + (b.y - a.y) * f)};
                }
            }
        return best;
    }

private:
    static constexpr float kCell = 5.f;  // metres; segments are much shorter
    static std::pair<int, int> cellOf(Vec3 p) {
        return {static_cast<int>(std::floor(p.x / kCell)), static_cast<int>(std::floor(p.z / kCell))};
    }
    std::vector<Vec3> points_;
    std::map<std::pair<int, int>, std::vector<int>> cells_;
};

// The worst of everything that says "on the rails", over a run.
struct RailFigures {
    int steps = 0;
    int derailedSteps = 0;       // some unit flagged derailed
    int wheelOffRailSteps = 0;   // some wheel not standing on a rail head of "railCM"
    int longestWheelOff = 0;     // most steps in a row one wheel was off the rail heads
    int unguidedSteps = 0;       // some grip point outside the rail-guide channel
    float worstGripError = 0.f;  // metres from the channel centre
    float worstBogieLateral = 0.f;  // bogie pivot from the centre line, metres
    float worstBogieHeight = 0.f;   // bogie pivot above or below the rail tops, metres
    float worstContactOutside = 0.f;  // wheel contact outside the rail head's width, metres
    float lowestUp = 1.f;             // smallest up.y of a unit body
    float slowest = 1e9f, fastest = 0.f;  // m/s
};

class ConsistOnGeneratedTrack : public TrackWorld {
protected:
    gpControl* gp = nullptr;
    std::vector<TrackPeace*> pieces;
    CentreLine centreLine;
    int railLayer = -1;
    std::map<const WheelCollider*, int> offSteps;  // steps in a row each wheel has been off

    ConsistOnGeneratedTrack() {
        content::registerRollingStock();
        gp = Node::create("gpControl")->addComponent<gpControl>();
        railLayer = Physics::layer("railCM");
        rt.tick(1.0 / 30.0);
    }

    // Grows the route piece by piece from the free end of the last one, as the editor does.
    void grow(const PieceShape& shape) {
        growRoute(pieces, shape);
        if (HasFatalFailure()) return;
        for (const Ref<Node>& p : pieces.back()->pathPoints) centreLine.add(position(p));
        centreLine.add(pieces.back()->endPoint->position());
    }

    // The consist of the named templates with its front at `front` on the track, facing along the
    // track (+z on the first piece), placed by the train spawner.
    TrainPtr place(const std::vector<const char*>& names, Vec3 front) {
        Node* at = Node::create("trainSpawner");
        at->setPose(front, math::identity());
        trainSpawner* ts = at->addComponent<trainSpawner>();
        ts->builder = true;
        ts->pos = at;
        for (const char* n : names) ts->unitLibrary.push_back(Prefabs::find(n));
        ts->bkw.assign(names.size(), false);
        return ts->spawn();
    }

    void drive(const TrainPtr& t) {
        gp->enterCab(t->firstUnit());
        gp->rCab = 1;
        gp->rAxis = 1.f;
        gp->tAxis = 10.f;
        gp->bAxis = 0.f;
    }
    // A driver holding `target`: full power below it, easing off near it, a touch of brake above.
    void governor(float speed, float target) {
        gp->tAxis = std::clamp((target + 0.1f - speed) * 10.f, 0.f, 10.f);
        gp->bAxis = std::clamp((speed - target - 0.4f) * 0.5f, 0.f, 1.f);
    }
    static float speedOf(const trainUnit& u) { return glm::length(u.RB->velocity()); }

    // How far `p` lies past `n` along its forward axis.
    static float past(Vec3 p, const Node& n) { return glm::dot(p - n.position(), n.forward()); }

    void sample(const TrainPtr& t, RailFigures& f) {
        ++f.steps;
        f.slowest = std::min(f.slowest, speedOf(*t->firstUnit()));
        f.fastest = std::max(f.fastest, speedOf(*t->firstUnit()));
        bool derailed = false, offRail = false, unguided = false;
        for (const Ref<trainUnit>& ref : t->units) {
            const trainUnit& u = *ref;
            derailed = derailed || u.derailed;
            f.lowestUp = std::min(f.lowestUp, u.node().up().y);
            for (const Ref<Bogie>& b : u.bogies) {
                const CentreLine::Offset o = centreLine.offset(b->node().position());
                f.worstBogieLateral = std::max(f.worstBogieLateral, o.lateral);
                f.worstBogieHeight = std::max(f.worstBogieHeight, std::fabs(o.height));
                const RailGrip* g = b->railGrips->getComponent<RailGrip>();
                for (int i = 0; i < 2; ++i) {
                    unguided = unguided || !g->isGuided(i);
                    f.worstGripError = std::max(f.worstGripError, std::fabs(g->lateralError(i)));
                }
                for (const Ref<WheelCollider>& wc : b->wheelColliders) {
                    WheelHit hit;
                    int& off = offSteps[wc.get()];
                    if (!wc->getGroundHit(hit) || !hit.collider || hit.collider->node().layer() != railLayer) {
                        offRail = true;
                        f.longestWheelOff = std::max(f.longestWheelOff, ++off);
                        continue;
                    }
                    off = 0;
                    const float fromCentre = centreLine.offset(hit.point).lateral;
                    const float outside = std::max({0.f, tp::kRailInner - fromCentre, fromCentre - tp::kRailOuter});
                    f.worstContactOutside = std::max(f.worstContactOutside, outside);
                }
            }
        }
        f.derailedSteps += derailed;
        f.wheelOffRailSteps += offRail;
        f.unguidedSteps += unguided;
    }
};

void print(const char* what, const RailFigures& f) {
    std::printf("%s: %d steps, speed %.2f..%.2f m/s, bogie lateral %.1f mm, height %.1f mm, grip %.1f mm, "
                "contact outside head %.1f mm, lowest up %.4f, off-rail steps %d (longest %d), unguided steps %d\n",
                what, f.steps, f.slowest, f.fastest, f.worstBogieLateral * 1e3f, f.worstBogieHeight * 1e3f,
                f.worstGripError * 1e3f, f.worstContactOutside * 1e3f, f.lowestUp, f.wheelOffRailSteps, f.longestWheelOff, f.unguidedSteps);
}

// What one drive over the layout showed.
struct Drive {
    RailFigures runUp, cruise;
    float runUpLeft = 0.f;            // metres of run-up left when the engine reached cruising speed
    bool gotThrough = false;          // the last unit left the graded piece
    std::vector<float> arrival;       // per unit: how far its rear bogie got past the graded piece
};

class LayoutDrive : public ConsistOnGeneratedTrack {
protected:
    // Straight run-up of 200 m pieces, 90 degree R 200 arc to the left, 90 degree R 300 arc to the right, 1 % grade,
    // run-out; a road engine and two coaches placed on the run-up, driven from the cab to 20 m/s
    // and held there until the last unit has left the grade.
    void driveThroughLayout(Drive& d, int runUpPieces = 5) {
        for (int i = 0; i < runUpPieces; ++i) grow(straight(200.f));
        const std::size_t firstArc = pieces.size();
        grow(arc(200.f, 90.f, 1));
        grow(arc(300.f, 90.f, -1));
        grow(straight(150.f, 1.5f));
        const std::size_t graded = pieces.size() - 1;
        grow(straight(200.f));
        if (HasFatalFailure()) return;
        const Node& arcStart = pieces[firstArc]->node();
        const Node& gradeEnd = *pieces[graded]->endPoint;
        ASSERT_NEAR(gradeEnd.position().y, 1.5f, 1e-3f);

        using namespace content::stock;
        TrainPtr t = place({kDieselRoad, kCoach, kCoach}, Vec3(0.f, 0.f, 80.f));
        ASSERT_EQ(t->size(), 3);
        trainUnit& engine = *t->firstUnit();
        rt.runFrames(100, Runtime::kFixedStep);  // settling on the springs

        drive(t);
        int step = 0;
        constexpr int kMaxSteps = 50 * 300;
        for (; step < kMaxSteps && speedOf(engine) < kCruise; ++step) {
            rt.runFrames(1, Runtime::kFixedStep);
            sample(t, d.runUp);
        }
        d.runUpLeft = -past(engine.node().position(), arcStart);
        std::printf("run-up: %.1f s to %.1f m/s, %.0f m before the first arc\n", step * Runtime::kFixedStep,
                    speedOf(engine), d.runUpLeft);
        ASSERT_GT(d.runUpLeft, 0.f) << "the consist did not reach its cruising speed on the run-up";

        const Node& lastBogie = t->lastUnit()->bogies.back()->node();
        for (; step < kMaxSteps && past(lastBogie.position(), gradeEnd) < 5.f; ++step) {
            governor(speedOf(engine), kCruise);
            rt.runFrames(1, Runtime::kFixedStep);
            sample(t, d.cruise);
        }
        d.gotThrough = step < kMaxSteps;
        for (const Ref<trainUnit>& u : t->units) d.arrival.push_back(past(u->bogies.back()->node().position(), gradeEnd));
        print("run-up", d.runUp);
        print("cruise", d.cruise);
    }
};

TEST_F(LayoutDrive, RoadEngineAndTwoCoachesHold20MetresASecondThroughBothArcsAndTheGrade) {
    Drive d;
    driveThroughLayout(d);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(d.gotThrough) << "the consist never got past the graded piece";
    for (const RailFigures* f : {&d.runUp, &d.cruise}) {
        EXPECT_EQ(f->derailedSteps, 0);
        // A wheel that stays off the rail heads has derailed; see the disabled test below for the
        // single steps in which a wheel's cast misses the rail head.
        EXPECT_LE(f->longestWheelOff, 1) << "a wheel left the rail heads";
        EXPECT_EQ(f->unguidedSteps, 0) << "steps with a grip point outside the rail-guide channel";
        EXPECT_LT(f->worstGripError, 0.01f);
        EXPECT_LT(f->worstBogieLateral, 0.02f) << "bogies off the centre line";
        EXPECT_LT(f->worstBogieHeight, 0.03f) << "bogies lifted off or sunk into the rails";
        EXPECT_LT(f->worstContactOutside, 0.001f) << "wheels touching beside the rail heads";
        EXPECT_GT(f->lowestUp, 0.99f);
    }
    EXPECT_GT(d.cruise.slowest, kCruise - 1.f);
    EXPECT_LT(d.cruise.fastest, kCruise + 1.f);
    ASSERT_EQ(d.arrival.size(), 3u);
    for (float past : d.arrival) EXPECT_GT(past, 5.f) << "a unit did not reach the run-out";
}

// Far from the origin the joint vertices of two segments of a generated arc's rail may differ by
// hundredths of a millimetre (float rounding); with an 800 m run-up the rear coach's rear bogie
// used to lose one wheel for a single step twice on the R 300 arc, its cast slipping through the
// hairline where a plain ray query hits the rail head.
TEST_F(LayoutDrive, EveryWheelStandsOnARailHeadInEveryStep) {
    Drive d;
    driveThroughLayout(d, 4);
    if (HasFatalFailure()) return;
    EXPECT_EQ(d.runUp.wheelOffRailSteps, 0);
    EXPECT_EQ(d.cruise.wheelOffRailSteps, 0);
}

}  // namespace

// A crash in the yard must not feed the wreck: after the hard hit has thrown the derailed units,
// they slide to rest on the ground beside the track. Nothing afterwards (gravity, scraping, coupler
// rods, wheels in the air) may make a unit faster than it was thrown, lift it high into the air or
// let it sink through the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/yard/Yard.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/RigidBody.h"
#include "train/Bogie.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

using namespace rc;

namespace {

// Every body of a unit: its own and its bogies'.
std::vector<RigidBody*> bodiesOf(const trainUnit& u) {
    std::vector<RigidBody*> all{u.RB.get()};
    for (const auto& b : u.bogies)
        if (RigidBody* rb = b->node().getComponent<RigidBody>()) all.push_back(rb);
    return all;
}

void run(Runtime& rt, double seconds) {
    rt.runFrames(static_cast<int>(seconds / Runtime::kFixedStep + 0.5), Runtime::kFixedStep);
}

TEST(CrashEnergyTest, AYardWreckComesToRestBesideTheTrackAndNeverSpeedsUp) {
    constexpr double kThrow = 1.0;        // seconds after the first derailment the crash may throw units
    constexpr double kWatch = 30.0;       // seconds after the push
    constexpr float kSpeedSlack = 1.f;    // m/s
    constexpr float kMaxRise = 5.f;       // metres above the rail tops: a unit thrown onto another
    constexpr float kMaxSink = 3.f;       // metres below the rail tops: the ground is 0.75 m under them
    constexpr float kRestSpeed = 0.5f;    // m/s
    for (const float impact : {15.f, 20.f}) {
        SCOPED_TRACE(impact);
        Runtime rt;
        content::buildYard(rt);
        run(rt, 0.5);
        gpControl* gp = gpControl::oo;
        ASSERT_NE(gp, nullptr);
        ASSERT_EQ(gp->trains.size(), 3u);
        // The diesel's consist runs into the box cars parked ahead of it, as the player would.
        const TrainPtr runner = gp->trains[0];
        for (const auto& u : runner->units)
            if (u->isEngine) {
                gp->enterCab(u.get());
                break;
            }
        gp->bAxis = 0.f;
        gp->tAxis = 0.f;
        std::vector<trainUnit*> units;
        for (const TrainPtr& t : gp->trains)
            for (const auto& u : t->units) units.push_back(u.get());
        const trainUnit* first = runner->firstUnit();
        const Vec3 along = first->node().forward() * static_cast<float>(first->alg);
        for (const auto& u : runner->units)
            for (RigidBody* rb : bodiesOf(*u)) {
                rb->setVelocity(along * impact);
                rb->wakeUp();
            }

        std::vector<float> thrown(units.size(), impact), after(units.size(), 0.f);
        std::vector<float> rise(units.size(), -1e9f), sink(units.size(), -1e9f);
        double crashAt = -1.0;
        const int steps = static_cast<int>(kWatch / Runtime::kFixedStep + 0.5);
        for (int s = 1; s <= steps; ++s) {
            run(rt, Runtime::kFixedStep);
            const double t = s * Runtime::kFixedStep;
            for (std::size_t i = 0; i < units.size(); ++i) {
                if (crashAt < 0 && units[i]->derailed) crashAt = t;
                const float v = glm::length(units[i]->RB->velocity());
                if (crashAt < 0 || t <= crashAt + kThrow) thrown[i] = std::max(thrown[i], v);
                else after[i] = std::max(after[i], v);
                for (RigidBody* rb : bodiesOf(*units[i])) {
                    const Vec3 p = rb->position();
                    const float rails = content::yard::railHeight(p.z);
                    rise[i] = std::max(rise[i], p.y - rails);
                    sink[i] = std::max(sink[i], rails - p.y);
                }
            }
        }
        ASSERT_GE(crashAt, 0.0) << "the hit must derail";
        int derailed = 0;
        for (std::size_t i = 0; i < units.size(); ++i) {
            SCOPED_TRACE(units[i]->node().parent()->name() + " #" + std::to_string(i));
            EXPECT_LE(after[i], thrown[i] + kSpeedSlack) << "sped up after the crash";
            EXPECT_LE(rise[i], kMaxRise);
            EXPECT_LE(sink[i], kMaxSink) << "sank through the ground";
            if (!units[i]->derailed) continue;
            ++derailed;
            for (RigidBody* rb : bodiesOf(*units[i])) EXPECT_LT(glm::length(rb->velocity()), kRestSpeed) << "still moving";
        }
        EXPECT_GT(derailed, 0);
    }
}

}  // namespace

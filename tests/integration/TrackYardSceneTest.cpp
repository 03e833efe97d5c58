// The track yard scene, headless: its layout generates over the first frames, and only then is the
// consist placed, standing on the rails with the player in the cab, ready to drive away.
#include <gtest/gtest.h>

#include "content/trackyard/TrackYard.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RailGrip.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "train/Bogie.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

using namespace rc;

namespace {

// Wheels standing on a rail head and grip points in the rail-guide channel, over the consist.
struct OnRails {
    int wheels = 0, onRailHeads = 0, gripPoints = 0, guided = 0;
};
OnRails onRails(const train& t) {
    OnRails r;
    const int railLayer = Physics::layer("railCM");
    for (const Ref<trainUnit>& u : t.units)
        for (const Ref<Bogie>& b : u->bogies) {
            for (const Ref<WheelCollider>& wc : b->wheelColliders) {
                WheelHit hit;
                ++r.wheels;
                r.onRailHeads += wc->getGroundHit(hit) && hit.collider && hit.collider->node().layer() == railLayer;
            }
            const RailGrip* g = b->railGrips->getComponent<RailGrip>();
            for (int i = 0; i < 2; ++i) {
                ++r.gripPoints;
                r.guided += g->isGuided(i);
            }
        }
    return r;
}

TEST(TrackYardScene, TheConsistArrivesOnTheFinishedLayoutInTheCabAndDrivesOff) {
    Log::setQuiet(true);
    Runtime rt;
    content::buildTrackYard(rt);
    rt.runFrames(1);
    gpControl* gp = gpControl::oo;
    ASSERT_NE(gp, nullptr);
    ASSERT_TRUE(rt.runUntil([&] { return gp->drivesConsist(); }, 30 * 20)) << "no consist to drive after 20 s";
    const train& t = *gp->plrTrain;
    ASSERT_EQ(t.size(), 3);
    EXPECT_TRUE(t.firstUnit()->isEngine);

    rt.runFrames(100, Runtime::kFixedStep);  // settling on the springs
    const OnRails standing = onRails(t);
    EXPECT_EQ(standing.onRailHeads, standing.wheels);
    EXPECT_EQ(standing.guided, standing.gripPoints);
    const Vec3 start = t.firstUnit()->node().position();
    EXPECT_NEAR(start.y, 0.f, 0.05f) << "the consist stands on the rail tops, not on the ground";

    gp->tAxis = 10.f;
    gp->bAxis = 0.f;
    rt.runFrames(50 * 20, Runtime::kFixedStep);
    const Vec3 now = t.firstUnit()->node().position();
    EXPECT_GT(now.z - start.z, 30.f) << "full throttle for 20 s moves it along the run-up";
    const OnRails moving = onRails(t);
    EXPECT_EQ(moving.onRailHeads, moving.wheels);
    EXPECT_EQ(moving.guided, moving.gripPoints);
    for (const Ref<trainUnit>& u : t.units) EXPECT_FALSE(u->derailed);
}

}  // namespace

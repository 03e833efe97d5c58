// Graded track over a plain stands on its embankment; track high above the ground stands in the air.
#include "track/TrackTestSupport.h"

using namespace rc;
using namespace rc::testing;

// The plain 0.6 m below the rail tops of track laid on it, as in the first level.
struct Embankment : TrackWorld {
    Embankment() {
        terrain->setPosition(Vec3(0.f, -1.1f, 0.f));
        rt.tick(1.0 / 30.0);
    }
};

TEST_F(Embankment, GradesUpToThePanelLimitsAreBuildableOverFlatGround) {
    // The steepest shapes the editor's panel allows (grade limit = length / 30, or angle / 15).
    const PieceShape shapes[] = {straight(200, 3.4f), straight(200, 5.f), straight(200, 6.7f), straight(30, 1.f),
                                 arc(200, 90, 1, 6.f), arc(300, 90, -1, 6.f), arc(200, 15, 1, 1.f)};
    float x = -1500.f;
    for (const PieceShape& shape : shapes) {
        TrackPeace* piece = newPiece(Vec3(x, 0.f, 0.f));
        x += 500.f;
        ASSERT_TRUE(build(piece, shape));
        EXPECT_FALSE(editor->cantPlaceTrack) << "length " << shape.distance << " angle " << shape.angle << " grade "
                                             << shape.grade;
        EXPECT_NEAR(position(piece->endPoint).y, shape.grade, 1e-3f);
    }
}

TEST_F(Embankment, TrackFarAboveTheGroundStandsInTheAir) {
    struct Case {
        float height;  // of the piece's start above its level on the plain, metres
        float grade;
        bool air;
    };
    float x = -1500.f;
    for (const Case c : {Case{0.f, 0.f, false}, Case{12.f, 0.f, true}, Case{30.f, 0.f, true}, Case{6.f, 6.7f, true}}) {
        TrackPeace* piece = newPiece(Vec3(x, c.height, 0.f));
        x += 500.f;
        ASSERT_TRUE(build(piece, straight(200, c.grade)));
        EXPECT_EQ(editor->cantPlaceTrack, c.air) << "start " << c.height << " m up, grade " << c.grade;
    }
}

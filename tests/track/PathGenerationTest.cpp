// Centre lines of generated pieces: straights, arcs both ways, grades.
#include <cmath>

#include "TrackTestSupport.h"
#include "platform/render/MeshRenderer.h"
#include "track/MeshHolder.h"

using namespace rc;
using namespace rc::testing;

namespace {
struct StraightCase {
    float length;
    int points;  // ceil(length / spacing) before the closing point goes
};

class StraightPieces : public TrackWorld, public ::testing::WithParamInterface<StraightCase> {};
}  // namespace

TEST_P(StraightPieces, PointsAreEvenlySpacedFromOriginToEnd) {
    const StraightCase c = GetParam();
    // An offset, turned piece catches frame mix-ups that a piece at the origin would hide.
    const Vec3 origin(40.f, 3.f, -25.f);
    TrackPeace* piece = newPiece(origin, 30.f);
    ASSERT_TRUE(build(piece, straight(c.length)));

    const auto& points = piece->pathPoints;
    ASSERT_EQ(static_cast<int>(points.size()), c.points - 1) << "the closing point is removed";
    const float spacing = c.length / static_cast<float>(c.points - 1);
    const Vec3 forward = piece->node().forward();
    EXPECT_NEAR(math::distance(position(points[0]), origin), 0.f, 1e-3f);
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_NEAR(math::distance(position(points[i]), position(points[i - 1])), spacing, 1e-3f) << "point " << i;
    const Vec3 end = position(piece->endPoint);
    EXPECT_NEAR(math::distance(end, origin + forward * c.length), 0.f, 2e-3f);
    EXPECT_NEAR(math::distance(end, position(points.back())), spacing, 1e-3f);
    EXPECT_NEAR(yawGap(math::yaw(piece->endPoint->rotation()), 30.f), 0.f, 0.01f);
    // Connector 1 rides on the end point and faces back into the piece.
    const Node& endConnector = piece->connectors[1]->node();
    EXPECT_NEAR(math::distance(endConnector.position(), end), 0.f, 1e-4f);
    EXPECT_NEAR(std::fabs(yawGap(math::yaw(endConnector.rotation()), 30.f)), 180.f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Lengths, StraightPieces,
                         ::testing::Values(StraightCase{200.f, 200}, StraightCase{30.f, 30}, StraightCase{45.5f, 46}));

namespace {
struct ArcCase {
    float radius;
    float angle;
    int direction;
};

class ArcPieces : public TrackWorld, public ::testing::WithParamInterface<ArcCase> {};
}  // namespace

TEST_P(ArcPieces, EveryPointLiesOnTheCircleAndTheEndTurnsByTheAngle) {
    const ArcCase c = GetParam();
    const Vec3 origin(-120.f, 0.f, 260.f);
    const float yaw = 75.f;
    TrackPeace* piece = newPiece(origin, yaw);
    ASSERT_TRUE(build(piece, arc(c.radius, c.angle, c.direction)));

    const int steps = static_cast<int>(std::ceil(c.radius * 6.2831855f * c.angle / 360.f));
    // steps + 1 generated, the last dropped for the end point, the closing point added and removed.
    ASSERT_EQ(static_cast<int>(piece->pathPoints.size()), steps);
    const Vec3 side = piece->node().right() * static_cast<float>(-c.direction);  // toward the bend
    const Vec3 centre = origin + side * c.radius;
    for (std::size_t i = 0; i < piece->pathPoints.size(); ++i) {
        const Vec3 p = position(piece->pathPoints[i]);
        EXPECT_NEAR(math::distance(p, centre), c.radius, 1e-3f) << "point " << i;
        EXPECT_NEAR(p.y, origin.y, 1e-4f);
    }
    const Node& end = *piece->endPoint;
    EXPECT_NEAR(math::distance(end.position(), centre), c.radius, 1e-3f);
    const float turned = yawGap(yaw, math::yaw(end.rotation()));
    EXPECT_NEAR(turned, -c.angle * static_cast<float>(c.direction), 0.01f) << "the end heading turns toward the bend";
    // The end lies where the arc of that angle ends.
    const Vec3 fromCentre = glm::normalize(origin - centre);
    const float swept = math::angleBetween(fromCentre, glm::normalize(end.position() - centre));
    EXPECT_NEAR(swept, c.angle, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Arcs, ArcPieces,
                         ::testing::Values(ArcCase{200.f, 90.f, 1}, ArcCase{300.f, 90.f, -1}, ArcCase{250.f, 33.3f, 1},
                                           ArcCase{200.f, 15.f, -1}));

TEST_F(TrackWorld, Arc90OfRadius200Has315Steps) {
    TrackPeace* piece = newPiece();
    ASSERT_TRUE(build(piece, arc(200.f, 90.f, 1)));
    EXPECT_EQ(piece->pathPoints.size(), 315u);
    EXPECT_NEAR(yawGap(0.f, math::yaw(piece->endPoint->rotation())), -90.f, 0.01f);
}

TEST_F(TrackWorld, GradeRaisesPointsLinearlyInTheirIndex) {
    // 11 points before the closing point goes: 0.3 m per point, the end exactly 3 m up.
    TrackPeace* piece = newPiece(Vec3(0.f, 10.f, 0.f));
    ASSERT_TRUE(build(piece, straight(11.f, 3.f)));
    ASSERT_EQ(piece->pathPoints.size(), 10u);
    for (std::size_t i = 0; i < piece->pathPoints.size(); ++i)
        EXPECT_NEAR(position(piece->pathPoints[i]).y, 10.f + 0.3f * static_cast<float>(i), 1e-4f) << "point " << i;
    EXPECT_NEAR(piece->endPoint->position().y, 13.f, 1e-4f);

    // On an arc the rise is linear in the index too, and falls for a negative grade.
    TrackPeace* curve = newPiece(Vec3(300.f, 0.f, 0.f));
    ASSERT_TRUE(build(curve, arc(200.f, 30.f, -1, -2.f)));
    const auto& points = curve->pathPoints;
    const float m = static_cast<float>(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR(position(points[i]).y, -2.f * static_cast<float>(i) / m, 1e-4f) << "point " << i;
    EXPECT_NEAR(curve->endPoint->position().y, -2.f, 1e-4f);
}

TEST_F(TrackWorld, GradedRailsClimbWithTheCentreLine) {
    TrackPeace* piece = newPiece();
    ASSERT_TRUE(build(piece, straight(50.f, 2.5f)));
    const Mesh& rail = *piece->railObj->getComponent<MeshHolder>()->mesh;
    // The rail tops run on the centre line: from 0 at the start up to 2.5 m at the end.
    float highest = -1e9f, lowest = 1e9f;
    for (const Vec3& v : rail.vertices) {
        highest = std::max(highest, v.y);
        lowest = std::min(lowest, v.y);
    }
    EXPECT_NEAR(highest, 2.5f, 1e-3f);
    EXPECT_NEAR(lowest, -0.15f, 1e-3f);
}

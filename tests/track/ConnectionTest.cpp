// Bending a piece to meet another element's free connector, and the checks that decide whether it can.
#include <cmath>
#include <string>
#include <vector>

#include "TrackTestSupport.h"
#include "platform/render/MeshRenderer.h"
#include "track/MeshHolder.h"
#include "track/PathPoint.h"
#include "track/PathPointController.h"

using namespace rc;
using namespace rc::testing;

namespace {
// Where an arc from the origin heading +z ends: position and heading.
struct Pose {
    Vec3 position;
    float yaw;
};
Pose arcEnd(float radius, float angle, int direction) {
    const float a = angle * math::kDegToRad;
    const float side = direction == 1 ? -1.f : 1.f;  // left arcs bend toward -x
    return {Vec3(side * radius * (1.f - std::cos(a)), 0.f, radius * std::sin(a)), -angle * static_cast<float>(direction)};
}
Pose along(Pose p, float forward, float right = 0.f, float up = 0.f) {
    const Quat q = math::angleAxis(p.yaw, math::up);
    p.position += math::forwardOf(q) * forward + math::rightOf(q) * right + Vec3(0.f, up, 0.f);
    return p;
}

struct CurvedCase {
    const char* name;
    float radius;  // the editor's radius
    Pose target;
};

class CurvedConnections : public TrackWorld, public ::testing::WithParamInterface<CurvedCase> {};
}  // namespace

TEST_P(CurvedConnections, PieceEndsOnTheTargetAndLinksToIt) {
    const CurvedCase c = GetParam();
    TrackPeace* piece = newPiece();
    TrackConnector* goal = target(c.target.position, c.target.yaw);
    piece->connPoint = goal;
    piece->connect = true;
    ASSERT_TRUE(build(piece, arc(c.radius, 0.f, 0)));

    const Node& end = *piece->endPoint;
    EXPECT_LT(math::distance(end.position(), c.target.position), 0.01f);
    EXPECT_LT(std::fabs(yawGap(math::yaw(end.rotation()), c.target.yaw)), 0.1f);
    EXPECT_NEAR(std::fabs(piece->pathAngle), std::fabs(c.target.yaw), 1e-3f);
    EXPECT_EQ(piece->connectors[1]->connectedtrackElement, goal->trackElement);
    EXPECT_EQ(goal->connectedtrackElement.get(), piece);
    ASSERT_TRUE(piece->connPointSave);
    EXPECT_EQ(piece->connPointSave->name(), "CPS");
    EXPECT_LT(math::distance(piece->connPointSave->position(), c.target.position), 1e-4f);
    EXPECT_FALSE(piece->connect);
    EXPECT_TRUE(piece->connPoint.empty());

    // The centre line runs forward all the way, without folding back near either end.
    std::vector<Vec3> line;
    for (const Ref<Node>& p : piece->pathPoints) line.push_back(position(p));
    line.push_back(end.position());
    ASSERT_GE(line.size(), 3u);
    EXPECT_LT(math::distance(line.front(), piece->node().position()), 1e-3f);
    for (std::size_t i = 1; i < line.size(); ++i) {
        const Vec3 step = line[i] - line[i - 1];
        const Node* from = i - 1 < piece->pathPoints.size() ? piece->pathPoints[i - 1].get() : &end;
        EXPECT_GT(glm::dot(step, from->forward()), 0.f) << c.name << ": step " << i << " runs backward";
        // Run-in points stand 5 m apart; the last one is within 10 m of the target.
        EXPECT_LE(glm::length(step), 10.01f) << c.name << ": step " << i;
    }

    // Sleepers all the way, also along the long run-in and run-out segments: every half metre of
    // the centre line has a sleeper end (its top corners stand 1.3 m to the side) close by.
    std::vector<Vec3> sleeperCorners;
    const Mesh& bed = *piece->trackObj->getComponent<MeshHolder>()->mesh;
    for (std::size_t v = 0; v < bed.vertices.size(); ++v)
        if (bed.colors.size() == bed.vertices.size() && bed.colors[v] != bed.colors[0]) sleeperCorners.push_back(bed.vertices[v]);
    ASSERT_FALSE(sleeperCorners.empty());
    float widestGap = 0.f;
    for (std::size_t i = 1; i < line.size(); ++i)
        for (float f = 0.f; f < 1.f; f += 0.5f / std::max(0.5f, math::distance(line[i - 1], line[i]))) {
            const Vec3 at = glm::mix(line[i - 1], line[i], f);
            float nearest = 1e9f;
            for (const Vec3& corner : sleeperCorners) nearest = std::min(nearest, math::distance(corner, at));
            widestGap = std::max(widestGap, nearest);
        }
    EXPECT_LT(widestGap, 1.5f) << c.name << ": a stretch without sleepers";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, CurvedConnections,
    ::testing::Values(CurvedCase{"end_of_45_left", 200.f, arcEnd(200.f, 45.f, 1)},
                      CurvedCase{"end_of_90_right", 300.f, arcEnd(300.f, 90.f, -1)},
                      CurvedCase{"run_in_after_60_left", 200.f, along(arcEnd(200.f, 60.f, 1), 23.f)},
                      CurvedCase{"outside_30_right", 250.f, along(arcEnd(250.f, 30.f, -1), 12.f, -3.f)},
                      CurvedCase{"raised_75_left", 220.f, along(arcEnd(220.f, 75.f, 1), 8.f, 0.f, 2.5f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackWorld, StraightConnectionBendsIntoAnSOntoAnOffsetTarget) {
    TrackPeace* piece = newPiece();
    TrackConnector* goal = target(Vec3(4.f, 1.f, 80.f), 0.f);
    piece->connPoint = goal;
    piece->connect = true;
    ASSERT_TRUE(build(piece, straight(120.f)));
    EXPECT_EQ(piece->direction, 0);
    EXPECT_NEAR(piece->pathDistance, glm::length(Vec3(4.f, 1.f, 80.f)), 1e-3f);
    EXPECT_LT(math::distance(piece->endPoint->position(), goal->node().position()), 0.01f);
    EXPECT_LT(std::fabs(yawGap(math::yaw(piece->endPoint->rotation()), 0.f)), 0.1f);
    EXPECT_EQ(goal->connectedtrackElement.get(), piece);
    // Both ends keep the piece's heading: the S starts and ends straight.
    const Vec3 second = position(piece->pathPoints[1]);
    EXPECT_LT(std::fabs(second.x), 0.01f);
}

namespace {
struct SearchCase {
    const char* name;
    Pose target;
    PieceShape shape;
    bool reachable;
    bool curved = false;
    // How the one refusal line of the curved checks starts ("CAN NOT CONNECT 3 ", with the space,
    // is the side-or-overshoot check, "CAN NOT CONNECT 3B" the one after it); none where nothing is
    // refused or a straight is tried.
    const char* refusal = nullptr;
};

class ConnectionSearch : public TrackWorld, public ::testing::WithParamInterface<SearchCase> {};
}  // namespace

TEST_P(ConnectionSearch, DecidesWithoutBuildingMeshes) {
    const SearchCase c = GetParam();
    TrackPeace* piece = newPiece();
    TrackConnector* goal = target(c.target.position, c.target.yaw);
    piece->connectorSearch = true;
    piece->connPoint = goal;
    piece->connect = true;
    LogCapture log;
    ASSERT_TRUE(build(piece, c.shape));

    const bool approved = !editor->approvedTrackConnectros.empty() && editor->approvedTrackConnectros[0] == goal;
    EXPECT_EQ(approved, c.reachable);
    std::vector<std::string> refusals;
    for (const LogLine& line : log.lines())
        if (line.text.rfind("CAN NOT CONNECT", 0) == 0) refusals.push_back(line.text);
    if (c.refusal) {
        ASSERT_EQ(refusals.size(), 1u) << c.name;
        EXPECT_EQ(refusals[0].rfind(c.refusal, 0), 0u) << refusals[0];
    } else {
        EXPECT_TRUE(refusals.empty()) << refusals.front();
    }
    EXPECT_EQ(goal->btn_Connect->activeSelf(), c.reachable);
    EXPECT_TRUE(goal->connectedtrackElement.empty()) << "a search never links";
    EXPECT_FALSE(piece->connect);
    // The checks decide from the centre line alone, reachable or not.
    EXPECT_FALSE(piece->trackObj) << "search mode builds no meshes";
    EXPECT_TRUE(piece->pathPoints.empty());
    EXPECT_EQ(rt.findNode("PathPointController"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ConnectionSearch,
    ::testing::Values(
        SearchCase{"straight_ahead", {Vec3(0.f, 0.f, 60.f), 0.f}, straight(100.f), true},
        SearchCase{"straight_4_9_aside", {Vec3(4.9f, 0.f, 60.f), 0.f}, straight(100.f), true},
        SearchCase{"straight_5_02_aside", {Vec3(5.02f, 0.f, 60.f), 0.f}, straight(100.f), false},
        SearchCase{"straight_19_ahead", {Vec3(0.f, 0.f, 19.f), 0.f}, straight(100.f), false},
        SearchCase{"straight_21_ahead", {Vec3(0.f, 0.f, 21.f), 0.f}, straight(100.f), true},
        // Within 2 degrees of the piece's heading a target is met by a straight, also one to the
        // side (an arc would be tried there otherwise, and refused); beyond, by an arc.
        SearchCase{"straight_turned_1_9", {Vec3(0.f, 0.f, 60.f), 1.9f}, straight(100.f), true},
        SearchCase{"straight_turned_2_1", {Vec3(0.f, 0.f, 60.f), 2.1f}, straight(100.f), false},
        SearchCase{"straight_3_aside_turned_1_9", {Vec3(3.f, 0.f, 60.f), 1.9f}, straight(100.f), true},
        // A reachable target lies on the run-in line from the end of the arc slid forward. Inside
        // the bend the arc would have to slide back; outside it, slid until its end stands beside
        // the target, the arc already ends beyond it; a target short of the unslid end lies behind it.
        SearchCase{"arc_end_reachable", arcEnd(200.f, 45.f, 1), arc(200.f, 0.f, 0), true, true},
        SearchCase{"arc_target_inside_the_bend", along(arcEnd(200.f, 45.f, 1), 0.f, -3.f), arc(200.f, 0.f, 0), false, true,
                   "CAN NOT CONNECT 2 "},
        SearchCase{"arc_target_outside_the_bend", along(arcEnd(200.f, 45.f, 1), 0.f, 3.f), arc(200.f, 0.f, 0), false, true,
                   "CAN NOT CONNECT 2B"},
        SearchCase{"right_arc_end_reachable", arcEnd(200.f, 45.f, -1), arc(200.f, 0.f, 0), true, true},
        SearchCase{"right_arc_of_3_reachable", arcEnd(200.f, 3.f, -1), arc(200.f, 0.f, 0), true, true},
        SearchCase{"right_arc_run_in_reachable", along(arcEnd(200.f, 30.f, -1), 15.f), arc(200.f, 0.f, 0), true, true},
        SearchCase{"right_arc_target_inside_the_bend", along(arcEnd(200.f, 45.f, -1), 0.f, 3.f), arc(200.f, 0.f, 0), false,
                   true, "CAN NOT CONNECT 3 "},
        SearchCase{"right_arc_target_outside_the_bend", along(arcEnd(200.f, 45.f, -1), 0.f, -3.f), arc(200.f, 0.f, 0), false,
                   true, "CAN NOT CONNECT 3B"},
        // So close to straight that the later check lets 1 m through: only the first one sees it.
        SearchCase{"right_arc_target_short_of_the_end", along(arcEnd(200.f, 10.f, -1), -1.f), arc(200.f, 0.f, 0), false,
                   true, "CAN NOT CONNECT 3 "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackWorld, TargetTurnedBeyond90IsRefusedWithItsAngleInTheLog) {
    TrackPeace* piece = newPiece();
    TrackConnector* goal = target(Vec3(-150.f, 0.f, 150.f), -90.2f);
    piece->connectorSearch = true;
    piece->connPoint = goal;
    piece->connect = true;
    LogCapture log;
    ASSERT_TRUE(build(piece, arc(200.f, 0.f, 0)));
    const std::string prefix = "CAN NOT CONNECT 1 ";
    int refusals = 0;
    for (const LogLine& line : log.lines())
        if (line.text.rfind(prefix, 0) == 0) {
            ++refusals;
            EXPECT_NEAR(std::stof(line.text.substr(prefix.size())), -90.2f, 1e-3f) << line.text;
        }
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(editor->approvedTrackConnectros.empty());
    EXPECT_FALSE(piece->trackObj) << "a refused curved attempt builds no meshes either";
}

TEST(PathPointControllerMath, BezierAndFlatDistance) {
    const Vec3 p0(0, 0, 0), p1(0, 0, 1), p2(3, 0, 2), p3(3, 0, 3);
    EXPECT_EQ(PathPointController::CalculateCubicBezierPoint(0.f, p0, p1, p2, p3), p0);
    EXPECT_EQ(PathPointController::CalculateCubicBezierPoint(1.f, p0, p1, p2, p3), p3);
    const Vec3 mid = PathPointController::CalculateCubicBezierPoint(0.5f, p0, p1, p2, p3);
    EXPECT_NEAR(glm::distance(mid, Vec3(1.5f, 0.f, 1.5f)), 0.f, 1e-6f);
    EXPECT_FLOAT_EQ(PathPointController::FlatDistance(Vec3(0, 5, 0), Vec3(3, -7, 4)), 5.f);
}

#include "track/PathPointController.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "track/GeneratorBase.h"
#include "track/GeneratorRail.h"
#include "track/GeneratorRailgrab.h"
#include "track/GeneratorTrack.h"
#include "track/PathPoint.h"
#include "track/TrackMeshGeneration.h"
#include "track/TrackConnector.h"
#include "track/TrackPeace.h"

namespace rc {

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kSqrt2 = 1.4142135f;
constexpr float kRunStep = 5.f;  // metres between run-in and run-out points

// Numbers in log lines: plain decimals, at most seven significant digits.
std::string num(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(v));
    return buffer;
}

float yawOf(const Node& node) { return math::yaw(node.rotation()); }

Node* startConnectorNode(TrackPeace& piece) {
    if (piece.connectors.empty()) return nullptr;
    TrackConnector* connector = piece.connectors[0].get();
    return connector ? &connector->node() : nullptr;
}

Node* targetNode(TrackPeace& piece) {
    TrackConnector* target = piece.connPoint.get();
    return target ? &target->node() : nullptr;
}
}  // namespace

Vec3 PathPointController::CalculateCubicBezierPoint(float t, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
    const float u = 1.f - t;
    return u * u * u * p0 + 3.f * u * u * t * p1 + 3.f * u * t * t * p2 + t * t * t * p3;
}

float PathPointController::FlatDistance(Vec3 a, Vec3 b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

void PathPointController::onStart() {
    TrackPeace* piece = trackPeace.get();
    if (!piece) return;
    if (piece->connect && piece->connPoint) {
        SetConnectionPathAngle();
        SetConnectionDirection();
        SetConnectionGrade();
    }
    pathAngle = std::fabs(pathAngle);
    if (direction != 0) {
        GeneratePathPoints();
    } else {
        straightOffset = 0;
        GeneratePathPointsStraight();
    }
}

void PathPointController::SetConnectionPathAngle() {
    TrackPeace& piece = *trackPeace;
    Node* target = targetNode(piece);
    Node* start = startConnectorNode(piece);
    if (!target || !start) return;
    float x = yawOf(*target) - yawOf(*start);
    if (x > 180) x -= 360;
    else if (x < -180) x += 360;
    pathAngle = std::fabs(x);
    piece.pathAngle = pathAngle;
}

void PathPointController::SetConnectionDirection() {
    TrackPeace& piece = *trackPeace;
    Node* target = targetNode(piece);
    Node* start = startConnectorNode(piece);
    if (!target || !start) return;
    // The target's pose as seen from the start connector.
    if (std::fabs(yawOf(piece.node()) - yawOf(*target)) < 2) {
        direction = 0;
    } else {
        const float gaugeX = start->inverseTransformPoint(target->position()).x;
        const float startX = start->localPosition().x;
        if (gaugeX > startX) direction = -1;
        else if (gaugeX < startX) direction = 1;
    }
    piece.direction = direction;
}

void PathPointController::SetConnectionGrade() {
    TrackPeace& piece = *trackPeace;
    if (Node* target = targetNode(piece)) grade = target->position().y - piece.node().position().y;
}

PathPoint* PathPointController::createPoint(Vec3 position, Quat rotation, const char* name) {
    if (!pathPointPrefab) return nullptr;
    Node* node = instantiate(*pathPointPrefab, position, rotation, container_);
    if (!node) return nullptr;
    node->setName(name);
    return node->getComponent<PathPoint>();
}

bool PathPointController::ConnectCheckStraight() {
    TrackPeace& piece = *trackPeace;
    Node* target = targetNode(piece);
    Node* start = startConnectorNode(piece);
    if (!target) return false;
    const Vec3 gauge = piece.node().inverseTransformPoint(target->position());
    straightOffset = gauge.x;
    const float startZ = start ? start->localPosition().z : 0.f;
    if (std::fabs(gauge.x) > 5.01f) return false;
    if (gauge.z < startZ + 20) return false;
    if (std::fabs(yawOf(piece.node()) - yawOf(*target)) > 2) return false;
    connectionSuccess = true;
    return true;
}

void PathPointController::GeneratePathPointsStraight() {
    TrackPeace& piece = *trackPeace;
    pathPoints.clear();
    const bool ok = ConnectCheckStraight();
    if (piece.connectorSearch) {
        piece.currentConnectorResearched = true;
        return;
    }
    Node* start = startConnectorNode(piece);
    Node* target = targetNode(piece);
    const Quat startRotation = start ? start->rotation() : node().rotation();
    const Vec3 f = node().forward();
    const Vec3 p = node().position();
    Vec3 e = p + f * pathDistance;
    const bool reachTarget = ok && target && piece.connect;
    if (reachTarget) {
        pathDistance = math::distance(start ? start->position() : p, target->position());
        piece.pathDistance = pathDistance;
        e = target->position();
    }

    // Fewer than two points leave no segment to build; the editor never asks for such a piece.
    const int n = std::max(2, static_cast<int>(std::ceil(pathDistance / distanceBetweenPoints)));
    const Vec3 p1 = p + f * (pathDistance / 3.f);
    const Vec3 p2 = e - f * (pathDistance / 3.f);
    container_ = Node::create("Container", &node());
    container_->setPose(p, node().rotation());
    std::vector<Vec3> positions(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        positions[static_cast<std::size_t>(i)] =
            CalculateCubicBezierPoint(static_cast<float>(i) / static_cast<float>(n - 1), p, p1, p2, e);
    pathPoints.reserve(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Inner points look at the next one; the first and the last keep the start's rotation.
        const bool inner = i > 0 && i + 1 < positions.size();
        const Quat rotation = inner ? math::lookRotation(positions[i + 1] - positions[i]) : startRotation;
        const std::string name = "PathPoint" + std::to_string(i);
        if (PathPoint* point = createPoint(positions[i], rotation, name.c_str())) pathPoints.emplace_back(point);
    }
    if (!pathPoints.empty()) {
        PathPoint* last = pathPoints.back().get();
        last->node().setName("PathPointExtra");
        extraPathPoint = last;
        if (reachTarget) last->node().setPose(target->position(), target->rotation());
        if (Node* end = piece.endPoint.get()) end->setPose(last->node().position(), last->node().rotation());
    }
    BuildMesh();
}

void PathPointController::GeneratePathPoints() {
    pathPoints.clear();
    pathAngle = std::clamp(pathAngle, 0.f, 360.f);
    // An arc of angle 0 has no step; the editor builds a straight instead.
    const int n = std::max(1, static_cast<int>(std::ceil(radius * kTwoPi * (pathAngle / 360.f) / distanceBetweenPoints)));
    const float step = pathAngle / static_cast<float>(n);
    // The arc starts at the piece's origin heading along the piece and bends toward `direction`.
    // The points are laid out at once in the container's frame, which AlignPath then places at
    // the piece: point i lies at angle step * i on a circle of `radius` about the bend's centre.
    container_ = Node::create("Container", &node());
    container_->setPose(node().position(), node().rotation());
    const float side = direction == 1 ? -1.f : 1.f;  // the bend's centre lies to the left for 1
    std::vector<Vec3> local(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const float a = step * static_cast<float>(i) * math::kDegToRad;
        local[static_cast<std::size_t>(i)] = Vec3(side * radius * (1.f - std::cos(a)), 0.f, radius * std::sin(a));
    }
    pathPoints.reserve(static_cast<std::size_t>(n) + 2);
    // A search decides from where the arc ends: only its last point is made.
    const bool search = trackPeace && trackPeace->connectorSearch;
    for (std::size_t i = search ? local.size() - 1 : 0; i < local.size(); ++i) {
        const Quat rotation = i + 1 < local.size() && i > 0 ? math::lookRotation(local[i + 1] - local[i]) : math::identity();
        const std::string name = "PathPoint" + std::to_string(i);
        if (PathPoint* point = createLocalPoint(local[i], rotation, name.c_str())) pathPoints.emplace_back(point);
    }
    AlignPath();
}

PathPoint* PathPointController::createLocalPoint(Vec3 position, Quat rotation, const char* name) {
    if (!pathPointPrefab || !container_) return nullptr;
    Node* node = instantiate(*pathPointPrefab, container_);
    if (!node) return nullptr;
    node->setLocalPose(position, rotation);
    node->setName(name);
    return node->getComponent<PathPoint>();
}

void PathPointController::AlignPath() {
    TrackPeace& piece = *trackPeace;
    if (pathPoints.empty() || !container_) return;
    // The container already stands at the piece's origin with its rotation, and the arc starts at
    // the container's origin heading along +z with each inner point looking at the next.

    Node* end = piece.endPoint.get();
    if (end) {
        end->setPosition(pathPoints.back()->node().position());
        end->setLocalRotation(math::angleAxis(-pathAngle * static_cast<float>(direction), math::up));
    }
    destroy(&pathPoints.back()->node());
    pathPoints.pop_back();

    Node* target = targetNode(piece);
    Node* start = startConnectorNode(piece);
    const bool reachable = ConnectCheck();
    // A search only asks whether the target can be met, and the check above answers that from the
    // arc's geometry alone, reachable or not: no meshes are built for it either way.
    if (piece.connectorSearch) {
        piece.currentConnectorResearched = true;
        return;
    }
    if (reachable && target && piece.connect && end && !pathPoints.empty()) {
        Node* last = &pathPoints.back()->node();
        last->setRotation(target->rotation());
        end->setPose(last->position(), last->rotation());
        end->translate(Vec3(0.f, 0.f, kRunStep));

        // Sliding the arc along its start heading moves its end sideways relative to the target's
        // heading; sqrt 2 is exact for a 45 degree arc, other angles converge over the rounds.
        float x = end->inverseTransformPoint(target->position()).x;
        for (int round = 0; std::fabs(x * kSqrt2) > 0.2f && round < kMaxAlignRounds; ++round) {
            container_->translate(Vec3(0.f, 0.f, x * kSqrt2 * static_cast<float>(direction)));
            end->setPosition(last->position());
            end->translate(Vec3(0.f, 0.f, kRunStep));
            x = end->inverseTransformPoint(target->position()).x;
        }

        // Straight run-in along the target's heading. It stops before the end point would pass the
        // target, which happens when the slid arc already ends beyond it.
        for (int k = 0; FlatDistance(end->position(), target->position()) > kRunStep
                        && end->inverseTransformPoint(target->position()).z > kRunStep;
             ++k) {
            const std::string name = "PathPoint_F" + std::to_string(k);
            if (PathPoint* point = createPoint(end->position(), end->rotation(), name.c_str())) pathPoints.emplace_back(point);
            end->translate(Vec3(0.f, 0.f, kRunStep));
        }
        // Points at or beyond the target would fold the last segment back onto it: they go, and
        // the arc's last remaining point is bent straight onto the target.
        while (pathPoints.size() > 1
               && target->inverseTransformPoint(pathPoints.back()->node().position()).z > -0.05f) {
            destroy(&pathPoints.back()->node());
            pathPoints.pop_back();
        }

        if (PathPoint* closing = createPoint(target->position(), target->rotation(), "PathPointExtra")) {
            pathPoints.emplace_back(closing);
            extraPathPoint = closing;
        }
        end->setPose(target->position(), target->rotation());

        // Straight run-out from the start connector to the slid arc's first point.
        if (start && math::distance(pathPoints.front()->node().position(), start->position()) > 0) {
            // Arc points left behind the start connector by a backward slide would fold the first
            // segment; they go too.
            while (pathPoints.size() > 2 && start->inverseTransformPoint(pathPoints.front()->node().position()).z < 0.05f) {
                destroy(&pathPoints.front()->node());
                pathPoints.erase(pathPoints.begin());
            }
            while (math::distance(pathPoints.front()->node().position(), start->position()) > kRunStep
                   && start->inverseTransformPoint(pathPoints.front()->node().position()).z > kRunStep) {
                Node& first = pathPoints.front()->node();
                const Vec3 back = first.position() - first.forward() * kRunStep;
                PathPoint* point = createPoint(back, first.rotation(), "PathPoint");
                if (!point) break;
                pathPoints.insert(pathPoints.begin(), Ref<PathPoint>(point));
            }
            if (PathPoint* point = createPoint(start->position(), start->rotation(), "PathPoint"))
                pathPoints.insert(pathPoints.begin(), Ref<PathPoint>(point));
        }
    }
    if (!extraPathPoint && end) {
        if (PathPoint* closing = createPoint(end->position(), end->rotation(), "PathPointExtra")) {
            pathPoints.emplace_back(closing);
            extraPathPoint = closing;
        }
    }
    BuildMesh();
}

bool PathPointController::ConnectCheck() {
    TrackPeace& piece = *trackPeace;
    Node* target = targetNode(piece);
    Node* start = startConnectorNode(piece);
    Node* end = piece.endPoint.get();
    if (!target || !end) return false;
    float a = yawOf(*target) - (start ? yawOf(*start) : yawOf(piece.node()));
    if (a > 180) a -= 360;
    else if (a < -180) a += 360;
    if (std::fabs(a) > 90.1f) {
        Log::info("CAN NOT CONNECT 1 " + num(a));
        return false;
    }
    // The end of the unshifted arc as seen from the target.
    const Vec3 gauge = target->inverseTransformPoint(end->position());
    const float ep = piece.node().inverseTransformPoint(end->position()).x;
    const float cp = piece.node().inverseTransformPoint(target->position()).x;
    if (direction == -1) {
        if (gauge.x < -0.1f || gauge.z > 0.1f) {
            Log::info("CAN NOT CONNECT 3    GX: " + num(gauge.x) + "   GZ: " + num(gauge.z));
            return false;
        }
        if (cp < ep - 0.25f) {
            Log::info("CAN NOT CONNECT 3B");
            Log::info("RIGHT EP:" + num(ep) + " CP:" + num(cp));
            return false;
        }
    } else if (direction == 1) {
        if (gauge.x > 0.1f || gauge.z > 0.1f) {
            Log::info("CAN NOT CONNECT 2    GX: " + num(gauge.x) + "   GZ: " + num(gauge.z));
            return false;
        }
        if (cp > ep + 0.25f) {
            Log::info("CAN NOT CONNECT 2B");
            Log::info("LEFT EP:" + num(ep) + " CP:" + num(cp));
            return false;
        }
    }
    connectionSuccess = true;
    return true;
}

void PathPointController::SetPathPointGrade() {
    if (grade == 0 || pathPoints.empty()) return;
    TrackPeace* piece = trackPeace.get();
    const float pieceHeight = piece ? piece->node().position().y : node().position().y;
    const std::size_t m = pathPoints.size() - 1;
    const float base = pathPoints.front()->node().position().y;
    auto setHeight = [](Node& n, float y) {
        Vec3 p = n.position();
        p.y = y;
        n.setPosition(p);
    };
    for (std::size_t i = 1; i < m; ++i)
        setHeight(pathPoints[i]->node(), base + grade / static_cast<float>(m) * static_cast<float>(i));
    if (m > 0) setHeight(pathPoints.back()->node(), pieceHeight + grade);
    if (piece)
        if (Node* end = piece->endPoint.get()) {
            Node* save = piece->connPointSave.get();
            setHeight(*end, save ? save->position().y : pieceHeight + grade);
        }
}

void PathPointController::BuildMesh() {
    SetPathPointGrade();
    // The track, rail, rail-guide and base meshes, in that order, built side by side.
    std::vector<const TrackMeshKind*> kinds;
    if (GeneratorTrack* g = generatorTrack.get()) {
        g->pathPoints = pathPoints;
        kinds.push_back(&GeneratorTrack::kind());
    }
    if (GeneratorRail* g = generatorRail.get()) {
        g->pathPoints = pathPoints;
        kinds.push_back(&GeneratorRail::kind());
    }
    if (GeneratorRailgrab* g = generatorRailgrab.get()) {
        g->pathPoints = pathPoints;
        kinds.push_back(&GeneratorRailgrab::kind());
    }
    if (GeneratorBase* g = generatorBase.get()) {
        g->pathPoints = pathPoints;
        kinds.push_back(&GeneratorBase::kind());
    }
    buildTrackMeshes(pathPoints, trackPeace.get(), kinds);
}

}  // namespace rc

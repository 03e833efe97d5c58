#pragma once
// PathPointController: turns one track piece's parameters into its centre line. The piece creates
// a fresh controller from a template for every generation, at the piece's own pose, copies its
// parameters in and waits. On its first frame the controller generates the path points (a straight
// or a circular arc, optionally bent to meet the piece's target connector and raised by a grade),
// moves the piece's end point to the end of the line and has the four mesh generators build the
// meshes. In connection-search mode it stops as soon as it knows whether the target is reachable.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Node;
class Prefab;
class PathPoint;
class TrackPeace;
class GeneratorTrack;
class GeneratorRail;
class GeneratorRailgrab;
class GeneratorBase;

class PathPointController : public Component {
public:
    float radius = 5;                 // arc radius, metres
    float distanceBetweenPoints = 1;  // spacing of generated points, metres
    float pathAngle = 90;             // arc angle, degrees (its absolute value is used)
    float pathDistance = 100;         // straight length, metres
    int direction = 1;                // 1 bends left, -1 bends right, 0 straight
    float grade = 0;                  // rise from start to end, metres (may be negative)
    float straightOffset = 0;         // lateral offset of a straight target (informative)
    const Prefab* pathPointPrefab = nullptr;
    std::vector<Ref<PathPoint>> pathPoints;
    Ref<TrackPeace> trackPeace;
    Ref<GeneratorTrack> generatorTrack;
    Ref<GeneratorRail> generatorRail;
    Ref<GeneratorRailgrab> generatorRailgrab;
    Ref<GeneratorBase> generatorBase;
    Ref<PathPoint> extraPathPoint;    // the closing point "PathPointExtra"
    bool connectionSuccess = false;

    void onStart() override;

    void GeneratePathPointsStraight();
    void GeneratePathPoints();
    void AlignPath();
    void BuildMesh();
    void SetPathPointGrade();
    bool ConnectCheckStraight();
    bool ConnectCheck();

    static Vec3 CalculateCubicBezierPoint(float t, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3);
    static float FlatDistance(Vec3 a, Vec3 b);

    // Most rounds of the lateral alignment.
    static constexpr int kMaxAlignRounds = 50;

private:
    void SetConnectionPathAngle();
    void SetConnectionDirection();
    void SetConnectionGrade();
    PathPoint* createPoint(Vec3 position, Quat rotation, const char* name);
    PathPoint* createLocalPoint(Vec3 position, Quat rotation, const char* name);
    Node* container_ = nullptr;
};

}  // namespace rc

/*
 * Turns a JSON description of roads, intersections and level crossings into a scene with lanes for
 * traffic. The text is first checked completely and copied into plain data; the first error is
 * thrown as a Problem with its JSON path, so a rejected text creates nothing. Builder then makes
 * the intersections, next the roads with their surfaces, lanes, spawns and crossings, and finally
 * removes trees. Roads refer to intersections by index and need them built first. Waypoints are
 * chained through connectWP, from a lane's end to an intersection's entry and from an exit to the
 * next lane's start.
 */
#include "content/traffic/RoadNetwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "content/traffic/CarModels.h"
#include "content/traffic/LevelCrossing.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "platform/render/Terrain.h"
#include "track/SingleRoadPeaceGenerator.h"
#include "traffic/FPS.h"
#include "traffic/TrafficAutomation.h"
#include "traffic/TrafficMonitor.h"
#include "traffic/aiCarSpawn.h"
#include "traffic/aiCarWaypoint.h"
#include "traffic/aiTrafficGeneral.h"
#include "traffic/aiTrafficIntersection.h"
#include "traffic/aiTrafficPath.h"

namespace rc::content {
namespace {

using nlohmann::json;

constexpr float kEntryDistance = 12.f;   // metres from an intersection's centre to its entries and exits
// A road's centre line starts here and not at the intersection's centre, so arc length 0 on such a
// road is already 14 m out. The paved square has the same half size and fills the rest.
constexpr float kSurfaceMouth = 14.f;    // metres from the centre where a road's surface begins
// Measured from the centre, so on the centre line the first waypoint is at 40 - 14 = 26 m.
constexpr float kLaneClear = 40.f;       // metres from the centre to a lane's nearest waypoint
constexpr float kWaypointSpacing = 20.f;  // metres between a lane's waypoints
constexpr float kSurfaceSpacing = 10.f;   // metres between the road surface's cross-sections
// The barriers stand 2.3 + 2.2 = 4.5 m from the track, so the stop waypoint lies another 4.5 m
// before them.
constexpr float kStopBefore = 9.f;       // metres from a crossing's track to its stop waypoint
constexpr float kStopApproach = 26.f;    // metres before a stop waypoint kept free of other waypoints
constexpr float kPastCrossing = 8.f;     // metres after the track before the next waypoint
constexpr float kDeckHalfLength = 2.3f;  // metres of the crossing deck either side of the track
constexpr float kRoadLift = 0.12f;       // metres of road surface above the ground
constexpr float kShoulderDrop = 0.7f;    // metres the side faces reach below the surface
constexpr float kRampSlope = 0.05f;      // rise per metre of the road onto a crossing
constexpr float kCrossingTop = -0.02f;   // height of the crossing deck (just under the rail heads)
constexpr float kSpawnSetBack = 6.f;     // metres of a spawn point behind its first waypoint
// The road's half width is added when this is used: a half width of 4 m clears 13 m either side of
// the centre line.
constexpr float kTreeClearance = 9.f;    // metres of road centre line kept clear of trees

// Thrown for content that is valid JSON but not a valid network. buildRoadNetwork catches it and
// turns it into the error text.
struct Problem : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- reading

const json& field(const json& object, const char* key, const std::string& path) {
    if (!object.is_object()) throw Problem(path + ": expected an object");
    const auto it = object.find(key);
    if (it == object.end()) throw Problem(path + "." + key + ": missing");
    return *it;
}

// The limit of 100 km keeps coordinates in a range where a float still resolves about a
// centimetre.
float number(const json& value, const std::string& path) {
    if (!value.is_number()) throw Problem(path + ": expected a number");
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 1e5) throw Problem(path + ": out of range");
    return static_cast<float>(v);
}

Vec2 point(const json& value, const std::string& path) {
    if (!value.is_array() || value.size() != 2) throw Problem(path + ": expected [x, z]");
    return Vec2(number(value[0], path + "[0]"), number(value[1], path + "[1]"));
}

std::string text(const json& value, const std::string& path) {
    if (!value.is_string()) throw Problem(path + ": expected a string");
    return value.get<std::string>();
}

struct IntersectionData {
    std::string name;
    Vec2 at;
    float arm0Yaw = 0.f;
    std::array<bool, 4> arms{true, true, true, true};
    std::array<bool, 4> priority{};
};

// The default value stands for a dead end, so arm has a meaning only when intersection is 0 or
// more.
struct End {
    int intersection = -1;  // -1: a dead end
    int arm = 0;
};

struct RoadData {
    std::string name;
    End from, to;
    std::vector<Vec2> points;
    bool spawn = true;
};

// The road is an index into NetworkData::roads, and the point need not lie exactly on the centre
// line, since buildRoad projects it.
struct CrossingData {
    int road = 0;
    Vec2 at;
};

struct NetworkData {
    // Distance from the centre line to the middle of a lane, not the width of a lane. The two
    // directions use it on opposite sides.
    float lane = 2.5f;
    float halfWidth = 4.f;
    std::vector<IntersectionData> intersections;
    std::vector<RoadData> roads;
    std::vector<CrossingData> crossings;
};

// Needs network.intersections to be filled already, as it looks the name up and checks that the
// arm exists.
End parseEnd(const json& value, const std::string& path, const NetworkData& network) {
    const std::string name = text(value, path);
    if (name == "end") return {};
    // Exactly one digit must follow the first colon, so a name that contains a colon cannot be
    // referred to. "north:2" has its colon at 5 and a size of 7, which gives the intersection
    // north and arm 2.
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos || colon + 2 != name.size() || name.back() < '0' || name.back() > '3')
        throw Problem(path + ": expected \"end\" or \"INTERSECTION:ARM\" with ARM 0..3, got \"" + name + "\"");
    // The first intersection with the name wins if there are duplicates.
    for (std::size_t i = 0; i < network.intersections.size(); ++i)
        if (network.intersections[i].name == name.substr(0, colon)) {
            const End end{static_cast<int>(i), name.back() - '0'};
            if (!network.intersections[i].arms[static_cast<std::size_t>(end.arm)])
                throw Problem(path + ": arm " + std::to_string(end.arm) + " of " + network.intersections[i].name + " does not exist");
            return end;
        }
    throw Problem(path + ": no intersection named \"" + name.substr(0, colon) + "\"");
}

NetworkData parse(const json& root) {
    NetworkData network;
    network.lane = number(field(root, "lane", "$"), "$.lane");
    network.halfWidth = number(field(root, "halfWidth", "$"), "$.halfWidth");
    // Leaves at least a metre of road outside the middle of each lane.
    if (network.lane <= 0.5f || network.halfWidth < network.lane + 1.f) throw Problem("$.halfWidth: the road must be wider than its lanes");
    // These are the intersections, despite the variable's name; the level crossings are read at
    // the end. The order of the three lists matters: roads look up intersections, and crossings
    // look up roads.
    const json& crossings = field(root, "intersections", "$");
    if (!crossings.is_array()) throw Problem("$.intersections: expected an array");
    for (std::size_t i = 0; i < crossings.size(); ++i) {
        const std::string path = "$.intersections[" + std::to_string(i) + "]";
        IntersectionData s;
        s.name = text(field(crossings[i], "name", path), path + ".name");
        s.at = point(field(crossings[i], "at", path), path + ".at");
        s.arm0Yaw = number(field(crossings[i], "arm0Yaw", path), path + ".arm0Yaw");
        const json& arms = field(crossings[i], "arms", path);
        if (!arms.is_array() || arms.size() != 4) throw Problem(path + ".arms: expected four 0 or 1");
        // Any number other than zero means that the arm exists.
        for (std::size_t k = 0; k < 4; ++k) s.arms[k] = number(arms[k], path + ".arms[" + std::to_string(k) + "]") != 0.f;
        if (crossings[i].contains("priority")) {
            const json& list = crossings[i]["priority"];
            if (!list.is_array()) throw Problem(path + ".priority: expected an array of exits");
            for (std::size_t j = 0; j < list.size(); ++j) {
                const float k = number(list[j], path + ".priority[" + std::to_string(j) + "]");
                // Checked for a whole number before the cast below, which would otherwise turn 1.5
                // into exit 1.
                if (k < 0.f || k > 3.f || k != std::floor(k)) throw Problem(path + ".priority[" + std::to_string(j) + "]: an exit is 0..3");
                s.priority[static_cast<std::size_t>(k)] = true;
            }
        }
        network.intersections.push_back(s);
    }
    const json& roads = field(root, "roads", "$");
    if (!roads.is_array()) throw Problem("$.roads: expected an array");
    for (std::size_t i = 0; i < roads.size(); ++i) {
        const std::string path = "$.roads[" + std::to_string(i) + "]";
        RoadData r;
        r.name = text(field(roads[i], "name", path), path + ".name");
        r.from = parseEnd(field(roads[i], "from", path), path + ".from", network);
        r.to = parseEnd(field(roads[i], "to", path), path + ".to", network);
        const json& points = field(roads[i], "points", path);
        if (!points.is_array()) throw Problem(path + ".points: expected an array of [x, z]");
        for (std::size_t j = 0; j < points.size(); ++j) r.points.push_back(point(points[j], path + ".points[" + std::to_string(j) + "]"));
        // Each end at an intersection supplies one point of its own, so a road between two
        // intersections may have an empty list and one between two dead ends needs two points.
        // Polyline relies on getting at least two.
        const std::size_t ends = (r.from.intersection >= 0 ? 1 : 0) + (r.to.intersection >= 0 ? 1 : 0);
        if (r.points.size() + ends < 2) throw Problem(path + ".points: a road needs at least two points with its ends");
        if (roads[i].contains("spawn")) {
            if (!roads[i]["spawn"].is_boolean()) throw Problem(path + ".spawn: expected true or false");
            r.spawn = roads[i]["spawn"].get<bool>();
        }
        network.roads.push_back(r);
    }
    if (root.contains("crossings")) {
        const json& list = root["crossings"];
        if (!list.is_array()) throw Problem("$.crossings: expected an array");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string path = "$.crossings[" + std::to_string(i) + "]";
            const std::string road = text(field(list[i], "road", path), path + ".road");
            CrossingData c;
            c.road = -1;
            // The search does not stop at a match, so the last of several roads with the same name
            // gets the crossing.
            for (std::size_t r = 0; r < network.roads.size(); ++r)
                if (network.roads[r].name == road) c.road = static_cast<int>(r);
            if (c.road < 0) throw Problem(path + ".road: no road named \"" + road + "\"");
            c.at = point(field(list[i], "at", path), path + ".at");
            network.crossings.push_back(c);
        }
    }
    return network;
}

// ---- geometry

Vec3 flat(Vec2 p, float y = 0.f) { return Vec3(p.x, y, p.y); }
// Yaw 0 points along +z and each following arm is 90 degrees less. With arm0Yaw = 0, arms 0 to 3
// point along +z, -x, -z and +x.
Vec2 armDirection(const IntersectionData& s, int k) {
    const float yaw = (s.arm0Yaw - 90.f * static_cast<float>(k)) * math::kDegToRad;
    return Vec2(std::sin(yaw), std::cos(yaw));
}
// The right-hand side of a direction on the ground.
Vec2 rightOf(Vec2 d) { return Vec2(d.y, -d.x); }

// A road's centre line with its arc length.
struct Polyline {
    std::vector<Vec2> points;
    std::vector<float> s;  // arc length at each point

    // The other methods need two or more points: length() reads the last entry and segmentAt
    // starts at index 1.
    explicit Polyline(std::vector<Vec2> p) : points(std::move(p)) {
        s.assign(points.size(), 0.f);
        for (std::size_t i = 1; i < points.size(); ++i) s[i] = s[i - 1] + glm::length(points[i] - points[i - 1]);
    }
    float length() const { return s.back(); }
    // Returns the index of the segment's end point, so i - 1 is valid too. Arc lengths before the
    // start give the first segment and those past the end the last one.
    std::size_t segmentAt(float at) const {
        std::size_t i = 1;
        while (i + 1 < points.size() && s[i] < at) ++i;
        return i;
    }
    Vec2 at(float at) const {
        const std::size_t i = segmentAt(at);
        const float span = s[i] - s[i - 1];
        // The clamp makes an arc length off either end yield the end point instead of running on,
        // and a segment of zero length yields its start.
        const float t = span > 0.f ? std::clamp((at - s[i - 1]) / span, 0.f, 1.f) : 0.f;
        return points[i - 1] + (points[i] - points[i - 1]) * t;
    }
    // Direction of travel, blended over a few metres so corners turn smoothly.
    Vec2 direction(float at) const {
        // Uses the chord between the points 4 m behind and ahead, cut off at the ends. At a
        // right-angled corner from +z to +x the result is the diagonal (0.707, 0.707). If the
        // chord vanishes, the fallback is +z.
        const float a = std::max(0.f, at - 4.f), b = std::min(length(), at + 4.f);
        const Vec2 d = this->at(b) - this->at(a);
        const float l = glm::length(d);
        return l > 1e-4f ? d / l : Vec2(0.f, 1.f);
    }
    // Arc length of the point nearest `p`.
    float project(Vec2 p) const {
        // Drops a perpendicular on each segment, clamped to its ends, and keeps the closest. On a
        // tie the earlier segment stays.
        float best = 0.f, bestDistance = 1e30f;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const Vec2 a = points[i - 1], d = points[i] - a;
            const float len2 = glm::dot(d, d);
            const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, d) / len2, 0.f, 1.f) : 0.f;
            const float dist = glm::length(a + d * t - p);
            if (dist < bestDistance) {
                bestDistance = dist;
                best = s[i - 1] + t * std::sqrt(len2);
            }
        }
        return best;
    }
};

// Evenly spaced arc lengths from a to b, both included.
std::vector<float> spaced(float a, float b, float spacing) {
    std::vector<float> out;
    if (b <= a) return {a};
    // The spacing is an upper limit: rounding the step count up shrinks the steps to fit. From 0
    // to 50 with 20 gives 3 steps and 0, 16.7, 33.3 and 50. An empty or reversed range has already
    // returned its start alone.
    const int steps = std::max(1, static_cast<int>(std::ceil((b - a) / spacing)));
    for (int i = 0; i <= steps; ++i) out.push_back(a + (b - a) * static_cast<float>(i) / static_cast<float>(steps));
    return out;
}

// Holds references to the network and the statistics, so both must outlive it. It is meant for a
// single build(), as the lists it collects are not cleared.
class Builder {
public:
    Builder(const NetworkData& network, RoadNetworkStats& stats) : network_(network), stats_(stats) {
        terrain_ = Runtime::current().findObjectOfType<Terrain>();
        // Collected before any building, because roadHeight needs all crossings from the first
        // intersection on.
        for (const CrossingData& c : network.crossings) crossingPoints_.push_back(c.at);
    }

    void build() {
        root_ = Node::create("RoadNetwork");
        Node* general = Node::create("TrafficGeneral", root_);
        general->addComponent<aiTrafficGeneral>();
        general->addComponent<FPS>();
        general->addComponent<TrafficMonitor>();
        asphalt_ = Material::create("mtl_road", Vec4(0.27f, 0.27f, 0.28f, 1.f));
        anchors_ = Node::create("RoadAnchors", root_);
        // The anchors only mark positions for the surface generators, so their parent is kept
        // inactive.
        anchors_->setActive(false);
        // Has to come before the roads, whose spawns copy this list.
        cars_ = registerCarModels();
        // Intersections first, since roads link to them by index; trees last, since clearing them
        // needs the samples that every road leaves behind.
        for (const IntersectionData& s : network_.intersections) buildIntersection(s);
        for (std::size_t i = 0; i < network_.roads.size(); ++i) buildRoad(static_cast<int>(i));
        clearTrees();
    }

private:
    // Without a terrain the ground counts as flat at -0.6 m.
    float ground(Vec2 p) const { return terrain_ ? terrain_->sampleHeight(flat(p)) : -0.6f; }
    // The road's top: on the ground, rising onto the level of the rail heads at a crossing.
    float roadHeight(Vec2 p) const {
        float h = ground(p) + kRoadLift;
        // Each crossing is the top of a cone falling by 5 cm per metre, and the highest value
        // wins. With the flat ground at -0.6 m the road lies at -0.48 m, so the ramp begins (0.48
        // - 0.02) / 0.05 = 9.2 m from the crossing.
        for (const Vec2 c : crossingPoints_) h = std::max(h, kCrossingTop - kRampSlope * glm::length(p - c));
        return h;
    }

    void buildIntersection(const IntersectionData& s) {
        Node* node = Node::create(s.name, root_);
        const float y = roadHeight(s.at);
        node->setPosition(flat(s.at, y));
        aiTrafficIntersection* crossing = node->addComponent<aiTrafficIntersection>();
        const float lane = network_.lane;
        std::array<Vec2, 4> d;
        for (int k = 0; k < 4; ++k) d[static_cast<std::size_t>(k)] = armDirection(s, k);
        auto waypoint = [&](const std::string& name, Vec2 at) {
            Node* n = Node::create(name, node);
            n->setPosition(flat(at, y));
            ++stats_.waypoints;
            return n->addComponent<aiCarWaypoint>();
        };
        // An arriving car drives against d, so its right-hand side is minus rightOf(d): entries
        // take the minus sign and exits the plus. With arm 0 along +z and a lane offset of 2.5,
        // entry 0 is at (-2.5, 12), exit 0 at (2.5, 12) and wpTP[0] at (-2.5, -2.5), where a car
        // from entry 1 turns right into exit 2.
        for (std::size_t k = 0; k < 4; ++k) {
            aiCarWaypoint* in = waypoint("WPin" + std::to_string(k), s.at + d[k] * kEntryDistance - rightOf(d[k]) * lane);
            in->IN = true;
            in->intersection = crossing;
            crossing->wpIN[k] = in;
            // The inner corner between the next two arms: the turn of a car from entry k + 1.
            crossing->wpTP[k] = waypoint("WPtp" + std::to_string(k), s.at + (d[(k + 1) % 4] + d[(k + 2) % 4]) * lane);
            aiCarWaypoint* out = waypoint("WPout" + std::to_string(k), s.at + d[k] * kEntryDistance + rightOf(d[k]) * lane);
            out->priority = s.priority[k];
            crossing->wpOUT[k] = out;
            // A missing arm still gets its waypoints, which keeps all four slots of the arrays
            // filled; its exit is switched off instead.
            if (!s.arms[k]) out->node().setActive(false);
        }
        // The paved square where the arms meet.
        Node* square = Node::create("surface", node);
        // The box is 0.4 m thick and sunk by half of that, so its top is level with the waypoints.
        square->setLocalPose(Vec3(0.f, -0.2f, 0.f), math::angleAxis(s.arm0Yaw, math::up));
        square->addComponent<MeshRenderer>(procedural::box(Vec3(kSurfaceMouth * 2.f, 0.4f, kSurfaceMouth * 2.f)), asphalt_);
        // Appended in the order of network_.intersections, so End::intersection is a valid index
        // into this list as well.
        intersections_.push_back(crossing);
        ++stats_.intersections;
    }

    // Only for an end at an intersection; the index of a dead end is -1.
    Vec2 endPoint(const End& end) const {
        const IntersectionData& s = network_.intersections[static_cast<std::size_t>(end.intersection)];
        return s.at + armDirection(s, end.arm) * kSurfaceMouth;
    }

    Node* anchor(Vec3 at) {
        Node* n = Node::create("anchor", anchors_);
        n->setPosition(at);
        return n;
    }

    void buildSurface(const RoadData& road, const Polyline& line, const std::vector<float>& crossingsAt) {
        // Sorted, the cuts form pairs of start and end with the decks left out. A 200 m road with
        // a crossing at 80 gives 0 to 77.7 and 82.3 to 200. The pairing relies on crossings of one
        // road being at least 4.6 m apart.
        std::vector<float> cuts = {0.f, line.length()};
        for (const float c : crossingsAt) {
            cuts.push_back(std::max(0.f, c - kDeckHalfLength));
            cuts.push_back(std::min(line.length(), c + kDeckHalfLength));
        }
        std::sort(cuts.begin(), cuts.end());
        Node* surfaces = Node::create("surface_" + road.name, root_);
        const float hw = network_.halfWidth;
        for (std::size_t piece = 0; piece + 1 < cuts.size(); piece += 2) {
            std::vector<Node*> previous;
            for (const float at : spaced(cuts[piece], cuts[piece + 1], kSurfaceSpacing)) {
                const Vec2 c = line.at(at), r = rightOf(line.direction(at));
                const float y = roadHeight(c);
                // Six points across the road: left foot, left edge twice, right edge twice, right
                // foot. Taken in pairs they are the left side face, the top and the right side
                // face.
                std::vector<Node*> section = {
                    anchor(flat(c - r * hw, y - kShoulderDrop)), anchor(flat(c - r * hw, y)), anchor(flat(c - r * hw, y)),
                    anchor(flat(c + r * hw, y)),                 anchor(flat(c + r * hw, y)), anchor(flat(c + r * hw, y - kShoulderDrop))};
                // A segment needs two cross-sections, so the first one of a piece only becomes the
                // start of the next segment. Neighbouring segments share their anchors and meet
                // without a gap. A piece of zero length has one section and yields nothing.
                if (!previous.empty()) {
                    Node* segment = Node::create("roadPeace", surfaces);
                    SingleRoadPeaceGenerator* generator = segment->addComponent<SingleRoadPeaceGenerator>();
                    generator->material = asphalt_;
                    for (Node* n : previous) generator->vPointsR1.emplace_back(n);
                    for (Node* n : section) generator->vPointsR2.emplace_back(n);
                }
                previous = std::move(section);
            }
        }
    }

    // One lane: waypoints at the given arc lengths of the centre line, offset to the right of the
    // direction of travel. Returns the lane's waypoints in driving order.
    std::vector<aiCarWaypoint*> buildLane(const std::string& name, const Polyline& line, std::vector<float> at, bool forward) {
        // Stations arrive in ascending order for both directions. Reversing them puts the opposite
        // lane in driving order, and flipping d below moves it to the other side of the road.
        if (!forward) std::reverse(at.begin(), at.end());
        Node* node = Node::create(name, root_);
        aiTrafficPath* lane = node->addComponent<aiTrafficPath>();
        std::vector<aiCarWaypoint*> waypoints;
        for (const float s : at) {
            Vec2 d = line.direction(s);
            if (!forward) d = -d;
            const Vec2 p = line.at(s) + rightOf(d) * network_.lane;
            Node* n = Node::create("wp", node);
            // The height is taken at the waypoint itself and not at the centre line, so it follows
            // ground that slopes across the road.
            n->setPosition(flat(p, roadHeight(p)));
            aiCarWaypoint* wp = n->addComponent<aiCarWaypoint>();
            lane->path.emplace_back(wp);
            waypoints.push_back(wp);
            ++stats_.waypoints;
        }
        if (!waypoints.empty()) {
            // Only the first waypoint is marked and knows its lane; the others are reached through
            // the lane's path.
            waypoints.front()->INp = true;
            waypoints.front()->path = lane;
        }
        ++stats_.lanes;
        return waypoints;
    }

    // Arc lengths of a lane's waypoints: evenly spaced, clear of the intersections at its ends, with
    // a stop waypoint before each crossing approached over a clear stretch.
    std::vector<float> laneStations(const RoadData& road, const Polyline& line, const std::vector<float>& crossingsAt, bool forward,
                                    std::vector<float>& stops) const {
        // A dead end needs no clearance, so the lane then reaches the end of the centre line.
        const float first = road.from.intersection >= 0 ? kLaneClear - kSurfaceMouth : 0.f;
        const float last = line.length() - (road.to.intersection >= 0 ? kLaneClear - kSurfaceMouth : 0.f);
        // On a road too short for both clearances the range collapses and a single waypoint
        // remains at first.
        std::vector<float> at = spaced(first, std::max(first, last), kWaypointSpacing);
        for (const float c : crossingsAt) {
            const float sign = forward ? 1.f : -1.f;
            // Everything along the road is mirrored by sign. For a crossing at 80 the forward lane
            // stops at 71, loses the stations between 45 and 88 and continues at 88; the backward
            // lane stops at 89, loses those between 72 and 115 and continues at 72.
            const float stop = c - sign * kStopBefore;
            const float lo = std::min(stop - sign * kStopApproach, c + sign * kPastCrossing);
            const float hi = std::max(stop - sign * kStopApproach, c + sign * kPastCrossing);
            // Removing the regular stations keeps a car from being given a target on the track or
            // just before its stop.
            std::erase_if(at, [&](float s) { return s > lo && s < hi; });
            at.push_back(stop);
            at.push_back(c + sign * kPastCrossing);
            stops.push_back(stop);
        }
        // The added stations went to the back of the list, so order is restored here for
        // buildLane.
        std::sort(at.begin(), at.end());
        return at;
    }

    // Builds the surface, both lanes, their links, spawns and crossings of one road, all measured
    // by arc length along the same centre line.
    void buildRoad(int index) {
        const RoadData& road = network_.roads[static_cast<std::size_t>(index)];
        std::vector<Vec2> points;
        if (road.from.intersection >= 0) points.push_back(endPoint(road.from));
        points.insert(points.end(), road.points.begin(), road.points.end());
        if (road.to.intersection >= 0) points.push_back(endPoint(road.to));
        const Polyline line(points);
        stats_.roadLength += line.length();
        // A sample every 5 m for clearTrees, which measures distances to these points instead of
        // to the line.
        for (float s = 0.f; s <= line.length(); s += 5.f) roadSamples_.push_back(line.at(s));

        std::vector<std::pair<float, const CrossingData*>> crossings;
        for (const CrossingData& c : network_.crossings)
            if (c.road == index) crossings.emplace_back(line.project(c.at), &c);
        // Both the gaps in the surface and the stop waypoints come from these same arc lengths, so
        // they stay aligned with the decks.
        std::vector<float> crossingsAt;
        for (const auto& c : crossings) crossingsAt.push_back(c.first);
        buildSurface(road, line, crossingsAt);

        std::vector<float> forwardStops, backwardStops;
        const auto forwardAt = laneStations(road, line, crossingsAt, true, forwardStops);
        const auto backwardAt = laneStations(road, line, crossingsAt, false, backwardStops);
        const auto ahead = buildLane("lane_" + road.name + "_fwd", line, forwardAt, true);
        const auto back = buildLane("lane_" + road.name + "_back", line, backwardAt, false);
        if (ahead.empty() || back.empty()) return;

        // The ends: an intersection's exit leads onto the lane leaving it, and a lane arriving at it
        // continues at its entry; a lane arriving at a dead end ends there.
        auto link = [&](const End& end, aiCarWaypoint* leaving, aiCarWaypoint* arriving) {
            if (end.intersection < 0) return;
            aiTrafficIntersection* crossing = intersections_[static_cast<std::size_t>(end.intersection)];
            // Overwrites the exit's link, so each arm should be used by one road end only.
            crossing->wpOUT[static_cast<std::size_t>(end.arm)]->connectWP = leaving;
            arriving->connectWP = crossing->wpIN[static_cast<std::size_t>(end.arm)];
        };
        // Both lists are in driving order: at the road's start the forward lane leaves and the
        // backward lane arrives, and at its far end the roles are swapped.
        link(road.from, ahead.front(), back.back());
        link(road.to, back.front(), ahead.back());
        // Cars enter at dead ends, on the lane that begins there. A road between two intersections
        // has no such end and gets no spawn.
        if (road.spawn) {
            if (road.from.intersection < 0) addSpawn(ahead);
            if (road.to.intersection < 0) addSpawn(back);
        }

        int crossingNumber = 0;
        for (const auto& crossing : crossings) {
            const float at = crossing.first;
            const Vec2 d = line.direction(at);
            const Vec2 c = line.at(at);
            // Finds the stop waypoint again by its place, as laneStations mixed it in with the
            // others. The backward lane is on the left of d, hence the minus sign below.
            aiCarWaypoint* forwardStop = nearestTo(ahead, line.at(at - kStopBefore) + rightOf(d) * network_.lane);
            aiCarWaypoint* backwardStop = nearestTo(back, line.at(at + kStopBefore) - rightOf(d) * network_.lane);
            const std::string name = "RRC_" + road.name + "_" + std::to_string(crossingNumber++);
            // The forward stop must come first in the list, because the crossing gives its first
            // waypoint a special role. The root is turned so that its z axis follows the road.
            buildLevelCrossing(root_, name.c_str(), flat(c, kCrossingTop), math::lookRotation(flat(d), math::up), network_.halfWidth,
                               kDeckHalfLength, {forwardStop, backwardStop});
            ++stats_.crossings;
        }
    }

    // Compares distances on the ground and ignores height. It returns null for an empty lane,
    // which buildRoad has ruled out before calling.
    static aiCarWaypoint* nearestTo(const std::vector<aiCarWaypoint*>& lane, Vec2 p) {
        aiCarWaypoint* best = nullptr;
        float bestDistance = 1e30f;
        for (aiCarWaypoint* wp : lane) {
            const float d = glm::length(Vec2(wp->position().x, wp->position().z) - p);
            if (d < bestDistance) {
                bestDistance = d;
                best = wp;
            }
        }
        return best;
    }

    // Expects a lane that is not empty.
    void addSpawn(const std::vector<aiCarWaypoint*>& lane) {
        aiCarWaypoint* first = lane.front();
        // The first two waypoints give the driving direction, slope included; with a single
        // waypoint it falls back to forward. Going back along it puts the spawn behind the lane's
        // start, so a new car drives towards its first waypoint.
        const Vec3 ahead = lane.size() > 1 ? glm::normalize(lane[1]->position() - first->position()) : math::forward;
        Node* node = Node::create("carSpawn", root_);
        node->setPosition(first->position() - ahead * kSpawnSetBack);
        aiCarSpawn* spawn = node->addComponent<aiCarSpawn>();
        spawn->firstWP = first;
        spawn->aiCarLibrary = cars_;
        ++stats_.spawns;
    }

    void clearTrees() {
        if (!terrain_) return;
        std::vector<TreeInstance> kept;
        const Vec3 corner = terrain_->node().position(), size = terrain_->size();
        for (const TreeInstance& tree : terrain_->treeInstances()) {
            // Tree positions are fractions of the terrain's size. With a corner at -500 and a size
            // of 1000, 0.6 becomes 100 m in the world.
            const Vec2 at(corner.x + tree.position.x * size.x, corner.z + tree.position.z * size.z);
            const bool onRoad = std::any_of(roadSamples_.begin(), roadSamples_.end(),
                                            [&](Vec2 s) { return glm::length(s - at) < kTreeClearance + network_.halfWidth; });
            if (!onRoad) kept.push_back(tree);
        }
        // The list is replaced only if a tree was dropped, so a terrain with free roads is left
        // untouched.
        if (kept.size() != terrain_->treeInstances().size()) terrain_->setTreeInstances(std::move(kept));
    }

    const NetworkData& network_;
    RoadNetworkStats& stats_;
    Terrain* terrain_ = nullptr;
    Node* root_ = nullptr;
    Node* anchors_ = nullptr;
    MaterialPtr asphalt_;
    std::vector<const Prefab*> cars_;
    std::vector<Vec2> crossingPoints_;
    std::vector<aiTrafficIntersection*> intersections_;
    std::vector<Vec2> roadSamples_;
};

}  // namespace

std::string assetPath(const std::string& relative) { return std::string(RC_ASSET_DIR) + "/" + relative; }

// Returns false and fills error, if given, when the text is rejected. Parsing and checking end
// before the first node is created, so the scene is then unchanged.
bool buildRoadNetwork(const std::string& jsonText, const std::string& sourceName, std::string* error, RoadNetworkStats* stats) {
    NetworkData network;
    try {
        network = parse(json::parse(jsonText));
    } catch (const json::parse_error& e) {
        if (error) *error = sourceName + ": not valid JSON: " + e.what();
        return false;
    } catch (const Problem& e) {
        if (error) *error = sourceName + ": " + e.what();
        return false;
    }
    RoadNetworkStats local;
    // The counters are added to and not reset, so a caller who passes the same stats twice gets
    // the sum. Without stats they go into a local that is dropped.
    Builder(network, stats ? *stats : local).build();
    registerTrafficAutomation();
    return true;
}

// Reads the whole file first and passes its path on as the source name, so parse errors name the
// file.
bool buildRoadNetworkFile(const std::string& path, std::string* error, RoadNetworkStats* stats) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return buildRoadNetwork(text.str(), path, error, stats);
}

// A failure is only logged; the caller is not told and carries on without roads.
void buildRoadNetworkP2_0() {
    std::string error;
    if (!buildRoadNetworkFile(assetPath(kP2_0RoadsFile), &error)) Log::error("P2_0 roads: " + error);
}

}  // namespace rc::content

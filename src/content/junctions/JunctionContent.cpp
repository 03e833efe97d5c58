// The junction templates: a left-hand and a right-hand turnout with their points gear, and a
// turntable. Meshes are swept along each route with the same cross-sections as generated track,
// so trains, the editor's conflict test and the map treat a turnout like any other track.
#include "content/junctions/JunctionContent.h"

#include <cmath>
#include <vector>

#include "content/track/TrackContent.h"
#include "content/track/TrackProfile.h"
#include "editor/MapLineDrawer.h"
#include "editor/TrackSpawner.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "track/TrackConnector.h"
#include "track/junction/TrackJunction.h"
#include "train/devices/loadBox.h"
#include "train/devices/switchBox.h"
#include "train/devices/switchSign.h"
#include "train/devices/turnTable.h"

namespace rc::content {

namespace tp = track_profile;

namespace {

// An upper limit, not an exact spacing: the route functions round the number of steps up, so
// stations lie at most this far apart and the last one lands on the route's end.
constexpr float kStation = 1.f;  // metres between the stations a route is swept through
constexpr Vec4 kBallast{0.46f, 0.44f, 0.41f, 1.f};
constexpr Vec4 kSleeper{0.34f, 0.25f, 0.17f, 1.f};
constexpr Vec4 kSteel{0.55f, 0.55f, 0.58f, 1.f};
constexpr Vec4 kEarth{0.42f, 0.37f, 0.27f, 1.f};
constexpr Vec4 kSignWhite{0.95f, 0.95f, 0.92f, 1.f};
constexpr Vec4 kSignRed{0.75f, 0.12f, 0.1f, 1.f};
constexpr Vec4 kLeverYellow{0.95f, 0.75f, 0.1f, 1.f};

// One sample of a route's centre line at rail-top height. Yaw 0 looks along +z, and a positive yaw
// turns towards +x, the right-hand side.
struct Station {
    Vec3 position;
    float yaw;  // degrees
};
using Route = std::vector<Station>;

// Divides the length into n equal steps and returns n + 1 stations, both ends included. A length
// of 10.5 gives n = 11 and steps of about 0.95 m. The length must be above zero, as n = 0 would
// divide by zero.
Route straightRoute(float length) {
    Route route;
    const int n = static_cast<int>(std::ceil(length / kStation));
    for (int i = 0; i <= n; ++i) route.push_back({Vec3(0.f, 0.f, length * static_cast<float>(i) / static_cast<float>(n)), 0.f});
    return route;
}

// Samples a circular arc that leaves the origin along +z. Its centre is at x = side *
// kTurnoutRadius, with side -1 for left and +1 for right. The arc length, radius times angle in
// radians, sets the number of steps, and the last station falls on divergingEnd(side).
Route divergingRoute(int side) {
    Route route;
    const float angle = kTurnoutAngle * math::kDegToRad;
    const int n = static_cast<int>(std::ceil(kTurnoutRadius * angle / kStation));
    for (int i = 0; i <= n; ++i) {
        const float a = angle * static_cast<float>(i) / static_cast<float>(n);
        const Vec3 p(static_cast<float>(side) * kTurnoutRadius * (1.f - std::cos(a)), 0.f, kTurnoutRadius * std::sin(a));
        route.push_back({p, static_cast<float>(side) * a * math::kRadToDeg});
    }
    return route;
}

// The lateral offset is turned by each station's yaw, so a shifted path keeps its distance from
// the centre line round the curve. Shifting along plain x instead would narrow the gauge as the
// route turns.
std::vector<Vec3> pathOf(const Route& route, float lateral = 0.f) {
    std::vector<Vec3> path;
    for (const Station& s : route) path.push_back(s.position + math::rotate(math::angleAxis(s.yaw, math::up), Vec3(lateral, 0.f, 0.f)));
    return path;
}

// Closed cross-sections, clockwise looking along the route (x right, y up).
std::vector<Vec2> box2(float x0, float x1, float y0, float y1) { return {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}; }

void sweepBed(MeshBuilder& b, const Route& route) {
    b.color(kBallast);
    b.extrude({{-tp::kBedHalfWidth, tp::kBallastTop}, {tp::kBedHalfWidth, tp::kBallastTop},
               {tp::kBedShoulderHalfWidth, tp::kBedShoulder}, {-tp::kBedShoulderHalfWidth, tp::kBedShoulder}},
              pathOf(route), true);
    b.color(kSleeper);
    // One sleeper per step, pushed half a metre ahead of its station to lie about midway to the
    // next. The last station gets none, since its sleeper would stick out past the end of the
    // route.
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const Station& s = route[i];
        b.transform(s.position, math::angleAxis(s.yaw, math::up));
        // The extra 0.02 m of height is shared by both faces: the box reaches 0.01 m into the
        // ballast and 0.01 m above kSleeperTop, so its underside does not coincide with the
        // ballast surface.
        b.box(Vec3(tp::kSleeperHalfLength * 2.f, tp::kSleeperTop - tp::kBallastTop + 0.02f, tp::kSleeperWidth),
              Vec3(0.f, (tp::kSleeperTop + tp::kBallastTop) * 0.5f, 0.5f));
    }
    // Puts the builder back at the origin, because buildTurnout sweeps its second route into the
    // same builder and that must not start from the last sleeper's pose.
    b.transform(Vec3(0.f));
}

// The section hangs from y = 0 down to -kRailHeight, which makes a route's own height the level of
// the rail tops. Other heights here, such as the blade's and the occupancy box's, are measured
// from it.
void sweepRails(MeshBuilder& b, const Route& route) {
    b.color(kSteel);
    for (const float side : {-1.f, 1.f})
        b.extrude(box2(-tp::kRailHeadWidth * 0.5f, tp::kRailHeadWidth * 0.5f, -tp::kRailHeight, 0.f),
                  pathOf(route, side * tp::kRailCentre), true);
}

void sweepBase(MeshBuilder& b, const Route& route) {
    b.color(kEarth);
    b.extrude({{-tp::kBaseTopHalfWidth, tp::kBaseTop},
               {tp::kBaseTopHalfWidth, tp::kBaseTop},
               {tp::kBaseToeHalfWidth, tp::kBaseToe},
               {tp::kBaseFootHalfWidth, tp::kBaseFoot},
               {-tp::kBaseFootHalfWidth, tp::kBaseFoot},
               {-tp::kBaseToeHalfWidth, tp::kBaseToe}},
              pathOf(route), true);
}

// The U channel the bogies' rail grips follow: two walls and a floor between the rails.
MeshPtr guideMesh(const Route& route) {
    MeshBuilder b;
    constexpr float wall = 0.02f;
    b.extrude(box2(-tp::kGuideHalfWidth - wall, -tp::kGuideHalfWidth, tp::kGuideBottom, tp::kGuideTop), pathOf(route), true);
    b.extrude(box2(tp::kGuideHalfWidth, tp::kGuideHalfWidth + wall, tp::kGuideBottom, tp::kGuideTop), pathOf(route), true);
    // The floor runs out under both walls, closing the corners, and its upper face is at
    // kGuideBottom, so the clear width inside stays 2 * kGuideHalfWidth.
    b.extrude(box2(-tp::kGuideHalfWidth - wall, tp::kGuideHalfWidth + wall, tp::kGuideBottom - wall, tp::kGuideBottom),
              pathOf(route), true);
    return b.build();
}

MaterialPtr material(const char* name, Vec4 color, bool flat = false) {
    MaterialPtr m = Material::create(name, color);
    m->flatShading = flat;
    return m;
}

// A null material leaves out the renderer, which gives an unseen collision shape, as railGuide
// needs. The node stays at its parent's origin until the caller moves it.
Node* meshObject(Node* parent, const char* name, const MeshPtr& mesh, const MaterialPtr& mat, bool collider) {
    Node* node = Node::create(name, parent);
    if (mat) node->addComponent<MeshRenderer>(mesh, mat);
    if (collider) node->addComponent<MeshCollider>()->mesh = mesh;
    return node;
}

Node* railGuide(Node* parent, const char* name, const Route& route, const char* tag = nullptr) {
    Node* node = meshObject(parent, name, guideMesh(route), nullptr, true);
    node->setLayer(Physics::layer("railGrabM"));
    // The slide material belongs to the editor's spawner, so it is applied only if a spawner
    // exists when the guide is built; otherwise the collider keeps the material it was created
    // with.
    if (const TrackSpawner* editor = TrackSpawner::instance; editor && editor->pmtl_slide)
        node->getComponent<MeshCollider>()->material = editor->pmtl_slide;
    if (tag) node->setTag(tag);
    return node;
}

TrackConnector* connector(Node* parent, const char* name, TrackElement* owner, Vec3 position, float yaw) {
    TrackConnector* c = buildTrackConnector(parent, name, owner);
    c->node().setLocalPose(position, math::angleAxis(yaw, math::up));
    return c;
}

// The points gear beside the toe: lever, sign, movable rail, the two route guides and the
// occupancy box over the part where the routes share the track.
switchBox* pointsGear(Node* root, const Route& straight, const Route& diverging, int side) {
    Node* gear = Node::create("SwitchBox", root);
    switchBox* sb = gear->addComponent<switchBox>();
    // Index 0 stands for the straight route and 1 for the diverging one, so the guides below must
    // be assigned in that order.
    sb->pos = 0;
    sb->railgrabMC_0 = railGuide(gear, "railgrabMC_0", straight);
    sb->railgrabMC_1 = railGuide(gear, "railgrabMC_1", diverging);

    const float away = -static_cast<float>(side);  // the gear stands on the straight side
    MeshBuilder blade;
    // The 8 m blade is centred at z = 4, so its node's origin lies at the toe end and a turn of
    // the node swings the far end.
    blade.color(kSteel).box(Vec3(tp::kRailHeadWidth, tp::kRailHeight, 8.f), Vec3(0.f, -tp::kRailHeight * 0.5f, 4.f));
    Node* rail = meshObject(gear, "switchRail", blade.build(), material("mtl_switchRail", Vec4(1.f)), false);
    // Lies over the rail on the diverging side, raised 0.02 m so that its top does not coincide
    // with the fixed rail's.
    rail->setLocalPosition(Vec3(static_cast<float>(side) * tp::kRailCentre, 0.02f, 0.f));
    sb->switchRail = rail;

    MeshBuilder leverMesh;
    leverMesh.color(Vec4(0.2f, 0.2f, 0.22f, 1.f)).box(Vec3(0.8f, 0.5f, 0.5f), Vec3(0.f, 0.25f, 0.f));
    leverMesh.color(kLeverYellow).box(Vec3(0.12f, 1.2f, 0.12f), Vec3(0.f, 1.0f, 0.f));
    Node* lever = meshObject(gear, "Lever", leverMesh.build(), material("mtl_lever", Vec4(1.f)), false);
    lever->setLocalPosition(Vec3(away * 3.2f, 0.f, 2.f));
    lever->setTag("Switch");
    // The lever mesh has no collider of its own, so this box is what a tap can hit. At 1.6 m
    // square it is twice as wide as the drawn base, and it stands on y = 0.
    BoxCollider* leverBox = lever->addComponent<BoxCollider>();
    leverBox->center = Vec3(0.f, 1.f, 0.f);
    leverBox->size = Vec3(1.6f, 2.f, 1.6f);

    const Vec3 signAt(away * 3.2f, 0.f, 5.f);
    MeshBuilder post;
    post.color(Vec4(0.3f, 0.3f, 0.32f, 1.f)).box(Vec3(0.1f, 2.f, 0.1f), Vec3(0.f, 1.f, 0.f));
    meshObject(gear, "SignPost", post.build(), material("mtl_signPost", Vec4(1.f)), false)->setLocalPosition(signAt);
    MeshBuilder plate;
    plate.color(kSignWhite).box(Vec3(0.9f, 0.5f, 0.05f), Vec3(0.f, 2.2f, 0.f));
    // The red stripe is 0.01 m thicker than the white plate, so it stands 0.005 m proud on both
    // faces instead of sharing their surface.
    plate.color(kSignRed).box(Vec3(0.2f, 0.5f, 0.06f), Vec3(0.f, 2.2f, 0.f));
    Node* signNode = meshObject(gear, "Sign", plate.build(), material("mtl_sign", Vec4(1.f)), false);
    signNode->setLocalPosition(signAt);
    // Two empty nodes at the sign's own position, a quarter turn apart, hold the poses for
    // switchSign, so going from one to the other turns the sign on the spot.
    Node* go0 = Node::create("go0", gear);
    go0->setLocalPosition(signAt);
    Node* go1 = Node::create("go1", gear);
    go1->setLocalPose(signAt, math::angleAxis(90.f, math::up));
    switchSign* sign = signNode->addComponent<switchSign>();
    sign->go0 = go0;
    sign->go1 = go1;
    sb->signScript = sign;

    // The occupancy volume keeps out of the way of taps and of the editor's ray tests.
    Node* box = Node::create("LoadBox", gear);
    box->setLayer(Physics::kIgnoreRaycastLayer);
    BoxCollider* volume = box->addComponent<BoxCollider>();
    volume->isTrigger = true;
    const float shared = kTurnoutLength * 0.6f;  // the routes are less than a track apart up to here
    // Shifted 1 m towards the diverging side to take in both routes: on a right-hand turnout the 5
    // m width covers x from -1.5 to 3.5. Along the track it starts at the toe.
    volume->center = Vec3(static_cast<float>(side) * 1.f, 2.f, shared * 0.5f);  // 0.25 m above the rail tops
    volume->size = Vec3(5.f, 3.5f, shared);
    box->addComponent<loadBox>();
    (void)diverging;
    return sb;
}

// Builds the turnout with its toe at the root's origin and the straight route along +z. Both
// routes come from the same station lists for meshes, guides and path points, so a change to a
// route function carries through to all of them.
Node* buildTurnout(Node* parent, int side, const char* name) {
    Node* root = Node::create(name, parent);
    root->setTag("TrackJunction");
    TrackJunction* junction = root->addComponent<TrackJunction>();
    const Route straight = straightRoute(kTurnoutLength);
    const Route diverging = divergingRoute(side);
    const TrackMaterials& mats = trackMaterials();

    // Both routes go into the same three builders, giving one bed, one rail and one base mesh for
    // the whole turnout.
    MeshBuilder bed, rails, base;
    for (const Route* route : {&straight, &diverging}) {
        sweepBed(bed, *route);
        sweepRails(rails, *route);
        sweepBase(base, *route);
    }
    Node* bedNode = meshObject(root, "Mesh_Track", bed.build(), mats.track, true);
    // The root has no collider, so the bed, which has one, carries the tag as well.
    bedNode->setTag("TrackJunction");
    Node* railNode = meshObject(root, "Mesh_Rail", rails.build(), mats.rail, true);
    railNode->setLayer(Physics::layer("railCM"));
    Node* baseNode = meshObject(root, "Mesh_Base", base.build(), mats.base ? mats.base : material("mtl_base", kEarth, true), true);
    junction->trackObj = bedNode;
    junction->railObj = railNode;
    junction->baseObj = baseNode;

    switchBox* sb = pointsGear(root, straight, diverging, side);
    // The junction refers to the straight guide alone; the diverging one is held by the switch
    // box.
    junction->railgrabObj = sb->railgrabMC_0;
    junction->switchboxes = {sb};

    // The order is toe, straight end, diverging end. All three face into the turnout, hence the
    // added 180 degrees. If the angle were 10 degrees, the third would have yaw 190 on a
    // right-hand turnout and 170 on a left-hand one.
    junction->connectors = {
        connector(root, "Connector0", junction, Vec3(0.f), 0.f),
        connector(root, "Connector1", junction, Vec3(0.f, 0.f, kTurnoutLength), 180.f),
        connector(root, "Connector2", junction, divergingEnd(side), math::wrap360(divergingYaw(side) + 180.f)),
    };

    Node* points = Node::create("PathPoints", root);
    int index = 0;
    auto addPoint = [&](const Station& s) {
        Node* p = Node::create("PathPoint" + std::to_string(index++), points);
        p->setLocalPose(s.position, math::angleAxis(s.yaw, math::up));
        junction->pathPoints.push_back(p);
    };
    for (const Station& s : straight) addPoint(s);
    // Splits the list: points before this index belong to the straight route, those from it on to
    // the diverging one. Both map lines rely on this.
    const std::size_t firstDiverging = junction->pathPoints.size();
    // Starts at 1 because the diverging route's first station is the toe, already added by the
    // straight route.
    for (std::size_t i = 1; i < diverging.size(); ++i) addPoint(diverging[i]);

    // One map line per route, through the route's path points.
    auto mapLine = [&](const char* lineName, std::size_t from, std::size_t to, bool fromToe) {
        Node* line = Node::create(lineName, root);
        line->setLayer(kMapLineLayer);
        LineRenderer* renderer = line->addComponent<LineRenderer>();
        renderer->width = 6.f;
        renderer->material = mats.mapLine;
        MapLineDrawer* drawer = line->addComponent<MapLineDrawer>();
        // Puts back the shared toe point that the diverging range lacks; without it the line would
        // start one step up the branch.
        if (fromToe) drawer->linePoints.push_back(junction->pathPoints.front());
        for (std::size_t i = from; i < to; ++i) drawer->linePoints.push_back(junction->pathPoints[i]);
    };
    mapLine("MapLineStraight", 0, firstDiverging, false);
    mapLine("MapLineDiverging", firstDiverging, junction->pathPoints.size(), true);
    return root;
}

// A turntable: a pit with a kinematic deck carrying one track, four stops a quarter turn apart and
// the two buttons that turn it.
Node* buildTurnTable(Node* parent) {
    Node* root = Node::create(kTurnTablePrefab, parent);
    turnTable* tt = root->addComponent<turnTable>();
    tt->speed = 6.f;

    MeshBuilder pit;
    // The radius leaves 0.6 m between the pit's rim and the ends of the deck.
    pit.color(Vec4(0.35f, 0.34f, 0.33f, 1.f)).cylinder(kTurntableLength * 0.5f + 0.6f, 0.3f, 40, false);
    meshObject(root, "Pit", pit.build(), material("mtl_pit", Vec4(1.f), true), true)->setLocalPosition(Vec3(0.f, -0.55f, 0.f));

    Node* deck = Node::create("table", root);
    const Route track = [] {
        Route r = straightRoute(kTurntableLength);
        // Moves the track from 0..length to -length/2..length/2, so the deck turns about its
        // middle.
        for (Station& s : r) s.position.z -= kTurntableLength * 0.5f;
        return r;
    }();
    MeshBuilder bed, rails;
    bed.color(Vec4(0.3f, 0.27f, 0.25f, 1.f)).box(Vec3(4.f, 0.3f, kTurntableLength), Vec3(0.f, -0.35f, 0.f));
    sweepRails(rails, track);
    meshObject(deck, "Deck", bed.build(), material("mtl_deck", Vec4(1.f)), true);
    meshObject(deck, "Rails", rails.build(), trackMaterials().rail, true)->setLayer(Physics::layer("railCM"));
    railGuide(deck, "Railgrab", track, "TTRailgrab");
    RigidBody* body = deck->addComponent<RigidBody>();
    // A kinematic body is moved by code and not by forces or contacts, so a train's weight cannot
    // push the deck out of place.
    body->isKinematic = true;
    tt->table = deck;
    tt->rbTable = body;

    for (int i = 0; i < 4; ++i) {
        Node* stop = Node::create("Stop" + std::to_string(i), root);
        // The stops face 0, 90, 180 and 270 degrees. They hang from the root rather than the deck,
        // so they stay put while it turns.
        stop->setLocalRotation(math::angleAxis(90.f * static_cast<float>(i), math::up));
        tt->pos.push_back(stop);
    }
    MeshBuilder buttonMesh;
    buttonMesh.color(Vec4(0.2f, 0.5f, 0.9f, 1.f)).box(Vec3(0.8f, 1.2f, 0.8f), Vec3(0.f, 0.6f, 0.f));
    const MeshPtr buttonShape = buttonMesh.build();
    for (const auto& [tag, x] : {std::pair{"TTSwitchR", 2.f}, std::pair{"TTSwitchL", -2.f}}) {
        Node* button = meshObject(root, tag, buttonShape, material("mtl_ttButton", Vec4(1.f)), false);
        button->setTag(tag);
        // Two metres past the deck's end puts the buttons outside the pit, whose rim is 0.6 m past
        // it.
        button->setLocalPosition(Vec3(x, 0.f, kTurntableLength * 0.5f + 2.f));
        BoxCollider* box = button->addComponent<BoxCollider>();
        box->center = Vec3(0.f, 0.6f, 0.f);
        // Reaches 0.2 m beyond the drawn button on all sides, as the mesh itself has no collider.
        box->size = Vec3(1.2f, 1.6f, 1.2f);
    }
    return root;
}

}  // namespace

// Must keep the same formula as divergingRoute, or the third connector would part from the end of
// the swept track. With a radius of 200 and an angle of 10 degrees, the right-hand end would be at
// about x = 3.04, z = 34.73.
Vec3 divergingEnd(int side) {
    const float a = kTurnoutAngle * math::kDegToRad;
    return Vec3(static_cast<float>(side) * kTurnoutRadius * (1.f - std::cos(a)), 0.f, kTurnoutRadius * std::sin(a));
}

// Wrapped to stay out of the negatives: a left turn of 10 degrees comes back as 350.
float divergingYaw(int side) { return math::wrap360(static_cast<float>(side) * kTurnoutAngle); }

// The builders registered here draw on the track content's materials and connectors, so that is
// registered along with them. The lambdas fix the side, -1 for left and +1 for right, while
// buildTurnTable needs no choice and is passed as it is.
void registerJunctionContent() {
    registerTrackContent();
    Prefabs::add(kTurnoutLeftPrefab, [](Node* parent) { return buildTurnout(parent, -1, kTurnoutLeftPrefab); });
    Prefabs::add(kTurnoutRightPrefab, [](Node* parent) { return buildTurnout(parent, +1, kTurnoutRightPrefab); });
    Prefabs::add(kTurnTablePrefab, buildTurnTable);
}

}  // namespace rc::content

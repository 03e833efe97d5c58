/*
 * Assembles a level crossing under one root node: deck panels, a looping bell, the aiTrafficRRC
 * component that receives the stop waypoints, and two barriers. A barrier is modelled in its
 * side's own frame and placed twice, the second time turned by 180 degrees, so each faces its own
 * traffic. The bell's sound is computed instead of loaded. Booms start open and lamps dark, and
 * each barrier component is given the nodes it needs to change that.
 */
#include "content/traffic/LevelCrossing.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "traffic/aiCarWaypoint.h"
#include "traffic/aiTrafficBarrier.h"
#include "traffic/aiTrafficRRC.h"

namespace rc::content {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kPostHeight = 3.2f;     // metres
constexpr float kPivotHeight = 1.05f;   // metres, the boom's hinge
constexpr float kLampHeight = 2.3f;     // metres
// The boom lies along -x, so a negative turn about z lifts its tip. A boom of 4.5 m ends at 1.05 +
// 4.5 * sin 84 = 5.53 m above the ground.
constexpr float kOpenAngle = -84.f;     // degrees about the road axis: the boom stands nearly upright

MaterialPtr material(const char* name, Vec4 color, bool glow = false) {
    MaterialPtr m = Material::create(name, color);
    if (glow) {
        m->setColor("_EmissionColor", Vec4(1.f, 0.12f, 0.06f, 1.f));
        m->unlit = true;
    }
    return m;
}

Node* part(Node* parent, const char* name, const MeshPtr& mesh, const MaterialPtr& m, Vec3 at, Quat rotation = math::identity()) {
    Node* n = Node::create(name, parent);
    n->setLocalPose(at, rotation);
    n->addComponent<MeshRenderer>(mesh, m);
    return n;
}

// One barrier in its side's frame: the post at the origin, the boom reaching along -x across the
// lane, the lamps facing traffic that comes along +z.
aiTrafficBarrier* buildBarrier(Node* side, aiTrafficRRC* crossing, float boomLength) {
    // Function statics: created with the first barrier, then shared by both sides of every later
    // crossing.
    static const MaterialPtr white = material("mtl_crossingWhite", Vec4(0.92f, 0.92f, 0.9f, 1.f));
    static const MaterialPtr red = material("mtl_crossingRed", Vec4(0.75f, 0.08f, 0.06f, 1.f));
    static const MaterialPtr dark = material("mtl_crossingDark", Vec4(0.1f, 0.1f, 0.11f, 1.f));
    static const MaterialPtr lamp = material("mtl_crossingLamp", Vec4(1.f, 0.15f, 0.08f, 1.f), true);

    part(side, "post", procedural::cylinder(0.09f, kPostHeight, 8, Vec4(1.f)), white, Vec3(0.f));
    part(side, "lampBar", procedural::box(Vec3(1.0f, 0.12f, 0.1f)), dark, Vec3(0.f, kLampHeight, -0.08f));
    for (const float x : {-0.38f, 0.38f})
        part(side, "lampHousing", procedural::box(Vec3(0.34f, 0.34f, 0.12f)), dark, Vec3(x, kLampHeight, -0.14f));
    Node* l1 = part(side, "light1", procedural::box(Vec3(0.24f, 0.24f, 0.04f)), lamp, Vec3(-0.38f, kLampHeight, -0.22f));
    Node* l2 = part(side, "light2", procedural::box(Vec3(0.24f, 0.24f, 0.04f)), lamp, Vec3(0.38f, kLampHeight, -0.22f));
    const MeshPtr board = procedural::box(Vec3(1.2f, 0.2f, 0.04f), Vec4(1.f));
    part(side, "crossbuck", board, white, Vec3(0.f, kPostHeight - 0.3f, -0.12f), math::angleAxis(35.f, Vec3(0.f, 0.f, 1.f)));
    part(side, "crossbuck", board, white, Vec3(0.f, kPostHeight - 0.3f, -0.12f), math::angleAxis(-35.f, Vec3(0.f, 0.f, 1.f)));
    part(side, "counterweight", procedural::box(Vec3(0.5f, 0.3f, 0.3f)), dark, Vec3(0.45f, kPivotHeight, 0.f));

    Node* boom = Node::create("boom", side);
    // The boom, posOpen and posClosed share this pivot, so going from one pose to the other is a
    // pure rotation.
    boom->setLocalPosition(Vec3(0.f, kPivotHeight, 0.f));
    // Red and white stripes along the boom.
    MeshBuilder stripes;
    // An odd number makes both ends of the boom red. For a boom of 4.5 m each band is 0.643 m
    // long, the first centred at x = -0.32 and the last at x = -4.18.
    const int bands = 7;
    for (int i = 0; i < bands; ++i) {
        const float w = boomLength / bands;
        stripes.color(i % 2 ? Vec4(0.95f, 0.95f, 0.93f, 1.f) : Vec4(0.8f, 0.07f, 0.05f, 1.f))
            .box(Vec3(w, 0.12f, 0.08f), Vec3(-(i + 0.5f) * w, 0.f, 0.f));
    }
    boom->addComponent<MeshRenderer>(stripes.build(), Material::create("mtl_crossingBoom"));

    Node* open = Node::create("posOpen", side);
    open->setLocalPose(Vec3(0.f, kPivotHeight, 0.f), math::angleAxis(kOpenAngle, Vec3(0.f, 0.f, 1.f)));
    Node* closed = Node::create("posClosed", side);
    closed->setLocalPose(Vec3(0.f, kPivotHeight, 0.f), math::identity());
    boom->setLocalRotation(open->localRotation());

    aiTrafficBarrier* barrier = side->addComponent<aiTrafficBarrier>();
    barrier->RRC = crossing;
    barrier->light1 = l1;
    barrier->light2 = l2;
    barrier->barrier = boom;
    barrier->posOpen = open;
    barrier->posClosed = closed;
    l1->setActive(false);
    l2->setActive(false);
    return barrier;
}

}  // namespace

AudioClipPtr crossingBellClip() {
    static const AudioClipPtr clip = AudioClip::generate("crossingBell", 1.0, [](double t) {
        // Two strikes a second; each a struck bell (a few inharmonic partials) ringing down fast.
        const double since = std::fmod(t, 0.5);
        // The level falls to about 1 % (e to the -4.5) before the next strike, and the rise over
        // the first 2.5 ms avoids a click.
        const double ring = std::exp(-since * 9.0) * std::min(1.0, since * 400.0);
        const double f = 1250.0;
        // The partials lie at 1250, 3450, 6750 and 625 Hz. Each completes whole cycles in the
        // clip's one second, so the loop joins without a jump; keep that when changing a ratio or
        // the length.
        const double tone = std::sin(2 * kPi * f * t) + 0.6 * std::sin(2 * kPi * f * 2.76 * t) + 0.35 * std::sin(2 * kPi * f * 5.4 * t)
                            + 0.25 * std::sin(2 * kPi * f * 0.5 * t);
        // The partials' amplitudes add up to 2.2, so the factor 0.32 holds the peak at 0.704 or
        // below.
        return static_cast<float>(0.32 * ring * tone);
    });
    return clip;
}

aiTrafficRRC* buildLevelCrossing(Node* parent, const char* name, Vec3 position, Quat rotation, float roadHalfWidth,
                                 float deckHalfLength, std::vector<aiCarWaypoint*> stops) {
    Node* root = Node::create(name, parent);
    root->setPose(position, rotation);
    static const MaterialPtr deck = material("mtl_crossingDeck", Vec4(0.3f, 0.29f, 0.28f, 1.f));
    // Deck panels outside and between the rails, their tops just under the rail heads.
    const float rail = 0.79f;  // metres from the track centre to a rail's outer face
    // An outer panel spans 0.85 to 2.30 m from the track's centre and the middle one reaches 0.69
    // m, which leaves slots for the rails. The road surface has to stop at the same 2.30 m to meet
    // the deck.
    const float panel = 1.45f;
    // The track runs along the crossing's x axis, so the rails lie at small z either side.
    for (const float z : {0.f, rail + 0.06f + panel * 0.5f, -(rail + 0.06f + panel * 0.5f)}) {
        const float depth = z == 0.f ? 1.38f : panel;
        part(root, "deck", procedural::box(Vec3(roadHalfWidth * 2.f, 0.3f, depth)), deck, Vec3(0.f, -0.17f, z));
    }

    AudioSource* bell = root->addComponent<AudioSource>();
    bell->clip = crossingBellClip();
    bell->loop = true;
    bell->volume = 0.7f;
    bell->minDistance = 10.f;
    bell->maxDistance = 300.f;
    aiTrafficRRC* crossing = root->addComponent<aiTrafficRRC>();
    for (aiCarWaypoint* wp : stops) crossing->WP.emplace_back(wp);

    // With this offset and the boom length below, a boom ends 0.3 m short of the road's middle
    // whatever the width: (half width + 0.8) - (half width + 0.5). Each one closes only the lane
    // that approaches it.
    const float sideX = roadHalfWidth + 0.8f;
    const float sideZ = deckHalfLength + 2.2f;
    Node* a = Node::create("barrierA", root);
    a->setLocalPose(Vec3(sideX, 0.f, -sideZ), math::identity());
    buildBarrier(a, crossing, roadHalfWidth + 0.5f);
    Node* b = Node::create("barrierB", root);
    // After the half turn the boom reaches along +x and the lamps face traffic coming along -z.
    b->setLocalPose(Vec3(-sideX, 0.f, sideZ), math::angleAxis(180.f, Vec3(0.f, 1.f, 0.f)));
    buildBarrier(b, crossing, roadHalfWidth + 0.5f);
    return crossing;
}

}  // namespace rc::content

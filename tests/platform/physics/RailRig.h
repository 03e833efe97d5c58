/*
 * Lays out a track as a list of stations, turns each piece into rail and guide colliders, and
 * assembles a jointed unit that stands on it. A Track is filled by chaining straight() and arc();
 * buildTrack() then makes nodes from its pieces, while buildUnit() reads positions from the same
 * stations through frameAt(). Neither builder calls the other, so a caller that wants the unit to
 * ride on something must run both. Meshes and wheels take their sideways offsets from the same
 * constants, which is what puts the wheels over the rail heads.
 */
#pragma once
// A rail rig for tests and benchmarks: track generated from 1 m segments (rail heads on "railCM",
// a U-shaped rail-guide channel on "railGrabM", one mesh pair per piece) and two-bogie units
// (a 40 t body on two 5 t bogies that turn on vertical hinges, four wheels and a rail grip each).
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CouplerHold.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RailGrip.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Mesh.h"

namespace rc::rig {

// Comes to 0.7535 m. Less the half width of the head, the inner faces lie 0.7175 m from the
// centre, 1.435 m apart.
inline constexpr float kRailCentre = 1.435f / 2.f + 0.036f;  // rail head centre from the track centre
inline constexpr float kHeadHalfWidth = 0.036f, kHeadHeight = 0.10f;
inline constexpr float kGuideHalfWidth = 0.10f, kGuideBottom = -0.40f, kGuideTop = -0.05f;
inline constexpr float kGripHeight = -0.22f;  // grip points at mid height of the channel
inline constexpr float kWheelRadius = 0.46f;
inline constexpr float kBodyMass = 40000.f, kBogieMass = 5000.f;
inline constexpr float kBodyLength = 18.f, kBogieSpacing = 12.f, kWheelBase = 2.5f, kCgHeight = 1.6f;
inline constexpr float kGravity = 9.81f;

// The three directions are unit vectors at right angles. `s` is built from the world's up, so it
// stays level: the track climbs but does not bank.
struct Station {
    Vec3 p, t, s, u;  // rail-top centre, tangent, right, up
    double S;         // arc length
};

// A route built piece by piece; each piece's stations share their ends with the neighbours.
struct Track {
    std::vector<Station> st;
    // Both indices are inclusive, and the last station of one piece is the first of the next, so
    // neighbouring meshes meet without a gap.
    std::vector<std::pair<int, int>> pieces;  // station ranges
    double psi = 0;                           // heading: 0 along +z, positive toward +x
    Vec3 at{0.f};
    double S = 0;

    static Vec3 dirOf(double psi) { return Vec3(float(std::sin(psi)), 0.f, float(std::cos(psi))); }
    // Records the current position, heading and S, so callers must advance those first. `slope` is
    // the rise per metre of level distance.
    void push(double slope) {
        Station s;
        s.p = at;
        const Vec3 d = dirOf(psi);
        s.t = glm::normalize(Vec3(d.x, float(slope), d.z));
        s.s = glm::normalize(glm::cross(math::up, s.t));  // right of forward
        s.u = glm::normalize(glm::cross(s.t, s.s));
        s.S = S;
        st.push_back(s);
    }
    void begin() {
        // Just the first piece adds a starting station; later ones start from the last station
        // already there.
        if (st.empty()) push(0);
    }
    Track& straight(double length, double rise = 0) {
        begin();
        const int a = int(st.size()) - 1;
        // Segments are at most 1 m long: 10.5 m gives 11 of about 0.95 m. The small subtraction
        // keeps a length a hair above a whole number from adding one more.
        const int n = int(std::ceil(length - 1e-9));
        const float y0 = at.y;
        for (int k = 1; k <= n; ++k) {
            const double f = double(k) / n;
            const Vec3 d = dirOf(psi) * float(length / n);
            at.x += d.x;
            at.z += d.z;
            // An S-curve that is level at both ends, so a grade joins flat track without a kink.
            // The slope pushed below is its derivative: for 3 m over 100 m it peaks halfway at 6 *
            // 0.25 * 3 / 100 = 0.045. S grows by the level length and leaves the rise out.
            at.y = y0 + float(rise * f * f * (3 - 2 * f));
            S += length / n;
            push(rise * 6 * f * (1 - f) / length);
        }
        pieces.emplace_back(a, int(st.size()) - 1);
        return *this;
    }
    // Circular arc: positive degrees turn right (toward +x from +z), negative left.
    Track& arc(double radius, double degrees) {
        begin();
        const int a = int(st.size()) - 1;
        const double theta = degrees * M_PI / 180.0;
        const int n = int(std::ceil(radius * std::fabs(theta) - 1e-9));
        const double dpsi = theta / n;
        // Each step follows the chord, whose direction is the heading plus half the step's turn,
        // so the stations lie on the circle itself. That is why the position moves before psi
        // does. S grows by the arc, not the chord. For R 200 and 90 degrees the arc is 314.16 m,
        // which gives 315 segments.
        const double chord = 2 * radius * std::sin(std::fabs(dpsi) / 2);
        for (int k = 1; k <= n; ++k) {
            at += dirOf(psi + dpsi / 2) * float(chord);
            psi += dpsi;
            S += radius * std::fabs(dpsi);
            push(0);
        }
        pieces.emplace_back(a, int(st.size()) - 1);
        return *this;
    }
    double length() const { return st.back().S; }
    // Frame at arc length s (between stations, linearly).
    Station frameAt(double s) const {
        // Needs at least two stations. With stations at 0, 1 and 2 m, s = 1.25 finds the one at 2
        // as the first beyond it, so i = 1 and f = 0.25. At s = 2 there is none beyond, and the
        // upper limit on i picks the last segment with f = 1.
        s = std::clamp(s, 0.0, length());
        auto it = std::upper_bound(st.begin(), st.end(), s, [](double v, const Station& x) { return v < x.S; });
        const std::size_t i = std::min<std::size_t>(std::max<std::ptrdiff_t>(it - st.begin() - 1, 0), st.size() - 2);
        const float f = float((s - st[i].S) / std::max(1e-9, st[i + 1].S - st[i].S));
        Station r;
        r.p = glm::mix(st[i].p, st[i + 1].p, f);
        // Blending two unit vectors shortens them, hence the normalizing; up is then rebuilt from
        // the other two.
        r.t = glm::normalize(glm::mix(st[i].t, st[i + 1].t, f));
        r.s = glm::normalize(glm::mix(st[i].s, st[i + 1].s, f));
        r.u = glm::normalize(glm::cross(r.t, r.s));
        r.S = s;
        return r;
    }
    // Sideways distance of a point from the centre line (nearest segment; metres, + to the right).
    double lateral(Vec3 p) const {
        // Goes through every segment on each call, so the cost grows with the track. The nearest
        // one is chosen by full distance, height included, but the result is measured along that
        // segment's level right vector, so height does not enter it. On a tie the earlier segment
        // wins.
        double best = 1e30, lat = 0;
        for (std::size_t i = 0; i + 1 < st.size(); ++i) {
            const Vec3 a = st[i].p, b = st[i + 1].p;
            const float f = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.f, 1.f);
            const Vec3 q = a + (b - a) * f;
            const double d = glm::dot(p - q, p - q);
            if (d < best) {
                best = d;
                lat = glm::dot(p - q, st[i].s);
            }
        }
        return lat;
    }
};

// The corners must go round the edge in order, because the quad is split along a-c. Each quad has
// its own four vertices; with 4 already in the mesh the triangles are 4, 5, 6 and 4, 6, 7.
inline void quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    const auto base = std::uint32_t(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Takes the stations from a to b inclusive, which is b - a segments. Each rail gets a top and two
// side faces, with no underside or end caps.
inline MeshPtr railMesh(const Track& t, int a, int b) {
    auto m = std::make_shared<Mesh>();
    for (int i = a; i < b; ++i) {
        const Station& A = t.st[i];
        const Station& B = t.st[i + 1];
        auto P = [](const Station& S, float lat, float h) { return S.p + S.s * lat + S.u * h; };
        for (float side : {-1.f, 1.f}) {
            const float in = side * (kRailCentre - kHeadHalfWidth), out = side * (kRailCentre + kHeadHalfWidth);
            quad(*m, P(A, in, 0), P(A, out, 0), P(B, out, 0), P(B, in, 0));
            quad(*m, P(A, out, 0), P(A, out, -kHeadHeight), P(B, out, -kHeadHeight), P(B, out, 0));
            quad(*m, P(A, in, 0), P(A, in, -kHeadHeight), P(B, in, -kHeadHeight), P(B, in, 0));
        }
    }
    m->recalculateBounds();
    return m;
}

// A floor and two walls per segment, open at the top so that a grip can reach down into the
// channel. Heights count from the rail top, so the whole channel lies below it.
inline MeshPtr guideMesh(const Track& t, int a, int b) {
    auto m = std::make_shared<Mesh>();
    for (int i = a; i < b; ++i) {
        const Station& A = t.st[i];
        const Station& B = t.st[i + 1];
        auto P = [](const Station& S, float lat, float h) { return S.p + S.s * lat + S.u * h; };
        const float w = kGuideHalfWidth;
        quad(*m, P(A, -w, kGuideBottom), P(A, w, kGuideBottom), P(B, w, kGuideBottom), P(B, -w, kGuideBottom));
        quad(*m, P(A, -w, kGuideBottom), P(A, -w, kGuideTop), P(B, -w, kGuideTop), P(B, -w, kGuideBottom));
        quad(*m, P(A, w, kGuideBottom), P(A, w, kGuideTop), P(B, w, kGuideTop), P(B, w, kGuideBottom));
    }
    m->recalculateBounds();
    return m;
}

struct TrackPiece {
    Node* root;
    MeshCollider* rails;
    MeshCollider* guide;
};

// Mesh colliders for every piece of a track (from piece `first` on).
inline std::vector<TrackPiece> buildTrack(const Track& t, const std::string& name, std::size_t first = 0) {
    // After a track has been extended, passing the old piece count as `first` builds just the new
    // pieces, and their names carry on the numbering. A `first` past the end gives an empty list.
    std::vector<TrackPiece> out;
    for (std::size_t k = first; k < t.pieces.size(); ++k) {
        Node* root = Node::create(name + std::to_string(k));
        Node* rails = Node::create("rails", root);
        rails->setLayer(Physics::layer("railCM"));
        MeshCollider* rc = rails->addComponent<MeshCollider>();
        rc->mesh = railMesh(t, t.pieces[k].first, t.pieces[k].second);
        Node* guide = Node::create("guide", root);
        guide->setLayer(Physics::layer("railGrabM"));
        MeshCollider* gc = guide->addComponent<MeshCollider>();
        gc->mesh = guideMesh(t, t.pieces[k].first, t.pieces[k].second);
        out.push_back({root, rc, gc});
    }
    return out;
}

// Index 0 is the front bogie and 1 the back one. `wheels` is one flat list with the front bogie's
// four first.
struct Unit {
    Node* root = nullptr;
    Node* body = nullptr;
    RigidBody* bodyRb = nullptr;
    Node* bogies[2] = {nullptr, nullptr};
    RigidBody* bogieRb[2] = {nullptr, nullptr};
    Node* grips[2] = {nullptr, nullptr};
    RailGrip* grip[2] = {nullptr, nullptr};
    std::vector<WheelCollider*> wheels;
    Node* hookF = nullptr;
    Node* hookB = nullptr;
    Node* clampB = nullptr;  // closes on the hook of the unit behind

    // The torque is per wheel, so a unit with eight wheels gets eight times this in all. The same
    // goes for setBrake().
    void setMotor(float torque) {
        for (WheelCollider* w : wheels) w->motorTorque = torque;
    }
    void setBrake(float torque) {
        for (WheelCollider* w : wheels) w->brakeTorque = torque;
    }
    // Signed: negative when the unit rolls backward. Sideways motion does not count.
    float speed() const { return glm::dot(bodyRb->velocity(), body->forward()); }
    float maxGripError() const {
        float e = 0.f;
        for (RailGrip* g : grip)
            for (int i = 0; i < 2; ++i) e = std::max(e, std::fabs(g->lateralError(i)));
        return e;
    }
    int wheelsOnRails() const {
        int n = 0;
        for (WheelCollider* w : wheels) n += w->isGrounded() ? 1 : 0;
        return n;
    }
};

inline Node* child(Node* parent, const char* name, Vec3 local) {
    Node* n = Node::create(name, parent);
    n->setLocalPosition(local);
    return n;
}

// A unit centred at arc length `s` of a straight stretch of `t`, moving at `speed` along it.
inline Unit buildUnit(const Track& t, double s, float speed, const std::string& name = "unit") {
    Unit u;
    u.root = Node::create(name);
    // The bogies go 6 m either side of the centre: s = 50 puts them at 44 and 56. Keep s at least
    // 6 m from both ends of the track, because frameAt() clamps and the bogies would then stand
    // closer than the hinges' spacing.
    const Station front = t.frameAt(s + kBogieSpacing / 2), back = t.frameAt(s - kBogieSpacing / 2);
    const Vec3 forward = glm::normalize(front.p - back.p);
    const Quat facing = math::lookRotation(forward, math::up);
    const Vec3 mid = (front.p + back.p) * 0.5f;

    u.body = child(u.root, "body", mid + math::up * kCgHeight);
    u.body->setRotation(facing);
    u.bodyRb = u.body->addComponent<RigidBody>();
    u.bodyRb->mass = kBodyMass;
    u.bodyRb->angularDrag = 0.f;
    u.body->addComponent<BoxCollider>()->size = Vec3(3.f, 2.4f, kBodyLength);
    // Couplers: hooks at the headstocks (hook colliders on layer 10), a clamp at the back.
    const int hookLayer = Physics::layer("hooks");
    for (int end = 0; end < 2; ++end) {
        const float z = (end == 0 ? 1.f : -1.f) * (kBodyLength / 2);
        Node* hook = child(u.body, end == 0 ? "hookF" : "hookB", Vec3(0.f, 1.0f - kCgHeight, z));
        // The hook shape reaches from 0.1 to 0.5 m beyond the end of the body's box, so it sticks
        // out clear of it.
        Node* shape = child(hook, "hookCollider", Vec3(0.f, 0.f, (end == 0 ? 1.f : -1.f) * 0.3f));
        shape->setLayer(hookLayer);
        BoxCollider* hc = shape->addComponent<BoxCollider>();
        hc->size = Vec3(0.3f, 0.3f, 0.4f);
        hc->isTrigger = true;
        (end == 0 ? u.hookF : u.hookB) = hook;
    }
    u.clampB = child(u.hookB, "clampB", Vec3(0.f, 0.f, -0.5f));
    u.clampB->addComponent<CouplerHold>();
    // Nothing here turns the clamp on; coupling is left to the caller.
    u.clampB->setActive(false);

    // Wheel suspension: rest at 0.1 m of 0.2 m travel under the design load.
    const float load = (kBodyMass + 2 * kBogieMass) * kGravity / 8.f;
    const float spring = 1.2e6f;
    // The load is 50000 * 9.81 / 8 = 61312.5 N a wheel, which presses the spring in by about 0.051
    // m. The spring's free point therefore lies 0.151 m along the travel, and the last suspension
    // value below becomes 1 - 0.151 / 0.2, about 0.245.
    const float zeroForce = 0.1f + load / spring;
    for (int b = 0; b < 2; ++b) {
        const Station& at = b == 0 ? front : back;
        // The bogies are siblings of the body under the root, so the hinges alone tie them to it.
        // Their origin is on the rail top, which makes local heights below read as heights above
        // the rail.
        Node* bogie = child(u.root, b == 0 ? "bogieF" : "bogieB", at.p);
        bogie->setRotation(facing);
        RigidBody* rb = bogie->addComponent<RigidBody>();
        rb->mass = kBogieMass;
        rb->angularDrag = 0.f;
        // This box spans heights 0.75 to 1.05 m while the body's starts at 0.4 m, so the two
        // overlap; the rig relies on hinged bodies not colliding with each other.
        child(bogie, "frame", Vec3(0.f, 0.9f, 0.f))->addComponent<BoxCollider>()->size = Vec3(2.4f, 0.3f, 3.f);
        HingeJoint* hinge = bogie->addComponent<HingeJoint>();
        hinge->connectedBody = u.bodyRb;
        hinge->anchor = Vec3(0.f, kWheelRadius, 0.f);
        hinge->axis = math::up;
        for (int i = 0; i < 4; ++i) {
            // Odd wheels are on the right, and the first two are at the front: wheel 2 is back
            // left at (-0.7535, -1.25).
            const float side = i % 2 ? kRailCentre : -kRailCentre;
            const float along = i < 2 ? kWheelBase / 2 : -kWheelBase / 2;
            std::string wname = "wheel";
            wname += std::to_string(i);
            // The extra 0.1 m is the suspension's travel at rest, so the settled wheel centre is
            // one radius above the rail.
            Node* w = child(bogie, wname.c_str(), Vec3(side, kWheelRadius + 0.1f, along));
            WheelCollider* wc = w->addComponent<WheelCollider>();
            wc->radius = kWheelRadius;
            wc->mass = 500.f;
            wc->suspensionDistance = 0.2f;
            wc->suspensionSpring = {spring, 5e4f, 1.f - zeroForce / 0.2f};
            wc->forwardFriction = {0.02f, 0.35f, 0.1f, 0.25f, 1.f};
            wc->sidewaysFriction = {0.02f, 0.30f, 0.1f, 0.25f, 1.f};
            u.wheels.push_back(wc);
        }
        u.grips[b] = child(bogie, "railGrips", Vec3(0.f, kGripHeight, 0.f));
        u.grip[b] = u.grips[b]->addComponent<RailGrip>();
        u.bogies[b] = bogie;
        u.bogieRb[b] = rb;
    }
    // Body and bogies start at the same velocity, so the hinges have no difference to pull out in
    // the first step.
    u.bodyRb->setVelocity(forward * speed);
    for (RigidBody* rb : u.bogieRb) rb->setVelocity(forward * speed);
    return u;
}

// The measuring route: 200 m straight, 90 deg left on R 200, 90 deg right on R 300, a 3 m rise over
// 100 m, and a run-out.
inline Track measuringRoute(double runout = 300) {
    Track t;
    // The two turns cancel, so the grade and the run-out head along +z again. With the default
    // run-out the route is about 1385 m long.
    t.straight(200).arc(200, -90).arc(300, 90).straight(100, 3.0).straight(runout);
    return t;
}

}  // namespace rc::rig

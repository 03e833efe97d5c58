#include "content/rollingstock/RollingStockMeshes.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/render/Procedural.h"

namespace rc::content::stock {
namespace {

// Raising this lifts the bodies, the flat car's deck and the coal heap limits together. The steam
// engine's wheels and the bogies are placed from the rail and stay where they are.
constexpr float kDeckHeight = 1.25f;  // top of the underframe above the rail, metres
constexpr float kWidth = 3.0f;        // body width, metres

// A cylinder lying along z, centred on `center`.
void tube(MeshBuilder& b, float radius, float length, Vec3 center, int segments = 16) {
    // The cylinder grows from its base along its own y axis. The quarter turn about x lays that
    // axis along +z, and half the length is taken off so that the tube ends up centred.
    b.transform(center - Vec3(0.f, 0.f, length * 0.5f), math::angleAxis(90.f, math::right));
    b.cylinder(radius, length, segments);
    b.transform(Vec3(0.f));
}

// A cylinder lying along x (an axle's wheel), centred on `center`.
void wheel(MeshBuilder& b, float radius, float width, Vec3 center) {
    // Turning by -90 degrees about z points the cylinder's axis along +x, so the start is moved
    // half a width to the left.
    b.transform(center - Vec3(width * 0.5f, 0.f, 0.f), math::angleAxis(-90.f, math::forward));
    b.cylinder(radius, width, 14, false);
    b.transform(Vec3(0.f));
}

// Unlike tube and wheel, this takes the foot of the cylinder and not its centre.
void upright(MeshBuilder& b, float radius, float height, Vec3 base, int segments = 12) {
    b.transform(base);
    b.cylinder(radius, height, segments);
    b.transform(Vec3(0.f));
}

void underframe(MeshBuilder& b, float hl, const Livery& l) {
    // The box is centred half its height below the deck, so its top lies exactly at kDeckHeight,
    // 1.25, and its bottom at 0.93.
    b.color(l.frame).box(Vec3(kWidth - 0.2f, 0.32f, hl * 2.f), Vec3(0.f, kDeckHeight - 0.16f, 0.f));
    // Headstocks with buffers at both ends.
    for (float s : {1.f, -1.f}) {
        b.color(Vec4(0.55f, 0.1f, 0.08f, 1.f)).box(Vec3(kWidth - 0.2f, 0.42f, 0.18f), Vec3(0.f, kDeckHeight - 0.2f, s * (hl - 0.09f)));
        for (float x : {0.85f, -0.85f}) {
            // Both buffers are turned the same way and grow towards +z, so the rear one must start
            // a full length, 0.3, further back. Either way they reach 0.25 beyond hl: from hl -
            // 0.05 to hl + 0.25 in front, from -hl - 0.25 to -hl + 0.05 behind.
            b.transform(Vec3(x, kDeckHeight - 0.2f, s * (hl - 0.05f)) - Vec3(0.f, 0.f, s > 0 ? 0.f : 0.3f),
                        math::angleAxis(90.f, math::right));
            b.color(l.frame).cylinder(0.17f, 0.3f, 10);
            b.transform(Vec3(0.f));
        }
    }
}

// A flat rectangle seen only from the side `normal` points to: `across` runs along its width
// (an axis in the rectangle's plane), and its height runs along the axis that completes the frame.
void pane(MeshBuilder& b, Vec3 centre, Vec3 normal, Vec3 across, float width, float height) {
    const Vec3 up = glm::normalize(glm::cross(normal, across)) * (height * 0.5f);
    const Vec3 side = glm::normalize(across) * (width * 0.5f);
    Vec3 p0 = centre - side - up, p1 = centre + side - up, p2 = centre + side + up, p3 = centre - side + up;
    if (glm::dot(glm::cross(p1 - p0, p2 - p0), normal) < 0.f) std::swap(p1, p3);
    b.quad(p0, p1, p2, p3);
}

// Glass seen from outside only: from a cab or a coach the window is open to the world.
void glassPane(MeshBuilder& b, const Livery& l, Vec3 centre, Vec3 outward, Vec3 across, float width, float height) {
    b.color(l.glass);
    pane(b, centre, outward, across, width, height);
}

// A stretch of [a, b] along a wall, used for the windows cut into it.
struct Span {
    float a, b;
};

// A row of windows on both sides between z0 and z1; returns where along z they are.
std::vector<Span> windowRow(MeshBuilder& b, const Livery& l, float z0, float z1, float y, float h, float w, float gap) {
    std::vector<Span> spans;
    for (float z = z0 + w * 0.5f; z + w * 0.5f <= z1; z += w + gap) {
        for (float s : {1.f, -1.f})
            glassPane(b, l, Vec3(s * (kWidth * 0.5f + 0.01f), y, z), Vec3(s, 0.f, 0.f), math::forward, w, h);
        spans.push_back({z - w * 0.5f, z + w * 0.5f});
    }
    return spans;
}

const Vec4 kInterior{0.52f, 0.54f, 0.5f, 1.f};  // the inside of cabs and coaches
constexpr float kInset = 0.03f;                 // the inside faces stand this far in from the shell
constexpr float kCabInside = (kWidth - 0.1f) * 0.5f - kInset;  // half width of a cab's or coach's inside

// The inner face of one wall, seen from inside: the rectangle [u0, u1] x [v0, v1] (u along
// `uAxis`, v up) on the plane through `origin` whose normal points into the room, with the
// windows' openings between heights h0 and h1 left open.
void innerWall(MeshBuilder& b, Vec3 origin, Vec3 inward, Vec3 uAxis, float u0, float u1, float v0, float v1,
               std::vector<Span> openings = {}, float h0 = 0.f, float h1 = 0.f) {
    b.color(kInterior);
    auto rect = [&](float a0, float a1, float c0, float c1) {
        if (a1 - a0 < 1e-3f || c1 - c0 < 1e-3f) return;
        pane(b, origin + uAxis * ((a0 + a1) * 0.5f) + math::up * ((c0 + c1) * 0.5f), inward, uAxis, a1 - a0, c1 - c0);
    };
    if (openings.empty()) return rect(u0, u1, v0, v1);
    std::sort(openings.begin(), openings.end(), [](const Span& x, const Span& y) { return x.a < y.a; });
    rect(u0, u1, v0, h0);
    rect(u0, u1, h1, v1);
    float at = u0;
    for (const Span& o : openings) {
        rect(at, o.a, h0, h1);
        at = o.b;
    }
    rect(at, u1, h0, h1);
}

// The inside of a box-shaped room of the body (a cab, a coach's saloon): four walls and a ceiling
// a little inside the outer shell, each wall with its window openings (all of one wall's windows
// share one band of height).
struct Room {
    float x;             // half width of the room's inside
    float y0, y1;        // floor and ceiling heights
    float z0, z1;        // back and front walls
    std::vector<Span> side, front, back;  // openings: along z in the sides, along x front and back
    float sideH0 = 0.f, sideH1 = 0.f, endH0 = 0.f, endH1 = 0.f;
};

void roomInside(MeshBuilder& b, const Room& r) {
    for (float s : {1.f, -1.f})
        innerWall(b, Vec3(s * r.x, 0.f, 0.f), Vec3(-s, 0.f, 0.f), math::forward, r.z0, r.z1, r.y0, r.y1, r.side,
                  r.sideH0, r.sideH1);
    innerWall(b, Vec3(0.f, 0.f, r.z1), -math::forward, math::right, -r.x, r.x, r.y0, r.y1, r.front, r.endH0, r.endH1);
    innerWall(b, Vec3(0.f, 0.f, r.z0), math::forward, math::right, -r.x, r.x, r.y0, r.y1, r.back, r.endH0, r.endH1);
    b.color(kInterior);
    pane(b, Vec3(0.f, r.y1, (r.z0 + r.z1) * 0.5f), -math::up, math::right, 2.f * r.x, r.z1 - r.z0);
}

}  // namespace

MeshPtr dieselRoadBody(float hl, const Livery& l) {
    MeshBuilder b;
    underframe(b, hl, l);
    const float cabFront = hl - 2.2f, cabBack = hl - 5.2f;
    // Long hood behind the cab, short nose ahead of it.
    b.color(l.body).box(Vec3(2.4f, 2.2f, cabBack - (-hl + 0.6f)), Vec3(0.f, kDeckHeight + 1.1f, (cabBack + (-hl + 0.6f)) * 0.5f));
    b.color(l.roof).box(Vec3(2.2f, 0.12f, cabBack - (-hl + 0.8f)), Vec3(0.f, kDeckHeight + 2.26f, (cabBack + (-hl + 0.8f)) * 0.5f));
    b.color(l.body).box(Vec3(2.4f, 1.5f, hl - 0.5f - cabFront), Vec3(0.f, kDeckHeight + 0.75f, (hl - 0.5f + cabFront) * 0.5f));
    b.color(l.body).box(Vec3(kWidth - 0.1f, 2.7f, cabFront - cabBack), Vec3(0.f, kDeckHeight + 1.35f, (cabFront + cabBack) * 0.5f));
    b.color(l.roof).box(Vec3(kWidth, 0.15f, cabFront - cabBack + 0.2f), Vec3(0.f, kDeckHeight + 2.77f, (cabFront + cabBack) * 0.5f));
    // Cab windows: front pair and sides, and the cab's inside with its openings.
    Room cab{kCabInside, kDeckHeight, kDeckHeight + 2.67f, cabBack + kInset, cabFront - kInset};
    for (float x : {0.65f, -0.65f}) {
        glassPane(b, l, Vec3(x, kDeckHeight + 2.0f, cabFront + 0.01f), math::forward, math::right, 0.9f, 0.8f);
        cab.front.push_back({x - 0.45f, x + 0.45f});
    }
    cab.side = windowRow(b, l, cabBack + 0.3f, cabFront - 0.3f, kDeckHeight + 2.0f, 0.8f, 1.1f, 0.3f);
    cab.sideH0 = cab.endH0 = kDeckHeight + 1.6f;
    cab.sideH1 = cab.endH1 = kDeckHeight + 2.4f;
    roomInside(b, cab);
    // Livery stripe along the hood, radiator grilles and exhaust stack.
    for (float s : {1.f, -1.f})
        b.color(l.trim).box(Vec3(0.03f, 0.2f, cabBack - (-hl + 0.6f)), Vec3(s * 1.21f, kDeckHeight + 0.5f, (cabBack + (-hl + 0.6f)) * 0.5f));
    b.color(l.frame).box(Vec3(1.6f, 0.1f, 2.0f), Vec3(0.f, kDeckHeight + 2.3f, -hl + 2.2f));
    upright(b, 0.18f, 0.35f, Vec3(0.f, kDeckHeight + 2.2f, cabBack - 2.0f));
    // Fuel tank between the bogies.
    b.color(l.frame).box(Vec3(2.4f, 0.8f, hl * 0.6f), Vec3(0.f, kDeckHeight - 0.7f, 0.f));
    // Headlights.
    b.color(Vec4(1.f, 0.95f, 0.75f, 1.f)).box(Vec3(0.3f, 0.3f, 0.05f), Vec3(0.f, kDeckHeight + 1.2f, hl - 0.47f));
    b.color(Vec4(1.f, 0.95f, 0.75f, 1.f)).box(Vec3(0.3f, 0.3f, 0.05f), Vec3(0.f, kDeckHeight + 1.8f, -hl + 0.57f));
    return b.build();
}

MeshPtr dieselSwitcherBody(float hl, const Livery& l) {
    MeshBuilder b;
    underframe(b, hl, l);
    // A cab at the rear, a low hood ahead of it.
    const float cabBack = -hl + 0.4f, cabFront = -hl + 3.6f;
    b.color(l.body).box(Vec3(kWidth - 0.1f, 2.7f, cabFront - cabBack), Vec3(0.f, kDeckHeight + 1.35f, (cabFront + cabBack) * 0.5f));
    b.color(l.roof).box(Vec3(kWidth, 0.15f, cabFront - cabBack + 0.2f), Vec3(0.f, kDeckHeight + 2.77f, (cabFront + cabBack) * 0.5f));
    b.color(l.body).box(Vec3(2.2f, 1.9f, hl - 0.5f - cabFront), Vec3(0.f, kDeckHeight + 0.95f, (hl - 0.5f + cabFront) * 0.5f));
    b.color(l.roof).box(Vec3(2.0f, 0.1f, hl - 0.7f - cabFront), Vec3(0.f, kDeckHeight + 1.95f, (hl - 0.7f + cabFront) * 0.5f));
    Room cab{kCabInside, kDeckHeight, kDeckHeight + 2.67f, cabBack + kInset, cabFront - kInset};
    for (float x : {0.7f, -0.7f}) {
        glassPane(b, l, Vec3(x, kDeckHeight + 2.0f, cabFront + 0.01f), math::forward, math::right, 0.9f, 0.8f);
        glassPane(b, l, Vec3(x, kDeckHeight + 2.0f, cabBack - 0.01f), -math::forward, math::right, 0.9f, 0.8f);
        cab.front.push_back({x - 0.45f, x + 0.45f});
        cab.back.push_back({x - 0.45f, x + 0.45f});
    }
    cab.side = windowRow(b, l, cabBack + 0.3f, cabFront - 0.3f, kDeckHeight + 2.0f, 0.8f, 1.1f, 0.4f);
    cab.sideH0 = cab.endH0 = kDeckHeight + 1.6f;
    cab.sideH1 = cab.endH1 = kDeckHeight + 2.4f;
    roomInside(b, cab);
    // Yellow-and-black warning stripes on the headstocks.
    for (float s : {1.f, -1.f}) b.color(l.trim).box(Vec3(kWidth - 0.3f, 0.14f, 0.2f), Vec3(0.f, kDeckHeight - 0.1f, s * (hl - 0.08f)));
    upright(b, 0.15f, 0.45f, Vec3(0.f, kDeckHeight + 1.9f, cabFront + 1.2f));
    b.color(Vec4(1.f, 0.95f, 0.75f, 1.f)).box(Vec3(0.3f, 0.3f, 0.05f), Vec3(0.f, kDeckHeight + 1.5f, hl - 0.47f));
    return b.build();
}

MeshPtr steamEngineBody(float hl, const Livery& l) {
    MeshBuilder b;
    underframe(b, hl, l);
    const float cabBack = -hl + 0.3f, cabFront = -hl + 3.4f;
    const float boilerY = kDeckHeight + 1.35f;
    // Boiler with smokebox, chimney, dome and sand box.
    b.color(l.body);
    tube(b, 0.85f, hl - 1.6f - cabFront, Vec3(0.f, boilerY, (hl - 1.6f + cabFront) * 0.5f));
    b.color(l.frame);
    tube(b, 0.9f, 1.5f, Vec3(0.f, boilerY, hl - 1.2f));
    upright(b, 0.28f, 0.9f, Vec3(0.f, boilerY + 0.6f, hl - 1.2f));
    b.color(l.trim);
    upright(b, 0.36f, 0.55f, Vec3(0.f, boilerY + 0.7f, 0.6f));
    b.color(l.body);
    upright(b, 0.3f, 0.45f, Vec3(0.f, boilerY + 0.7f, -1.5f));
    // Bands around the boiler in the trim colour.
    b.color(l.trim);
    for (float z = cabFront + 1.f; z < hl - 2.f; z += 2.2f) tube(b, 0.87f, 0.08f, Vec3(0.f, boilerY, z));
    // Cab with windows and roof.
    b.color(l.body).box(Vec3(kWidth - 0.1f, 2.6f, cabFront - cabBack), Vec3(0.f, kDeckHeight + 1.3f, (cabFront + cabBack) * 0.5f));
    b.color(l.roof).box(Vec3(kWidth + 0.1f, 0.14f, cabFront - cabBack + 0.4f), Vec3(0.f, kDeckHeight + 2.67f, (cabFront + cabBack) * 0.5f));
    Room cab{kCabInside, kDeckHeight, kDeckHeight + 2.57f, cabBack + kInset, cabFront - kInset};
    for (float x : {0.9f, -0.9f}) {
        glassPane(b, l, Vec3(x, kDeckHeight + 2.0f, cabFront + 0.01f), math::forward, math::right, 0.6f, 0.6f);
        cab.front.push_back({x - 0.3f, x + 0.3f});
    }
    cab.endH0 = kDeckHeight + 1.7f;
    cab.endH1 = kDeckHeight + 2.3f;
    cab.side = windowRow(b, l, cabBack + 0.6f, cabFront - 0.6f, kDeckHeight + 1.95f, 0.7f, 0.9f, 0.3f);
    cab.sideH0 = kDeckHeight + 1.6f;
    cab.sideH1 = kDeckHeight + 2.3f;
    roomInside(b, cab);
    // Big driving wheels and cylinders along the frame.
    for (float s : {1.f, -1.f}) {
        for (float z : {-1.3f, 0.6f, 2.5f}) {
            b.color(Vec4(0.58f, 0.1f, 0.08f, 1.f));
            wheel(b, 0.82f, 0.14f, Vec3(s * 0.86f, 0.84f, z));
        }
        b.color(l.frame).box(Vec3(0.06f, 0.14f, 4.4f), Vec3(s * 0.95f, 0.84f, 0.6f));
        b.color(l.frame);
        tube(b, 0.32f, 1.2f, Vec3(s * 1.05f, 0.95f, hl - 2.3f), 12);
    }
    b.color(Vec4(1.f, 0.95f, 0.75f, 1.f)).box(Vec3(0.3f, 0.3f, 0.05f), Vec3(0.f, boilerY, hl - 0.44f));
    return b.build();
}

MeshPtr tenderBody(float hl, const Livery& l) {
    MeshBuilder b;
    underframe(b, hl, l);
    b.color(l.body).box(Vec3(kWidth - 0.1f, 1.9f, hl * 2.f - 0.8f), Vec3(0.f, kDeckHeight + 0.95f, 0.f));
    // Two centimetres wider than the body on each side and 1 cm above its top, so the stripe shows
    // as a rim and shares no face with the body.
    b.color(l.trim).box(Vec3(kWidth - 0.06f, 0.12f, hl * 2.f - 0.76f), Vec3(0.f, kDeckHeight + 1.85f, 0.f));
    // The coal heap, a little mound over the front two thirds.
    b.color(Vec4(0.08f, 0.08f, 0.09f, 1.f)).box(Vec3(kWidth - 0.4f, 0.5f, hl * 1.3f), Vec3(0.f, kDeckHeight + 2.1f, hl * 0.25f));
    // The heap's lower block runs from -0.4 to 0.9 of hl and this upper one from -0.15 to 0.65.
    // The lower block stays within the body's ends only when hl is at least 4.
    b.color(Vec4(0.08f, 0.08f, 0.09f, 1.f)).box(Vec3(kWidth - 1.2f, 0.3f, hl * 0.8f), Vec3(0.f, kDeckHeight + 2.45f, hl * 0.25f));
    return b.build();
}

MeshPtr coachBody(float hl, const Livery& l) {
    MeshBuilder b;
    underframe(b, hl, l);
    const float h = 2.75f;
    b.color(l.body).box(Vec3(kWidth - 0.1f, h, hl * 2.f - 0.4f), Vec3(0.f, kDeckHeight + h * 0.5f, 0.f));
    // Cream window band with the window row in it.
    for (float s : {1.f, -1.f}) {
        b.color(l.trim);
        pane(b, Vec3(s * (kWidth * 0.5f - 0.03f), kDeckHeight + 1.85f, 0.f), Vec3(s, 0.f, 0.f), math::forward,
             hl * 2.f - 0.5f, 1.0f);
    }
    // The saloon's inside, open at the windows.
    Room saloon{kCabInside, kDeckHeight, kDeckHeight + h - kInset, -hl + 0.2f + kInset, hl - 0.2f - kInset};
    saloon.side = windowRow(b, l, -hl + 2.2f, hl - 2.2f, kDeckHeight + 1.85f, 0.8f, 1.3f, 0.45f);
    saloon.sideH0 = kDeckHeight + 1.45f;
    saloon.sideH1 = kDeckHeight + 2.25f;
    roomInside(b, saloon);
    // Doors near both ends.
    for (float z : {hl - 1.2f, -hl + 1.2f})
        for (float s : {1.f, -1.f}) {
            b.color(l.frame).box(Vec3(0.03f, 2.2f, 1.0f), Vec3(s * (kWidth * 0.5f - 0.03f), kDeckHeight + 1.15f, z));
            b.color(l.glass).box(Vec3(0.04f, 0.6f, 0.5f), Vec3(s * (kWidth * 0.5f - 0.01f), kDeckHeight + 1.85f, z));
        }
    // A curved roof from an extruded arc.
    std::vector<Vec2> arc;
    for (int i = 0; i <= 8; ++i) {
        const float a = 3.1415927f * (1.f - static_cast<float>(i) / 8.f);
        arc.emplace_back(std::cos(a) * (kWidth * 0.5f - 0.05f), std::sin(a) * 0.35f);
    }
    b.color(l.roof).transform(Vec3(0.f, kDeckHeight + h, 0.f));
    b.extrude(arc, {Vec3(0.f, 0.f, -hl + 0.2f), Vec3(0.f, 0.f, hl - 0.2f)}, false);
    b.transform(Vec3(0.f));
    return b.build();
}

MeshPtr hopperBody(float hl, const Livery& l) {
    MeshBuilder b;
    underframe(b, hl, l);
    // Sloping hopper sides: a trapezoid swept along the car.
    const std::vector<Vec2> profile = {
        {-kWidth * 0.5f + 0.05f, 2.6f}, {kWidth * 0.5f - 0.05f, 2.6f}, {kWidth * 0.5f - 0.05f, 1.0f},
        {0.5f, 0.f},                    {-0.5f, 0.f},
    };
    // The profile's y 0 goes 0.3 below the deck, which puts the rim at deck + 2.3. The upright
    // part of the sides then spans 0.7 to 2.3 above the deck, the same span as the ribs below.
    b.color(l.body).transform(Vec3(0.f, kDeckHeight - 0.3f, 0.f));
    b.extrude(profile, {Vec3(0.f, 0.f, -hl + 0.4f), Vec3(0.f, 0.f, hl - 0.4f)}, true, true);
    b.transform(Vec3(0.f));
    // Ribs (the coal heap is its own part, raised with the load).
    for (float z = -hl + 1.2f; z < hl - 1.f; z += 1.6f)
        for (float s : {1.f, -1.f}) b.color(l.frame).box(Vec3(0.06f, 1.6f, 0.12f), Vec3(s * (kWidth * 0.5f), kDeckHeight + 1.5f, z));
    return b.build();
}

MeshPtr boxCarBody(float hl, const Livery& l) {
    MeshBuilder b;
    underframe(b, hl, l);
    b.color(l.body).box(Vec3(kWidth - 0.1f, 2.8f, hl * 2.f - 0.4f), Vec3(0.f, kDeckHeight + 1.4f, 0.f));
    b.color(l.roof).box(Vec3(kWidth, 0.12f, hl * 2.f - 0.3f), Vec3(0.f, kDeckHeight + 2.86f, 0.f));
    // Sliding doors and vertical ribs.
    for (float s : {1.f, -1.f}) {
        b.color(l.trim).box(Vec3(0.05f, 2.4f, 2.4f), Vec3(s * (kWidth * 0.5f - 0.02f), kDeckHeight + 1.3f, 0.f));
        // Ribs are counted from the rear, and those within 1.4 of the middle are left out to keep
        // clear of the door, which reaches 1.2. With hl 7 the ones at -0.6 and 0.8 are dropped.
        for (float z = -hl + 0.8f; z < hl - 0.5f; z += 1.4f)
            if (std::abs(z) > 1.4f) b.color(l.frame).box(Vec3(0.04f, 2.7f, 0.08f), Vec3(s * (kWidth * 0.5f - 0.03f), kDeckHeight + 1.4f, z));
    }
    return b.build();
}

MeshPtr flatCarBody(float hl, const Livery& l) {
    MeshBuilder b;
    underframe(b, hl, l);
    b.color(l.body).box(Vec3(kWidth - 0.1f, 0.18f, hl * 2.f - 0.3f), Vec3(0.f, kDeckHeight + 0.09f, 0.f));
    return b.build();
}

// Must match the top of the 0.18 thick deck box in flatCarBody, because the cargo is stood on this
// height.
float flatCarDeckTop() { return kDeckHeight + 0.18f; }

MeshPtr flatCarCargo(float hl, int cargo) {
    MeshBuilder b;
    const float deck = flatCarDeckTop();
    switch (cargo) {
    case 0:  // crates
        // Crates are 2.2 long at a pitch of 2.6. The inner pair needs hl of at least 5.7 to keep
        // from overlapping.
        for (float z : {-hl + 2.f, -hl + 4.6f, hl - 4.6f, hl - 2.f})
            b.color(Vec4(0.62f, 0.46f, 0.26f, 1.f)).box(Vec3(2.2f, 1.6f, 2.2f), Vec3(0.f, deck + 0.8f, z));
        break;
    case 1:  // pipes
        b.color(Vec4(0.35f, 0.36f, 0.38f, 1.f));
        for (float x : {-0.8f, 0.f, 0.8f}) tube(b, 0.38f, hl * 2.f - 1.2f, Vec3(x, deck + 0.38f, 0.f), 10);
        // The upper pipes sit over the gaps of the lower three: 0.4 across and 0.72 up puts the
        // centres about 0.82 apart, just over the 0.76 diameter.
        for (float x : {-0.4f, 0.4f}) tube(b, 0.38f, hl * 2.f - 1.2f, Vec3(x, deck + 1.1f, 0.f), 10);
        break;
    // Catches 2 and also values outside the known kinds, so an odd number still gives a load.
    default:  // a load under a tarpaulin
        b.color(Vec4(0.18f, 0.36f, 0.24f, 1.f)).box(Vec3(2.6f, 1.9f, hl * 2.f - 2.f), Vec3(0.f, deck + 0.95f, 0.f));
        break;
    }
    return b.build();
}

MeshPtr coalHeap() {
    MeshBuilder b;
    // One metre along the car: the heap is stretched from wall to wall by its scale.
    b.color(Vec4(0.08f, 0.08f, 0.09f, 1.f)).box(Vec3(kWidth - 0.3f, 0.3f, 1.f), Vec3(0.f, 0.f, 0.f));
    // The smaller block sinks 5 cm into the lower one and tops out 0.3 above the origin.
    b.color(Vec4(0.11f, 0.11f, 0.12f, 1.f)).box(Vec3(kWidth - 0.9f, 0.2f, 0.9f), Vec3(0.f, 0.2f, 0.f));
    return b.build();
}

float hopperHeapLow() { return kDeckHeight + 0.6f; }
// At this height the mound's top is at deck + 2.5, 0.2 above the hopper's rim.
float hopperHeapHigh() { return kDeckHeight + 2.2f; }

MeshPtr bogieMesh(float r, float wheelBase, const Livery& l) {
    MeshBuilder b;
    // Axles lie one wheel radius up, so the mesh's origin is at rail level and the wheels touch y
    // = 0.
    const float y = r;
    for (float s : {1.f, -1.f}) {
        b.color(l.frame).box(Vec3(0.16f, 0.45f, wheelBase + 1.2f), Vec3(s * 1.0f, y + 0.05f, 0.f));
        for (float z : {wheelBase * 0.5f, -wheelBase * 0.5f}) {
            b.color(Vec4(0.22f, 0.22f, 0.23f, 1.f));
            wheel(b, r, 0.14f, Vec3(s * 0.75f, y, z));
        }
    }
    b.color(l.frame).box(Vec3(2.1f, 0.3f, 0.5f), Vec3(0.f, y + 0.2f, 0.f));
    for (float z : {wheelBase * 0.5f, -wheelBase * 0.5f}) {
        // The axle starts at its left end, x = -0.8, and grows 1.6 to the right, reaching into
        // both wheels.
        b.transform(Vec3(-0.8f, y, z), math::angleAxis(-90.f, math::forward));
        b.color(l.frame).cylinder(0.08f, 1.6f, 8);
        b.transform(Vec3(0.f));
    }
    return b.build();
}

MeshPtr couplerMesh(const Livery& l) {
    MeshBuilder b;
    b.color(l.frame).box(Vec3(0.22f, 0.2f, 0.5f), Vec3(0.f, 0.f, 0.25f));
    // The head overlaps the shank's last 8 cm and ends at z = 0.58.
    b.color(l.frame).box(Vec3(0.36f, 0.3f, 0.16f), Vec3(0.f, 0.f, 0.5f));
    return b.build();
}

}  // namespace rc::content::stock

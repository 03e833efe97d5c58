#include "content/rollingstock/UnitFx.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "content/rollingstock/PlayerFittings.h"
#include "content/rollingstock/RollingStock.h"
#include "content/sounds/TrainSounds.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Animation.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Procedural.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/StateAnimator.h"
#include "train/Bogie.h"
#include "train/CabUI_BrakeGauge.h"
#include "train/CabUI_PowerGauge.h"
#include "train/CabUI_SpeedGauge.h"
#include "train/TU_Wheel_Animator.h"
#include "train/attachPosition.h"
#include "train/attachPositionZ.h"
#include "train/cabAnimations.h"
#include "train/engineAudio.h"
#include "train/engineLights.h"
#include "train/lookAt.h"
#include "train/lookAt_Y.h"
#include "train/rotateDriveshaft.h"
#include "train/setValve.h"
#include "train/slAnimation.h"
#include "train/slAnimator.h"
#include "train/steamGearAnim.h"
#include "train/tenderLight.h"
#include "train/trainUnit.h"
#include "train/unitAudio.h"
#include "train/unitEffects.h"
#include "train/wheelAnim.h"

namespace rc::content {
namespace {

using namespace stock;

constexpr float kPi = 3.14159265f;
constexpr float kDriverRadius = 0.82f;         // metres: the steam engine's driving wheels
constexpr float kDriverY = 0.84f;              // their axle height above the rail, metres
constexpr float kDriverZ[3] = {-1.3f, 0.6f, 2.5f};  // their axles along the engine, metres
constexpr float kCrank = 0.36f;                // crank pin radius, metres
constexpr float kSteamBoilerY = 1.25f + 1.35f; // boiler axis above the rail, metres

Node* child(Node* parent, const char* name, Vec3 local, Quat rotation = Quat(1.f, 0.f, 0.f, 0.f)) {
    Node* n = Node::create(name, parent);
    n->setLocalPose(local, rotation);
    return n;
}

MaterialPtr partMaterial() {
    static const MaterialPtr m = Material::create("mtl_rollingstockParts", Vec4(1.f));
    return m;
}

// An unlit glowing surface: lamp lenses and lit dials.
MaterialPtr glowMaterial(const char* name, Vec4 colour) {
    MaterialPtr m = Material::create(name, colour);
    m->unlit = true;
    m->setColor("_EmissionColor", colour);
    return m;
}

void look(Node* n, MeshPtr mesh, MaterialPtr material = nullptr) {
    n->addComponent<MeshRenderer>(std::move(mesh), material ? std::move(material) : partMaterial());
}

AudioSource* source(Node* at, const char* name, AudioClipPtr clip, float minDistance, float volume = 1.f) {
    Node* n = child(at, name, Vec3(0.f));
    AudioSource* s = n->addComponent<AudioSource>();
    s->clip = std::move(clip);
    s->loop = true;
    s->positional = true;
    s->minDistance = minDistance;
    s->maxDistance = 400.f;
    s->volume = volume;
    return s;
}

// Dims a headlight's beam in daylight, which drowns it: full from dusk to dawn (the sun at the
// moon's 0.18 or less), a faint 15 % under the noon sun. The lens keeps glowing either way.
class HeadlampDaylight : public Component {
public:
    static constexpr float kNightSun = 0.18f, kNoonSun = 1.f, kDayShare = 0.15f;
    Ref<Light> spot;
    float full = 1.f;

    void onFrame() override {
        Light* l = spot.get();
        if (!l) return;
        const float day = std::clamp((RenderSettings::current().sunIntensity - kNightSun) / (kNoonSun - kNightSun), 0.f, 1.f);
        l->intensity = full * (1.f - (1.f - kDayShare) * day);
    }
};

// A headlight: the spot lamp shining along the node's forward axis and the lamp's glowing lens,
// seated in a dark housing that stays when the lamp is off. The housing hides the lens's back
// from the cab behind it: the lamp glows toward the line ahead, never in the driver's face.
Node* headlight(Node* body, const char* name, Vec3 at, bool back) {
    const Quat facing = back ? math::angleAxis(180.f, math::up) : Quat(1.f, 0.f, 0.f, 0.f);
    Node* housing = child(body, (std::string(name) + "Housing").c_str(), at, facing);
    look(child(housing, "shell", Vec3(0.f, 0.f, -0.04f)), procedural::box(Vec3(0.38f, 0.38f, 0.1f), Vec4(0.12f, 0.12f, 0.13f, 1.f)));
    Node* hl = child(body, name, at, facing);
    Light* spot = hl->addComponent<Light>(LightType::Spot);
    spot->color = Vec3(1.f, 0.93f, 0.78f);
    spot->intensity = 2.5f;
    spot->range = 90.f;
    spot->spotAngle = 34.f;
    HeadlampDaylight* daylight = hl->addComponent<HeadlampDaylight>();
    daylight->spot = spot;
    daylight->full = spot->intensity;
    static const MaterialPtr lens = glowMaterial("mtl_headlightLens", Vec4(1.f, 0.96f, 0.82f, 1.f));
    Node* glass = child(hl, "lens", Vec3(0.f, 0.f, 0.03f), math::angleAxis(90.f, math::right));
    look(glass, procedural::cylinder(0.16f, 0.04f, 16), lens);
    return hl;
}

// The cab lamp under the roof: a warm point light and its lit shade. Off until switched on.
Node* cabLamp(Node* body, Vec3 at) {
    Node* lamp = child(body, "cabLight", at);
    Light* l = lamp->addComponent<Light>(LightType::Point);
    l->color = Vec3(1.f, 0.82f, 0.55f);
    l->range = 4.f;
    static const MaterialPtr shade = glowMaterial("mtl_cabLamp", Vec4(1.f, 0.86f, 0.6f, 1.f));
    look(child(lamp, "shade", Vec3(0.f)), procedural::box(Vec3(0.25f, 0.06f, 0.25f)), shade);
    lamp->setActive(false);
    return lamp;
}

// One needle gauge on the desk at `at` (its dial faces the driver, who looks along +z); returns it.
template <class Gauge>
Gauge* gauge(Node* desk, const char* name, float x, trainUnit& unit, Vec4 dialColour) {
    Node* g = child(desk, name, Vec3(x, 0.f, 0.f));
    look(child(g, "dial", Vec3(0.f)), procedural::box(Vec3(0.2f, 0.2f, 0.02f), dialColour));
    static const MaterialPtr glow = glowMaterial("mtl_gaugeGlow", Vec4(0.85f, 0.95f, 0.6f, 1.f));
    Node* lit = child(g, "glow", Vec3(0.f, 0.f, -0.012f));
    look(lit, procedural::box(Vec3(0.17f, 0.17f, 0.004f)), glow);
    lit->setActive(false);
    // The needle's pivot is the dial's centre; the needle points up at 0 degrees.
    Node* pivot = child(g, "needle", Vec3(0.f, 0.f, -0.02f));
    look(child(pivot, "blade", Vec3(0.f, 0.045f, 0.f)), procedural::box(Vec3(0.008f, 0.09f, 0.004f), Vec4(0.9f, 0.15f, 0.1f, 1.f)));
    Gauge* c = g->addComponent<Gauge>();
    c->rect_Needle = pivot;
    c->TU = &unit;
    c->glowParts.emplace_back(lit);
    return c;
}

// A lever on the desk beside the dials, pivoted at its foot level with their lower edge, turning
// about the local x axis.
Node* lever(Node* desk, const char* name, float x, Vec4 colour) {
    Node* pivot = child(desk, name, Vec3(x, -0.08f, -0.12f));
    look(child(pivot, "handle", Vec3(0.f, 0.08f, 0.f)), procedural::box(Vec3(0.03f, 0.16f, 0.03f), colour));
    return pivot;
}

// The driver's desk of one cab at `at` (metres in the body), facing +z (or -z when `back`):
// brake, power and speed gauges, and the throttle, brake and reverser levers. It stands just
// below the driver's line of sight to the front windows' lower edge, so it hides none of the line.
void cabDesk(Node* body, trainUnit& unit, Vec3 at, bool back, float topSpeed) {
    Node* desk = child(body, back ? "cabDeskR" : "cabDesk", at, back ? math::angleAxis(180.f, math::up) : Quat(1.f, 0.f, 0.f, 0.f));
    look(child(desk, "panel", Vec3(0.f, -0.03f, 0.02f)), procedural::box(Vec3(1.1f, 0.26f, 0.03f), Vec4(0.18f, 0.18f, 0.2f, 1.f)));
    gauge<CabUI_BrakeGauge>(desk, "gaugeBrake", -0.26f, unit, Vec4(0.92f, 0.92f, 0.88f, 1.f));
    gauge<CabUI_PowerGauge>(desk, "gaugePower", 0.f, unit, Vec4(0.92f, 0.92f, 0.88f, 1.f));
    CabUI_SpeedGauge* speedo = gauge<CabUI_SpeedGauge>(desk, "gaugeSpeed", 0.26f, unit, Vec4(0.95f, 0.93f, 0.85f, 1.f));
    // The speedometer's scale ends at a little over the engine's top speed: 270 degrees there.
    speedo->coef = topSpeed > 0.f ? 270.f / (topSpeed * 1.15f) : 2.f;
    cabAnimations* levers = desk->addComponent<cabAnimations>();
    levers->TU = &unit;
    // The levers stand between and beside the dials, never in front of their needles: the brake
    // and throttle either side of the power gauge, the reverser left of the brake gauge.
    levers->leverThrottle = lever(desk, "leverThrottle", 0.13f, Vec4(0.2f, 0.6f, 0.25f, 1.f));
    levers->leverBrake = lever(desk, "leverBrake", -0.13f, Vec4(0.75f, 0.15f, 0.12f, 1.f));
    levers->leverRev = lever(desk, "leverRev", -0.44f, Vec4(0.85f, 0.75f, 0.2f, 1.f));
    levers->axisLT = levers->axisLB = levers->axisLR = 0;
    levers->coefLT = 4.f;   // 40 degrees of travel from shut to full
    levers->coefLB = 0.6f;  // 60 degrees from released to full
    levers->coefLR = 1.f;   // 25 degrees each way
}

// Turning wheel faces over every wheel of the unit's bogies, with a spoke to show them turn.
void bogieWheels(trainUnit& unit, float radius) {
    for (const trainWheel& w : unit.wheels) {
        WheelCollider* wc = w.wc.get();
        if (!wc) continue;
        Node* bogie = wc->node().parent();
        if (!bogie) continue;
        const Vec3 at = wc->node().localPosition();
        const float side = at.x > 0.f ? 1.f : -1.f;
        // Fixed at the wheel's resting centre (wheelAnim lowers it by its drop at start).
        const float restY = radius + wheelAnim::kDrop;
        Node* face = child(bogie, "wheelFace", Vec3(at.x + side * 0.09f, restY, at.z));
        look(child(face, "disc", Vec3(0.f), math::angleAxis(90.f, math::forward)),
             procedural::cylinder(radius * 0.92f, 0.04f, 18, Vec4(0.22f, 0.2f, 0.19f, 1.f)));
        look(child(face, "spoke", Vec3(side * 0.025f, 0.f, 0.f)), procedural::box(Vec3(0.02f, radius * 1.6f, 0.07f), Vec4(0.55f, 0.52f, 0.48f, 1.f)));
        wheelAnim* anim = face->addComponent<wheelAnim>();
        anim->CCollider = wc;
        anim->sw = true;
    }
}

WheelCollider* firstWheel(trainUnit& unit) { return unit.wheels.empty() ? nullptr : unit.wheels.front().wc.get(); }

// The steam engine's motion on each side: the driving wheels turning with the bogie wheels, the
// coupling rod on the crank pins, the main rod from the crank pin to the crosshead that the
// piston drives, and the valve gear: a link rocking up and down and the valve rod following it.
void steamMotion(Node* body, trainUnit& unit, float hl, float bogieWheelRadius) {
    const float driverRate = wheelAnim::kDegreesPerRpmSecond * bogieWheelRadius / kDriverRadius;
    // One turn of the drivers in clip seconds: the state animator runs at 0.013 per rpm of the
    // bogie wheels, which turn kDriverRadius / bogieWheelRadius times as fast as the drivers.
    const float turnSeconds = slAnimator::kSpeedPerRpm * 60.f * kDriverRadius / bogieWheelRadius;
    Node* motion = child(body, "motion", Vec3(0.f));
    StateAnimator* gear = motion->addComponent<StateAnimator>();
    StateAnimator::State drive;
    drive.name = "drive";
    drive.length = turnSeconds;
    drive.speedParameters = {"direction", "Speed"};
    const Vec4 steel(0.62f, 0.62f, 0.64f, 1.f);
    const Vec4 red(0.58f, 0.1f, 0.08f, 1.f);
    const float cylinderZ = hl - 2.3f;
    for (float s : {1.f, -1.f}) {
        const std::string side = s > 0.f ? "R" : "L";
        // Drivers: crank pins a quarter turn apart between the sides, as on a real engine.
        Node* pins[3] = {};
        for (int i = 0; i < 3; ++i) {
            Node* driver = child(body, ("driver" + side + std::to_string(i)).c_str(),
                                 Vec3(s * 1.0f, kDriverY + wheelAnim::kDrop, kDriverZ[i]),
                                 math::angleAxis(s > 0.f ? 0.f : 90.f, math::right));
            look(child(driver, "spokes", Vec3(0.f)), procedural::box(Vec3(0.04f, kDriverRadius * 1.8f, 0.1f), red));
            look(child(driver, "spokes2", Vec3(0.f)), procedural::box(Vec3(0.04f, 0.1f, kDriverRadius * 1.8f), red));
            pins[i] = child(driver, "crankPin", Vec3(s * 0.05f, kCrank, 0.f));
            look(pins[i], procedural::box(Vec3(0.08f, 0.09f, 0.09f), steel));
            wheelAnim* w = driver->addComponent<wheelAnim>();
            w->CCollider = firstWheel(unit);
            w->sw = true;
            w->customRotVal = driverRate;
        }
        // Coupling rod, carried by the middle pin.
        Node* coupling = child(body, ("couplingRod" + side).c_str(), Vec3(s * 1.12f, kDriverY + kCrank, kDriverZ[1]));
        look(coupling, procedural::box(Vec3(0.05f, 0.1f, kDriverZ[2] - kDriverZ[0] + 0.2f), steel));
        coupling->addComponent<attachPosition>()->attachPoint = pins[1];
        // Crosshead: slides along the guide with the crank's travel, driven by the gear's clip.
        const std::string crossheadName = "crosshead" + side;
        Node* crosshead = child(motion, crossheadName.c_str(), Vec3(s * 1.17f, 0.95f, cylinderZ - 1.2f));
        look(crosshead, procedural::box(Vec3(0.08f, 0.16f, 0.22f), steel));
        Node* piston = child(crosshead, "pistonRod", Vec3(0.f, 0.f, 0.5f));
        look(piston, procedural::box(Vec3(0.04f, 0.04f, 0.9f), steel));
        // Main rod from the front pin's crank to the crosshead.
        Node* mainRod = child(body, ("mainRod" + side).c_str(), Vec3(s * 1.17f, kDriverY + kCrank, kDriverZ[2]));
        const float mainLength = cylinderZ - 1.2f - kDriverZ[2];
        look(child(mainRod, "bar", Vec3(0.f, 0.f, mainLength * 0.5f)), procedural::box(Vec3(0.05f, 0.1f, mainLength), steel));
        mainRod->addComponent<attachPosition>()->attachPoint = pins[2];
        mainRod->addComponent<lookAt_Y>()->lookAtPoint = crosshead;
        // Valve gear: the expansion link rocks up and down; the radius rod aims at it and the valve
        // rod rides at its height.
        const std::string linkName = "expansionLink" + side;
        Node* link = child(motion, linkName.c_str(), Vec3(s * 1.2f, 1.45f, kDriverZ[2] + 0.9f));
        look(link, procedural::box(Vec3(0.05f, 0.3f, 0.06f), steel));
        Node* valveRod = child(motion, ("valveRod" + side).c_str(), Vec3(s * 1.2f, 1.55f, cylinderZ - 0.6f));
        look(valveRod, procedural::box(Vec3(0.04f, 0.04f, 1.0f), steel));
        valveRod->addComponent<setValve>()->ap = link;
        Node* radius = child(body, ("radiusRod" + side).c_str(), Vec3(s * 1.2f, 1.55f, cylinderZ - 1.0f));
        look(child(radius, "bar", Vec3(0.f, 0.f, 0.4f)), procedural::box(Vec3(0.035f, 0.05f, 0.8f), steel));
        radius->addComponent<lookAt>()->lookAtPoint = link;

        // The clip: one turn of the drivers. The gear runs with "Speed" -1 (steamGearAnim), so the
        // clip is drawn for running backwards: its phase decreases with clip time.
        const float phase0 = s > 0.f ? 0.f : kPi * 0.5f;
        StateAnimator::Track slide{crossheadName, true, false, {}};
        StateAnimator::Track rock{linkName, true, false, {}};
        for (int k = 0; k <= 16; ++k) {
            const float t = turnSeconds * static_cast<float>(k) / 16.f;
            const float angle = phase0 - 2.f * kPi * static_cast<float>(k) / 16.f;
            slide.keys.push_back({t, Vec3(s * 1.17f, 0.95f, cylinderZ - 1.2f + kCrank * std::sin(angle)), Quat(1.f, 0.f, 0.f, 0.f)});
            rock.keys.push_back({t, Vec3(s * 1.2f, 1.45f + 0.1f * std::cos(angle), kDriverZ[2] + 0.9f), Quat(1.f, 0.f, 0.f, 0.f)});
        }
        drive.tracks.push_back(std::move(slide));
        drive.tracks.push_back(std::move(rock));
    }
    gear->states.push_back(std::move(drive));
    slAnimator* follow = motion->addComponent<slAnimator>();
    follow->anim = gear;
    follow->animState = "drive";
    follow->TU = &unit;
    motion->addComponent<steamGearAnim>()->anim = gear;
    // The reversing shaft's arm in the middle of the frame rises and falls with the right link.
    Node* arm = child(body, "reversingArm", Vec3(0.f, 1.45f, kDriverZ[2] + 0.9f));
    look(arm, procedural::box(Vec3(1.9f, 0.05f, 0.05f), steel));
    arm->addComponent<attachPositionZ>()->attachPoint = motion->find("expansionLinkR");

    // Air pump on the boiler's side: a legacy clip of its piston pumping, faster as the train runs.
    Node* pump = child(body, "airPump", Vec3(1.05f, kSteamBoilerY - 0.2f, 1.6f));
    look(pump, procedural::cylinder(0.16f, 0.5f, 10, Vec4(0.15f, 0.15f, 0.16f, 1.f)));
    Node* rod = child(pump, "pumpRod", Vec3(0.f, 0.35f, 0.f));
    look(rod, procedural::box(Vec3(0.04f, 0.2f, 0.04f), steel));
    Animation* pumping = pump->addComponent<Animation>();
    Animation::Clip clip;
    clip.name = "pump";
    Animation::Track stroke{"pumpRod", true, false, {}};
    stroke.keys = {{0.f, Vec3(0.f, 0.35f, 0.f)}, {0.5f, Vec3(0.f, 0.45f, 0.f)}, {1.f, Vec3(0.f, 0.35f, 0.f)}};
    clip.tracks.push_back(std::move(stroke));
    pumping->clips.push_back(std::move(clip));
    pumping->defaultClip = "pump";
    pumping->playAutomatically = false;
    slAnimation* pumpSpeed = pump->addComponent<slAnimation>();
    pumpSpeed->anim = pumping;
    pumpSpeed->TU = &unit;
    pumpSpeed->animName = "pump";
}

// A diesel's radiator fans on the roof: a legacy clip of one turn, run by the wheels' rate.
void radiatorFans(Node* body, trainUnit& unit, Vec3 at, int count) {
    for (int i = 0; i < count; ++i) {
        Node* fan = child(body, ("radiatorFan" + std::to_string(i)).c_str(), at + Vec3(0.f, 0.f, -1.1f * static_cast<float>(i)));
        Node* blades = child(fan, "blades", Vec3(0.f));
        look(blades, procedural::box(Vec3(0.9f, 0.03f, 0.12f), Vec4(0.2f, 0.2f, 0.22f, 1.f)));
        look(child(blades, "blade2", Vec3(0.f)), procedural::box(Vec3(0.12f, 0.03f, 0.9f), Vec4(0.2f, 0.2f, 0.22f, 1.f)));
        Animation* spin = fan->addComponent<Animation>();
        Animation::Clip clip;
        clip.name = "spin";
        Animation::Track turn{"blades", false, true, {}};
        for (int k = 0; k <= 4; ++k)
            turn.keys.push_back({0.25f * static_cast<float>(k), Vec3(0.f), math::angleAxis(90.f * static_cast<float>(k), math::up)});
        clip.tracks.push_back(std::move(turn));
        spin->clips.push_back(std::move(clip));
        spin->defaultClip = "spin";
        spin->playAutomatically = false;
        TU_Wheel_Animator* run = fan->addComponent<TU_Wheel_Animator>();
        run->anim = spin;
        run->TU = &unit;
        run->animName = "spin";
        run->speed = 0.02f;
    }
}

ParticleSystem* exhaust(Node* body, Vec3 at, bool steam) {
    Node* n = child(body, steam ? "chimneySmoke" : "dieselExhaust", at);
    ParticleSystem* ps = n->addComponent<ParticleSystem>();
    ps->emissionRate = steam ? 1.f : 0.f;
    ps->lifetime = steam ? 4.f : 2.5f;
    ps->startSpeed = steam ? 3.f : 2.f;
    ps->coneAngle = 12.f;
    ps->startSize = steam ? 0.6f : 0.35f;
    ps->endSize = steam ? 3.f : 1.6f;
    ps->startColor = steam ? Vec4(0.85f, 0.85f, 0.85f, 0.7f) : Vec4(0.18f, 0.18f, 0.19f, 0.5f);
    ps->endColor = steam ? Vec4(0.6f, 0.6f, 0.62f, 0.f) : Vec4(0.4f, 0.4f, 0.42f, 0.f);
    return ps;
}

struct EngineLayout {
    bool steam = false;
    Vec3 headF, headB;    // headlights, metres in the body
    Vec3 cabLampAt;
    Vec3 exhaustAt;
    float topSpeed = 0.f;  // mph
};

void engineFx(Node* body, trainUnit& unit, const EngineLayout& e) {
    engineAudio* audio = body->addComponent<engineAudio>();
    audio->unit = &unit;
    audio->steam = e.steam;
    audio->sndEngine = source(body, "sndEngine", e.steam ? sounds::steamChuff() : sounds::dieselEngine(), 8.f, e.steam ? 1.f : 0.8f);
    audio->sndAirbrake = source(body, "sndAirbrake", sounds::airBrake(), 5.f);
    audio->sndBell = source(body, "sndBell", sounds::bell(), 10.f, 0.8f);
    audio->sndHorn = source(body, "sndHorn", sounds::horn(), 25.f, 0.f);
    unit.engSounds = audio;

    engineLights* lights = body->addComponent<engineLights>();
    lights->hlF = headlight(body, "hlF", e.headF, false);
    lights->hlB = headlight(body, "hlB", e.headB, true);
    lights->cabLight = cabLamp(body, e.cabLampAt);
    unit.engLights = lights;

    unitEffects* smoke = body->addComponent<unitEffects>();
    smoke->unit = &unit;
    smoke->type = e.steam ? unitEffects::kSteamChimney : unitEffects::kDieselExhaust;
    smoke->psExhaust = exhaust(body, e.exhaustAt, e.steam);
}

}  // namespace

void addUnitFx(Node* body, trainUnit& unit, const char* name, float hl) {
    const std::string_view n = name;
    // Every unit: squeal in curves, rumble, turning wheels.
    unitAudio* rolling = body->addComponent<unitAudio>();
    rolling->unit = &unit;
    rolling->sndGrind = source(body, "sndGrind", sounds::flangeSqueal(), 6.f, 0.5f);
    rolling->sndRumble1 = source(body, "sndRumble1", sounds::railRumble(), 6.f, 0.7f);
    const WheelCollider* wc = firstWheel(unit);
    const float wheelRadius = wc ? wc->radius : 0.46f;
    bogieWheels(unit, wheelRadius);

    // The desks stand 1.1 m ahead of the cab's standing point (RollingStock: cabPos), their dials'
    // centres 1.32 m above the floor.
    const float deskY = kCabFloor + 1.32f;
    if (n == kDieselRoad) {
        engineFx(body, unit, {false, Vec3(0.f, 3.3f, hl + 0.02f), Vec3(0.f, 3.3f, -hl - 0.02f), Vec3(0.f, 3.55f, hl - 3.7f),
                              Vec3(0.f, 4.1f, 0.5f), 70.f});
        cabDesk(body, unit, Vec3(0.5f, deskY, hl - 2.6f), false, 70.f);
        cabDesk(body, unit, Vec3(-0.5f, deskY, -hl + 0.9f), true, 70.f);
        radiatorFans(body, unit, Vec3(0.f, 4.05f, -hl + 4.5f), 2);
    } else if (n == kDieselSwitcher) {
        engineFx(body, unit, {false, Vec3(0.f, 2.4f, hl + 0.02f), Vec3(0.f, 3.4f, -hl - 0.02f), Vec3(0.f, 3.55f, -hl + 2.0f),
                              Vec3(0.f, 3.0f, hl - 1.5f), 35.f});
        cabDesk(body, unit, Vec3(0.5f, deskY, -hl + 3.1f), false, 35.f);
        // The cardan shaft between the bogies spins with the first wheel.
        Node* shaft = child(body, "driveshaft", Vec3(0.f, 0.75f, 0.f));
        look(child(shaft, "tube", Vec3(0.f), math::angleAxis(90.f, math::right)),
             procedural::cylinder(0.09f, 4.f, 8, Vec4(0.3f, 0.3f, 0.32f, 1.f), false));
        look(child(shaft, "flat", Vec3(0.f)), procedural::box(Vec3(0.2f, 0.05f, 4.02f), Vec4(0.5f, 0.5f, 0.52f, 1.f)));
        shaft->addComponent<rotateDriveshaft>()->wc = firstWheel(unit);
        radiatorFans(body, unit, Vec3(0.f, 3.05f, hl - 2.f), 1);
    } else if (n == kSteamEngine) {
        engineFx(body, unit, {true, Vec3(0.f, kSteamBoilerY + 0.55f, hl - 0.4f), Vec3(0.f, 3.5f, -hl - 0.02f),
                              Vec3(0.f, 3.55f, -hl + 2.0f), Vec3(0.f, kSteamBoilerY + 1.1f, hl - 1.2f), 60.f});
        cabDesk(body, unit, Vec3(0.5f, deskY, -hl + 3.1f), false, 60.f);
        steamMotion(body, unit, hl, wheelRadius);
    } else if (n == kTender) {
        Node* lamp = child(body, "tenderLamp", Vec3(0.f, 2.9f, -hl - 0.05f), math::angleAxis(180.f, math::up));
        Light* l = lamp->addComponent<Light>(LightType::Spot);
        l->color = Vec3(1.f, 0.93f, 0.78f);
        l->intensity = 2.f;
        l->range = 70.f;
        l->spotAngle = 34.f;
        static const MaterialPtr lens = glowMaterial("mtl_tenderLamp", Vec4(1.f, 0.96f, 0.82f, 1.f));
        look(child(lamp, "lens", Vec3(0.f, 0.f, 0.03f), math::angleAxis(90.f, math::right)), procedural::cylinder(0.14f, 0.04f, 16), lens);
        body->addComponent<tenderLight>()->light = lamp;
    }
}

}  // namespace rc::content

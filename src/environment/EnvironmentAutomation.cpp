/*
 * Registers the environment's automation actions and probes. The odometer action creates a
 * component that samples one unit on each physics step, and the odometer probes read its running
 * totals through `Odometer::active`. The summed relocation offset is shared by the world probes,
 * the `place` probe and the odometer, so that positions read before and after a relocation can be
 * compared.
 */
#include "environment/EnvironmentAutomation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "environment/EffectsManager.h"
#include "environment/WeatherOption.h"
#include "environment/moveObjects.h"
#include "environment/moveWorld.h"
#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/RigidBody.h"
#include "platform/sky/Sky.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

namespace rc {
namespace {

using Args = Automation::Args;
using Result = Automation::Result;
using Answer = std::optional<std::string>;

std::string number(double v) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    return buffer;
}

// Accepts a word only if all of it is a finite number: "12x" stops at the x and is refused, as are
// "nan" and "inf". The empty word needs its own test, because strtod leaves `end` on the
// terminator there, which looks like a complete parse.
std::optional<double> parse(const std::string& word) {
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The world's shift so far: what the scene's relocation components have moved it by.
Vec3 worldOffset() {
    Vec3 total(0.f);
    const Runtime& rt = Runtime::current();
    for (const moveWorld* m : rt.findObjectsOfType<moveWorld>(true)) total += m->shifted;
    for (const moveObjects* m : rt.findObjectsOfType<moveObjects>(true)) total += m->shifted;
    return total;
}

// Follows one consist's first unit in world terms across relocations.
class Odometer : public Component {
public:
    // The odometer the probes read. Creating one makes it active, and it clears the pointer on
    // destruction only if it is still the active one.
    static inline Odometer* active = nullptr;

    int consist = 0;
    bool begun = false;
    Vec3 start{0.f};
    double integral = 0;
    double maxSpeedStep = 0;
    double lastSpeed = 0;
    double maxSpeedStepAtShift = 0;  // the same, over the steps right after a relocation
    Vec3 lastOffset{0.f};
    long steps = 0;
    int shifts = 0;

    // Looked up afresh on each use, so no body pointer is kept between steps. Without a train
    // controller, a consist at that index or a first unit it gives null, and the callers skip the
    // measurement.
    RigidBody* body() const {
        const gpControl* gp = gpControl::oo;
        if (!gp || consist < 0 || consist >= static_cast<int>(gp->trains.size())) return nullptr;
        const trainUnit* unit = gp->trains[static_cast<std::size_t>(consist)]->firstUnit();
        return unit ? unit->RB.get() : nullptr;
    }
    // Where the body is in world terms: its position with the shifts so far taken back.
    static Vec3 worldTerms(const RigidBody& rb) { return rb.position() - worldOffset(); }

    void onCreate() override { active = this; }
    void onDestroy() override {
        if (active == this) active = nullptr;
    }
    void onPhysicsStep() override {
        const RigidBody* rb = body();
        if (!rb) return;
        const double speed = glm::length(rb->velocity());
        // The first step that finds a body only sets the baseline. Distance, integral and step
        // count all start from there, so no speed change is counted against the initial zero.
        if (!begun) {
            begun = true;
            start = worldTerms(*rb);
            lastSpeed = speed;
            lastOffset = worldOffset();
            return;
        }
        // Adds speed times step length, which measures the path travelled and does not look at
        // positions, so a relocation cannot add a jump to it.
        integral += speed * Runtime::kFixedStep;
        const double change = std::abs(speed - lastSpeed);
        maxSpeedStep = std::max(maxSpeedStep, change);
        const Vec3 offset = worldOffset();
        // A changed offset marks the first step after a relocation. Several relocations between
        // two steps count as one shift.
        if (offset != lastOffset) {
            ++shifts;
            maxSpeedStepAtShift = std::max(maxSpeedStepAtShift, change);
            lastOffset = offset;
        }
        // Updated last, because `change` above compares against the previous step's speed.
        lastSpeed = speed;
        ++steps;
    }
    // Straight-line distance from the start, not path length. It matches the integral only while
    // the unit runs straight in one direction; on a curve or after reversing it is smaller.
    double distance() const {
        const RigidBody* rb = body();
        if (!rb || !begun) return 0;
        const Vec3 d = worldTerms(*rb) - start;
        return std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    }
};

// Handlers registered by prefix get the full probe name as args[0], whereas those registered by
// exact name, such as `place`, get only the words after it.
Answer worldProbe(const Args& args) {
    if (args.size() != 1) return std::nullopt;
    const Vec3 o = worldOffset();
    if (args[0] == "world.offset") return number(o.x) + " " + number(o.y) + " " + number(o.z);
    if (args[0] == "world.offset.x") return number(o.x);
    if (args[0] == "world.offset.z") return number(o.z);
    return std::nullopt;
}

Answer odometerProbe(const Args& args) {
    if (args.size() != 1 || !Odometer::active) return std::nullopt;
    const Odometer& o = *Odometer::active;
    if (args[0] == "odometer.distance") return number(o.distance());
    if (args[0] == "odometer.integral") return number(o.integral);
    if (args[0] == "odometer.maxSpeedStep") return number(o.maxSpeedStep);
    if (args[0] == "odometer.steps") return std::to_string(o.steps);
    if (args[0] == "odometer.shifts") return std::to_string(o.shifts);
    if (args[0] == "odometer.maxSpeedStepAtShift") return number(o.maxSpeedStepAtShift);
    // With distance 99 and integral 100 this gives 0.010. Before anything has been travelled it
    // answers 0 instead of dividing by zero.
    if (args[0] == "odometer.error") return number(o.integral > 0 ? std::abs(o.distance() - o.integral) / o.integral : 0.0);
    return std::nullopt;
}

}  // namespace

void registerEnvironmentAutomation(Automation&) {
    Automation::registerAction("hour", [](const Args& args) -> Result {
        if (args.size() != 1) return Result::fail("usage: hour H");
        const auto h = parse(args[0]);
        // Both ends are allowed, so 0 and 24 are each accepted.
        if (!h || *h < 0 || *h > 24) return Result::fail("'" + args[0] + "' is not an hour from 0 to 24");
        Sky* sky = Sky::current();
        if (!sky) return Result::fail("the scene has no sky");
        sky->setHour(static_cast<float>(*h));
        return {};
    });
    Automation::registerAction("weather", [](const Args& args) -> Result {
        if (args.size() != 1) return Result::fail("usage: weather 0|1|2|3");
        const auto w = parse(args[0]);
        // Compared as doubles before the cast, so 1.5 is refused instead of being cut down to 1.
        if (!w || (*w != 0 && *w != 1 && *w != 2 && *w != 3))
            return Result::fail("'" + args[0] + "' is not a weather (0 clear, 1 overcast, 2 fog, 3 snow)");
        const int weather = static_cast<int>(*w);
        // The choice is stored even when the scene has no sky to change.
        WeatherOption::set(weather);
        if (Sky* sky = Sky::current()) {
            // Snow shares the overcast clouds and dust atmosphere. Fog keeps the clouds off and
            // changes only the atmosphere.
            const bool overcast = weather == WeatherOption::kOvercast || weather == WeatherOption::kSnow;
            sky->setClouds(overcast ? Clouds::Overcast : Clouds::None);
            sky->setAtmosphere(overcast ? Atmosphere::Dust : weather == WeatherOption::kFog ? Atmosphere::Fog : Atmosphere::Clear);
        }
        return {};
    });
    Automation::registerAction("odometer", [](const Args& args) -> Result {
        const auto n = args.size() == 1 ? parse(args[0]) : std::nullopt;
        if (!n || *n < 0 || *n != std::floor(*n)) return Result::fail("usage: odometer N (a consist's index)");
        const gpControl* gp = gpControl::oo;
        // The range is checked as a double, so an index too large for int is refused before the
        // cast below.
        if (!gp || *n >= static_cast<double>(gp->trains.size())) return Result::fail("no consist " + args[0]);
        // The old odometer goes first, so a single one measures at a time and the new one starts
        // with zeroed totals.
        if (Odometer::active) destroyNow(&Odometer::active->node());
        Node::create("Odometer")->addComponent<Odometer>()->consist = static_cast<int>(*n);
        return {};
    });
    Automation::registerProbePrefix("world.", worldProbe);
    Automation::registerProbePrefix("odometer.", odometerProbe);
    Automation::registerProbe("weather", [](const Args& args) -> Answer {
        if (!args.empty()) return std::nullopt;
        const auto w = WeatherOption::current();
        return w ? std::to_string(*w) : std::string("none");
    });
    Automation::registerProbe("place", [](const Args& args) -> Answer {
        if (args.size() != 2 || (args[1] != "x" && args[1] != "y" && args[1] != "z")) return std::nullopt;
        const Node* node = Runtime::current().findNode(args[0]);
        if (!node) return std::nullopt;
        const Vec3 p = node->position() - worldOffset();
        return number(args[1] == "x" ? p.x : args[1] == "y" ? p.y : p.z);
    });
    Automation::registerProbe("lights.on", [](const Args& args) -> Answer {
        if (!args.empty() || !EffectsManager::oo) return std::nullopt;
        int shown = 0;
        int all = 0;
        // Lights whose object is gone are left out of both numbers. `activeSelf` reads the light's
        // own switch, the one SetLights sets.
        for (const Ref<Node>& light : EffectsManager::oo->nightLights)
            if (light) {
                ++all;
                shown += light->activeSelf() ? 1 : 0;
            }
        return std::to_string(shown) + "/" + std::to_string(all);
    });
}

}  // namespace rc

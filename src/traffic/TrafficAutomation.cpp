/*
 * Exposes the road traffic to scripts as one camera action and a set of named probes. A probe name
 * carries its object's number and a field; the helpers split it, find the object and turn the
 * field into text. An empty answer means that the object, its data or the field was not found.
 * Live state is read from the scene, while counts gathered over time come from the traffic
 * monitor, so those need a monitor to be present.
 */
#include "traffic/TrafficAutomation.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/app/Automation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "traffic/TrafficMonitor.h"
#include "traffic/aiCarDriver.h"
#include "traffic/aiCarWaypoint.h"
#include "traffic/aiTrafficBarrier.h"
#include "traffic/aiTrafficGeneral.h"
#include "traffic/aiTrafficIntersection.h"
#include "traffic/aiTrafficRRC.h"

namespace rc {
namespace {

using Answer = std::optional<std::string>;

constexpr int kMapLayer = 15;  // the map view's lines, seen only by the map camera

// Gives fixed text with three decimals, so 1.5 reads "1.500".
std::string number(double v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

// "car.3.pos" -> (3, "pos")
std::optional<std::pair<int, std::string>> indexAndField(const std::string& name) {
    const std::size_t a = name.find('.'), b = name.find('.', a + 1);
    // Both dots must be present before the pointers below are formed from their positions. A name
    // such as "car.3" has one dot and gives no value.
    if (a == std::string::npos || b == std::string::npos) return std::nullopt;
    int index = -1;
    const char* first = name.data() + a + 1;
    const auto [end, error] = std::from_chars(first, name.data() + b, index);
    // The number must fill the space between the dots: "car.3x.pos", "car..pos" and "car.-1.pos"
    // are all refused. Callers can therefore rely on an index of zero or more and check just the
    // upper bound.
    if (error != std::errc() || end != name.data() + b || index < 0) return std::nullopt;
    return std::pair(index, name.substr(b + 1));
}

// Numbers cars by their slot in the register. Null means that there is no register, no such slot
// or nothing in that slot.
const aiCarDriver* carAt(int k) {
    const aiTrafficGeneral* general = aiTrafficGeneral::instance;
    if (!general || k >= static_cast<int>(general->allCars.size())) return nullptr;
    return general->allCars[static_cast<std::size_t>(k)].get();
}

// Searches the scene anew on every call, so the number refers to the objects found at that moment.
template <class T>
T* nthOfType(int k) {
    const auto all = Runtime::current().findObjectsOfType<T>();
    return k < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(k)] : nullptr;
}

// Matches by the crossing itself and not by number: the monitor collects its crossings once at its
// start, while probes number the ones found now, so the two orders need not agree.
const TrafficMonitor::CrossingWatch* watchOf(const aiTrafficRRC* crossing) {
    if (!TrafficMonitor::instance) return nullptr;
    for (const auto& watch : TrafficMonitor::instance->crossings)
        if (watch.crossing.get() == crossing) return &watch;
    return nullptr;
}

// Answers in stages: fields of the crossing itself, then those of its barrier and bell, and last
// the monitor's counts. A crossing without a barrier, bell or watch gives no answer for the fields
// that depend on it.
Answer crossingProbe(const std::string& name) {
    const auto parsed = indexAndField(name);
    if (!parsed) return std::nullopt;
    const aiTrafficRRC* crossing = nthOfType<aiTrafficRRC>(parsed->first);
    if (!crossing) return std::nullopt;
    const std::string& field = parsed->second;
    if (field == "closed") return std::string(crossing->closed() ? "1" : "0");
    if (field == "pos") {
        const Vec3 p = crossing->node().position();
        return number(p.x) + " " + number(p.y) + " " + number(p.z);
    }
    const aiTrafficBarrier* boom = nullptr;
    // Barriers point to their crossing and not the reverse, so they are searched for one that
    // names this crossing. The search stops at the first match, and a crossing with several
    // barriers is judged by that one.
    for (aiTrafficBarrier* b : Runtime::current().findObjectsOfType<aiTrafficBarrier>())
        if (b->RRC.get() == crossing) {
            boom = b;
            break;
        }
    if (field == "barrier") return boom ? std::optional(std::string(boom->ON ? "1" : "0")) : std::nullopt;
    if (field == "boomMoving") return boom ? std::optional(std::string(boom->moveBarrier ? "1" : "0")) : std::nullopt;
    if (field == "bell") {
        const AudioSource* bell = crossing->soundsignal.get();
        return bell ? std::optional(std::string(bell->isPlaying() ? "1" : "0")) : std::nullopt;
    }
    // Everything below is history kept by the monitor. A crossing that the monitor did not find at
    // its start has no watch and therefore no counts.
    const TrafficMonitor::CrossingWatch* watch = watchOf(crossing);
    if (!watch) return std::nullopt;
    if (field == "closings") return std::to_string(watch->closings);
    if (field == "carsOn") return std::to_string(watch->onNow.size());
    if (field == "carFramesClosed") return std::to_string(watch->carFramesWhileClosed);
    if (field == "lateCarFrames") return std::to_string(watch->lateCarFrames);
    return std::nullopt;
}

Answer intersectionProbe(const std::string& name) {
    const auto parsed = indexAndField(name);
    if (!parsed) return std::nullopt;
    const aiTrafficIntersection* crossing = nthOfType<aiTrafficIntersection>(parsed->first);
    if (!crossing) return std::nullopt;
    const std::string& field = parsed->second;
    if (field == "stop1" || field == "stop3") {
        // The enclosing test admits two names, so anything but "stop1" here is "stop3" and reads
        // entry 3.
        const aiCarWaypoint* entry = crossing->wpIN[field == "stop1" ? 1 : 3].get();
        return entry ? std::optional(std::string(entry->stop ? "1" : "0")) : std::nullopt;
    }
    if (field == "inbound") return std::to_string(crossing->inboundCount());
    return std::nullopt;
}

Answer carProbe(const std::string& name) {
    const auto parsed = indexAndField(name);
    if (!parsed) return std::nullopt;
    const aiCarDriver* car = carAt(parsed->first);
    if (!car) return std::nullopt;
    const std::string& field = parsed->second;
    const Vec3 p = car->node().position();
    if (field == "pos") return number(p.x) + " " + number(p.y) + " " + number(p.z);
    if (field == "speed") return number(car->currentSpeed);
    // A car with no waypoint ahead gives no answer, not an empty name.
    if (field == "next") return car->nextWP ? std::optional(car->nextWP->node().name()) : std::nullopt;
    return std::nullopt;
}

}  // namespace

void registerTrafficAutomation() {
    // trafficView X Y Z TX TY TZ: a camera drawn over the others, at a point looking at another.
    Automation::registerAction("trafficView", [](const Automation::Args& args) -> Automation::Result {
        if (args.size() != 6) return Automation::Result::fail("usage: trafficView X Y Z TX TY TZ");
        float v[6];
        for (std::size_t i = 0; i < 6; ++i) {
            char* end = nullptr;
            v[i] = std::strtof(args[i].c_str(), &end);
            // The end pointer catches trailing text such as "12m". Empty text needs its own test
            // because its end is also a terminator, and the finite test refuses "nan" and "inf",
            // which strtof accepts.
            if (args[i].empty() || *end != '\0' || !std::isfinite(v[i])) return Automation::Result::fail("trafficView: '" + args[i] + "' is not a number");
        }
        // The camera is found again by name, so a second call moves the same view and does not add
        // another camera.
        Node* view = Runtime::current().findNode("cam_TrafficView");
        if (!view) {
            view = Node::create("cam_TrafficView");
            Camera* camera = view->addComponent<Camera>();
            camera->depth = 50.f;
            camera->farClip = 3000.f;
            camera->setLayerVisible(kMapLayer, false);
        }
        // The position is set first because the direction to the target depends on where the
        // camera stands.
        view->setPosition(Vec3(v[0], v[1], v[2]));
        view->lookAt(Vec3(v[3], v[4], v[5]));
        return {};
    });
    Automation::registerProbe("totalCars", [](const Automation::Args&) -> Answer {
        return aiTrafficGeneral::instance ? std::optional(std::to_string(aiTrafficGeneral::instance->totalCars)) : std::nullopt;
    });
    // Counts cars in the scene independently of the register, so comparing this with totalCars
    // shows whether the register is right.
    Automation::registerProbe("cars", [](const Automation::Args&) -> Answer {
        int alive = 0;
        for (const aiCarDriver* car : Runtime::current().findObjectsOfType<aiCarDriver>()) alive += car->destroyed() ? 0 : 1;
        return std::to_string(alive);
    });
    // The first argument of a prefix probe is the full name, prefix included, which is why the
    // helpers look for two dots.
    Automation::registerProbePrefix("car.", [](const Automation::Args& args) { return carProbe(args.at(0)); });
    Automation::registerProbePrefix("crossing.", [](const Automation::Args& args) { return crossingProbe(args.at(0)); });
    Automation::registerProbePrefix("intersection.", [](const Automation::Args& args) { return intersectionProbe(args.at(0)); });
    Automation::registerProbePrefix("traffic.", [](const Automation::Args& args) -> Answer {
        const TrafficMonitor* monitor = TrafficMonitor::instance;
        if (!monitor) return std::nullopt;
        const std::string& name = args.at(0);
        // An infinite gap means that no pair of cars has been measured yet; it is reported as -1
        // so that scripts receive an ordinary number.
        if (name == "traffic.minGap") return number(std::isinf(monitor->minGap) ? -1.0 : monitor->minGap);
        if (name == "traffic.maxCars") return std::to_string(monitor->maxCarsAlive);
        if (name == "traffic.seen") return std::to_string(monitor->carsSeen);
        if (name == "traffic.removed") return std::to_string(monitor->carsRemoved);
        if (name == "traffic.mismatches") return std::to_string(monitor->registerMismatches);
        return std::nullopt;
    });
}

}  // namespace rc

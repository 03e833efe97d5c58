// Script probes of route levels:
//   route.currSL, route.nextSL      the limits in force and announced (mph)
//   route.msg                       the end panel's message while it shows, else ""
//   route.revDistance               metres backed along the route so far
//   route.speedoRed                 1 while the speedometer is red
//   signal.NAME.aspect              the lit lamp of a lineside signal (0 red, 1 yellow, 2 green, -1 dark)
//   signalUI.aspect, signalUI.dist, signalUI.slDist, signalUI.quick   the signal panel
//   ai.N.targetSpeed, ai.N.speed, ai.N.x, ai.N.z   the Nth AI driver's target and its first
//                                   unit's speed (m/s) and place, AI consists in the controller's order
//   platform.NAME.waiting, platform.NAME.onBoard   passengers waiting on a platform, and on board
//                                   the cars standing at it
//   scenario.NAME.state             a route script's state ("gone" once it removed itself)
//   points.NAME.route               the route set at the map's points NAME (0 the main line, 1 diverging)
// Action:
//   runTo Z MPH [go]  the driven consist runs forward at up to MPH and stops with its front at z = Z
//                   (through the driving controls, as a player would); the script waits until it
//                   stands, at most ten minutes (with "go" the script goes on at once)
//   routeEnd RES    the end panel as the route's referee shows it (0 complete, 1 crashed, 2 red
//                   signal run), for pictures of the panel without driving the whole route
//   paxDoors SIDE   every passenger car of the driven consist toggles its doors on SIDE (+1 right,
//                   -1 left, as the player faces the consist's front)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "content/route/Route.h"
#include "passengers/paxPlatform.h"
#include "passengers/paxTrainCar.h"
#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenario/ScenarioScript.h"
#include "scenario/aiTrainDriver.h"
#include "scenario/routeControl.h"
#include "scenario/signal.h"
#include "scenario/signalUI.h"
#include "train/devices/switchBox.h"
#include "train/gpControl.h"

namespace rc::content {
namespace {

using Args = Automation::Args;
using Answer = std::optional<std::string>;

std::vector<std::string> dotted(const std::string& name) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = name.find('.', start);
        words.push_back(name.substr(start, dot - start));
        if (dot == std::string::npos) return words;
        start = dot + 1;
    }
}

std::string number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(v));
    return buffer;
}

Answer routeProbe(const Args& args) {
    const routeControl* rc = routeControl::oo;
    if (args.empty() || !rc) return std::nullopt;
    const std::string& f = args[0];
    if (f == "route.currSL") return std::to_string(rc->currSL);
    if (f == "route.nextSL") return std::to_string(rc->nextSL);
    if (f == "route.revDistance") return number(rc->revDistance());
    if (f == "route.msg") return rc->pnl_End && rc->pnl_End->activeSelf() ? rc->message() : std::string();
    if (f == "route.speedoRed") {
        const gpControl* gp = gpControl::oo;
        const Text* t = gp ? gp->txt_Speedo.get() : nullptr;
        return std::string(t && t->color == Vec4(1.f, 0.f, 0.f, 1.f) ? "1" : "0");
    }
    return std::nullopt;
}

Answer signalProbe(const Args& args) {
    if (args.empty()) return std::nullopt;
    const std::vector<std::string> w = dotted(args[0]);
    if (w.size() != 3 || w[2] != "aspect") return std::nullopt;
    const Node* n = Runtime::current().findNode(w[1]);
    const rc::signal* s = n ? n->getComponent<rc::signal>() : nullptr;
    if (!s) return std::nullopt;
    return std::to_string(s->aspect());
}

Answer panelProbe(const Args& args) {
    const signalUI* ui = signalUI::oo;
    if (args.empty() || !ui) return std::nullopt;
    const std::string& f = args[0];
    if (f == "signalUI.aspect") return std::to_string(ui->pnl_nextSignal && ui->pnl_nextSignal->activeSelf() ? ui->aspect() : -1);
    if (f == "signalUI.dist") return ui->txt_distToNextSignal ? ui->txt_distToNextSignal->text : std::string();
    if (f == "signalUI.slDist") return ui->txt_distToNextSL ? ui->txt_distToNextSL->text : std::string();
    if (f == "signalUI.quick")
        return ui->pnl_quickMSG && ui->pnl_quickMSG->activeSelf() && ui->txt_quickMSG ? ui->txt_quickMSG->text : std::string();
    return std::nullopt;
}

Answer aiProbe(const Args& args) {
    const gpControl* gp = gpControl::oo;
    if (args.empty() || !gp) return std::nullopt;
    const std::vector<std::string> w = dotted(args[0]);
    if (w.size() != 3 || (w[2] != "targetSpeed" && w[2] != "speed" && w[2] != "x" && w[2] != "z")) return std::nullopt;
    int wanted = -1;
    try {
        wanted = std::stoi(w[1]);
    } catch (...) {
        return std::nullopt;
    }
    int i = 0;
    for (const TrainPtr& t : gp->trains)
        if (t && t->aiTrain)
            if (const trainUnit* first = t->firstUnit())
                if (const aiTrainDriver* d = first->getComponent<aiTrainDriver>(); d && i++ == wanted) {
                    if (w[2] == "targetSpeed") return number(d->targetSpeed);
                    if (w[2] == "x") return number(first->node().position().x);
                    if (w[2] == "z") return number(first->node().position().z);
                    const RigidBody* body = first->node().getComponent<RigidBody>();
                    return number(body ? glm::length(body->velocity()) : 0.f);
                }
    return std::nullopt;
}

Answer scenarioProbe(const Args& args) {
    if (args.empty()) return std::nullopt;
    const std::vector<std::string> w = dotted(args[0]);
    if (w.size() != 3 || w[2] != "state") return std::nullopt;
    const Node* n = Runtime::current().findNode(w[1]);
    if (!n) return std::nullopt;
    const ScenarioScript* s = n->getComponent<ScenarioScript>();
    return s ? std::to_string(s->state) : std::string("gone");
}

Answer pointsProbe(const Args& args) {
    if (args.empty()) return std::nullopt;
    const std::vector<std::string> w = dotted(args[0]);
    if (w.size() != 3 || w[2] != "route") return std::nullopt;
    const switchBox* sb = mainLinePoints(w[1].c_str());
    return sb ? std::optional(std::to_string(sb->pos)) : std::nullopt;
}

// Works the driving controls each physics step: the speed follows a braking curve toward the
// stopping point and the brake goes fully on at the end.
class RouteRunner : public Component {
public:
    float stopZ = 0.f;
    float cruise = 10.f;  // m/s
    bool done = false;
    static constexpr float kDecel = 0.2f;   // m/s^2 planned for the stop
    static constexpr float kMpsPerMph = 1.f / 2.2369f;

    void onPhysicsStep() override {
        gpControl* gp = gpControl::oo;
        const train* t = gp ? gp->plrTrain.get() : nullptr;
        const trainUnit* front = t ? t->firstUnit() : nullptr;
        if (done || !front || !front->RB) return;
        const float v = glm::length(front->RB->velocity());
        const float left = stopZ - front->node().position().z;
        const float wanted = left <= 0.f ? 0.f : std::min(cruise, std::sqrt(2.f * kDecel * left));
        float throttle = 0.f, brake = 0.f;
        if (left <= 1.f && v < 0.3f) {
            brake = 1.f;
            done = true;
        } else if (wanted < 0.5f) {
            brake = 1.f;
        } else if (v < wanted - 0.3f) {
            throttle = std::clamp((wanted - v) * 4.f, 1.f, 10.f);
        } else if (v > wanted + 0.3f) {
            brake = std::clamp((v - wanted) * 1.f, 0.2f, 1.f);
        }
        set(gp->sld_Reverser.get(), 1.f);
        set(gp->sld_Throttle.get(), throttle);
        set(gp->sld_Brakes.get(), brake);
        gp->setReverser();
        gp->setThrottle();
        gp->setBrakes();
    }

private:
    static void set(Slider* s, float v) {
        if (s) s->setValue(v);
    }
};

Answer platformProbe(const Args& args) {
    if (args.empty()) return std::nullopt;
    const std::vector<std::string> w = dotted(args[0]);
    if (w.size() != 3) return std::nullopt;
    const Node* n = Runtime::current().findNode(w[1]);
    const paxPlatform* p = n ? n->getComponent<paxPlatform>() : nullptr;
    if (!p) return std::nullopt;
    if (w[2] == "waiting") return std::to_string(p->waitingPax);
    if (w[2] == "onBoard") {
        std::size_t on = 0;
        for (const Ref<paxTrainCar>& car : p->paxTCList)
            if (car) on += car->paxOnBoard.size();
        return std::to_string(on);
    }
    return std::nullopt;
}

}  // namespace

void registerRouteAutomation() {
    Automation::registerProbePrefix("platform.", platformProbe);
    Automation::registerAction("paxDoors", [](const Args& args) {
        const gpControl* gp = gpControl::oo;
        if (args.size() != 1 || (args[0] != "1" && args[0] != "-1")) return Automation::Result::fail("paxDoors: expected 1 or -1");
        if (!gp || !gp->drivesConsist()) return Automation::Result::fail("paxDoors: nobody drives a consist");
        const int side = std::stoi(args[0]);
        for (const Ref<trainUnit>& u : gp->plrTrain->units)
            if (const trainUnit* unit = u.get())
                if (paxTrainCar* car = dynamic_cast<paxTrainCar*>(unit->paxTC.get())) car->openDoors(side * unit->alg);
        return Automation::Result{};
    });
    Automation::registerAction("routeEnd", [](const Args& args) {
        routeControl* rc = routeControl::oo;
        if (!rc) return Automation::Result::fail("routeEnd: this level has no route control");
        if (args.size() != 1 || (args[0] != "0" && args[0] != "1" && args[0] != "2"))
            return Automation::Result::fail("routeEnd: expected 0, 1 or 2");
        rc->showEndMSG(std::stoi(args[0]));
        return Automation::Result{};
    });
    Automation::registerAction("runTo", [](const Args& args) {
        float z = 0.f, mph = 0.f;
        try {
            if (args.size() != 2 && !(args.size() == 3 && args[2] == "go")) throw 0;
            z = std::stof(args[0]);
            mph = std::stof(args[1]);
        } catch (...) {
            return Automation::Result::fail("runTo: expected Z MPH [go]");
        }
        if (!gpControl::oo || !gpControl::oo->drivesConsist()) return Automation::Result::fail("runTo: nobody drives a consist");
        Node* n = Runtime::current().findNode("RouteRunner");
        RouteRunner* runner = n ? n->getComponent<RouteRunner>() : nullptr;
        if (!runner) runner = Node::create("RouteRunner")->addComponent<RouteRunner>();
        runner->stopZ = z;
        runner->cruise = mph * RouteRunner::kMpsPerMph;
        runner->done = false;
        if (args.size() == 3) return Automation::Result{};
        const Ref<RouteRunner> ref(runner);
        const double until = Runtime::current().time() + 600.0;
        Automation::Result r;
        r.waitUntil = [ref, until] { return !ref || ref->done || Runtime::current().time() > until; };
        return r;
    });
    Automation::registerProbePrefix("route.", routeProbe);
    Automation::registerProbePrefix("signal.", signalProbe);
    Automation::registerProbePrefix("signalUI.", panelProbe);
    Automation::registerProbePrefix("ai.", aiProbe);
    Automation::registerProbePrefix("scenario.", scenarioProbe);
    Automation::registerProbePrefix("points.", pointsProbe);
}

}  // namespace rc::content

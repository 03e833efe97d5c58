// Script probes of route levels:
//   route.currSL, route.nextSL      the limits in force and announced (mph)
//   route.msg                       the end panel's message while it shows, else ""
//   route.revDistance               metres backed along the route so far
//   route.speedoRed                 1 while the speedometer is red
//   signal.NAME.aspect              the lit lamp of a lineside signal (0 red, 1 yellow, 2 green, -1 dark)
//   signalUI.aspect, signalUI.dist, signalUI.slDist, signalUI.quick   the signal panel
//   ai.N.targetSpeed                the Nth AI driver's target (m/s), AI consists in the controller's order
//   scenario.NAME.state             a route script's state ("gone" once it removed itself)
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "content/route/Route.h"
#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Text.h"
#include "scenario/ScenarioScript.h"
#include "scenario/aiTrainDriver.h"
#include "scenario/routeControl.h"
#include "scenario/signal.h"
#include "scenario/signalUI.h"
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
    if (w.size() != 3 || w[2] != "targetSpeed") return std::nullopt;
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
                if (const aiTrainDriver* d = first->getComponent<aiTrainDriver>(); d && i++ == wanted)
                    return number(d->targetSpeed);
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

}  // namespace

void registerRouteAutomation() {
    Automation::registerProbePrefix("route.", routeProbe);
    Automation::registerProbePrefix("signal.", signalProbe);
    Automation::registerProbePrefix("signalUI.", panelProbe);
    Automation::registerProbePrefix("ai.", aiProbe);
    Automation::registerProbePrefix("scenario.", scenarioProbe);
}

}  // namespace rc::content

#include "content/yard/DrivingAutomation.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/physics/RigidBody.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

namespace rc {
namespace {

using Args = Automation::Args;
using Answer = std::optional<std::string>;

// Splits "train.0.speed" into its dotted words.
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

std::optional<int> index(const std::string& word) {
    if (word.empty()) return std::nullopt;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0' || v < 0 || v > 100000) return std::nullopt;
    return static_cast<int>(v);
}

train* consist(const std::string& word) {
    const gpControl* gp = gpControl::oo;
    const auto i = index(word);
    if (!gp || !i || *i >= static_cast<int>(gp->trains.size())) return nullptr;
    return gp->trains[static_cast<std::size_t>(*i)].get();
}

std::string number(double v) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    return buffer;
}

Answer trainProbe(const Args& args) {
    if (args.size() != 1) return std::nullopt;
    const auto words = dotted(args[0]);
    if (words.size() != 3) return std::nullopt;
    const train* t = consist(words[1]);
    if (!t) return std::nullopt;
    const std::string& field = words[2];
    if (field == "units") return std::to_string(t->units.size());
    if (field == "tAxis") return number(t->tAxis);
    if (field == "bAxis") return number(t->bAxis);
    if (field == "rAxis") return number(t->rAxis);
    if (field == "speed") {
        const trainUnit* first = t->firstUnit();
        const RigidBody* body = first ? first->RB.get() : nullptr;
        if (!body) return std::nullopt;
        return number(glm::length(body->velocity()) * trainUnit::kMphPerMetrePerSecond);
    }
    return std::nullopt;
}

Answer unitProbe(const Args& args) {
    if (args.size() != 1) return std::nullopt;
    const auto words = dotted(args[0]);
    if (words.size() != 4) return std::nullopt;
    const train* t = consist(words[1]);
    const auto m = index(words[2]);
    if (!t || !m || *m >= t->size()) return std::nullopt;
    const trainUnit* unit = t->units[static_cast<std::size_t>(*m)].get();
    if (!unit) return std::nullopt;
    if (words[3] == "derailed") return std::string(unit->derailed ? "true" : "false");
    const Vec3 p = unit->node().position();
    if (words[3] == "pos") return number(p.x) + " " + number(p.y) + " " + number(p.z);
    if (words[3] == "x") return number(p.x);
    if (words[3] == "y") return number(p.y);
    if (words[3] == "z") return number(p.z);
    return std::nullopt;
}

}  // namespace

void registerDrivingAutomation(Automation&) {
    Automation::registerAction("drive", [](const Args& args) -> Automation::Result {
        if (args.size() != 1) return Automation::Result::fail("drive: expected a consist number");
        gpControl* gp = gpControl::oo;
        if (!gp) return Automation::Result::fail("drive: this scene has no gameplay controller");
        train* t = consist(args[0]);
        if (!t) return Automation::Result::fail("drive: no consist " + args[0]);
        trainUnit* engine = nullptr;
        for (const Ref<trainUnit>& u : t->units)
            if (trainUnit* unit = u.get(); unit && unit->isEngine) {
                engine = unit;
                break;
            }
        if (!engine) return Automation::Result::fail("drive: consist " + args[0] + " has no engine");
        gp->enterCab(engine);
        gp->rCab = 1;
        return {};
    });
    Automation::registerProbe("trains", [](const Args& args) -> Answer {
        const gpControl* gp = gpControl::oo;
        if (!args.empty() || !gp) return std::nullopt;
        return std::to_string(gp->trains.size());
    });
    Automation::registerProbePrefix("train.", trainProbe);
    Automation::registerProbePrefix("unit.", unitProbe);
}

}  // namespace rc

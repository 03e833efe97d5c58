/*
 * Lets an automation script watch and drive the trains of the running scene through named text
 * probes and actions. Registration only stores the callbacks; each call looks up gpControl::oo
 * afresh, so the controller need not exist yet when they are registered. Probe names such as
 * "train.0.speed" are split at the dots and resolved step by step from consist to unit to door,
 * and a step that finds nothing ends in an empty answer. Actions take separate arguments, check
 * them one by one before changing the scene, and report the first failure as text. Indices count
 * from 0 in the controller's current lists, so they can shift when consists are split or joined.
 */
#include "content/yard/DrivingAutomation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "train/Bogie.h"
#include "train/LoadManager.h"
#include "train/gpControl.h"
#include "train/trainDoorPart.h"
#include "train/trainUnit.h"
#include "train/unitContainer.h"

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
        // Without a further dot the count is npos - start, which substr cuts to the rest of the
        // string. Empty words are kept: "a..b" gives three words and "" gives one, so the callers'
        // exact word counts also catch stray dots.
        words.push_back(name.substr(start, dot - start));
        if (dot == std::string::npos) return words;
        start = dot + 1;
    }
}

// Strict parse of a list index: "12" gives 12, while "", "-1" and "12x" give nothing.
std::optional<int> index(const std::string& word) {
    if (word.empty()) return std::nullopt;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    // The upper bound is tested while the value is still a long, so the cast to int cannot
    // overflow. A number too large for strtol comes back as the largest long and is refused here
    // too.
    if (*end != '\0' || v < 0 || v > 100000) return std::nullopt;
    return static_cast<int>(v);
}

// Finds a consist by its place in the controller's list. Null covers a missing controller, a bad
// index and an empty slot alike, so callers need one test. The pointer is borrowed from that list
// and should not be kept beyond the call.
train* consist(const std::string& word) {
    const gpControl* gp = gpControl::oo;
    const auto i = index(word);
    if (!gp || !i || *i >= static_cast<int>(gp->trains.size())) return nullptr;
    return gp->trains[static_cast<std::size_t>(*i)].get();
}

// Fixed three decimals whatever the locale-free size of the value, so 12.3456 reads "12.346" and 0
// reads "0.000".
std::string number(double v) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    return buffer;
}

// Answers "train.N.field". The argument is the whole probe name, so words[0] is the prefix,
// words[1] the consist and words[2] the field.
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
    if (field == "maxGap") {
        float widest = 0.f;
        // Writing i + 1 < size rather than i < size - 1 matters because size is unsigned and would
        // wrap for an empty consist. With no pair to measure, the answer is 0.000.
        for (std::size_t i = 0; i + 1 < t->units.size(); ++i) {
            const trainUnit* a = t->units[i].get();
            const trainUnit* b = t->units[i + 1].get();
            if (!a || !b) continue;
            // The facing hooks are the nearest pair of the two units' hooks.
            float gap = 1e9f;
            // A unit can stand either way round in its consist, so which ends face each other is
            // not assumed: all four pairings are measured and the smallest kept. If one unit has
            // no hooks the gap stays at 1e9, which then shows up as the widest.
            for (bool fa : {true, false})
                for (bool fb : {true, false})
                    if (const Node* ha = a->hook(fa))
                        if (const Node* hb = b->hook(fb)) gap = std::min(gap, math::distance(ha->position(), hb->position()));
            widest = std::max(widest, gap);
        }
        return number(widest);
    }
    // The length of the front unit's velocity, in mph. It carries no sign, so a consist backing up
    // reads the same as one going forward.
    if (field == "speed") {
        const trainUnit* first = t->firstUnit();
        const RigidBody* body = first ? first->RB.get() : nullptr;
        if (!body) return std::nullopt;
        return number(glm::length(body->velocity()) * trainUnit::kMphPerMetrePerSecond);
    }
    return std::nullopt;
}

// Declared ahead because the mass field below needs it; the definition follows the door probe.
std::vector<RigidBody*> bodiesOf(const trainUnit& unit);

// Answers "unit.N.M.field": "unit.0.2.speed" is the third unit of the first consist. The slot
// itself may hold no unit, which is tested apart from the index range.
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
    if (words[3] == "clampF") return std::string(unit->clampedF ? "true" : "false");
    if (words[3] == "clampB") return std::string(unit->clampedB ? "true" : "false");
    // Prefers the name of the enclosing container's node, and falls back to the unit's own node
    // when there is none.
    if (words[3] == "name") {
        const unitContainer* holder = unit->node().getComponentInParent<unitContainer>();
        return holder ? holder->node().name() : unit->node().name();
    }
    if (words[3] == "speed") {
        const RigidBody* body = unit->RB.get();
        if (!body) return std::nullopt;
        return number(glm::length(body->velocity()) * trainUnit::kMphPerMetrePerSecond);
    }
    const Vec3 p = unit->node().position();
    if (words[3] == "pos") return number(p.x) + " " + number(p.y) + " " + number(p.z);
    if (words[3] == "x") return number(p.x);
    if (words[3] == "y") return number(p.y);
    if (words[3] == "z") return number(p.z);
    // Freight: the load fraction (0 for units without a load manager) and the mass of every body
    // of the unit, kg.
    if (words[3] == "load") {
        // The cast yields null both for a missing manager and for one of another type, and both
        // read as 0.000.
        const auto* manager = dynamic_cast<const LoadManager*>(unit->loadManager.get());
        return number(manager ? manager->load : 0.f);
    }
    if (words[3] == "mass") {
        double sum = 0.0;
        for (RigidBody* rb : bodiesOf(*unit)) sum += rb->mass;
        return number(sum);
    }
    return std::nullopt;
}

// The doors of a unit in tree order.
std::vector<trainDoorPart*> doorsOf(const trainUnit& unit) {
    std::vector<trainDoorPart*> doors;
    unit.node().getComponentsInChildren(doors, true);
    return doors;
}

// Answers "door.N.M.K.open", where K is the door's place in the order doorsOf returns. Adding or
// moving doors in a unit's node tree therefore renumbers them.
Answer doorProbe(const Args& args) {
    if (args.size() != 1) return std::nullopt;
    const auto words = dotted(args[0]);
    if (words.size() != 5 || words[4] != "open") return std::nullopt;
    const train* t = consist(words[1]);
    const auto m = index(words[2]);
    const auto k = index(words[3]);
    if (!t || !m || !k || *m >= t->size()) return std::nullopt;
    const trainUnit* unit = t->units[static_cast<std::size_t>(*m)].get();
    if (!unit) return std::nullopt;
    const std::vector<trainDoorPart*> doors = doorsOf(*unit);
    if (*k >= static_cast<int>(doors.size())) return std::nullopt;
    return std::string(doors[static_cast<std::size_t>(*k)]->isOpen ? "true" : "false");
}

// Every body of a unit: its own and its bogies'.
std::vector<RigidBody*> bodiesOf(const trainUnit& unit) {
    // Empty references and bogies without a body are left out, so the pointers returned are
    // non-null and the list may be empty.
    std::vector<RigidBody*> bodies;
    if (RigidBody* rb = unit.RB.get()) bodies.push_back(rb);
    for (const Ref<Bogie>& b : unit.bogies)
        if (const Bogie* bogie = b.get())
            if (RigidBody* rb = bogie->node().getComponent<RigidBody>()) bodies.push_back(rb);
    return bodies;
}

Automation::Result pinAction(const Args& args) {
    if (args.size() != 3 || (args[2] != "F" && args[2] != "B"))
        return Automation::Result::fail("pin: expected a consist, a unit and F or B");
    gpControl* gp = gpControl::oo;
    // Tested before the consist lookup, which would also fail without a controller but would then
    // blame the unit number.
    if (!gp) return Automation::Result::fail("pin: this scene has no gameplay controller");
    const train* t = consist(args[0]);
    const auto m = index(args[1]);
    if (!t || !m || *m >= t->size()) return Automation::Result::fail("pin: no unit " + args[1] + " in consist " + args[0]);
    trainUnit* unit = t->units[static_cast<std::size_t>(*m)].get();
    const bool front = args[2] == "F";
    // The coupling must be closed at the chosen end before its pin is looked for, so an open end
    // gets its own message.
    if (!unit || !unit->clamped(front))
        return Automation::Result::fail("pin: unit " + args[1] + " of consist " + args[0] + " is not coupled at " + args[2]);
    Node* target = unit->tapTarget(front);
    Collider* pin = target ? target->getComponent<Collider>() : nullptr;
    if (!pin) return Automation::Result::fail("pin: that coupler has no pin");
    // Goes through the controller's own pin handling with the pin's collider, rather than altering
    // the coupling state here.
    gp->pinTap(*pin);
    return {};
}

// Sets a whole consist moving at once, without the throttle. The speed is in metres per second,
// unlike the mph of the speed probes, and a negative one moves the consist backwards: "push 0 -5"
// gives 5 m/s away from its front.
Automation::Result pushAction(const Args& args) {
    if (args.size() != 2) return Automation::Result::fail("push: expected a consist and a speed");
    const train* t = consist(args[0]);
    if (!t || t->units.empty()) return Automation::Result::fail("push: no consist " + args[0]);
    char* end = nullptr;
    const double speed = std::strtod(args[1].c_str(), &end);
    // The whole word must be a number, and the finite test stops "inf", "nan" and overflowing
    // input such as "1e999" from reaching the physics bodies.
    if (*end != '\0' || !std::isfinite(speed)) return Automation::Result::fail("push: " + args[1] + " is not a speed");
    const trainUnit* first = t->firstUnit();
    if (!first) return Automation::Result::fail("push: consist " + args[0] + " has no units");
    // Toward the consist's front: the way its first unit's front end points, turned by its alg.
    const Vec3 along = first->node().forward() * static_cast<float>(first->alg);
    for (const Ref<trainUnit>& u : t->units)
        if (const trainUnit* unit = u.get())
            for (RigidBody* rb : bodiesOf(*unit)) {
                // Unit and bogie bodies all get one shared velocity, so none starts out moving
                // relative to the others. The direction is taken once from the first unit, so a
                // unit turned round in the consist still moves with the rest.
                rb->setVelocity(along * static_cast<float>(speed));
                rb->wakeUp();
            }
    return {};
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
        // Takes the first engine from the front of the list: in coach, diesel, diesel it is the
        // unit at index 1.
        for (const Ref<trainUnit>& u : t->units)
            if (trainUnit* unit = u.get(); unit && unit->isEngine) {
                engine = unit;
                break;
            }
        if (!engine) return Automation::Result::fail("drive: consist " + args[0] + " has no engine");
        // The character is seated in the front cab, as its tap target would put it there.
        gp->rCab = 1;
        gp->enterCab(engine);
        // Written again so that the cab is 1 afterwards whatever enterCab leaves there; the
        // earlier write makes it 1 while that call runs.
        gp->rCab = 1;
        return {};
    });
    Automation::registerProbe("trains", [](const Args& args) -> Answer {
        const gpControl* gp = gpControl::oo;
        if (!args.empty() || !gp) return std::nullopt;
        return std::to_string(gp->trains.size());
    });
    // The dot belongs to the prefix, which keeps "trains" above from matching it.
    Automation::registerProbePrefix("train.", trainProbe);
    Automation::registerProbePrefix("unit.", unitProbe);
    Automation::registerProbePrefix("door.", doorProbe);
    Automation::registerAction("pin", pinAction);
    Automation::registerAction("push", pushAction);
    Automation::registerProbe("plrTrain", [](const Args& args) -> Answer {
        const gpControl* gp = gpControl::oo;
        if (!args.empty() || !gp) return std::nullopt;
        // The test for a player train comes first so that an empty plrTrain cannot match an empty
        // slot. Having no match is a valid answer, "-1", unlike the empty answer given without a
        // controller.
        for (std::size_t i = 0; i < gp->trains.size(); ++i)
            if (gp->plrTrain && gp->trains[i] == gp->plrTrain) return std::to_string(i);
        return std::string("-1");
    });
    Automation::registerProbe("plrEngine", [](const Args& args) -> Answer {
        const gpControl* gp = gpControl::oo;
        if (!args.empty() || !gp) return std::nullopt;
        const trainUnit* engine = gp->plrEngine.get();
        if (engine)
            for (std::size_t i = 0; i < gp->trains.size(); ++i) {
                // The first consist that contains the engine wins, and the answer joins both
                // indices: "0/1" is the second unit of the first consist. An empty slot counts as
                // not found.
                const int m = gp->trains[i] ? gp->trains[i]->indexOf(engine) : -1;
                if (m >= 0) return std::to_string(i) + "/" + std::to_string(m);
            }
        return std::string("none");
    });
    // Counts derailed units over all consists, not consists with a derailment: two such units in
    // one train give "2".
    Automation::registerProbe("derailed", [](const Args& args) -> Answer {
        const gpControl* gp = gpControl::oo;
        if (!args.empty() || !gp) return std::nullopt;
        int count = 0;
        for (const TrainPtr& t : gp->trains)
            if (t)
                for (const Ref<trainUnit>& u : t->units)
                    if (const trainUnit* unit = u.get()) count += unit->derailed ? 1 : 0;
        return std::to_string(count);
    });
    Automation::registerProbe("crashed", [](const Args& args) -> Answer {
        const gpControl* gp = gpControl::oo;
        if (!args.empty() || !gp) return std::nullopt;
        return std::string(gp->crashed ? "true" : "false");
    });
}

}  // namespace rc

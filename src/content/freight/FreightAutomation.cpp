/*
 * Adds script actions that work the passenger doors, drive a consist to a named place and test its
 * brakes, and probes that read cars, platforms and the mission as text. An action checks its words
 * first and fails with a message if they do not fit. The two long actions then set up a component
 * on a helper node, which does the work in its physics steps, and return a waitUntil test that
 * polls that component through its static oo pointer. Both components write the driving axes, so a
 * brake test first ends a running drive. A probe returns no value for a name, field or object it
 * cannot find.
 */
#include "content/freight/FreightAutomation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/lvlControl.h"
#include "passengers/PaxCarLights.h"
#include "passengers/paxPlatform.h"
#include "passengers/paxTrainCar.h"
#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/RigidBody.h"
#include "train/Bogie.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

namespace rc::content {
namespace {

using Args = Automation::Args;
using Answer = std::optional<std::string>;

constexpr double kDriveCap = 600.0;  // seconds a drive or a brake test may take before the script goes on

// Empty words are kept, so "a..b" gives three words and callers can rely on the count. For the
// last word find returns npos; the length npos - start is then far too long, and substr cuts it to
// the rest of the string. "car.0.2.ready" gives car, 0, 2, ready.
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

// The whole word has to be a number: strtol stops at the first character it cannot use, so "12x"
// leaves end on the x and is refused. The limit of 100000 keeps the cast to int in range and also
// catches the largest long that strtol returns on overflow. Negative numbers need a lower
// `lowest`, as door sides and platform ids use.
std::optional<int> integer(const std::string& word, int lowest = 0) {
    if (word.empty()) return std::nullopt;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0' || v < lowest || v > 100000) return std::nullopt;
    return static_cast<int>(v);
}

// The format must take exactly one double. snprintf cuts the text at 47 characters, so a long
// result cannot run past the buffer.
std::string number(double v, const char* format = "%.3f") {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

// Both words are indices counted from 0: n into gpControl's trains, m into that train's units.
// integer already refuses negative numbers, so the upper bound is all that is left to test before
// indexing. Null stands for a bad word, an index past the end or an empty entry alike.
trainUnit* unitAt(const std::string& n, const std::string& m) {
    const gpControl* gp = gpControl::oo;
    const auto i = integer(n), j = integer(m);
    if (!gp || !i || !j || *i >= static_cast<int>(gp->trains.size())) return nullptr;
    const TrainPtr& t = gp->trains[static_cast<std::size_t>(*i)];
    if (!t || *j >= static_cast<int>(t->units.size())) return nullptr;
    return t->units[static_cast<std::size_t>(*j)].get();
}

// The unit's own body and those of its bogies are separate, so whoever sets a unit's speed has to
// set it on all of these; otherwise the bogies would keep their old speed and drag on the body.
std::vector<RigidBody*> bodiesOf(const trainUnit& u) {
    std::vector<RigidBody*> all;
    if (RigidBody* rb = u.RB.get()) all.push_back(rb);
    for (const Ref<Bogie>& b : u.bogies)
        if (b)
            if (RigidBody* rb = b->node().getComponent<RigidBody>()) all.push_back(rb);
    return all;
}

// The consist's middle: half way between its end units' centres.
Vec3 middleOf(const train& t) {
    // With a single unit, front and back are the same and the result is that unit's centre. An
    // empty consist gives the world's origin, so callers that need a real place check for a first
    // unit beforehand.
    const trainUnit* first = t.units.empty() ? nullptr : t.units.front().get();
    const trainUnit* last = t.units.empty() ? nullptr : t.units.back().get();
    if (!first || !last) return Vec3(0.f);
    return (first->node().position() + last->node().position()) * 0.5f;
}

// This is the length of the velocity, so it is never negative and does not tell which way the
// consist rolls. The first unit speaks for the whole consist; without a body it reads 0, which the
// callers below take for standing.
float speedOf(const train& t) {
    const trainUnit* first = t.units.empty() ? nullptr : t.units.front().get();
    const RigidBody* rb = first ? first->RB.get() : nullptr;
    return rb ? glm::length(rb->velocity()) : 0.f;
}

// Runs the driven consist to a place through the driving controls: the speed it may have is the
// one from which a gentle brake still stops it at the place; nearer than kArrive it brakes fully.
class PlaceDriver : public Component {
public:
    static inline PlaceDriver* oo = nullptr;
    static constexpr float kTopSpeed = 8.f;     // m/s
    static constexpr float kPlanBrake = 0.2f;   // m/s^2 planned deceleration (full brake gives ~0.4)
    static constexpr float kArrive = 0.4f;      // metres

    Ref<Node> goal;
    float topSpeed = kTopSpeed;
    float distanceLeft = 0.f;  // metres, signed along the way the consist goes
    bool done = false;

    void onCreate() override { oo = this; }
    void onDestroy() override {
        // Clears the pointer just when it still names this object, so that destroying an older
        // driver does not cut off a newer one. The scripts' wait tests and probes read the pointer
        // and take null for "no driver".
        if (oo == this) oo = nullptr;
    }
    // Writes the player's own controls in each physics step, so other input to these axes is
    // overwritten while a drive is under way. Once done is set it leaves the axes alone, and a
    // normal arrival leaves them at no throttle and full brake.
    void onPhysicsStep() override {
        gpControl* gp = gpControl::oo;
        Node* place = goal.get();
        if (!gp || !gp->plrTrain || !place || done) return;
        train& t = *gp->plrTrain;
        const trainUnit* first = t.units.empty() ? nullptr : t.units.front().get();
        if (!first) return;
        // Reverser +1 runs the consist toward its first unit's front end.
        const Vec3 front = first->node().forward() * static_cast<float>(first->alg);
        // Projects the way from the consist's middle to the place onto the front direction, which
        // drops any sideways offset. A place 30 m behind gives -30: the reverser becomes -1 and
        // distanceLeft 30. After an overshoot the sign turns over, and the consist is driven back.
        const float along = glm::dot(place->position() - middleOf(t), front);
        const float reverser = along >= 0.f ? 1.f : -1.f;
        // The direction is kept in the reverser alone; the distance stored here has no sign, so
        // the square root below never sees a negative number.
        distanceLeft = std::fabs(along);
        const float v = speedOf(t);
        gp->rAxis = reverser;
        if (distanceLeft < kArrive) {
            gp->tAxis = 0.f;
            gp->bAxis = 1.f;
            // Being near is not enough: the consist must also have come to a stand. If it rolls
            // out of the kArrive range before that, the next step goes on to the speed control
            // below and drives it back.
            if (v < 0.02f) done = true;
            return;
        }
        // The speed v from which a deceleration a stops within d is sqrt(2·a·d). At 40 m that is
        // sqrt(2 · 0.2 · 40) = 4 m/s; the default top speed of 8 m/s is the limit down to 160 m,
        // and from there the curve brings the speed down.
        const float allowed = std::min(topSpeed, std::sqrt(2.f * kPlanBrake * distanceLeft));
        const float error = v - allowed;
        // Throttle and brake grow with the speed error and are never both on. Being 1 m/s too slow
        // gives 0.6 throttle, and 1 m/s too fast gives 1.5, held to full brake. The brake has the
        // steeper slope so that the consist stays close to the falling speed curve.
        gp->tAxis = error < 0.f ? std::clamp(-error * 0.6f, 0.f, 1.f) : 0.f;
        gp->bAxis = error > 0.f ? std::clamp(error * 1.5f, 0.f, 1.f) : 0.f;
    }
};

// Rolls a consist at a set speed and brakes it fully, measuring the distance to a stand.
class BrakeTester : public Component {
public:
    static inline BrakeTester* oo = nullptr;
    // An index into gpControl's trains, looked up again in each step, so the list has to keep its
    // order while a test runs.
    int consist = 0;
    Vec3 start{0.f};
    // Serves as both state and result: a negative value keeps onPhysicsStep working, and the first
    // value of 0 or more ends the test and the script's wait.
    float distance = -1.f;  // metres, < 0 while running
    int steps = 0;

    void onCreate() override { oo = this; }
    void onDestroy() override {
        if (oo == this) oo = nullptr;
    }
    void onPhysicsStep() override {
        gpControl* gp = gpControl::oo;
        if (!gp || distance >= 0.f || consist >= static_cast<int>(gp->trains.size())) return;
        train& t = *gp->trains[static_cast<std::size_t>(consist)];
        t.tAxis = 0.f;
        t.bAxis = 1.f;
        // The test works on any consist by setting the train's own axes. If it is the one the
        // player drives, gpControl's axes get the same values, so that the two do not ask for
        // different things.
        if (gp->plrTrain.get() == &t) {
            gp->tAxis = 0.f;
            gp->bAxis = 1.f;
        }
        // A stand counts from the sixth step on, so a low speed reading right after the start
        // cannot end the test with a distance near 0. The distance is the straight line between
        // the two middles, which on a curve is shorter than the way along the rails.
        if (++steps > 5 && speedOf(t) < 0.02f) distance = glm::distance(middleOf(t), start);
    }
};

// A finished mission stops the game's time: nothing moves any more, and no wait on game time ends.
bool timeStopped() { return Runtime::current().timeScale() == 0.0; }

// Finding the node again by name lets a repeated action reuse its component with fresh settings,
// instead of adding a second one that would write the same controls.
Node* helperNode(const char* name) {
    Runtime& rt = Runtime::current();
    if (Node* n = rt.findNode(name)) return n;
    return Node::create(name);
}

Answer carProbe(const Args& args) {
    if (args.size() != 1) return std::nullopt;
    const auto words = dotted(args[0]);
    // The prefix is registered without a dot, so the first word is compared whole:
    // "cargo.0.1.ready" gets no answer here. The count of four words leaves the three-word names
    // of the road traffic alone.
    if (words.size() != 4 || words[0] != "car") return std::nullopt;
    trainUnit* unit = unitAt(words[1], words[2]);
    const paxTrainCar* car = unit ? unit->node().getComponent<paxTrainCar>() : nullptr;
    if (!car) return std::nullopt;
    if (words[3] == "onBoard") return std::to_string(car->paxOnBoard.size());
    if (words[3] == "ready") return std::string(car->readyForBoarding ? "true" : "false");
    if (words[3] == "seatsLeft") return std::to_string(car->seatsLeft);
    if (words[3] == "lit") {
        // A car without interior lights gives no answer rather than "false", so a script can tell
        // missing lights from dark ones.
        const PaxCarLights* lights = unit->node().getComponentInChildren<PaxCarLights>(true);
        return lights ? std::optional<std::string>(lights->isLit ? "true" : "false") : std::nullopt;
    }
    return std::nullopt;
}

Answer platformAnswer(const paxPlatform& p, const std::string& what) {
    if (what == "waiting") return std::to_string(p.waitingPax);
    if (what == "onPlatform") return std::to_string(p.paxOnPlatform.size());
    if (what == "initialised") return std::string(p.initialised ? "true" : "false");
    if (what == "onBoard") {
        // Adds up the passengers in the cars the platform lists, skipping empty references: cars
        // with 12 and 7 on board give 19.
        std::size_t on = 0;
        for (const Ref<paxTrainCar>& car : p.paxTCList)
            if (car) on += car->paxOnBoard.size();
        return std::to_string(on);
    }
    return std::nullopt;
}

// "platform.-1.waiting" splits into platform, -1, waiting; "platform.paxPlatform_Mid.waiting"
// names the platform's node instead of its id.
Answer platformProbe(const Args& args) {
    if (args.size() != 1) return std::nullopt;
    const auto words = dotted(args[0]);
    if (words.size() != 3) return std::nullopt;
    // A number is read as an id first, from -1 up, as the platform at the end of the line may have
    // id -1. If no platform has that id the probe gives up, even if a node should bear the number
    // as its name. With equal ids the first one in the list answers.
    if (const auto id = integer(words[1], -1)) {
        for (const paxPlatform* p : paxPlatform::all())
            if (p->id == *id) return platformAnswer(*p, words[2]);
        return std::nullopt;
    }
    const Node* n = Runtime::current().findNode(words[1]);
    const paxPlatform* p = n ? n->getComponent<paxPlatform>() : nullptr;
    return p ? platformAnswer(*p, words[2]) : std::nullopt;
}

}  // namespace

// The handlers look up the trains, nodes and level when they are called, not here, so this can run
// before a scene has any of them.
void registerFreightAutomation(Automation&) {
    Automation::registerAction("doors", [](const Args& args) -> Automation::Result {
        const auto side = args.size() == 1 ? integer(args[0], -1) : std::nullopt;
        // integer lets 0 through when the lowest value is -1, so 0 has to be refused here.
        if (!side || (*side != 1 && *side != -1)) return Automation::Result::fail("doors: expected 1 (right) or -1 (left)");
        const gpControl* gp = gpControl::oo;
        if (!gp || !gp->plrTrain) return Automation::Result::fail("doors: no train is driven");
        // The side is meant as seen from the train. A unit coupled the other way round has alg -1,
        // and its own right is the train's left, so side 1 becomes -1 for it. Units without a
        // passenger car component are passed over.
        for (const Ref<trainUnit>& u : gp->plrTrain->units)
            if (trainUnit* unit = u.get())
                if (paxTrainCar* car = unit->node().getComponent<paxTrainCar>()) car->openDoors(*side * unit->alg);
        return {};
    });
    Automation::registerAction("driveToPlace", [](const Args& args) -> Automation::Result {
        if (args.empty() || args.size() > 2) return Automation::Result::fail("driveToPlace: expected a place name and perhaps a speed");
        float top = PlaceDriver::kTopSpeed;
        if (args.size() == 2) {
            char* end = nullptr;
            const double v = std::strtod(args[1].c_str(), &end);
            // strtod also accepts "inf" and "nan", and nan would slip past the comparisons because
            // they are all false for it; hence isfinite. An empty word reads as 0 and fails the
            // test for a positive speed.
            if (*end != '\0' || !std::isfinite(v) || v <= 0.0 || v > 40.0)
                return Automation::Result::fail("driveToPlace: " + args[1] + " is not a speed (m/s, up to 40)");
            top = static_cast<float>(v);
        }
        const gpControl* gp = gpControl::oo;
        if (!gp || !gp->plrTrain) return Automation::Result::fail("driveToPlace: no train is driven");
        // A level's named places are nodes "place_NAME"; any other node serves by its own name.
        Node* place = Runtime::current().findNode("place_" + args[0]);
        if (!place) place = Runtime::current().findNode(args[0]);
        if (!place) return Automation::Result::fail("driveToPlace: no place named " + args[0]);
        Node* holder = helperNode("automation_placeDriver");
        PlaceDriver* driver = holder->getComponent<PlaceDriver>();
        if (!driver) driver = holder->addComponent<PlaceDriver>();
        driver->goal = place;
        driver->topSpeed = top;
        driver->done = false;
        // The script goes on once the consist stands there, or after kDriveCap seconds of trying.
        Automation::Result r;
        // The limit is counted in game time, which stands still at time scale 0; timeStopped
        // covers that case. The test asks PlaceDriver::oo anew instead of keeping the pointer, so
        // a driver destroyed meanwhile ends the wait. Reaching the limit releases the script but
        // does not set done.
        const double until = Time::time() + kDriveCap;
        r.waitUntil = [until] { return !PlaceDriver::oo || PlaceDriver::oo->done || Time::time() > until || timeStopped(); };
        return r;
    });
    Automation::registerAction("brakeTest", [](const Args& args) -> Automation::Result {
        if (args.size() != 2) return Automation::Result::fail("brakeTest: expected a consist and a speed");
        const gpControl* gp = gpControl::oo;
        const auto n = integer(args[0]);
        if (!gp || !n || *n >= static_cast<int>(gp->trains.size())) return Automation::Result::fail("brakeTest: no consist " + args[0]);
        char* end = nullptr;
        const double speed = std::strtod(args[1].c_str(), &end);
        if (*end != '\0' || !std::isfinite(speed) || speed <= 0.0) return Automation::Result::fail("brakeTest: " + args[1] + " is not a speed");
        train& t = *gp->trains[static_cast<std::size_t>(*n)];
        const trainUnit* first = t.units.empty() ? nullptr : t.units.front().get();
        if (!first) return Automation::Result::fail("brakeTest: consist " + args[0] + " has no units");
        // One world direction for the whole consist, whichever way its single units face. Using
        // each unit's own forward would send turned units against the others and tear at the
        // couplings.
        const Vec3 along = first->node().forward() * static_cast<float>(first->alg);
        for (const Ref<trainUnit>& u : t.units)
            if (const trainUnit* unit = u.get())
                for (RigidBody* rb : bodiesOf(*unit)) {
                    rb->setVelocity(along * static_cast<float>(speed));
                    // A body at rest may have been put to sleep by the physics, so it is woken to
                    // make it move at the speed just set.
                    rb->wakeUp();
                }
        // A drive still under way would write throttle and brake against the test in each step.
        // Setting done stops it, and it also releases a script that waits for that drive.
        if (PlaceDriver* driver = PlaceDriver::oo) driver->done = true;
        Node* holder = helperNode("automation_brakeTester");
        BrakeTester* tester = holder->getComponent<BrakeTester>();
        if (!tester) tester = holder->addComponent<BrakeTester>();
        tester->consist = *n;
        // Taken at the moment the speed is given, so the measured way starts here. The negative
        // distance and the zeroed step count put a reused tester back to its running state.
        tester->start = middleOf(t);
        tester->distance = -1.f;
        tester->steps = 0;
        Automation::Result r;
        const double until = Time::time() + kDriveCap;
        r.waitUntil = [until] { return !BrakeTester::oo || BrakeTester::oo->distance >= 0.f || Time::time() > until || timeStopped(); };
        return r;
    });
    // "car" rather than "car.": the road traffic's "car.N.FIELD" keeps its own prefix, and a name
    // this probe does not know goes on to it.
    Automation::registerProbePrefix("car", carProbe);
    registerLevelFreightAutomation();
    // The mission probes take no arguments and answer just while a level control exists; without
    // one there is no value rather than 0 or "false".
    Automation::registerProbe("mission.yardLoads", [](const Args& args) -> Answer {
        if (!args.empty() || !lvlControl::oo) return std::nullopt;
        return std::to_string(lvlControl::oo->yardLoads);
    });
    Automation::registerProbe("mission.finished", [](const Args& args) -> Answer {
        if (!args.empty() || !lvlControl::oo) return std::nullopt;
        return std::string(lvlControl::oo->finished ? "true" : "false");
    });
    Automation::registerProbe("mission.spawnedCars", [](const Args& args) -> Answer {
        if (!args.empty() || !lvlControl::oo) return std::nullopt;
        return std::to_string(lvlControl::oo->spawnedCars);
    });
    Automation::registerProbe("placeDistance", [](const Args& args) -> Answer {
        const PlaceDriver* driver = PlaceDriver::oo;
        if (!args.empty() || !driver) return std::nullopt;
        // "done" also follows when a brake test has ended the drive, so it does not by itself
        // prove that the consist stands at the place.
        return driver->done ? std::string("done") : number(driver->distanceLeft, "%.1f");
    });
    Automation::registerProbe("brakeDistance", [](const Args& args) -> Answer {
        const BrakeTester* tester = BrakeTester::oo;
        if (!args.empty() || !tester) return std::nullopt;
        // The negative running value is turned into a word so that a script cannot take it for a
        // length. A measured 12.34 m reads "12.3".
        return tester->distance < 0.f ? std::string("running") : number(tester->distance, "%.1f");
    });
}

void registerLevelFreightAutomation() { Automation::registerProbePrefix("platform.", platformProbe); }

}  // namespace rc::content

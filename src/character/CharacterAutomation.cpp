/*
 * Lets a script drive and inspect the walking character through registered actions and the
 * "player." probes. The actions work through the same inputs as a player, such as stick axes, a
 * drag or the controller's buttons, so the character's normal movement code does the rest. An
 * action that takes time returns a Result whose condition is polled until it holds. These
 * conditions hold a Ref to the character, which may be destroyed while a command is still waiting.
 * characterX::onStart calls the registration once the scene is built.
 */
#include "character/CharacterAutomation.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "character/characterX.h"
#include "character/Climb.h"
#include "character/reposPlayer.h"
#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

namespace rc {
namespace {

using Args = Automation::Args;
using Result = Automation::Result;
using Answer = std::optional<std::string>;

constexpr float kArrival = 0.4f;        // metres
constexpr double kWalkCap = 120.0;      // seconds

std::string number(double v) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    return buffer;
}

// The whole text has to be a number: "12.5" passes, while "12m", "+5" and an empty word give
// nothing, so a mistyped command fails instead of running on half a value.
std::optional<float> real(const std::string& text) {
    float value = 0.f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> whole(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Gives "consist/unit" as zero-based indices, the same pair that `repos` takes: the second unit of
// the first consist is "0/1". A unit found in no listed consist gives "none".
std::string unitName(const trainUnit* unit) {
    const gpControl* gp = gpControl::oo;
    if (!gp || !unit) return "none";
    for (std::size_t c = 0; c < gp->trains.size(); ++c) {
        const train* t = gp->trains[c].get();
        if (!t) continue;
        for (std::size_t u = 0; u < t->units.size(); ++u)
            if (t->units[u].get() == unit) return std::to_string(c) + "/" + std::to_string(u);
    }
    return "none";
}

Result walkTo(float x, float z) {
    characterX* player = characterX::oo;
    if (!player) return Result::fail("walk: this scene has no walking character");
    const Ref<characterX> who(player);
    // The deadline is fixed when the command starts. Reaching it ends the walk in the same way as
    // arriving does, with no failure reported, so a script that must know checks player.pos.
    const double until = Time::time() + kWalkCap;
    Result r;
    r.waitUntil = [who, x, z, until] {
        characterX* p = who.get();
        // The stick is released on this path too; the axis would otherwise stay pushed after the
        // command ended.
        if (!p || Time::time() > until) {
            Input::setScriptAxis("cmZ", 0.f);
            return true;
        }
        const Vec3 at = p->node().position();
        // Height is left out, so a target above or below the character counts as reached once it
        // is within 0.4 m on the ground plane.
        const Vec3 to(x - at.x, 0.f, z - at.z);
        if (glm::length(to) < kArrival) {
            Input::setScriptAxis("cmZ", 0.f);
            return true;
        }
        // The walker faces where it goes, as a player would turn before pushing the stick.
        p->node().setRotation(math::angleAxis(math::yawOf(to), math::up));
        // The character's movement turns the stick input by its facing, so with the heading set a
        // push on cmZ alone goes straight to the target; leftover sideways input would bend the
        // path.
        Input::setScriptAxis("cmX", 0.f);
        // Half speed over the last metre makes it less likely that a step carries the character
        // past the 0.4 m arrival circle.
        Input::setScriptAxis("cmZ", glm::length(to) < 1.f ? 0.5f : 1.f);
        return false;
    };
    return r;
}

Answer playerProbe(const Args& args) {
    // The stand-in answers where it can: a scene without the walking character keeps its probes.
    const PlayerStandIn* base = PlayerStandIn::oo;
    if (args.size() != 1 || !base) return std::nullopt;
    // Strips the prefix this probe is registered under: "player.rideCar" becomes "rideCar".
    const std::string field = args[0].substr(std::string("player.").size());
    if (field == "inCab") return std::string(base->inCab ? "1" : "0");
    if (field == "rides") return std::string(base->rideCar ? "1" : "0");
    if (field == "rideCar") return unitName(base->rideCar.get());
    const characterX* p = characterX::oo;
    if (!p) return std::nullopt;
    const Vec3 at = p->node().position();
    if (field == "pos") return number(at.x) + " " + number(at.y) + " " + number(at.z);
    if (field == "x") return number(at.x);
    if (field == "y") return number(at.y);
    if (field == "z") return number(at.z);
    if (field == "lowest") return number(p->lowestY);
    if (field == "isClimbing") return std::string(p->isClimbing ? "1" : "0");
    if (field == "isSitting") return std::string(p->isSitting ? "1" : "0");
    if (field == "headPitch") {
        const Node* head = p->headPos.get();
        if (!head) return std::nullopt;
        float pitch = math::eulerAngles(head->localRotation()).x;
        // Euler angles run from 0 to 360 here, so 350 is reported as -10, the same folding
        // characterX uses for its pitch limit.
        if (pitch > 180.f) pitch -= 360.f;
        return number(pitch);
    }
    return std::nullopt;
}

}  // namespace

void registerCharacterAutomation() {
    // Gives the controller its way to act on a tapped marker. The reposPlayer may sit on a parent
    // of the tapped node, and a marker without one is ignored.
    gpControl::reposTap = [](Node& marker) {
        if (reposPlayer* target = marker.getComponentInParent<reposPlayer>()) target->enterCab();
    };
    Automation::registerAction("walk", [](const Args& args) {
        // Tested before the name lookup, so "stop" always means the command, even if a node has
        // that name.
        if (args.size() == 1 && args[0] == "stop") {
            Input::setScriptAxis("cmX", 0.f);
            Input::setScriptAxis("cmZ", 0.f);
            return Result{};
        }
        if (args.size() == 1) {
            const Node* target = Runtime::current().findNode(args[0]);
            if (!target) return Result::fail("walk: no active node named " + args[0]);
            // The position is taken once: if the node moves, the walk still ends where it stood
            // when the command was given.
            return walkTo(target->position().x, target->position().z);
        }
        // Any count other than two leaves both values empty, so a wrong number of words and an
        // unreadable number end in the same message.
        const std::optional<float> x = args.size() == 2 ? real(args[0]) : std::nullopt;
        const std::optional<float> z = args.size() == 2 ? real(args[1]) : std::nullopt;
        if (!x || !z) return Result::fail("walk: expected X Z (metres), NAME or stop");
        return walkTo(*x, *z);
    });
    Automation::registerAction("turn", [](const Args& args) {
        const std::optional<float> dx = args.size() == 2 ? real(args[0]) : std::nullopt;
        const std::optional<float> dy = args.size() == 2 ? real(args[1]) : std::nullopt;
        if (!dx || !dy) return Result::fail("turn: expected DX DY (pixels)");
        const Vec2 middle = Input::screenSize() * 0.5f;
        Input::scriptDrag(middle, middle + Vec2(*dx, *dy), 0.5);
        Result r;
        r.waitUntil = [] { return !Input::scriptBusy(); };
        return r;
    });
    Automation::registerAction("climb", [](const Args&) {
        characterX* p = characterX::oo;
        gpControl* gp = gpControl::oo;
        if (!p || !gp) return Result::fail("climb: this scene has no walking character");
        if (!p->climb) return Result::fail("climb: the character stands at no climb spot");
        gp->ClimbUp();
        const Ref<characterX> who(p);
        Result r;
        // isClimbing turns true only when the climb routine runs, so a frame is allowed for before
        // the wait on it.
        r.waitFrames = 1;
        // Also ends if the character is destroyed. The flag drops before the routine's final
        // settling wait, so rideCar may still change shortly after the command returns.
        r.waitUntil = [who] { return !who || !who->isClimbing; };
        return r;
    });
    Automation::registerAction("sit", [](const Args&) {
        gpControl* gp = gpControl::oo;
        if (!gp || !characterX::oo) return Result::fail("sit: this scene has no walking character");
        gp->Sit();
        return Result{};
    });
    Automation::registerAction("repos", [](const Args& args) {
        const gpControl* gp = gpControl::oo;
        if (!gp) return Result::fail("repos: this scene has no gameplay controller");
        const std::optional<int> c = args.size() >= 2 ? whole(args[0]) : std::nullopt;
        const std::optional<int> u = args.size() >= 2 ? whole(args[1]) : std::nullopt;
        // With two words the front cab is meant; a fourth word is refused below.
        const std::string which = args.size() == 3 ? args[2] : "cab";
        if (!c || !u || args.size() > 3 || (which != "cab" && which != "rear" && which != "exit"))
            return Result::fail("repos: expected N M [cab|rear|exit]");
        // The sign is checked before the cast, as -1 would become a huge index. An entry whose
        // consist is gone is refused as well.
        if (*c < 0 || *c >= static_cast<int>(gp->trains.size()) || !gp->trains[static_cast<std::size_t>(*c)])
            return Result::fail("repos: no consist " + args[0]);
        const train& t = *gp->trains[static_cast<std::size_t>(*c)];
        if (*u < 0 || *u >= static_cast<int>(t.units.size()) || !t.units[static_cast<std::size_t>(*u)])
            return Result::fail("repos: consist " + args[0] + " has no unit " + args[1]);
        trainUnit& unit = *t.units[static_cast<std::size_t>(*u)];
        std::vector<reposPlayer*> targets;
        // Searches from the unit's root node, so tap targets that stand beside the unit rather
        // than under it are found too.
        unit.node().root()->getComponentsInChildren(targets, true);
        for (reposPlayer* target : targets) {
            // The exit flag takes precedence: a target with both exit and reverseCab set answers
            // to "exit" only, never to "rear". The first match is used.
            const bool fits = which == "exit" ? target->exit : which == "rear" ? (!target->exit && target->reverseCab)
                                                                               : (!target->exit && !target->reverseCab);
            if (!fits) continue;
            target->enterCab();
            Result r;
            r.waitFrames = 2;
            return r;
        }
        return Result::fail("repos: unit " + args[0] + "/" + args[1] + " has no " + which + " tap target");
    });
    Automation::registerProbePrefix("player.", playerProbe);
}

}  // namespace rc

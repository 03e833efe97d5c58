/*
 * Lets scripts drive the camera and the player and read their state back as text. Actions answer
 * with a Result, which is a failure with a reason when the arguments or the scene do not fit;
 * probes answer with a string, or with nothing when they cannot tell. Actions on the gameplay
 * controller go through withController, while tapNode needs only a camera and sends its tap
 * through Input. Controller, player and camera are looked up at each call, so registering does not
 * depend on a scene being there.
 */
#include "camera/CameraAutomation.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "camera/PlayerStandIn.h"
#include "camera/camFollow.h"
#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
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

// The whole text has to be a number: "1.5" gives 1.5, while "15m" is not used up to its end and
// gives nothing, as does an empty text.
std::optional<float> real(const std::string& text) {
    float value = 0.f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "C/U" of the unit whose node is `node`, or "none".
std::string unitName(const Node* node) {
    const gpControl* gp = gpControl::oo;
    if (!gp || !node) return "none";
    // Both indices start at 0, so the second unit of the first train is 0/1. Empty slots are
    // passed over but still counted, which keeps the numbers equal to the positions in the lists.
    for (std::size_t c = 0; c < gp->trains.size(); ++c) {
        const train* t = gp->trains[c].get();
        if (!t) continue;
        for (std::size_t u = 0; u < t->units.size(); ++u)
            if (const trainUnit* unit = t->units[u].get(); unit && &unit->node() == node)
                return std::to_string(c) + "/" + std::to_string(u);
    }
    return "none";
}

// Runs fn before returning, which is why the callers' lambdas may capture args by reference.
Result withController(const char* action, const std::function<Result(gpControl&)>& fn) {
    gpControl* gp = gpControl::oo;
    return gp ? fn(*gp) : Result::fail(std::string(action) + ": this scene has no gameplay controller");
}

Answer cameraProbe(const Args& args) {
    const gpControl* gp = gpControl::oo;
    const camFollow* camera = gp ? gp->camScript.get() : nullptr;
    if (args.size() != 1 || !camera) return std::nullopt;
    // Cuts the prefix off, so camera.height becomes height.
    const std::string& field = args[0].substr(std::string("camera.").size());
    if (field == "mode") return std::to_string(camera->mode);
    if (field == "target") return unitName(camera->target.get());
    if (field == "height") return number(camera->height);
    if (field == "angle") return number(camera->adjust);
    if (field == "distance") return number(camera->distance);
    if (field == "unit") return std::to_string(camera->tUnit);
    if (field == "heading") return number(math::yaw(camera->node().rotation()));
    return std::nullopt;
}

}  // namespace

void registerCameraAutomation() {
    Automation::registerAction("view", [](const Args&) {
        return withController("view", [](gpControl& gp) {
            gp.setView();
            return Result{};
        });
    });
    Automation::registerAction("jumpCar", [](const Args& args) {
        return withController("jumpCar", [&](gpControl& gp) {
            if (args.size() != 1 || (args[0] != "1" && args[0] != "+1" && args[0] != "-1"))
                return Result::fail("jumpCar: expected -1 or 1");
            gp.jumpCar(args[0] == "-1" ? -1 : 1);
            return Result{};
        });
    });
    Automation::registerAction("exitTrain", [](const Args&) {
        return withController("exitTrain", [](gpControl& gp) {
            gp.exitTrain();
            return Result{};
        });
    });
    Automation::registerAction("goNear", [](const Args& args) {
        return withController("goNear", [&](gpControl& gp) {
            if (args.empty() || args.size() > 2) return Result::fail("goNear: expected NAME [DIST]");
            const Node* target = Runtime::current().findNode(args[0]);
            if (!target) return Result::fail("goNear: no active node named " + args[0]);
            // One argument means a distance of 15; a second one that is not a number leaves this
            // empty and fails below, while 0 is accepted.
            const std::optional<float> distance = args.size() == 2 ? real(args[1]) : std::optional<float>(15.f);
            if (!distance || *distance < 0.f) return Result::fail("goNear: DIST must be a number of metres");
            Vec3 flatForward = target->forward();
            flatForward.y = 0.f;
            // A target facing straight up or down has no horizontal forward, and normalizing a
            // zero vector would give NaN, so math::forward takes over.
            if (glm::length(flatForward) < 1e-4f) flatForward = math::forward;
            // The place lies behind the target along its flattened forward: a target at (0, 0,
            // 100) facing (0, 0, 1) with distance 15 gives (0, 0, 85).
            const Vec3 at = target->position() - glm::normalize(flatForward) * *distance;
            gp.JumpToMapPosition(at);
            if (PlayerStandIn* player = PlayerStandIn::oo)
                if (Node* head = player->headPos.get()) {
                    // Turned after the jump, because the direction to the target depends on where
                    // the head stands by then. Without a player or head the action still succeeds.
                    head->lookAt(target->position());
                    if (camFollow* camera = gp.camScript.get()) camera->setMode(camera->mode);
                }
            return Result{};
        });
    });
    Automation::registerAction("tapNode", [](const Args& args) {
        if (args.size() != 1) return Result::fail("tapNode: expected NAME");
        const Node* target = Runtime::current().findNode(args[0]);
        if (!target) return Result::fail("tapNode: no active node named " + args[0]);
        const Camera* camera = Camera::main();
        if (!camera) return Result::fail("tapNode: no camera is on");
        // Aim at the middle of what the node's tap box covers: a little above its foot.
        const Vec3 screen = camera->worldToScreenPoint(target->position() + target->up() * 1.f);
        const Vec2 size = camera->pixelSize();
        // A point behind the camera can still project to x and y inside the screen, so z is tested
        // too; points exactly on the edges are accepted.
        if (screen.z <= 0.f || screen.x < 0.f || screen.y < 0.f || screen.x > size.x || screen.y > size.y)
            return Result::fail("tapNode: " + args[0] + " is not on the screen");
        Input::scriptTap(Vec2(screen.x, screen.y));
        Result r;
        r.waitFrames = 2;  // press frame, release frame
        return r;
    });

    Automation::registerProbePrefix("camera.", cameraProbe);
    Automation::registerProbe("plrTrain", [](const Args&) -> Answer {
        const gpControl* gp = gpControl::oo;
        if (!gp) return std::nullopt;
        // Testing plrTrain keeps an empty slot from matching when the player has no train; the
        // answer is then -1, whereas no answer means there is no controller.
        for (std::size_t i = 0; i < gp->trains.size(); ++i)
            if (gp->plrTrain && gp->trains[i] == gp->plrTrain) return std::to_string(i);
        return std::string("-1");
    });
    Automation::registerProbe("plrEngine", [](const Args&) -> Answer {
        const gpControl* gp = gpControl::oo;
        if (!gp) return std::nullopt;
        const trainUnit* engine = gp->plrEngine.get();
        // Without an engine the null node makes the answer "none".
        return unitName(engine ? &engine->node() : nullptr);
    });
    Automation::registerProbePrefix("player.", [](const Args& args) -> Answer {
        const PlayerStandIn* player = PlayerStandIn::oo;
        if (args.size() != 1 || !player) return std::nullopt;
        if (args[0] == "player.inCab") return std::string(player->inCab ? "1" : "0");
        if (args[0] == "player.rides") return std::string(player->rideCar ? "1" : "0");
        return std::nullopt;
    });
}

}  // namespace rc

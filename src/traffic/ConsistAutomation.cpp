/*
 * Registers two scripted actions on consists. Both find their unit by consist and unit number and
 * fail with a message when it does not exist. A pin tap is projected to the screen and sent
 * through the input, so its effect comes from the ordinary tap handling, while doors are opened
 * directly on their parts.
 */
#include "traffic/ConsistAutomation.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainDoorPart.h"
#include "train/trainUnit.h"

namespace rc {
namespace {

// Accepts a whole unsigned number and nothing else: "3" gives 3, while "", "-1" and "3x" give no
// value.
std::optional<std::size_t> index(const std::string& text) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that is no digit, so the end must be reached too.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Unit M of consist C, or null.
trainUnit* unitAt(const std::string& consist, const std::string& unit) {
    const gpControl* gp = gpControl::oo;
    const auto c = index(consist);
    const auto m = index(unit);
    // Each step depends on the one before: the manager must exist and the number must parse before
    // it is compared with the list size.
    const train* t = gp && c && *c < gp->trains.size() ? gp->trains[*c].get() : nullptr;
    return t && m && *m < t->units.size() ? t->units[*m].get() : nullptr;
}

}  // namespace

void registerConsistAutomation() {
    Automation::registerAction("tapPin", [](const Automation::Args& args) -> Automation::Result {
        using Result = Automation::Result;
        if (args.size() != 3 || (args[2] != "F" && args[2] != "B")) return Result::fail("usage: tapPin C M F|B");
        const trainUnit* unit = unitAt(args[0], args[1]);
        if (!unit) return Result::fail("tapPin: no unit " + args[1] + " in consist " + args[0]);
        const Node* pin = unit->tapTarget(args[2] == "F");
        if (!pin || !pin->activeInHierarchy()) return Result::fail("tapPin: that pin is not shown");
        const Camera* camera = Camera::main();
        if (!camera) return Result::fail("tapPin: no camera is on");
        const Vec3 screen = camera->worldToScreenPoint(pin->position());
        const Vec2 size = camera->pixelSize();
        // The depth test comes first because a point behind the camera can still project to
        // coordinates inside the screen.
        if (screen.z <= 0.f || screen.x < 0.f || screen.y < 0.f || screen.x > size.x || screen.y > size.y)
            return Result::fail("tapPin: that pin is not on the screen");
        Input::scriptTap(Vec2(screen.x, screen.y));
        Result r;
        r.waitFrames = 2;  // press frame, release frame
        return r;
    });
    Automation::registerAction("openDoors", [](const Automation::Args& args) -> Automation::Result {
        using Result = Automation::Result;
        if (args.size() != 2) return Result::fail("usage: openDoors C M");
        trainUnit* unit = unitAt(args[0], args[1]);
        if (!unit) return Result::fail("openDoors: no unit " + args[1] + " in consist " + args[0]);
        std::vector<trainDoorPart*> doors;
        unit->node().getComponentsInChildren(doors, true);
        if (doors.empty()) return Result::fail("openDoors: that unit has no doors");
        // Doors already open are left alone, so repeating the action does not open them again.
        for (trainDoorPart* door : doors)
            if (!door->isOpen) door->open();
        return {};
    });
}

}  // namespace rc

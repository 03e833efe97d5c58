/*
 * Lets scripts work and query UI controls by name. Actions go through locate(), which demands a
 * control that a finger could really reach, then queue scripted touches with Input and return how
 * long to wait for them. Probes skip that check and read the component directly, so they also
 * answer for hidden or covered controls.
 */
#include "platform/ui/UiAutomation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiSystem.h"

namespace rc::ui {
namespace {

using Args = Automation::Args;
using Result = Automation::Result;
using Answer = std::optional<std::string>;

std::string boolText(bool b) { return b ? "true" : "false"; }

// Six significant digits hide float noise: 0.1f widened to double prints as 0.1.
std::string numberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Accepts only a finite number that fills the whole string, so "12px", "inf" and "nan" are
// refused. The empty string needs its own test, because strtod would return 0 with `end` at the
// terminator, which looks like success.
std::optional<double> parseNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Null both when no node has the name and when the node lacks a T.
template <class T>
T* control(const std::string& name) {
    Node* n = UiSystem::findControl(name);
    return n ? n->getComponent<T>() : nullptr;
}

// Finds an active control that shows on screen, or explains why not.
Result locate(const std::string& name, Node** out) {
    // The checks run from the broadest cause to the narrowest, so the message names the first
    // thing that stops a touch. `out` is written only on success.
    Node* n = UiSystem::findControl(name);
    if (!n) return Result::fail("no control named '" + name + "'");
    if (!n->activeInHierarchy()) return Result::fail("control '" + name + "' is not active");
    const auto point = UiSystem::pressPoint(*n);
    if (!point) return Result::fail("control '" + name + "' is not visible on screen");
    // A finger at that point must land on the control (or inside it), not on something above it.
    const UiElement* hit = UiSystem::raycast(*point);
    if (!hit) return Result::fail("control '" + name + "' does not take touches");
    if (&hit->node() != n && !hit->node().isChildOf(n))
        return Result::fail("control '" + name + "' is covered by '" + hit->node().name() + "'");
    *out = n;
    return {};
}

// "slider.NAME" or "toggle.NAME" asks about NAME.
std::string afterDot(const std::string& dotted) {
    // Cuts at the first dot only, so "slider.a.b" asks about "a.b".
    const auto dot = dotted.find('.');
    return dot == std::string::npos ? std::string() : dotted.substr(dot + 1);
}

// An empty answer means there is no such slider, which keeps it apart from a slider whose value is
// 0.
Answer sliderValue(const std::string& name) {
    const Slider* s = control<Slider>(name);
    return s ? Answer(numberText(s->value())) : std::nullopt;
}

Answer toggleState(const std::string& name) {
    const Toggle* t = control<Toggle>(name);
    return t ? Answer(boolText(t->isOn())) : std::nullopt;
}

}  // namespace

// The handlers capture nothing and look the control up on each call, so they hold no node pointers
// that a scene change could leave dangling.
void registerAutomation(Automation&) {
    Automation::registerAction("press", [](const Args& args) -> Result {
        if (args.size() != 1) return Result::fail("usage: press CONTROL");
        Node* n = nullptr;
        if (Result r = locate(args[0], &n); !r.ok) return r;
        // pressPoint can be dereferenced unchecked because locate() has just found a point for
        // this same node.
        Input::scriptTap(*UiSystem::pressPoint(*n));
        Result r;
        r.waitFrames = 2;  // the press frame and the release frame
        return r;
    });
    Automation::registerAction("slider", [](const Args& args) -> Result {
        if (args.size() != 2) return Result::fail("usage: slider CONTROL VALUE");
        Node* n = nullptr;
        if (Result r = locate(args[0], &n); !r.ok) return r;
        // locate() accepts a control of any kind, so the type is checked here.
        Slider* slider = n->getComponent<Slider>();
        if (!slider) return Result::fail("control '" + args[0] + "' is not a slider");
        const auto v = parseNumber(args[1]);
        if (!v) return Result::fail("'" + args[1] + "' is not a number");
        // Grab the handle where it is and drag it to where the value lies, as a finger would.
        constexpr double kSeconds = 0.1;
        // Both points come from the slider's own mapping, which limits the value first: asking for
        // 15 in a range of 0 to 10 drags to the right end. The slider changes through its normal
        // pointer events, so its listeners hear of it.
        Input::scriptDrag(slider->screenPointForValue(slider->value()),
                          slider->screenPointForValue(static_cast<float>(*v)), kSeconds);
        Result r;
        r.waitSeconds = kSeconds;
        r.waitFrames = 2;
        return r;
    });

    Automation::registerProbe("text", [](const Args& args) -> Answer {
        if (args.size() != 1) return std::nullopt;
        Node* n = UiSystem::findControl(args[0]);
        const Text* t = n ? n->getComponentInChildren<Text>(true) : nullptr;
        return t ? Answer(t->text) : std::nullopt;
    });
    Automation::registerProbe("active", [](const Args& args) -> Answer {
        if (args.size() != 1) return std::nullopt;
        Node* n = UiSystem::findControl(args[0]);
        return n ? Answer(boolText(n->activeInHierarchy())) : std::nullopt;
    });
    Automation::registerProbe("interactable", [](const Args& args) -> Answer {
        if (args.size() != 1) return std::nullopt;
        const Selectable* s = control<Selectable>(args[0]);
        return s ? Answer(boolText(s->interactable)) : std::nullopt;
    });
    Automation::registerProbe("slider", [](const Args& args) -> Answer {
        return args.size() == 1 ? sliderValue(args[0]) : std::nullopt;
    });
    Automation::registerProbe("toggle", [](const Args& args) -> Answer {
        return args.size() == 1 ? toggleState(args[0]) : std::nullopt;
    });
    Automation::registerProbePrefix("slider.", [](const Args& args) -> Answer {
        // The prefix form carries the control's name inside args[0], behind the dot.
        return args.size() == 1 ? sliderValue(afterDot(args[0])) : std::nullopt;
    });
    Automation::registerProbePrefix("toggle.", [](const Args& args) -> Answer {
        return args.size() == 1 ? toggleState(afterDot(args[0])) : std::nullopt;
    });
    Automation::registerProbe("overui", [](const Args& args) -> Answer {
        if (args.size() != 2) return std::nullopt;
        const auto x = parseNumber(args[0]), y = parseNumber(args[1]);
        if (!x || !y) return std::nullopt;
        return boolText(UiSystem::isPointerOverUi(Vec2(static_cast<float>(*x), static_cast<float>(*y))));
    });
}

}  // namespace rc::ui

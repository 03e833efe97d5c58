/*
 * Answers automation probes about the engine being driven. Each handler splits the full dotted
 * name, prefix included, finds the engine through gpControl, picks the component the middle or
 * last part names and returns its state as text. A wrong number of parts, an unknown key or a
 * missing engine or component gives nullopt.
 */
#include "content/rollingstock/TrainFxAutomation.h"

#include <cstdio>
#include <optional>
#include <string>

#include "platform/app/Automation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "train/CabUI_BrakeGauge.h"
#include "train/CabUI_PowerGauge.h"
#include "train/CabUI_SpeedGauge.h"
#include "train/engineAudio.h"
#include "train/engineLights.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"
#include "train/unitAudio.h"

namespace rc::content {
namespace {

using Args = Automation::Args;
using Answer = std::optional<std::string>;

// Three fixed decimals, so 0.98765 reads as 0.988. The size passed to snprintf keeps a huge value
// inside the buffer.
std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    return buffer;
}

trainUnit* driven() {
    const gpControl* gp = gpControl::oo;
    return gp ? gp->plrEngine.get() : nullptr;
}

// "a.b.c" split at its dots.
std::vector<std::string> parts(const std::string& dotted) {
    // Starts with one empty part so that back() is valid from the first character. An empty string
    // gives one part and "a..b" gives three, the middle one empty.
    std::vector<std::string> out(1);
    for (char c : dotted)
        if (c == '.')
            out.emplace_back();
        else
            out.back() += c;
    return out;
}

// The first four keys need the engine's own audio component; grind and rumble come from the
// unitAudio on its node and work without it.
AudioSource* soundOf(trainUnit& engine, const std::string& key) {
    auto* audio = dynamic_cast<engineAudio*>(engine.engSounds.get());
    if (audio) {
        if (key == "engine") return audio->sndEngine.get();
        if (key == "airbrake") return audio->sndAirbrake.get();
        if (key == "bell") return audio->sndBell.get();
        if (key == "horn") return audio->sndHorn.get();
    }
    if (const unitAudio* rolling = engine.node().getComponent<unitAudio>()) {
        if (key == "grind") return rolling->sndGrind.get();
        if (key == "rumble") return rolling->sndRumble1.get();
    }
    return nullptr;
}

Answer audioProbe(const Args& args) {
    const std::vector<std::string> p = parts(args.empty() ? "" : args[0]);
    trainUnit* engine = driven();
    if (p.size() != 3 || !engine) return std::nullopt;
    const AudioSource* s = soundOf(*engine, p[1]);
    if (!s) return std::nullopt;
    if (p[2] == "pitch") return number(s->pitch);
    if (p[2] == "volume") return number(s->volume);
    if (p[2] == "playing") return std::string(s->isPlaying() ? "true" : "false");
    return std::nullopt;
}

Answer gaugeProbe(const Args& args) {
    const std::vector<std::string> p = parts(args.empty() ? "" : args[0]);
    trainUnit* engine = driven();
    if (p.size() != 3 || p[2] != "angle" || !engine) return std::nullopt;
    const CabGauge* g = nullptr;
    // With two cabs there are two gauges of a kind, and the first one the child search meets is
    // read.
    if (p[1] == "brake") g = engine->node().getComponentInChildren<CabUI_BrakeGauge>();
    if (p[1] == "power") g = engine->node().getComponentInChildren<CabUI_PowerGauge>();
    if (p[1] == "speed") g = engine->node().getComponentInChildren<CabUI_SpeedGauge>();
    const Node* needle = g ? g->rect_Needle.get() : nullptr;
    if (!needle) return std::nullopt;
    float z = needle->localEulerAngles().z;
    // Brings the angle into -180 to 180: 270 becomes -90, while 180 stays.
    if (z > 180.f) z -= 360.f;
    return number(z);
}

Answer lightProbe(const Args& args) {
    const std::vector<std::string> p = parts(args.empty() ? "" : args[0]);
    trainUnit* engine = driven();
    const auto* lights = engine ? dynamic_cast<const engineLights*>(engine->engLights.get()) : nullptr;
    if (p.size() != 2 || !lights) return std::nullopt;
    // Points at the Ref itself, so null means an unknown key, while an empty Ref still goes on to
    // isOn.
    const Ref<Node>* light = p[1] == "hlF" ? &lights->hlF : p[1] == "hlB" ? &lights->hlB : p[1] == "cab" ? &lights->cabLight : nullptr;
    if (!light) return std::nullopt;
    return std::string(engineLights::isOn(*light) ? "true" : "false");
}

}  // namespace

void registerTrainFxAutomation() {
    Automation::registerProbePrefix("audio.", audioProbe);
    Automation::registerProbePrefix("gauge.", gaugeProbe);
    Automation::registerProbePrefix("light.", lightProbe);
}

}  // namespace rc::content

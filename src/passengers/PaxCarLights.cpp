/*
 * Keeps a car's lamps, interior surfaces and listed passengers in one lighting state, held in
 * isLit. A repeating check compares that state with the sky and switches everything together on a
 * mismatch. Figures are added and removed by the trigger volume or by direct calls, and take on
 * the current state as they enter.
 */
#include "passengers/PaxCarLights.h"

#include <algorithm>

#include "passengers/FakeLitNPC.h"
#include "passengers/FakeLitObject.h"
#include "passengers/npcHuman.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/sky/Sky.h"

namespace rc {

void PaxCarLights::onStart() {
    every(kFirstCheck, kCheckPeriod, [this] { AutoLights(); });
}

// Switches the lamps alone; isLit and the materials are left to LightsOn and LightsOff.
void PaxCarLights::SetLights(int set) {
    for (const Ref<Light>& ref : lights)
        if (Light* l = ref.get()) l->setEnabled(set != 0);
}

void PaxCarLights::LightsOn() {
    SetLights(1);
    for (const Ref<FakeLitObject>& o : litObjects)
        if (o) o->LightOn();
    for (const Ref<FakeLitNPC>& n : litNPCs)
        if (n) n->LightOn();
    isLit = true;
}

void PaxCarLights::LightsOff() {
    SetLights(0);
    for (const Ref<FakeLitObject>& o : litObjects)
        if (o) o->LightOff();
    for (const Ref<FakeLitNPC>& n : litNPCs)
        if (n) n->LightOff();
    isLit = false;
}

void PaxCarLights::AutoLights() {
    const Sky* sky = Sky::current();
    if (!sky) return;
    // Acting only on a mismatch avoids repeating the swaps at each check. It also means a manual
    // switch against the sky lasts only until the next check.
    if (sky->isNight() && !isLit) LightsOn();
    else if (!sky->isNight() && isLit) LightsOff();
}

void PaxCarLights::DebugLightSwitch() {
    if (isLit) LightsOff();
    else LightsOn();
}

void PaxCarLights::onTriggerEnter(Collider& other) {
    if (!other.node().compareTag(npcHuman::kTag)) return;
    if (FakeLitNPC* figure = other.node().getComponent<FakeLitNPC>()) npcEntered(*figure);
}

void PaxCarLights::npcEntered(FakeLitNPC& figure) {
    if (isLit) figure.LightOn();
    // The same figure can be reported by both the volume and its own boarding step, so it is
    // listed once.
    if (std::find(litNPCs.begin(), litNPCs.end(), Ref<FakeLitNPC>(&figure)) == litNPCs.end()) litNPCs.emplace_back(&figure);
}

void PaxCarLights::npcLeft(FakeLitNPC& figure) {
    figure.LightOff();
    std::erase_if(litNPCs, [&figure](const Ref<FakeLitNPC>& r) { return r.empty() || r.get() == &figure; });
}

void PaxCarLights::onTriggerExit(Collider& other) {
    if (!other.node().compareTag(npcHuman::kTag)) return;
    if (FakeLitNPC* figure = other.node().getComponent<FakeLitNPC>()) npcLeft(*figure);
}

}  // namespace rc

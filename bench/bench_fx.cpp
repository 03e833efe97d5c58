// Cost of what makes 60 units sound, light up and move, for one frame at the game's 30 frames per
// second: 10 consists of 6 units (road diesel, steam engine, tender, coach, box car, switcher)
// rolling on parallel yard tracks. One iteration runs, for every unit, its animators' frame and
// physics-step hooks (two steps, the most a 30 fps frame takes at 0.02 s), the sound, smoke and
// lamp checks (each once, though they run at 5 Hz at most, so this overstates them) and the
// exhaust particles' simulation. Physics, rendering and the audio back end are not included.
// Goal: under 0.3 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "builder/trainSpawner.h"
#include "content/rollingstock/RollingStock.h"
#include "content/yard/Yard.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Animation.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/StateAnimator.h"
#include "train/Bogie.h"
#include "train/CabGauge.h"
#include "train/TU_Wheel_Animator.h"
#include "train/attachPosition.h"
#include "train/attachPositionZ.h"
#include "train/cabAnimations.h"
#include "train/engineAudio.h"
#include "train/gpControl.h"
#include "train/lookAt.h"
#include "train/lookAt_Y.h"
#include "train/rotateDriveshaft.h"
#include "train/setValve.h"
#include "train/slAnimation.h"
#include "train/slAnimator.h"
#include "train/tenderLight.h"
#include "train/trainUnit.h"
#include "train/unitAudio.h"
#include "train/unitEffects.h"
#include "train/wheelAnim.h"

using namespace rc;
using namespace rc::content;

namespace {

template <class T>
void collect(Node& root, std::vector<Component*>& out) {
    std::vector<T*> found;
    root.getComponentsInChildren(found, true);
    out.insert(out.end(), found.begin(), found.end());
}

void unitEffectsFrame(benchmark::State& state) {
    Runtime rt;
    registerRollingStock();
    gpControl* gp = Node::create("gpControl")->addComponent<gpControl>();
    std::vector<TrainPtr> trains;
    for (int i = 0; i < 10; ++i) {
        const float x = 8.f * static_cast<float>(i);
        buildYardTrack("track", x, -1500.f, 1500.f, false);
        Node* at = Node::create("spawn");
        at->setPosition(Vec3(x, 0.f, -1000.f));
        trainSpawner* ts = at->addComponent<trainSpawner>();
        ts->builder = true;
        ts->pos = at;
        for (const char* name : {stock::kDieselRoad, stock::kSteamEngine, stock::kTender, stock::kCoach, stock::kBoxCar,
                                 stock::kDieselSwitcher})
            ts->unitLibrary.push_back(Prefabs::find(name));
        trains.push_back(ts->spawn());
    }
    rt.runFrames(100, Runtime::kFixedStep);
    // Every consist rolls free at 8 m/s, so wheels, rods and sounds all have work to do.
    for (const TrainPtr& t : trains) {
        t->free = true;
        t->bAxis = 0.f;
        for (const auto& u : t->units) {
            u->RB->setVelocity(Vec3(0.f, 0.f, 8.f));
            for (const auto& b : u->bogies) b->node().getComponent<RigidBody>()->setVelocity(Vec3(0.f, 0.f, 8.f));
        }
    }
    rt.runFrames(50, Runtime::kFixedStep);
    gp->enterCab(trains.front()->units.front().get());

    std::vector<Component*> frameHooks, stepHooks;
    std::vector<engineAudio*> engines;
    std::vector<unitAudio*> rolling;
    std::vector<unitEffects*> smoke;
    std::vector<tenderLight*> lamps;
    std::vector<ParticleSystem*> particles;
    std::vector<StateAnimator*> gears;
    std::vector<Animation*> clips;
    int units = 0;
    for (const TrainPtr& t : trains)
        for (const auto& u : t->units) {
            ++units;
            Node& root = *u->node().parent();
            collect<CabGauge>(root, frameHooks);
            collect<cabAnimations>(root, frameHooks);
            collect<rotateDriveshaft>(root, frameHooks);
            collect<setValve>(root, frameHooks);
            collect<attachPosition>(root, frameHooks);
            collect<attachPositionZ>(root, frameHooks);
            collect<lookAt>(root, frameHooks);
            collect<lookAt_Y>(root, frameHooks);
            collect<wheelAnim>(root, stepHooks);
            collect<TU_Wheel_Animator>(root, stepHooks);
            collect<slAnimation>(root, stepHooks);
            collect<slAnimator>(root, stepHooks);
            root.getComponentsInChildren(engines, true);
            root.getComponentsInChildren(rolling, true);
            root.getComponentsInChildren(smoke, true);
            root.getComponentsInChildren(lamps, true);
            root.getComponentsInChildren(particles, true);
            root.getComponentsInChildren(gears, true);
            root.getComponentsInChildren(clips, true);
        }
    const float frame = 1.f / 30.f;
    for (auto _ : state) {
        for (int step = 0; step < 2; ++step)
            for (Component* c : stepHooks) c->onPhysicsStep();
        for (Component* c : frameHooks) c->onFrame();
        for (StateAnimator* g : gears) g->advance(frame);
        for (Animation* a : clips) a->onFrame();
        for (engineAudio* e : engines) {
            e->engineSound();
            e->airBrakeSound();
        }
        for (unitAudio* r : rolling) {
            r->grindSound();
            r->rumbleSound();
        }
        for (unitEffects* s : smoke) s->type == unitEffects::kSteamChimney ? s->chimneySmoke() : s->dieselSmoke();
        for (tenderLight* l : lamps) l->checkforLight();
        for (ParticleSystem* p : particles) p->simulate(frame);
        benchmark::ClobberMemory();
    }
    state.counters["units"] = units;
    state.counters["hooks"] = static_cast<double>(frameHooks.size() + stepHooks.size());
    state.counters["particles"] = [&] {
        int n = 0;
        for (ParticleSystem* p : particles) n += p->particleCount();
        return n;
    }();
}
BENCHMARK(unitEffectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The walking character's cost per physics step: walking on the ground, and standing on a car
// that runs at 10 m/s (the marker carries it), each beside a bare world of the same bodies.
#include <benchmark/benchmark.h>

#include "camera/GameplayCamera.h"
#include "character/characterX.h"
#include "content/character/PlayerCharacter.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

using namespace rc;

namespace {

// Drives the car at a steady speed by asking its body for a new position each physics step,
// velocity times the fixed step further on. The node must also hold a RigidBody, as the pointer is
// used unchecked.
struct Mover : Component {
    Vec3 velocity{0.f, 0.f, 10.f};
    void onPhysicsStep() override {
        node().getComponent<RigidBody>()->movePosition(node().position() + velocity * static_cast<float>(Time::fixedDeltaTime()));
    }
};

// The values are the benchmark's arguments 0, 1 and 2, cast back in BM_CharacterStep, so their
// order must match the argument label.
enum class Scene { Bare, Walking, Riding };

// Ground, camera and moving car are the same in every scene and only the player is left out of
// Bare, so the difference in time is the character's cost.
void build(Scene scene) {
    Node* ground = Node::create("ground");
    BoxCollider* floor = ground->addComponent<BoxCollider>();
    floor->size = Vec3(4000.f, 1.f, 4000.f);
    floor->center = Vec3(0.f, -0.5f, 0.f);
    Node::create("gpControl")->addComponent<gpControl>();
    // The deck's top is at 0.6 + 1.2 / 2 = 1.2, so a rider starts 0.05 above it.
    if (scene != Scene::Bare) content::buildPlayerCharacter(Vec3(0.f, scene == Scene::Riding ? 1.25f : 0.f, 0.f), 0.f);
    Node* cam = Node::create("cam_Gameplay");
    cam->addComponent<Camera>();
    addGameplayCamera(*cam);
    Node* car = Node::create("car");
    RigidBody* body = car->addComponent<RigidBody>();
    body->setKinematic(true);
    BoxCollider* deck = car->addComponent<BoxCollider>();
    deck->size = Vec3(3.f, 1.2f, 16.f);
    deck->center = Vec3(0.f, 0.6f, 0.f);
    car->addComponent<trainUnit>();
    car->addComponent<Mover>();
}

void BM_CharacterStep(benchmark::State& state) {
    const Scene scene = static_cast<Scene>(state.range(0));
    Log::setQuiet(true);
    Runtime rt;
    rt.registerScene("bench", [scene] { build(scene); });
    rt.loadSceneNow("bench");
    // Fifty untimed steps let the character settle before input and timing start.
    rt.runFrames(50, Runtime::kFixedStep);
    Input::setScriptAxis("cmZ", scene == Scene::Walking ? 1.f : 0.f);
    for (auto _ : state) rt.runFrames(1, Runtime::kFixedStep);  // one physics step a frame
    Input::setScriptAxis("cmZ", 0.f);
    // A ride that ended early would have timed something else, so it is reported as an error.
    if (scene == Scene::Riding && characterX::oo && !characterX::oo->rideCar) state.SkipWithError("the character fell off the car");
    Log::setQuiet(false);
}
BENCHMARK(BM_CharacterStep)->ArgName("bare0_walk1_ride2")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

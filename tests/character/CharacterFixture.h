#pragma once
// A flat ground, the gameplay controller and camera, the walking character and one "car": a
// kinematic body with a unit on it whose floor stands 1.2 m high, driven at a set velocity and
// turn rate each physics step.
#include "camera/GameplayCamera.h"
#include "camera/UIManager.h"
#include "camera/camFollow.h"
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
#include "train/train.h"
#include "train/trainUnit.h"

namespace rc::testing {

inline constexpr float kCarFloor = 1.2f;  // metres

// Moves its kinematic body each physics step.
struct CarDriver : Component {
    Vec3 velocity{0.f};      // m/s
    float turnPerStep = 0.f; // degrees
    void onPhysicsStep() override {
        RigidBody* body = node().getComponent<RigidBody>();
        const float dt = static_cast<float>(Time::fixedDeltaTime());
        body->movePosition(node().position() + velocity * dt);
        if (turnPerStep != 0.f) body->moveRotation(math::angleAxis(turnPerStep, math::up) * node().rotation());
    }
};

struct CharacterWorld {
    Runtime rt;
    gpControl* gp = nullptr;
    characterX* player = nullptr;
    trainUnit* unit = nullptr;
    CarDriver* driver = nullptr;
    TrainPtr consist;

    CharacterWorld() {
        Log::setQuiet(true);
        rt.registerScene("walk", [this] { build(); });
        rt.loadSceneNow("walk");
        rt.runFrames(3);
    }
    ~CharacterWorld() {
        Input::setScriptAxis("cmX", 0.f);
        Input::setScriptAxis("cmZ", 0.f);
        Log::setQuiet(false);
    }

    void build() {
        Node* ground = Node::create("ground");
        BoxCollider* floor = ground->addComponent<BoxCollider>();
        floor->size = Vec3(2000.f, 1.f, 2000.f);
        floor->center = Vec3(0.f, -0.5f, 0.f);
        gp = Node::create("gpControl")->addComponent<gpControl>();
        player = content::buildPlayerCharacter(Vec3(0.f, 0.f, 0.f), 0.f);
        Node* cam = Node::create("cam_Gameplay");
        cam->addComponent<Camera>();
        addGameplayCamera(*cam);

        Node* car = Node::create("car");
        car->setPosition(Vec3(10.f, 0.f, 0.f));
        RigidBody* body = car->addComponent<RigidBody>();
        body->setKinematic(true);
        body->mass = 20000.f;
        BoxCollider* deck = car->addComponent<BoxCollider>();
        deck->size = Vec3(3.f, kCarFloor, 16.f);
        deck->center = Vec3(0.f, kCarFloor * 0.5f, 0.f);
        unit = car->addComponent<trainUnit>();
        driver = car->addComponent<CarDriver>();
        consist = train::create();
        consist->units.emplace_back(unit);
        unit->unitsTrain = consist;
        gp->trains.push_back(consist);
    }

    Node& car() const { return unit->node(); }
    Vec3 at() const { return player->node().position(); }
    float heading() const { return math::yaw(player->node().rotation()); }
    void seconds(double s, double frame = 1.0 / 30.0) { rt.runFrames(static_cast<int>(s / frame + 0.5), frame); }
    // Drops the character onto the car at a local point of its floor and lets it settle.
    void standOnCar(Vec3 local = Vec3(0.f)) {
        player->placeAt(car().position() + car().rotation() * local + Vec3(0.f, kCarFloor + 0.05f, 0.f), car().rotation());
        seconds(1.0);
    }
    void walk(float x, float z) {
        Input::setScriptAxis("cmX", x);
        Input::setScriptAxis("cmZ", z);
    }
};

}  // namespace rc::testing

#include "camera/GameplayCamera.h"

#include "camera/CameraAutomation.h"
#include "camera/PlayerStandIn.h"
#include "camera/UIManager.h"
#include "camera/camFollow.h"
#include "camera/camSensor.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "train/gpControl.h"

namespace rc {

camFollow* addGameplayCamera(Node& cameraNode) {
    registerCameraAutomation();
    camFollow* follow = cameraNode.addComponent<camFollow>();
    follow->cam = cameraNode.getComponent<Camera>();

    // The sensor is carried by the camera; a kinematic body lets it feel static ground too. It
    // stays out of tap rays.
    Node* sensor = Node::create("camSensor", &cameraNode);
    sensor->setLayer(Physics::kIgnoreRaycastLayer);
    sensor->addComponent<RigidBody>()->setKinematic(true);
    SphereCollider* volume = sensor->addComponent<SphereCollider>();
    volume->radius = kCameraSensorRadius;
    volume->isTrigger = true;
    sensor->addComponent<camSensor>()->camScript = follow;
    sensor->setActive(false);
    follow->sensor = sensor;

    if (!UIManager::instance) Node::create("UIManager")->addComponent<UIManager>();
    // Scene builders batch the creation steps, so the stand-in is looked for by name.
    if (!PlayerStandIn::oo && !Runtime::current().findNode("character")) {
        // Where the scene puts its camera is where the player starts looking from.
        Node* player = Node::create("character");
        player->setPose(cameraNode.position() - Vec3(0.f, PlayerStandIn::kEyeHeight, 0.f),
                        math::angleAxis(math::yaw(cameraNode.rotation()), math::up));
        Node* head = Node::create("headPos", player);
        head->setLocalPosition(Vec3(0.f, PlayerStandIn::kEyeHeight, 0.f));
        head->setRotation(cameraNode.rotation());
        player->addComponent<PlayerStandIn>()->headPos = head;
        if (gpControl* gp = gpControl::oo; gp && !gp->player) gp->player = player;
    }
    return follow;
}

}  // namespace rc

/*
 * Assembles the player as one small node tree. The root carries the rigid body, the tall capsule
 * and the character component, while child nodes hold the feet sphere, the trigger ahead, the
 * visible figure and the head point. Children follow the root, so its pose alone places and turns
 * everything. The character component is added last, because its links need the body, colliders
 * and head built before it.
 */
#include "content/character/PlayerCharacter.h"

#include "character/CharacterAutomation.h"
#include "character/characterX.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"

namespace rc::content {
namespace {

constexpr float kMass = 75.f;           // kg
constexpr float kRadius = 0.3f;         // metres, body and feet
constexpr float kFacingReach = 0.45f;   // metres in front of the body
constexpr float kFacingRadius = 0.35f;  // metres

// One material serves every figure; its white tint leaves the colouring to the mesh boxes.
MaterialPtr figureMaterial() {
    static const MaterialPtr m = Material::create("mtl_player", Vec4(1.f));
    return m;
}

}  // namespace

characterX* buildPlayerCharacter(Vec3 position, float heading) {
    registerCharacterAutomation();
    Node* root = Node::create("character");
    root->setTag("Player");
    root->setLayer(kPlayerLayer);
    root->setPose(position, math::angleAxis(heading, math::up));

    RigidBody* body = root->addComponent<RigidBody>();
    body->mass = kMass;
    body->angularDrag = 0.f;
    CapsuleCollider* capsule = root->addComponent<CapsuleCollider>();
    capsule->radius = kRadius;
    capsule->height = characterX::kStandingHeight;
    capsule->center = Vec3(0.f, characterX::kStandingHeight * 0.5f, 0.f);
    // No friction: the character is walked by position commands, never dragged by what it touches.
    capsule->setMaterial(PhysicMaterial{0.f, 0.f, 0.f, PhysicMaterialCombine::Minimum, PhysicMaterialCombine::Minimum});

    Node* feet = Node::create("feet", root);
    feet->setLayer(kPlayerLayer);
    SphereCollider* sphere = feet->addComponent<SphereCollider>();
    sphere->radius = kRadius;
    // Raised by its own radius, so the sphere's lowest point lies at the root's origin, where the
    // capsule also stands.
    sphere->center = Vec3(0.f, kRadius, 0.f);
    sphere->setMaterial(PhysicMaterial{0.f, 0.f, 0.f, PhysicMaterialCombine::Minimum, PhysicMaterialCombine::Minimum});

    Node* facing = Node::create("facingTrigger", root);
    facing->setTag("PlayerFacingTrigger");
    facing->setLayer(kPlayerLayer);
    // With these values the sphere spans 0.10 to 0.80 m ahead, starting inside the 0.3 m body so
    // that no gap is left in front of it.
    facing->setLocalPosition(Vec3(0.f, 1.f, kFacingReach));
    SphereCollider* ahead = facing->addComponent<SphereCollider>();
    ahead->radius = kFacingRadius;
    ahead->isTrigger = true;

    // The figure: legs, body and head, below the eye point so the first-person views see past it.
    Node* figure = Node::create("figure", root);
    MeshBuilder mesh;
    // The legs reach from 0 to 0.9 m and the next box from 0.9 to 1.54 m, so they meet without a
    // gap.
    mesh.color(Vec4(0.18f, 0.22f, 0.34f, 1.f)).transform(Vec3(0.f, 0.45f, 0.f)).box(Vec3(0.36f, 0.9f, 0.24f));
    mesh.color(Vec4(0.85f, 0.42f, 0.12f, 1.f)).transform(Vec3(0.f, 1.22f, 0.f)).box(Vec3(0.5f, 0.64f, 0.3f));
    figure->addComponent<MeshRenderer>(mesh.build(), figureMaterial());

    Node* head = Node::create("headPos", root);
    head->setLocalPosition(Vec3(0.f, characterX::kStandingHeight, 0.f));

    characterX* character = root->addComponent<characterX>();
    // These links are set after addComponent returns, so code running inside that call can't rely
    // on them.
    character->RB = body;
    character->bodyCollider = capsule;
    character->feetCollider = sphere;
    character->headPos = head;
    return character;
}

}  // namespace rc::content

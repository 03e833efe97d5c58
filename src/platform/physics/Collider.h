#pragma once
// Colliders: the shapes of the physics world.
//
// A collider belongs to the nearest RigidBody on its node or an ancestor node (its attached body);
// colliders without one are static. All colliders of one body form one compound body. A trigger
// collider does not push anything; it reports which colliders enter, stay in and leave it (from
// the exact shapes). The public fields may be changed at any time: the world picks the change up
// before the next step or query. Activating, deactivating or moving a node, and enabling or
// disabling the component, add, remove or move its colliders in the world.
//
// Disabling or destroying a collider ends its contacts and overlaps: the other side is told
// (contact end / trigger exit), so nothing keeps counting a collider that is gone.
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/Mesh.h"

namespace rc {

class RigidBody;
namespace physics_detail { class World; struct ColliderProxy; }

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    // Shared surface values (not owned; they must outlive the collider). Null = the default
    // material (friction 0.6, no bounce).
    const PhysicMaterial* material = nullptr;
    // Gives the collider its own copy of `m` and points `material` at it.
    void setMaterial(const PhysicMaterial& m);
    void setTrigger(bool trigger) { isTrigger = trigger; }

    // The body this collider is part of, or null for a static collider.
    RigidBody* attachedRigidbody() const;
    // World-space bounds of the shape (as last placed in the world); zero size when not in the world.
    Bounds bounds() const;
    // Whether the collider is currently in the world (enabled on an active node, shape valid).
    bool inWorld() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    enum class Kind { Box, Sphere, Capsule, Mesh, Controller };
    explicit Collider(Kind kind) : kind_(kind) {}

    std::shared_ptr<physics_detail::World> world_;
    physics_detail::ColliderProxy* proxy_ = nullptr;

private:
    friend class physics_detail::World;
    Kind kind_;
    std::shared_ptr<PhysicMaterial> ownMaterial_;
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    Vec3 center{0.f};   // in the node's frame, metres
    Vec3 size{1.f};     // full edge lengths in the node's frame, metres (scaled by the node)
};

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}
    Vec3 center{0.f};
    float radius = 0.5f;  // metres (scaled by the largest axis of the node's scale)
};

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}
    Vec3 center{0.f};
    float radius = 0.5f;
    float height = 2.f;  // end to end, including both caps, metres
    int direction = 1;   // axis of the node the capsule runs along: 0 x, 1 y, 2 z
};

// A static triangle mesh (track, terrain, platforms). On a rigid body it should be kinematic (a
// turntable deck): triangle meshes do not collide with each other.
class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(Kind::Mesh) {}
    MeshPtr mesh;  // shared with the renderer; edits show once the mesh's version changes
    void setMesh(MeshPtr m) { mesh = std::move(m); }
};

}  // namespace rc

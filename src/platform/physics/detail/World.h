#pragma once
// The Bullet world behind the physics components (one per Runtime). Internal to rc_physics.
//
// Mapping of the scene onto Bullet:
//   - a RigidBody is one btRigidBody whose compound shape holds the solid convex colliders (box,
//     sphere, capsule) of its node and child nodes; its Bullet frame is the node's frame moved to
//     the centre of mass;
//   - trigger colliders and mesh colliders of a body are "attachments": their own collision
//     objects, carried along with the body after every step;
//   - colliders without a body are static collision objects.
// Every collision object's user pointer is its ObjectTag; every child shape's user pointer is its
// ColliderProxy, so contacts, queries and filters find the collider behind each shape.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"

namespace rc {
class CharacterController;
class CouplerHold;
class HingeJoint;
class RailGrip;
class RigidBody;
}

namespace rc::physics_detail {

struct BodyProxy;
struct ColliderProxy;

inline btVector3 toBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 toVec(const btVector3& v) {
    return Vec3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
inline btQuaternion toBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat toQuat(const btQuaternion& q) {
    return Quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                static_cast<float>(q.z()));
}
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

// What a collision object stands for.
struct ObjectTag {
    BodyProxy* body = nullptr;          // owning body (compound or attachment), null for static
    ColliderProxy* collider = nullptr;  // the collider, null for a body's compound object
    std::uint32_t layerBits = 0;        // layers of the shapes in the object
    std::uint32_t collideMask = 0;      // layers those shapes may touch
    bool controller = false;            // a character controller's capsule
};

struct ColliderProxy {
    Collider* collider = nullptr;
    std::uint32_t serial = 0;  // creation order: events and overlaps are ordered by it
    BodyProxy* body = nullptr;
    bool wanted = false;  // enabled on an active node
    bool built = false;
    bool inCompound = false;
    int childIndex = -1;
    int layer = 0;
    bool trigger = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> meshData;
    std::unique_ptr<btCollisionObject> object;  // static colliders and attachments
    ObjectTag tag;
    // The settings the shape was built from, to notice edits.
    Vec3 center{0.f}, size{0.f}, scale{1.f};
    float radius = 0.f, height = 0.f;
    int direction = 0;
    const Mesh* mesh = nullptr;
    std::uint64_t meshVersion = 0;
    const PhysicMaterial* material = nullptr;
    // Pose of the shape: in the body node's frame for body colliders, in the world for static ones.
    btTransform local;
    Vec3 placedPosition{0.f};
    Quat placedRotation{1.f, 0.f, 0.f, 0.f};
};

struct BodyProxy {
    RigidBody* body = nullptr;
    std::uint32_t serial = 0;
    bool wanted = false;
    bool shapeDirty = true;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // shape of a body without solid colliders
    ObjectTag tag;
    std::vector<ColliderProxy*> children;     // solid colliders, in compound order
    std::vector<ColliderProxy*> attachments;  // triggers and meshes carried along
    std::vector<BodyProxy*> linked;           // bodies it never collides with (jointed)
    btVector3 com{0, 0, 0};  // centre of mass in the node's frame
    btVector3 inertia{1, 1, 1};
    double mass = 1;
    bool kinematic = false;
    // Node pose as last written by or read into the world.
    Vec3 nodePosition{0.f};
    Quat nodeRotation{1.f, 0.f, 0.f, 0.f};
    btVector3 preStepVelocity{0, 0, 0};
    bool hasKinematicTarget = false;
    btTransform kinematicTarget;
    int releasedSteps = 0;  // steps its wheels' brakes have been released while asleep
    int wheelCount = 0;
    int groundedWheels = 0;  // in the current step
    bool brakesHeld = false;  // some wheel brakes (while asleep)

    btTransform nodeTransform() const;  // node frame from the Bullet frame
    bool awake() const { return rb && rb->isActive(); }
};

// The static objects of one cube of the world grid that rays of some layer mask may hit, kept
// for every ray that passes through: the wheels and grip probes of a whole train ride through the
// same few cells. Triangles of the meshes are kept in world space, sorted along the axis the
// cell's track runs along, so a cast only looks at the few beside it. A cell is gathered again
// when a static object changes, and dropped when no ray has passed through it for a while.
struct TriangleCell {
    struct Triangle {
        btVector3 a, edge1, edge2;
        btVector3 min, max;  // bounds
        ColliderProxy* collider;
    };
    std::uint64_t epoch = 0;    // of the static objects it was gathered from
    std::uint64_t lastUse = 0;  // step
    std::vector<Triangle> triangles;          // by ascending max[axis]
    std::vector<btCollisionObject*> objects;  // objects other than triangle meshes
    int axis = 0;
    double longest = 0;  // largest extent of a triangle along `axis`
};

struct CellKey {
    std::int32_t x = 0, y = 0, z = 0;
    std::uint32_t mask = 0;
    bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z && mask == o.mask; }
};
struct CellKeyHash {
    std::size_t operator()(const CellKey& k) const {
        std::uint64_t h = static_cast<std::uint32_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint32_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint32_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        h ^= k.mask + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

// The cells a ray cast again and again from about the same place (a wheel, a grip probe) used
// last, so the next cast there finds them without a look-up.
struct RayCache {
    struct Slot {
        TriangleCell* cell = nullptr;
        CellKey key;
    };
    std::array<Slot, 2> slots;     // most recent first
    std::uint64_t generation = 0;  // of the cell map when the slots were filled
};

struct WheelState {
    WheelCollider* wheel = nullptr;
    BodyProxy* body = nullptr;
    bool wanted = false;
    // Ray origin and wheel frame in the body's Bullet (centre of mass) frame.
    btVector3 localOrigin{0, 0, 0};
    btMatrix3x3 localBasis;
    bool placed = false;
    // State.
    double omega = 0;       // rad/s
    double spinAngle = 0;   // radians, for the visual
    double extension = 0;   // metres
    bool grounded = false;
    WheelHit hit;
    Ref<Collider> ground;
    double forwardSlip = 0, sidewaysSlip = 0;
    // Standing braked: the static friction force that holds it (N, along forward; it grows to
    // whatever holds the load), the brake torque that holds the wheel and the steps that brake
    // has been released for.
    bool holding = false;
    double holdForce = 0;
    double holdBrake = 0;
    int holdReleasedSteps = 0;
    RayCache rays;
};

class GuideConstraint;
class RodConstraint;

struct GripProxy {
    RailGrip* grip = nullptr;
    BodyProxy* body = nullptr;
    bool wanted = false;
    bool placed = false;
    std::array<btVector3, 2> localPoints;  // in the body's Bullet frame
    btVector3 localSide{1, 0, 0};
    std::unique_ptr<GuideConstraint> constraint;
    std::array<bool, 2> guided{false, false};
    std::array<double, 2> error{0, 0};
    std::array<RayCache, 2> rays;
};

struct JointProxy {
    HingeJoint* joint = nullptr;
    bool wanted = false;
    BodyProxy* a = nullptr;
    BodyProxy* b = nullptr;
    std::unique_ptr<btHingeConstraint> constraint;
    btQuaternion restRelative;
};

struct RodProxy {
    CouplerHold* hold = nullptr;
    bool wanted = false;
    struct Rod* rod = nullptr;
};

// A distance rod between two hooks, shared by the clamps that hold it.
struct Rod {
    Ref<Node> hookA, hookB;
    BodyProxy* a = nullptr;
    BodyProxy* b = nullptr;
    btVector3 localA{0, 0, 0}, localB{0, 0, 0};  // in the bodies' Bullet frames (world if no body)
    double length = 0;
    int holders = 0;
    std::unique_ptr<RodConstraint> constraint;
};

class World : public std::enable_shared_from_this<World> {
public:
    explicit World(Runtime& runtime);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the current runtime, made on first use.
    static std::shared_ptr<World> current();

    // ---- registration from the components
    ColliderProxy* addCollider(Collider* c);
    void setColliderWanted(ColliderProxy* p, bool wanted);
    void removeCollider(ColliderProxy* p);
    BodyProxy* addBody(RigidBody* b);
    void setBodyWanted(BodyProxy* p, bool wanted);
    void removeBody(BodyProxy* p);
    WheelState* addWheel(WheelCollider* w);
    void setWheelWanted(WheelState* w, bool wanted);
    void removeWheel(WheelState* w);
    GripProxy* addGrip(RailGrip* g);
    void setGripWanted(GripProxy* g, bool wanted);
    void removeGrip(GripProxy* g);
    JointProxy* addJoint(HingeJoint* j);
    void setJointWanted(JointProxy* j, bool wanted);
    void removeJoint(JointProxy* j);
    RodProxy* addHold(CouplerHold* h);
    void setHoldWanted(RodProxy* h, bool wanted);
    void removeHold(RodProxy* h);
    void releaseRod(RodProxy* h);

    // ---- settings
    btVector3 gravity() const { return gravity_; }
    void setGravity(const btVector3& g);
    void ignoreLayerCollision(int a, int b, bool ignore);
    bool layersCollide(int a, int b) const { return (matrix_[a] >> b) & 1u; }
    std::uint32_t collideMaskOf(int layer) const { return matrix_[layer]; }

    // ---- stepping
    void sync();
    void ensureBody(BodyProxy* p);  // builds the body now if it is pending
    // Centre of the solid colliders of a body's node tree (enabled or about to be), node frame.
    static Vec3 solidCentre(const RigidBody& body);
    void step();
    void deliverEvents();

    // ---- queries (world sync first)
    bool raycast(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers, RaycastHit* hit,
                 const BodyProxy* ignore = nullptr);
    void raycastAll(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers,
                    std::vector<RaycastHit>& out);
    // As raycast (no triggers), against the static objects kept in the cells of the world grid
    // the ray passes through; `cache` remembers the cells of its last casts.
    bool cachedRaycast(RayCache& cache, const btVector3& from, const btVector3& to, std::uint32_t mask, RaycastHit* hit,
                       const BodyProxy* ignore);
    void overlap(btCollisionShape& shape, const btTransform& pose, std::uint32_t mask, bool triggers,
                 std::vector<ColliderProxy*>& out, const BodyProxy* ignore = nullptr);

    // ---- relocation (WorldShift.cpp): the nodes in `roots` (and all under them) have just moved
    // by `offset`; their bodies, attachments, wheels, rods and static colliders follow exactly.
    void shiftOrigin(const btVector3& offset, const std::unordered_set<const Node*>& roots);

    // ---- state helpers
    btDiscreteDynamicsWorld& bt() { return *world_; }
    double stepLength() const { return Runtime::kFixedStep; }
    void wake(BodyProxy* p);
    void markTopologyDirty() { topologyDirty_ = true; }
    RaycastHit makeHit(const btCollisionObject* object, int childIndex, const btVector3& from, const btVector3& to,
                       double fraction, const btVector3& normal) const;
    static ColliderProxy* colliderOf(const btCollisionObject* object, int childIndex);

private:
    void resolveAttachments();
    void buildBody(BodyProxy* p);
    void teardownBody(BodyProxy* p);
    bool buildShape(ColliderProxy* p);
    void placeCollider(ColliderProxy* p);
    void unplaceCollider(ColliderProxy* p);
    void addObject(ColliderProxy* p);
    void syncStatic(ColliderProxy* p);
    void syncBodyPose(BodyProxy* p);
    bool shapeSettingsChanged(ColliderProxy* p) const;
    void refreshFilters();
    void moveAttachments(BodyProxy* p);
    void placeWheel(WheelState* w);
    void placeGrip(GripProxy* g);
    void buildJoint(JointProxy* j);
    void teardownJoint(JointProxy* j);
    void updateRods();
    void limitSpin(double dt, bool beforeStep);
    void updateWheels(double dt);
    void updateWheel(WheelState& w, double dt, int groundedOnBody);
    void updateGrips(double dt);
    bool probeGuide(RayCache& cache, const btVector3& p, const btVector3& side, double reach, double halfWidth,
                    std::uint32_t mask, btVector3& centre, btVector3& normal, bool oneWall, btVector3* wallCentre);
    TriangleCell& cellFor(RayCache& cache, const CellKey& key);
    void gatherCell(TriangleCell& cell, const CellKey& key);
    void dropUnusedCells();
    void staticChanged() { ++staticEpoch_; }
    void collectEvents();
    void queueEndEvents(ColliderProxy* p, bool immediate);

    Runtime& runtime_;
    Runtime::SystemId system_ = 0;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    btVector3 gravity_{0, -9.81, 0};
    std::array<std::uint32_t, 32> matrix_;

    std::uint32_t nextSerial_ = 1;
    std::vector<std::unique_ptr<ColliderProxy>> colliders_;
    std::vector<std::unique_ptr<BodyProxy>> bodies_;
    std::vector<std::unique_ptr<WheelState>> wheels_;
    std::vector<std::unique_ptr<GripProxy>> grips_;
    std::vector<std::unique_ptr<JointProxy>> joints_;
    std::vector<std::unique_ptr<RodProxy>> holds_;
    std::vector<std::unique_ptr<Rod>> rods_;
    std::unordered_map<CellKey, TriangleCell, CellKeyHash> cells_;
    std::uint64_t cellGeneration_ = 1;  // bumped when cells are dropped (RayCache pointers die)
    std::uint64_t stepCount_ = 0;
    std::vector<btCollisionObject*> gathered_;  // scratch of gatherCell
    std::uint32_t controllerLayers_ = 0;  // layers that character controllers are on
    std::uint64_t staticEpoch_ = 1;   // bumped when a solid static object or attachment changes
    std::uint32_t movingLayers_ = 0;  // layers that solid moving bodies are on
    bool topologyDirty_ = true;  // attachment of colliders to bodies must be worked out again
    bool filtersDirty_ = false;

    // Touching pairs of the last step: (lower serial, higher serial).
    struct Pair {
        ColliderProxy* a;
        ColliderProxy* b;
        bool trigger;
        bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    };
    struct PairHash {
        std::size_t operator()(const Pair& p) const {
            return std::hash<const void*>()(p.a) * 31u ^ std::hash<const void*>()(p.b);
        }
    };
    std::unordered_map<Pair, bool, PairHash> touching_;  // value: seen this step

    enum class EventKind { ContactBegin, ContactEnd, TriggerEnter, TriggerStay, TriggerExit };
    struct Event {
        EventKind kind;
        Ref<Collider> self;
        Ref<Collider> other;
        Contact contact;  // for contact events (pointers refreshed at delivery)
    };
    std::vector<Event> events_;
    void queuePairEvents(EventKind kind, ColliderProxy* a, ColliderProxy* b, const btPersistentManifold* const* manifolds,
                         int manifoldCount);
    void deliver(Event& e);

    friend class rc::CharacterController;
};

}  // namespace rc::physics_detail

#pragma once
// Physics: the queries, layers and settings of the rigid-body world, and the records that its
// events and queries hand out.
//
// The world belongs to the current Runtime: it is created on first use (a collider, a body or a
// query) and stepped once per fixed step by the runtime's physics phase, after every
// onPhysicsStep. Contact and trigger events found during a step are queued and delivered after it,
// to the components of the collider's node and of its rigid body's node (when that differs).
//
// Layers: every node has a layer 0..31. Two colliders touch only when the collision matrix lets
// their layers collide (all pairs do until `ignoreLayerCollision` says otherwise). Named layers:
//   0 "Default", 2 "Ignore Raycast" (left out of queries unless a mask names it),
//   8 "couplerContacts", 9 "couplerSensors", 10 "hooks", 11 "railCM" (rail heads the wheels roll on),
//   12 "railGrabM" (rail guides the rail grips follow), 14 "junctionGuides" (the rail guides of a
//   junction; rail grips follow them too).
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace rc {

class Collider;
class Node;

struct ContactPoint {
    Vec3 point{0.f};   // world position, metres
    Vec3 normal{0.f};  // world direction, pointing from the other collider toward this one
    float separation = 0.f;  // metres; negative when the shapes overlap
};

// One contact between two colliders, as seen by one of them.
struct Contact {
    Collider* collider = nullptr;      // the other collider
    Collider* thisCollider = nullptr;  // the collider of the receiving side
    Node* node = nullptr;              // the other collider's node
    // Velocity of this side's body minus the other side's (m/s), both taken before the step in
    // which the contact began (a static collider counts as standing still).
    Vec3 relativeVelocity{0.f};
    std::vector<ContactPoint> points;  // empty for a contact that ended
};

struct RaycastHit {
    Vec3 point{0.f};   // world position of the hit, metres
    Vec3 normal{0.f};  // surface normal at the hit (world, unit length)
    float distance = 0.f;  // from the ray origin, metres
    Collider* collider = nullptr;
    Node* node = nullptr;  // the collider's node
};

// Whether queries report trigger colliders.
enum class QueryTriggers { Collide, Ignore };

class Physics {
public:
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr int kIgnoreRaycastLayer = 2;
    // Every layer except "Ignore Raycast": the default mask of the queries.
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

    // Gravity of the current runtime's world (m/s^2); (0, -9.81, 0) until set.
    static Vec3 gravity();
    static void setGravity(Vec3 g);
    // Length of one physics step (seconds): the runtime's fixed step.
    static float fixedDeltaTime();

    // ---- layers
    // Index of a named layer, or -1 when no layer has that name.
    static int layer(std::string_view name);
    // Name of a layer, or "" when it has none (or the index is outside 0..31).
    static std::string_view layerName(int index);
    // Mask of the named layers (unknown names add nothing).
    static std::uint32_t layerMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static std::uint32_t layerMask(Names... names) { return layerMask({std::string_view(names)...}); }
    // The collision matrix of the current runtime's world (symmetric).
    static void ignoreLayerCollision(int a, int b, bool ignore = true);
    static bool getIgnoreLayerCollision(int a, int b);

    // ---- queries. Directions need not be unit length (a zero direction hits nothing). Only enabled
    // colliders on active nodes whose layer is in `mask` are seen; triggers are seen by default.
    // The world is brought up to date with the scene (new, moved, enabled and disabled colliders)
    // before every query.

    // Closest hit along the ray within maxDistance metres.
    static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = 1e9f,
                        std::uint32_t mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
    static bool raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance = 1e9f,
                        std::uint32_t mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = 1e9f,
                        std::uint32_t mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
    // Every collider the ray crosses, nearest first (one hit per collider).
    static std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = 1e9f,
                                              std::uint32_t mask = kDefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);
    // Closest hit on the segment from `from` to `to`.
    static bool linecast(Vec3 from, Vec3 to, RaycastHit* hit = nullptr, std::uint32_t mask = kDefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::Collide);
    static bool linecast(Vec3 from, Vec3 to, RaycastHit& hit, std::uint32_t mask = kDefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::Collide);

    // Colliders whose shapes overlap the sphere / the box (centre, half extents, rotation), at most
    // `maxResults` of them (0 = no cap). They are appended to `results` (which is not cleared) in a
    // stable order: by distance of their bounds' centre from the query centre. Returns how many
    // were added.
    static int overlapSphere(Vec3 center, float radius, std::vector<Collider*>& results, int maxResults = 0,
                             std::uint32_t mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
    static int overlapBox(Vec3 center, Vec3 halfExtents, std::vector<Collider*>& results, int maxResults = 0,
                          Quat rotation = math::identity(), std::uint32_t mask = kAllLayers,
                          QueryTriggers triggers = QueryTriggers::Collide);
    // Convenience forms returning a new list.
    static std::vector<Collider*> overlapSphere(Vec3 center, float radius, std::uint32_t mask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<Collider*> overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation = math::identity(),
                                             std::uint32_t mask = kAllLayers,
                                             QueryTriggers triggers = QueryTriggers::Collide);

    // Brings the world up to date with the scene now (normally done before each step and query).
    static void syncTransforms();
    // Simulates one fixed step of the current runtime's world at once and delivers its events
    // (benchmarks and tools; the frame loop steps the world by itself).
    static void simulate();
};

}  // namespace rc

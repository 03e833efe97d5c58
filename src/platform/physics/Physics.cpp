/*
 * Static entry points that turn engine vectors into Bullet ones and pass the work to the current
 * runtime's world. Queries first reject unusable input, then go through synced(), so that they run
 * against the scene as it is now. Overlap queries gather collider records in a temporary list,
 * which appendCapped turns into colliders for the caller. Layer names come from a fixed table
 * here, while gravity and the collision matrix are held by the world.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/detail/World.h"

namespace rc {

using physics_detail::toBt;
using physics_detail::toVec;
using physics_detail::World;

namespace {

constexpr std::array<std::string_view, 32> kLayerNames = [] {
    std::array<std::string_view, 32> names{};
    names[0] = "Default";
    names[2] = "Ignore Raycast";
    names[8] = "couplerContacts";
    names[9] = "couplerSensors";
    names[10] = "hooks";
    names[11] = "railCM";
    names[12] = "railGrabM";
    names[14] = "junctionGuides";
    return names;
}();

// Returns the shared pointer itself, so the world stays alive for the whole query expression that
// uses it.
std::shared_ptr<World> synced() {
    auto world = World::current();
    world->sync();
    return world;
}

// A NaN or infinite component would spread into the ray ends or the shape's transform, so queries
// give up before touching the world.
bool usable(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Vec3 Physics::gravity() { return toVec(World::current()->gravity()); }
void Physics::setGravity(Vec3 g) { World::current()->setGravity(toBt(g)); }
float Physics::fixedDeltaTime() { return static_cast<float>(Runtime::kFixedStep); }

int Physics::layer(std::string_view name) {
    // Unnamed slots in the table hold empty views, so without this test an empty name would match
    // the first of them, index 1.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (kLayerNames[i] == name) return i;
    return -1;
}

std::string_view Physics::layerName(int index) { return index >= 0 && index < 32 ? kLayerNames[index] : std::string_view(); }

std::uint32_t Physics::layerMask(std::initializer_list<std::string_view> names) {
    // "Default" and "hooks" together set bits 0 and 10, giving 0x401. An unknown name comes back
    // as -1 and is skipped, since shifting by a negative count is undefined.
    std::uint32_t mask = 0;
    for (std::string_view n : names)
        if (const int i = layer(n); i >= 0) mask |= 1u << i;
    return mask;
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) { World::current()->ignoreLayerCollision(a, b, ignore); }

bool Physics::getIgnoreLayerCollision(int a, int b) {
    // Layers outside 0..31 are reported as not ignored, without asking the world.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !World::current()->layersCollide(a, b);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, std::uint32_t mask, QueryTriggers triggers) {
    const float length = glm::length(direction);
    // Written as !(x > 0) so that a NaN length or distance is rejected too; a zero direction must
    // not reach the division below.
    if (!(length > 0.f) || !(maxDistance > 0.f) || !usable(origin) || !usable(direction)) return false;
    const Vec3 dir = direction / length;
    // An infinite maxDistance passes the test above, so the cap gives the ray a finite end; the
    // default of 1e9 becomes 1e7. Because dir has unit length, a direction of (0, 0, 2) with a
    // maxDistance of 5 ends 5 m away, not 10.
    const float reach = std::min(maxDistance, 1e7f);
    return synced()->raycast(toBt(origin), toBt(origin + dir * reach), mask, triggers == QueryTriggers::Collide, hit);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, std::uint32_t mask, QueryTriggers triggers) {
    return raycast(origin, direction, &hit, maxDistance, mask, triggers);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask, QueryTriggers triggers) {
    return raycast(origin, direction, static_cast<RaycastHit*>(nullptr), maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask, QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    const float length = glm::length(direction);
    if (!(length > 0.f) || !(maxDistance > 0.f) || !usable(origin) || !usable(direction)) return out;
    const Vec3 dir = direction / length;
    const float reach = std::min(maxDistance, 1e7f);
    synced()->raycastAll(toBt(origin), toBt(origin + dir * reach), mask, triggers == QueryTriggers::Collide, out);
    return out;
}

bool Physics::linecast(Vec3 from, Vec3 to, RaycastHit* hit, std::uint32_t mask, QueryTriggers triggers) {
    if (!usable(from) || !usable(to)) return false;
    return synced()->raycast(toBt(from), toBt(to), mask, triggers == QueryTriggers::Collide, hit);
}

bool Physics::linecast(Vec3 from, Vec3 to, RaycastHit& hit, std::uint32_t mask, QueryTriggers triggers) {
    return linecast(from, to, &hit, mask, triggers);
}

namespace {
// The cap counts only what this call adds: with 3 entries already in results and a maxResults of
// 2, the list ends with at most 5. Zero or a negative value lifts the cap. The order of found is
// kept, so a capped call returns its first entries.
int appendCapped(const std::vector<physics_detail::ColliderProxy*>& found, std::vector<Collider*>& results, int maxResults) {
    int added = 0;
    for (auto* c : found) {
        if (maxResults > 0 && added >= maxResults) break;
        results.push_back(c->collider);
        ++added;
    }
    return added;
}
}  // namespace

int Physics::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& results, int maxResults, std::uint32_t mask,
                           QueryTriggers triggers) {
    if (!(radius > 0.f) || !usable(center)) return 0;
    btSphereShape sphere(radius);
    std::vector<physics_detail::ColliderProxy*> found;
    synced()->overlap(sphere, btTransform(btQuaternion::getIdentity(), toBt(center)), mask, triggers == QueryTriggers::Collide, found);
    return appendCapped(found, results, maxResults);
}

int Physics::overlapBox(Vec3 center, Vec3 halfExtents, std::vector<Collider*>& results, int maxResults, Quat rotation,
                        std::uint32_t mask, QueryTriggers triggers) {
    // The sign of a half extent does not matter, but a zero or NaN on one axis makes the query
    // find nothing.
    const Vec3 half = glm::abs(halfExtents);
    if (!(half.x > 0.f && half.y > 0.f && half.z > 0.f) || !usable(center)) return 0;
    btBoxShape box(toBt(half));
    // Bullet shrinks the core of a box by its margin, so the margin has to stay well below the
    // half extents. A smallest half extent of 0.1 m gives 0.02, and from 0.2 m upward it stays at
    // 0.04.
    box.setMargin(std::min(0.04, 0.2 * std::min({half.x, half.y, half.z})));
    std::vector<physics_detail::ColliderProxy*> found;
    synced()->overlap(box, physics_detail::toBt(center, rotation), mask, triggers == QueryTriggers::Collide, found);
    return appendCapped(found, results, maxResults);
}

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, std::uint32_t mask, QueryTriggers triggers) {
    std::vector<Collider*> out;
    overlapSphere(center, radius, out, 0, mask, triggers);
    return out;
}

std::vector<Collider*> Physics::overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::uint32_t mask, QueryTriggers triggers) {
    std::vector<Collider*> out;
    overlapBox(center, halfExtents, out, 0, rotation, mask, triggers);
    return out;
}

void Physics::syncTransforms() { World::current()->sync(); }

void Physics::simulate() {
    // One pointer serves both calls, so the events delivered are those of the world that was just
    // stepped.
    auto world = World::current();
    world->step();
    world->deliverEvents();
}

}  // namespace rc

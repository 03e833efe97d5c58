#pragma once
// The road car templates: five low-poly cars (saloon, hatchback, estate, pickup, van), each with
// four spinning wheels, head and tail lights and its driver's template values.
#include <vector>

namespace rc {
class Prefab;
}

namespace rc::content {

inline constexpr const char* kCarSaloon = "roadcar_saloon";
inline constexpr const char* kCarHatchback = "roadcar_hatchback";
inline constexpr const char* kCarEstate = "roadcar_estate";
inline constexpr const char* kCarPickup = "roadcar_pickup";
inline constexpr const char* kCarVan = "roadcar_van";

// Registers the car prefabs (again is harmless) and returns them.
std::vector<const Prefab*> registerCarModels();

}  // namespace rc::content

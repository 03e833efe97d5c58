#pragma once
// The scenery library: eight low-poly placeable objects (house, station building, water tower,
// signal box, platform shelter, warehouse, fence, tree group), each a prefab whose root carries a
// MapObject (its `id` is its library index), box colliders that are switched on when it is placed,
// the half extents of its test box and a selection marker round its foot.
#include <string>
#include <vector>

#include "editor/SO_MapObject.h"
#include "platform/render/Material.h"

namespace rc::content {

namespace scenery {
inline constexpr const char* kHouse = "mo_House";
inline constexpr const char* kStation = "mo_StationBuilding";
inline constexpr const char* kWaterTower = "mo_WaterTower";
inline constexpr const char* kSignalBox = "mo_SignalBox";
inline constexpr const char* kShelter = "mo_PlatformShelter";
inline constexpr const char* kWarehouse = "mo_Warehouse";
inline constexpr const char* kFence = "mo_Fence";
inline constexpr const char* kTreeGroup = "mo_TreeGroup";
}  // namespace scenery

// Registers the templates (again, harmlessly, when called twice) and returns the library in id order.
const std::vector<SO_MapObject>& sceneryLibrary();
// The material the selection marker of the selected object gets.
MaterialPtr selectedMarkerMaterial();

}  // namespace rc::content

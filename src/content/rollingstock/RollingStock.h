#pragma once
// The rolling stock: seven unit templates registered as prefabs (each a unitContainer with its
// UnitTemplate descriptor). Names are the templates' object names, which the scene file stores.
namespace rc::content {

namespace stock {
inline constexpr const char* kDieselRoad = "unit_DieselRoad";
inline constexpr const char* kDieselSwitcher = "unit_DieselSwitcher";
inline constexpr const char* kSteamEngine = "unit_SteamEngine";
inline constexpr const char* kTender = "unit_Tender";
inline constexpr const char* kCoach = "unit_Coach";
inline constexpr const char* kHopper = "unit_Hopper";
inline constexpr const char* kBoxCar = "unit_BoxCar";
inline constexpr const char* kFlatCar = "unit_FlatCar";

// Layers of the coupler parts and the uncoupling targets.
inline constexpr int kCouplerContactLayer = 8;
inline constexpr int kCouplerSensorLayer = 9;
inline constexpr int kHookLayer = 10;
inline constexpr int kTapLayer = 0;
}  // namespace stock

// Registers every unit template (again, harmlessly, when called twice).
void registerRollingStock();

}  // namespace rc::content

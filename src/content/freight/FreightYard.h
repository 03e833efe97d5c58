#pragma once
// The freight yard scene ("freightyard"): a level main line with a station (platform 1, on its
// right) and the end-of-the-line platform (id -1, on its left) 600 m further on, a diesel switcher
// with a coach on it; beside it a siding with a coal loader, an unloader and a freight yard
// (yardID 0), a switcher with a hopper and a box car on it. Named places ("place_...") mark where
// script runs stop the consists.
namespace rc {
class Runtime;
}

namespace rc::content {

namespace freightyard {
inline constexpr float kSidingX = 10.f;        // metres from the main line
inline constexpr float kPlatform1Z = 0.f;      // start of the first platform, metres along the line
inline constexpr float kPlatformEndZ = 600.f;  // start of the end-of-line platform
inline constexpr float kPlatformLength = 60.f;
inline constexpr float kLoaderZ = 60.f;
inline constexpr float kUnloaderZ = 260.f;
inline constexpr float kYardZ = 460.f;         // middle of the freight yard
inline constexpr float kYardLength = 60.f;
}  // namespace freightyard

void buildFreightYardScene(Runtime& runtime);

}  // namespace rc::content

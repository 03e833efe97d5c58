#pragma once
// The cross-section of generated track, in a path point's frame: x to the right, y up, z along the
// track. A path point lies on the track's centre line at the height of the rail tops, so wheels
// stand on y = 0 and everything else of the track lies below the point's level.
namespace rc::content::track_profile {

inline constexpr float kGauge = 1.435f;          // between the rail heads' inner faces, metres
inline constexpr float kRailHeadWidth = 0.072f;  // metres
inline constexpr float kRailHeight = 0.15f;      // rail top to sleeper top, metres
inline constexpr float kRailInner = kGauge * 0.5f;
inline constexpr float kRailOuter = kRailInner + kRailHeadWidth;
inline constexpr float kRailCentre = kRailInner + kRailHeadWidth * 0.5f;  // rail head centre line

// The rail guide: a channel between the rails, below the rail tops, that the bogies' rail grips
// follow sideways: two walls facing each other at +-kGuideHalfWidth, from kGuideBottom to
// kGuideTop. A grip point rides at mid height, where its sideways probes meet both walls.
inline constexpr float kGuideHalfWidth = 0.10f;
inline constexpr float kGuideBottom = -0.40f;
inline constexpr float kGuideTop = -0.05f;
inline constexpr float kGuideMid = 0.5f * (kGuideBottom + kGuideTop);

// Sleepers (two per segment) and the ballast they sit in.
inline constexpr float kSleeperHalfLength = 1.3f;
inline constexpr float kSleeperWidth = 0.24f;
inline constexpr float kSleeperTop = -kRailHeight;
inline constexpr float kBallastTop = -0.19f;
inline constexpr float kBedHalfWidth = 1.25f;
inline constexpr float kBedShoulderHalfWidth = 1.6f;
inline constexpr float kBedShoulder = -0.36f;

// The base: ballast slopes and an embankment that reaches down into the ground. Its foot lies deep
// enough for the steepest graded piece the editor allows (6.7 m over 200 m) to stand on it over a
// plain; a track piece whose ground 4.9 m to its side lies deeper than the foot is built in the air.
inline constexpr float kBaseTopHalfWidth = 1.5f;
inline constexpr float kBaseTop = -0.40f;
inline constexpr float kBaseToeHalfWidth = 2.4f;
inline constexpr float kBaseToe = -0.75f;
inline constexpr float kBaseFootHalfWidth = 6.4f;
inline constexpr float kBaseFoot = -8.0f;

}  // namespace rc::content::track_profile

#pragma once
// The game's look: dark translucent panels, one amber accent, light text. Sizes are reference
// pixels (1920x1080 screen).
#include "platform/math/Math.h"

namespace rc::ui::theme {

inline constexpr Vec4 kPanel{0.06f, 0.08f, 0.11f, 0.84f};
inline constexpr Vec4 kPanelEdge{1.f, 1.f, 1.f, 0.07f};
inline constexpr Vec4 kAccent{0.98f, 0.66f, 0.18f, 1.f};
inline constexpr Vec4 kAccentPressed{0.80f, 0.50f, 0.10f, 1.f};
inline constexpr Vec4 kText{0.95f, 0.96f, 0.97f, 1.f};
inline constexpr Vec4 kTextDim{0.68f, 0.72f, 0.77f, 1.f};
inline constexpr Vec4 kControl{0.19f, 0.22f, 0.27f, 0.96f};
inline constexpr Vec4 kControlPressed{0.30f, 0.34f, 0.40f, 1.f};
inline constexpr Vec4 kControlDisabled{0.16f, 0.18f, 0.21f, 0.55f};
inline constexpr Vec4 kTrack{1.f, 1.f, 1.f, 0.16f};
inline constexpr Vec4 kShadow{0.f, 0.f, 0.f, 0.55f};

inline constexpr float kRounding = 14.f;
inline constexpr float kTouchTarget = 96.f;  // smallest side of anything a finger must hit
inline constexpr float kBodySize = 36.f;     // font line heights
inline constexpr float kTitleSize = 52.f;
inline constexpr float kSmallSize = 28.f;

}  // namespace rc::ui::theme

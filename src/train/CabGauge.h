#pragma once
// CabGauge: what the cab's needle gauges share. While the player drives the gauge's own engine its
// needle turns about its z axis to the angle the gauge reads; the dial's glowing parts follow the
// engine's cab light whether or not anyone drives it. The first glow part stands for them all.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;
class trainUnit;

class CabGauge : public Component {
public:
    static constexpr float kFullScale = 150.f;  // degrees of needle travel for a full axis

    Ref<Node> rect_Needle;
    Ref<trainUnit> TU;
    std::vector<Ref<Node>> glowParts;

    void onFrame() override;

protected:
    // The needle angle in degrees for the engine's present state.
    virtual float needleAngle(const trainUnit& engine) const = 0;
};

}  // namespace rc

#pragma once
// RailGrip: keeps a bogie on the rail guides while its node is active.
//
// The grip sits on a node of the bogie (any depth below its rigid body). Each physics step, for
// every grip point it finds the centre of the rail-guide channel beside it with two sideways probes
// against the enabled guide colliders (layers "railGrabM" and "junctionGuides" by default), and
// the centre a step ahead; a constraint then holds the point on the channel centre line sideways
// only, leaving the bogie free to roll along, rise, fall and turn. Where no enabled guide is found
// the point is free, so enabling one of two guides at a junction sends the bogie down that one, and
// deactivating the grip's node (a derailment) lets the bogie fall off.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace rc {

namespace physics_detail { class World; struct GripProxy; }

class RailGrip : public Component {
public:
    ~RailGrip() override;

    // Grip points in this node's frame (metres): put the node at mid height of the channel.
    std::array<Vec3, 2> gripPoints{Vec3(0.f, 0.f, 1.25f), Vec3(0.f, 0.f, -1.25f)};
    float probeReach = 0.6f;         // sideways probe length each way, metres
    float channelHalfWidth = 0.10f;  // used when only one wall is found, metres
    std::uint32_t guideMask = 0;     // 0 = "railGrabM" and "junctionGuides"

    // Whether each grip point found a guide in the last step.
    bool isGuided(int point = 0) const;
    // Sideways offset of each grip point from the channel centre in the last step (metres, signed
    // along the channel's lateral normal).
    float lateralError(int point = 0) const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class physics_detail::World;
    std::shared_ptr<physics_detail::World> world_;
    physics_detail::GripProxy* proxy_ = nullptr;
};

}  // namespace rc

#pragma once
// CouplerHold: the clamp of a coupler. While its node is active it holds the neighbour's hook with a
// distance rod: ball-jointed at this coupler's hook (the clamp node's parent) and at the
// neighbour's hook, as long as the gap between them when the clamp closed. Deactivating the clamp
// node (or disabling the component) opens it.
//
// The neighbour is the one given with setTarget, or else the hook collider (layer "hooks" by
// default) nearest the clamp within searchRadius that belongs to another body; its hook is that
// collider's parent node. While the clamp is active and has found nothing, it looks again every
// step. When both clamps of a coupling are closed they share one rod.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;
namespace physics_detail { class World; struct RodProxy; }

class CouplerHold : public Component {
public:
    ~CouplerHold() override;

    float searchRadius = 1.0f;  // metres around the clamp node
    std::uint32_t hookMask = 0;  // 0 = layer "hooks"

    // Holds this hook node of the neighbour (its rigid body is found above it). Takes effect at the
    // next step; an empty target goes back to searching.
    void setTarget(Node* otherHook);
    // The neighbour's hook being held, or null.
    Node* heldHook() const;
    bool isHolding() const;
    // Rod length fixed when the clamp closed (metres), 0 when not holding.
    float rodLength() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class physics_detail::World;
    std::shared_ptr<physics_detail::World> world_;
    Ref<Node> target_;
    physics_detail::RodProxy* proxy_ = nullptr;
};

}  // namespace rc

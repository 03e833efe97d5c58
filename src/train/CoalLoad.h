#pragma once
// CoalLoad: the bulk side of a hopper, on its freight trigger (tagged "FreightTrigger"). Loaders
// and unloaders drive it every physics step; it passes the increment to the wagon's LoadManager
// and raises or lowers the coal heap to match, sized from wall to wall.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class LoadManager;
class Node;
class ParticleSystem;

class CoalLoad : public Component {
public:
    static constexpr const char* kTag = "FreightTrigger";
    static constexpr float kHiddenAtOrBelow = 0.1f;  // load fraction with no heap to show
    static constexpr float kWallRay = 20.f;           // metres
    static constexpr double kFirstHeapDelay = 0.5;    // seconds after start

    Ref<LoadManager> loadManager;
    Ref<Node> freightVisual;                  // the heap
    Ref<Node> freightLowPoint, freightHighPoint;  // heap places empty / full (siblings of the heap)
    Ref<ParticleSystem> ps_Dust;
    std::uint32_t layerMask = 0;              // the wagon's walls

    void onStart() override;
    void LoadFreight();
    void UnloadFreight();
    void LoadDustEffect(bool On);
    // Places, shows or hides the heap for the current load.
    void updateHeap();
    bool dustPlaying() const;
    float load() const;
};

}  // namespace rc

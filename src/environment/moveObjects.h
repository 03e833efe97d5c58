#pragma once
// moveObjects: keeps the gameplay controller's player near the origin: a second after start and
// then every kPeriod seconds, once the player is more than kReach metres out, the world is shifted
// back under it, together with the objects in MGO (WorldRelocation).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Node;

class moveObjects : public Component {
public:
    static constexpr float kReach = 6000.f;    // metres from the origin before the world moves
    static constexpr double kFirstCheck = 1.0;  // seconds after start
    static constexpr double kPeriod = 10.0;     // seconds between checks

    std::vector<Ref<Node>> MGO;  // objects moved along with the player
    Vec3 shifted{0.f};           // metres the world has been moved by so far

    void RelocateUpdate();
    void onStart() override;

private:
    Vec3 resetValue{0.f};
};

}  // namespace rc

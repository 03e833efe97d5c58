#pragma once
// routeControl: the referee of a route level. It holds the speed limit in force and the next one,
// colours the speedometer red while the driven engine is faster than the limit, forces the brake on
// when the player backs the train more than a few metres along the route, tells whether a consist
// is inside or outside a block of track, and shows the end-of-route panel.
//
// Present only in route levels (level type 2); reached through `oo`.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "train/train.h"

namespace rc {

class Node;
class Text;

class routeControl : public Component {
public:
    static constexpr int kRouteLevel = 2;
    static constexpr float kReverseAllowance = 5.f;  // metres of backing before the brake goes on
    static constexpr float kReverseRate = -0.25f;    // rpm: the wheel still turns backward

    static inline routeControl* oo = nullptr;
    int currSL = 40;   // mph
    int nextSL = 99;   // mph
    Ref<Node> pnl_End;
    Ref<Text> txt_msg;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    // Both ends of `tr` are within the block's length L of both `bpA` and `bpB`.
    static bool trainIsInsideBlock(const train* tr, const Node* bpA, const Node* bpB);
    // Both ends of `tr` are farther than L from `bpA` or farther than L from `bpB`.
    static bool trainIsOutsideBlock(const train* tr, const Node* bpA, const Node* bpB);
    void showEndMSG(int res);
    void checkReverse();
    // One check with the reference wheel's rotation rate (rpm) and the unit's speed (m/s).
    void reverseStep(float wheelRate, float speed);

    float revDistance() const { return revDistace; }
    const std::string& message() const;

private:
    float revDistace = 0.f;
    bool crashShown = false;
};

}  // namespace rc

#pragma once
// turnTable: a turning deck with a ring of stops. A press turns it to the next or previous stop:
// it first sets off for half a second in the pressed direction, then turns the shorter way onto
// the stop at `speed` degrees per second. The deck's body is moved kinematically each physics step,
// so units standing on it are carried round.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Node;
class RigidBody;

class turnTable : public Component {
public:
    static constexpr float kStartingStage = 0.5f;  // seconds of setting off in the pressed direction

    Ref<Node> table;                 // the turning deck
    Ref<RigidBody> rbTable;          // the deck's kinematic body (the node is turned when absent)
    std::vector<Ref<Node>> pos;      // stop orientations
    int curPos = 0;                  // current or goal stop
    float lTime = 0.f;               // seconds since the turn began (after the starting stage)
    float speed = 0.02f;             // degrees per second; the level sets the working value
    bool move = false;
    float rStage = 0.f;              // seconds spent in the starting stage

    // Turns to the next (d = +1) or previous (d = -1) stop; ignored while turning.
    void executeTurn(int d);
    void onPhysicsStep() override;

    Quat goal() const { return to; }

private:
    Quat deckRotation() const;
    void moveDeck(Quat rotation);

    Quat to = math::identity();       // goal orientation
    Vec3 m_EulerAngleVelocity{0.f};   // degrees per second while setting off
};

}  // namespace rc

#pragma once
// trainDoorPart: one door of a rolling-stock unit moving between its closed and open poses. A
// sliding door (type 0) runs straight at `speed` metres per second; a hinged door (type 1) swings
// with an easing that starts fast and slows down, arriving within 1 / `speed` seconds. Passenger
// cars and the cab door buttons call `open` and `close`, choosing by `isOpen`.
//
// Poses are taken in the door's parent frame, so a door keeps moving right while its unit runs.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Node;

class trainDoorPart : public Component {
public:
    static constexpr int kSliding = 0;
    static constexpr int kHinged = 1;
    static constexpr float kArrived = 0.00001f;      // metres: a sliding door this near is there
    static constexpr float kAligned = 0.999999f;     // rotation dot product at which a hinged door stops

    int type = kSliding;   // 0 sliding, 1 hinged; any other value never moves
    bool isOpen = false;   // the last command was open
    Ref<Node> door;        // the moving part
    Ref<Node> posOpen, posClosed;  // open and closed poses (positions when sliding, orientations when hinged)
    float speed = 1.f;     // sliding: metres per second; hinged: easing rate, 1/s
    bool move = false;     // the door is moving

    void open();
    void close();
    void onFrame() override;

private:
    void moveTo(Node* pose);
    Vec3 localPositionOf(const Node& pose) const;
    Quat localRotationOf(const Node& pose) const;

    float lTime = 0.f;  // seconds since the hinged door started moving
    Quat rTo = math::identity();
    Ref<Node> pTo;
};

}  // namespace rc

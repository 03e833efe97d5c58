#pragma once
// npcHuman: one passenger. It waits on its platform (strolling now and then), boards a car that is
// ready at the platform, walks through the door and along the aisle to a seat, rides, decides once
// at every later stop whether to get off (always at the end of the line), walks out and leaves
// along the platform's exit path. Decisions come from a timer every kTickSeconds; walking happens
// every frame from waypoint to waypoint.
//
// boardState: 0 on the platform, 1 walking to the car's outer door, 2 entering (child of the
// car), 3 to the seat's row point, 4 to the seat, 5 seated, 6 back to the row point, 7 to the inner
// door, 8 stepping out (child of the platform), 9 leaving along the exit path.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"

namespace rc {

class Animator;
class CharacterController;
class Node;
class paxPlatform;
class paxSeat;
class paxTrainCar;

class npcHuman : public Component {
public:
    static constexpr const char* kTag = "NPC";
    static constexpr double kTickSeconds = 5.0;
    static constexpr double kFirstTickMin = 5.0, kFirstTickMax = 10.0;  // seconds
    static constexpr float kArrived = 0.3f;      // metres to a waypoint that count as there
    static constexpr float kPersonalSpace = 0.7f; // metres: nearer, walkers step round each other
    static constexpr float kStuckDistance = 0.5f; // metres moved in a tick below which it is stuck
    static constexpr float kTurnRate = 300.f;    // degrees per second
    static constexpr float kWalkSpeed = 1.f;     // metres per second
    static constexpr float kSitBack = 0.4f;      // metres behind the seat point when seated
    static constexpr float kSitDown = 0.05f;     // metres below it

    Ref<Animator> anim;
    Ref<CharacterController> CC;
    int npcState = 0;  // 0 standing, 1 walking, 2 seated
    bool avoid = false;
    Ref<Node> target;
    Vec3 targetPoint{0.f};
    Ref<paxPlatform> paxPL;
    Ref<paxTrainCar> paxTC;
    Ref<paxSeat> seat;  // the seat it is walking to or sits on
    int boardState = 0;
    int stayOnBoardPLID = 0;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    void myUpdate();
    void tryToBoard();
    void unBoard();
    void walkToTarget();
    void sitDown();
    void sit();
    Routine sitAdjust(double time);

    // Sets npcState and the animator's "state" together.
    void setState(int state);
    int doorIndex() const { return trainDoor; }
    // Platform currently under the car the passenger is in (or its own platform).
    paxPlatform* carPlatform() const;

private:
    int trainDoor = 0;
    int pathP = 0;
    Vec3 lookTarget{0.f};
    Vec3 lastPos{0.f};
    bool stuckReset = false;

    void arrive();
    bool nearAnother() const;
};

}  // namespace rc

#pragma once
// paxTrainCar: a passenger car's seats and doors. Entering a platform's volume it works out on
// which side the platform lies (the outer door points nearer the platform's far corner) and lowers
// those door points to the platform's height; every physics step at a platform it reports
// `readyForBoarding`: standing still with the platform-side doors open.
#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;
class npcHuman;
class paxPlatform;
class paxSeat;
class trainDoorPart;
class trainUnit;

class paxTrainCar : public Component {
public:
    static constexpr float kStandingSpeed = 0.01f;  // m/s: slower than this the car stands

    std::vector<Ref<npcHuman>> paxOnBoard;
    std::vector<Ref<paxSeat>> freeSeats;
    int seatsLeft = 0;
    std::vector<Ref<Node>> doorIN;
    std::vector<Ref<Node>> doorOUT;
    std::vector<Ref<Node>> doorOUT_L, doorOUT_R;
    std::vector<Ref<trainDoorPart>> doorsL0, doorsR0;
    Ref<trainUnit> TU;
    Ref<paxPlatform> paxPL;
    bool readyForBoarding = false;

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onPhysicsStep() override;

    void assignSeat(npcHuman& pax);
    void vacateSeat(npcHuman& pax);
    // +1 toggles the right doors, -1 the left ones; other values do nothing.
    void openDoors(int side);
    void atPlatformCheck();
    // Drops `pax` from `paxOnBoard` (and entries of destroyed passengers).
    void forget(const npcHuman* pax);

    int platformSideForTest() const { return platformSide; }
    bool doorsOpenRight() const { return doorOpenR; }
    bool doorsOpenLeft() const { return doorOpenL; }

private:
    int platformSide = 1;
    std::map<const Collider*, int> inside;  // platform volumes: how many of the car's colliders are in each
    bool doorOpenR = false, doorOpenL = false;
};

}  // namespace rc

#pragma once
// train: one consist, the ordered units that move together and the three control axes every unit
// of it obeys. A plain object shared by the gameplay controller's list and the units' back links.
//
// Kept true by every operation and by whoever builds a consist: each unit's `unitsTrain` names
// this consist; a unit's `alg` is +1 when its front (F) end faces index 0, -1 when turned round;
// neighbours are coupled at the ends that face each other and the two outer ends are open.
#include <memory>
#include <vector>

#include "platform/core/Object.h"

namespace rc {

class trainUnit;

class train : public std::enable_shared_from_this<train> {
public:
    float tAxis = 0.f;  // traction demand, 0..1
    float bAxis = 0.f;  // brake demand, 0..1 (1 = full brake)
    float rAxis = 0.f;  // direction demand: -1, 0 or +1 (0 cuts traction)
    bool free = false;  // left unbraked while nobody drives it
    bool aiTrain = false;
    std::vector<Ref<trainUnit>> units;  // front first

    train() = default;
    explicit train(std::vector<Ref<trainUnit>> pUnits) : units(std::move(pUnits)) {}
    static std::shared_ptr<train> create() { return std::make_shared<train>(); }
    static std::shared_ptr<train> create(std::vector<Ref<trainUnit>> pUnits) {
        return std::make_shared<train>(std::move(pUnits));
    }

    // Appends at the back; the caller sets the unit's `unitsTrain` and its couplers.
    void addUnit(trainUnit* u);
    // Merge `t` into this consist, in front of / behind its units. With `r` the other consist is
    // met end to end: its order is reversed and each of its units turned round (`alg` negated).
    // `t` is emptied and leaves the gameplay controller's list. `t` must not be this consist.
    void coupleToFront(const std::shared_ptr<train>& t, bool r);
    void coupleToBack(const std::shared_ptr<train>& t, bool r);
    // Cuts before index `iBack`: that unit and the ones behind it become a new consist, appended
    // to the gameplay controller's list. Returns it (null when `iBack` does not cut anything).
    std::shared_ptr<train> splitTrain(int iBack);

    trainUnit* firstUnit() const;
    trainUnit* lastUnit() const;
    // Turns the consist round logically: the back becomes the front (the couplers stay as they are).
    void reverseTrain();
    bool hasPaxCars() const;

    int indexOf(const trainUnit* u) const;
    int size() const { return static_cast<int>(units.size()); }

private:
    void merge(const std::shared_ptr<train>& t, bool r, bool inFront);
};

using TrainPtr = std::shared_ptr<train>;

}  // namespace rc

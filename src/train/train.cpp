/*
 * Joins, cuts and turns round the ordered unit list of a consist. Merging and splitting first
 * settle the lists, then rewrite the back links, and last update the controller, if there is one.
 * Couplers are not touched here.
 */
#include "train/train.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

namespace rc {

void train::addUnit(trainUnit* u) { units.emplace_back(u); }

// The surviving consist keeps its own axes. With units A, B here and C, D in `t`, joining in front
// with `r` set gives D, C, A, B, with `alg` negated on D and C only.
void train::merge(const std::shared_ptr<train>& t, bool r, bool inFront) {
    if (!t || t.get() == this) return;
    if (r) {
        std::reverse(t->units.begin(), t->units.end());
        for (const Ref<trainUnit>& u : t->units)
            if (trainUnit* unit = u.get()) unit->alg = -unit->alg;
    }
    if (inFront) {
        t->units.insert(t->units.end(), units.begin(), units.end());
        units = std::move(t->units);
    } else {
        units.insert(units.end(), t->units.begin(), t->units.end());
    }
    // Other owners may still hold `t`, so it must not go on listing units that now belong here.
    t->units.clear();
    // Needs this consist to be owned by a shared_ptr already, as `create` ensures; otherwise
    // shared_from_this throws.
    const std::shared_ptr<train> self = shared_from_this();
    for (const Ref<trainUnit>& u : units)
        if (trainUnit* unit = u.get()) unit->unitsTrain = self;
    if (gpControl* gp = gpControl::oo) {
        std::erase(gp->trains, t);
        gp->setDoorButtons();
    }
}

void train::coupleToFront(const std::shared_ptr<train>& t, bool r) { merge(t, r, true); }

void train::coupleToBack(const std::shared_ptr<train>& t, bool r) { merge(t, r, false); }

// With 5 units and `iBack` 2, units 0 and 1 stay and 2 to 4 leave. Cutting at 0 or 5 would leave
// one side empty, hence null. The rear consist starts with default axes, not this one's.
std::shared_ptr<train> train::splitTrain(int iBack) {
    if (iBack <= 0 || iBack >= size()) return nullptr;
    auto rear = train::create(std::vector<Ref<trainUnit>>(units.begin() + iBack, units.end()));
    units.erase(units.begin() + iBack, units.end());
    for (const Ref<trainUnit>& u : rear->units)
        if (trainUnit* unit = u.get()) unit->unitsTrain = rear;
    if (gpControl* gp = gpControl::oo) {
        gp->trains.push_back(rear);
        gp->setDoorButtons();
    }
    return rear;
}

trainUnit* train::firstUnit() const { return units.empty() ? nullptr : units.front().get(); }

trainUnit* train::lastUnit() const { return units.empty() ? nullptr : units.back().get(); }

void train::reverseTrain() {
    std::reverse(units.begin(), units.end());
    for (const Ref<trainUnit>& u : units)
        if (trainUnit* unit = u.get()) unit->alg = -unit->alg;
}

bool train::hasPaxCars() const {
    return std::any_of(units.begin(), units.end(), [](const Ref<trainUnit>& u) {
        const trainUnit* unit = u.get();
        return unit && unit->paxTC;
    });
}

int train::indexOf(const trainUnit* u) const {
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i].get() == u) return static_cast<int>(i);
    return -1;
}

}  // namespace rc

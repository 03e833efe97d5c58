#pragma once
// LibCargoUnits: an authored list of unit templates. A train-building station offers its units in
// this order.
#include <vector>

namespace rc {

class Prefab;

struct LibCargoUnits {
    std::vector<const Prefab*> units;
};

}  // namespace rc

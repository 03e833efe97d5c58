#pragma once
// aiTrafficGeneral: the register of road cars alive in the scene. Spawn points add to it, dead
// ends take cars off it; every car's spacing rule scans `allCars`.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class aiCarDriver;

class aiTrafficGeneral : public Component {
public:
    static inline aiTrafficGeneral* instance = nullptr;

    int totalCars = 0;                     // cars alive
    std::vector<Ref<aiCarDriver>> allCars;  // in spawn order

    void onCreate() override { instance = this; }
    void onDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

}  // namespace rc

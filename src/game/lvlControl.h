#pragma once
// lvlControl: the level's freight-mission bookkeeping: cars still to deliver, cars given a
// destination, and the materials that colour the destination indicators. Yard volumes and
// destination markers update it; the mission's finish check reads it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace rc {

class lvlControl : public Component {
public:
    static inline lvlControl* oo = nullptr;

    // Cars still to deliver, counted negative: -1 for each car given a destination, +1 for each
    // such car standing in its yard. 0 means every car is delivered.
    int yardLoads = 0;
    int spawnedCars = 0;                // cars given a destination
    std::vector<MaterialPtr> yardInd;   // indicator material per destination id

    void onCreate() override { oo = this; }
    void onDestroy() override {
        if (oo == this) oo = nullptr;
    }
};

}  // namespace rc

#pragma once
// destAgent: the destination marker of a freight car: the yard it is to be delivered to and the
// coloured indicators that show it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class MeshRenderer;

class destAgent : public Component {
public:
    int did = 0;                          // destination (a yard's yardID)
    std::vector<Ref<MeshRenderer>> ind;   // the indicators on the car

    // Free play and route levels show no destinations.
    void onStart() override;
    void hideDA();
    // Gives the car destination `id`: one more car for the level to deliver.
    void setUp(int id);
};

}  // namespace rc

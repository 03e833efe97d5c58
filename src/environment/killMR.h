#pragma once
// killMR: removes its object's mesh renderer at start, for helper meshes that only an editor view
// should show (volumes, markers).
#include "platform/core/Component.h"

namespace rc {

class killMR : public Component {
public:
    void onStart() override;
};

}  // namespace rc

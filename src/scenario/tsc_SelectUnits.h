#pragma once
// tsc_SelectUnits: a route's start station composes the player's train: the builder panel opens on
// the station with five copies of the library's last unit already in the list.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "builder/trainBuilderStation.h"

namespace rc {

class trainBuilderStation;

class tsc_SelectUnits : public Component {
public:
    static constexpr int kPreloaded = 5;
    Ref<trainBuilderStation> tbs;
    void onStart() override;
};

}  // namespace rc

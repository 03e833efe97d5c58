/*
 * Opens the builder panel on the linked station at start, then preloads units; without a station
 * it does neither.
 */
#include "scenario/tsc_SelectUnits.h"

#include "builder/trainBuilder.h"
#include "builder/trainBuilderStation.h"

namespace rc {

void tsc_SelectUnits::onStart() {
    trainBuilderStation* station = tbs.get();
    if (!station) return;
    station->openTrainBuilderPanel();
    if (trainBuilder* builder = trainBuilder::oo)
        for (int i = 0; i < kPreloaded; ++i) builder->preloadTU();
}

}  // namespace rc

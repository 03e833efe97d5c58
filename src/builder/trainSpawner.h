#pragma once
// trainSpawner: turns a list of unit templates into a consist standing on the track. The units are
// created one behind the other along the spawn node (a 1.13 m gap between neighbours), reversed ones
// turned by 180 degrees, the clamps between neighbours closed, and the consist, braked, joins the
// gameplay controller's list.
//
// A scene spawner (builder false) places its consist on its first frame, unless the level is being
// restored from the save file, which brings its own trains.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "train/train.h"

namespace rc {

class Node;
class Prefab;
class trainUnit;

class trainSpawner : public Component {
public:
    static constexpr float kUnitGap = 1.13f;  // metres between the ends of neighbouring units

    Ref<Node> pos;                          // spawn node; moves back as units are placed
    std::vector<const Prefab*> unitLibrary;  // unit templates, front first
    std::vector<int> destList;               // destination per unit (the builder's; unused here)
    std::vector<bool> bkw;                   // per unit: faces backward
    bool ai = false;
    Ref<Component> aiTD;                     // the AI driver given to the consist
    bool builder = false;                    // the builder's template: waits to be told

    void onStart() override;
    // Builds the consist and registers it. Returns it (also kept as the last built consist).
    TrainPtr spawn();

    const TrainPtr& lastBuilt() const { return builtTrain; }

private:
    Quat bkwRotation = math::identity();
    Ref<trainUnit> currTU;
    TrainPtr builtTrain;
};

}  // namespace rc

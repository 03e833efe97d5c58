#pragma once
// MapLineDrawer: draws a track element's centre line as a polyline for the map view. Its polyline
// renderer (material, width, map-only layer) is set up in the element's template.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;
class LineRenderer;
class TrackElement;

class MapLineDrawer : public Component {
public:
    std::vector<Ref<Node>> linePoints;  // authored for a junction, rebuilt for a track piece

    void onStart() override;
    // A piece's line runs through its path points to its end connector; any element's polyline
    // then takes the current world positions of `linePoints`.
    void Draw();

private:
    bool resolve();
    Ref<TrackElement> TE;
    Ref<LineRenderer> lineRenderer;
};

}  // namespace rc

#pragma once
// TrackElement: one element of the layout, a generated track piece (TrackPeace) or an authored
// junction. It owns its connectors, its four mesh objects and its centre-line nodes; all of them
// are descendants of its node and die with it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;
class TrackConnector;

class TrackElement : public Component {
public:
    int id = 0;            // index in the editor's element list at the last save
    int type = 0;          // 0 track piece, 1 junction
    bool noDelete = false;  // belongs to the map itself: not deletable, not saved
    // The element's ends; on a track piece 0 is the start and 1 the end.
    std::vector<Ref<TrackConnector>> connectors;
    Ref<Node> trackObj;     // track bed: visible, touch-selectable, tinted for selection and conflict
    Ref<Node> railObj;      // rails: visible, mesh collider on "railCM"
    Ref<Node> railgrabObj;  // rail guide: invisible mesh collider on "railGrabM"
    Ref<Node> baseObj;      // ballast bed: visible, mesh collider, flat-shaded
    // Centre-line points from start toward end: generated for a piece, authored for a junction.
    std::vector<Ref<Node>> pathPoints;

    // Redraws the element's map line; the base has none to redraw.
    virtual void DrawMapLines() {}

    void ReloadConnectorUI();
    void SetRailBuffers();
};

}  // namespace rc

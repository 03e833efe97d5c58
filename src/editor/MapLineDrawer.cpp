/*
 * Copies the world positions of linePoints into the LineRenderer on the same node. An element of
 * type 1 draws on start from the points it already has, while type 0 waits for a call to Draw(),
 * which first rebuilds the list from the element.
 */
#include "editor/MapLineDrawer.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/LineRenderer.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"

namespace rc {

// Fetches both references on first need, so Draw() also works before onStart() has run. Only the
// renderer is required; TE may stay empty.
bool MapLineDrawer::resolve() {
    if (!lineRenderer) lineRenderer = node().getComponent<LineRenderer>();
    if (!TE) TE = node().getComponentInParent<TrackElement>();
    return static_cast<bool>(lineRenderer);
}

void MapLineDrawer::onStart() {
    if (!resolve()) {
        Log::error("LineRenderer component is missing!");
        return;
    }
    if (TrackElement* te = TE.get(); te && te->type == 1) Draw();
}

void MapLineDrawer::Draw() {
    if (!resolve()) return;
    TrackElement* te = TE.get();
    if (te && te->type == 0) {
        std::vector<Ref<Node>> points(te->pathPoints);
        Node* end = nullptr;
        if (te->connectors.size() > 1)
            if (TrackConnector* c = te->connectors[1].get()) end = &c->node();
        points.emplace_back(end);
        linePoints = std::move(points);
    }
    LineRenderer& line = *lineRenderer;
    line.setPositionCount(static_cast<int>(linePoints.size()));
    for (std::size_t k = 0; k < linePoints.size(); ++k)
        if (const Node* n = linePoints[k].get()) line.setPosition(static_cast<int>(k), n->position());
}

}  // namespace rc

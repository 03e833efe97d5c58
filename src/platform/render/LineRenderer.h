#pragma once
// LineRenderer: a polyline with a width, drawn as a flat ribbon that turns to face the camera
// (map lines of track, wires). Points are in world space unless `useWorldSpace` is off, in which case
// they are in the node's local space.
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/RenderRegistry.h"

namespace rc {

class LineRenderer : public Component, public Registered<LineRenderer> {
public:
    std::vector<Vec3> points;
    float width = 1.f;  // metres
    bool loop = false;  // joins the last point to the first
    bool useWorldSpace = true;
    // Colour, blend and fog come from the material; lines are never lit. Null: white.
    MaterialPtr material;

    int positionCount() const { return static_cast<int>(points.size()); }
    void setPositionCount(int count) { points.resize(count < 0 ? 0 : static_cast<std::size_t>(count), Vec3(0.f)); }
    void setPosition(int index, Vec3 p) {
        if (index >= 0 && index < positionCount()) points[static_cast<std::size_t>(index)] = p;
    }
    void setPositions(std::vector<Vec3> p) { points = std::move(p); }
    Vec3 worldPoint(std::size_t index) const;
};

}  // namespace rc

#pragma once
// MapObject: a placeable scenery object (a house, a water tower ...). While the player positions
// it, it follows the build camera's target with its colliders as its template has them (off);
// once placed it joins the placer's list, switches its colliders on and clears the terrain trees
// under it. Its box (`olbobExtents`, aligned with the world axes whatever the object's turn) is
// what the placement test and the tree clearing look at.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Collider;
class MeshRenderer;

class MapObject : public Component {
public:
    static constexpr const char* kTag = "MapObject";

    int id = 0;                            // index of the object's entry in the placer's library
    std::vector<Ref<Collider>> colliders;  // switched on when the object is placed
    Vec3 olbobExtents{1.f};                // half extents of the test box, metres
    Ref<MeshRenderer> marker;              // the selection marker around the object

    // Placed: into the placer's list, colliders on, trees under the box removed.
    void SetUpMapObject();
    void ClearTrees();
    // Whether the box overlaps anything but the terrain, trees and the object itself.
    bool CheckIntersection() const;
};

}  // namespace rc

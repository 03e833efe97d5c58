#pragma once
// TrackJunction: the track element with authored geometry (a turnout, a crossing). It is placed
// whole, grown from a free end by the editor or re-created by the scene loader, and never
// regenerated. On its first frame it joins the editor's element list, links every free end that
// coincides with one of its own ends, and tests itself for conflicts with the world.
#include <vector>

#include "platform/core/Object.h"
#include "track/TrackElement.h"

namespace rc {

class switchBox;
class TrackConnector;

class TrackJunction : public TrackElement {
public:
    // Two ends are linked when closer than this (metres) ...
    static constexpr float kLinkDistance = 0.01f;
    // ... and when their headings differ from a half turn by less than this (degrees).
    static constexpr float kLinkFacingTolerance = 2.f;

    TrackJunction() { type = 1; }

    std::vector<Ref<switchBox>> switchboxes;  // the junction's points (their routes are saved)

    void onStart() override;

private:
    void PlaceTrackJunction();
    void SearchAndConnect();
    bool IntersectionConflict();
    bool OverlapConflict();
    bool RayConflict();
    bool isLinkedElement(const Node* root) const;
};

// True when two connector headings (yaws in [0, 360)) face opposite ways within `tolerance` degrees.
bool facingOpposite(float yawA, float yawB, float tolerance);

}  // namespace rc

#pragma once
// LayoutEditor: the track editor's behaviour on top of its state (TrackSpawner). It starts a new
// layout, grows elements from free connectors within the section limit, shapes the selected piece
// through the parameter panel, selects and deselects, runs the connection search that offers a
// connect button on every free end the selected piece can be bent to meet, joins and deletes
// elements, and links a loaded layout at its coincident ends. Its per-frame work runs only in the
// track-builder mode with the track tool open.
//
// It is the scene's TrackSpawner (it derives from it), so `TrackSpawner::instance` reaches it;
// `LayoutEditor::current()` gives the same object with its operations.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/TrackSpawner.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"

namespace rc {

class TrackConnector;
class TrackElement;
class TrackJunction;
class TrackPeace;
class Texture;

// What the editor asks of the rewarded-advert manager (limit raises).
struct AdvertOffer {
    std::function<bool()> ready;               // an advert can be shown now
    std::function<void(int rewardType)> show;  // request one; the reward arrives later
};

class LayoutEditor : public TrackSpawner {
public:
    static constexpr float kDistanceMin = 30.f, kDistanceMax = 200.f;  // metres
    static constexpr float kAngleLimit = 90.f;                          // degrees either way
    static constexpr float kRadiusMin = 200.f, kRadiusMax = 300.f;      // metres
    static constexpr float kSearchReach = 300.f;      // metres from the piece to a candidate end
    static constexpr float kSearchTurnLimit = 90.1f;  // degrees between the piece and a candidate
    static constexpr float kLoadLinkDistance = 0.1f;  // metres between ends linked after a load
    static constexpr int kNewLayoutLimit = 30;        // section limit of a new layout
    static constexpr int kAdvertElementCap = 400;     // no advert is offered at this many elements
    static constexpr int kTrackLimitReward = 3;       // advert reward type that raises TEL
    static constexpr float kSelectRayLength = 500.f;  // metres
    inline static const Vec3 kNewLayoutOrigin{0.f, 0.f, -150.f};

    static LayoutEditor* current();

    // Rewarded adverts for the limit panel; without one no advert is offered.
    AdvertOffer adverts;
    // One picture per template, shown by the chooser's icon (`img_SelTEButton`).
    std::vector<std::shared_ptr<Texture>> TrackElementPictures;
    // The scene loader's wait for ProcessTracks (cleared when the layout is linked).
    std::function<void()> onTracksProcessed;
    // Scenery and budget limits a new layout resets (object placer, train builder).
    std::function<void()> onNewLayout;

    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;

    // ---- bound to build-mode controls
    void SelectTEToSpawn(int s);
    void StartNewTrackBuilder();
    void SetTPDistance(int step);
    void SetTPAngle(int step);
    void SetTPRadius(int step);
    void SetTPGrade(float step);
    void DeleteSelectedTrackPeace();
    void ShowRV_TEL();
    void DiscardElement(TrackElement& te) override;
    // ---- bound to the connectors' buttons
    void SpawnNewTrackPeace(TrackConnector& connector) override;
    void TryToConnect(TrackConnector& connector) override;
    // ---- called by other parts
    void ClearSelection();
    void ProcessTracks();

    void SelectTrack(TrackElement& te);
    void DeselectTrack(TrackElement& te);
    void RebuildSelectedTrackPeace() override;
    float ClampTPGrade();
    void UpdateTrackPeaceBuildUI();
    void TrackSectionLimitMSG();
    void DetectClick();
    // Signed yaw of `to` relative to `from`, in (-180, 180].
    static float GetYRotationDifference(Quat from, Quat to);

    // True while a connection search runs (for any piece).
    bool searching() const { return searches_ > 0; }
    // A piece that is being generated or searched from: its end may still move, so nothing grows
    // from it, joins it or reshapes it until it is idle again.
    static bool busy(const TrackElement* te);
    // The element whose new-piece button would grow from `connector` (null when none).
    TrackElement* elementAt(int index) const;
    // The player's own elements: the layout without the map's own track (`noDelete`). The
    // section counter shows them and the section limit `TEL` counts them.
    int playerElementCount() const;
    // Where the build camera looks at a newly grown element: its origin, or for a junction the
    // middle of its free ends.
    static Vec3 viewPoint(const TrackElement& te);
    // The element a new layout began with, while it exists.
    Ref<TrackElement> firstPiece;

private:
    Routine SearchConnections(Ref<TrackPeace> piece);
    Routine DelayedUIReload(std::vector<Ref<TrackElement>> elements, Ref<TrackElement> deleted);
    Routine ProcessTracksRoutine();
    void clearSelectionFields();
    void hideApproved();
    void tintBed(TrackElement& te, const MaterialPtr& material);
    void moveCameraTarget(Vec3 position);
    bool endLinked(const TrackPeace& piece) const;
    void setText(const Ref<Text>& text, const std::string& value);

    bool selectedPieceBusy() const;
    // Ends a pending connect of `piece`, handing back its target when there was one.
    TrackConnector* takePendingConnect(const Ref<TrackPeace>& piece);

    int searches_ = 0;
    // A connect button pressed while the selected piece's search still ran: made once that
    // piece's search ends with the piece still selected, dropped otherwise.
    Ref<TrackConnector> pendingConnect_;
    Ref<TrackPeace> pendingConnectPiece_;
};

}  // namespace rc

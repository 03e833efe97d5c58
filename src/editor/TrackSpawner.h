#pragma once
// TrackSpawner: the build-mode track editor. This class holds the state that generated track reads
// and writes while it is built: the layout's element list, the selection, the parameter panel's
// values, the materials and layer masks of generated track, the loading and conflict flags and
// the section limit. One scene component, reached through `instance`.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"

namespace rc {

class Node;
class Text;
class Image;
class TrackElement;
class TrackPeace;
class TrackJunction;
class TrackConnector;
class TBCamera;
class Prefab;
struct PhysicMaterial;

class TrackSpawner : public Component {
public:
    static TrackSpawner* instance;

    int selTEPrefab = 0;                              // index of the template used for new elements
    std::vector<std::uint64_t> TrackElementSprites;   // one icon (texture handle) per template
    std::vector<const Prefab*> trackElementPrefabs;   // entry 0 is the track piece template
    Ref<Node> btn_DeleteTrack;
    Ref<Text> txt_tpDistance, txt_tpAngle, txt_tpRadius, txt_tpGrade;
    Ref<Text> txt_trackSectionCounter;
    Ref<Node> pnl_TrackSectionLimit;
    Ref<Node> btn_ShowRV;
    float tpDistance = 200;  // straight length, metres
    float tpAngle = 0;       // arc angle, degrees, signed: positive bends right
    int tpDirection = 0;     // 0 straight, -1 right, 1 left
    float tpRadius = 200;    // arc radius, metres
    float tpGrade = 0;       // rise over the piece, metres
    Ref<Image> img_SelTEButton;
    MaterialPtr mtl_rail, mtl_track, mtl_trackSel, mtl_trackBad;
    const PhysicMaterial* pmtl_slide = nullptr;  // given to every rail guide
    // The selected piece's parameters as they were when it was selected.
    float cached_radius = 5, cached_pathAngle = 90, cached_pathDistance = 100;
    int cached_direction = 1;
    float cached_pathGrade = 0;
    Ref<Node> terrain;
    Ref<TrackElement> selectedTE;
    Ref<TrackPeace> selectedTP;
    Ref<TrackJunction> selectedTJ;
    std::vector<Ref<TrackElement>> trackElementList;
    std::vector<Ref<TrackConnector>> approvedTrackConnectros;
    bool cantPlaceTrack = false;          // the last generated element is in conflict
    std::uint32_t lm_SelTrack = 0;        // layers the selection ray hits
    std::uint32_t lm_TrackIC = 0;         // layers of the conflict overlap test
    Ref<TBCamera> tbCamera;
    bool loading = false;                 // a saved layout is being rebuilt
    int TEL = 0;                          // track element limit

    void onCreate() override;
    void onDestroy() override;

    // Grows a new element from a free connector and joins the selected piece to one: the plain
    // forms. The layout editor overrides them with its full behaviour (limits, selection, the
    // connection search); the connectors' buttons reach whichever editor is the instance.
    virtual void SpawnNewTrackPeace(TrackConnector& connector);
    virtual void TryToConnect(TrackConnector& connector);
    virtual void RebuildSelectedTrackPeace();
    // Removes an element from the layout and destroys it (a conflicting element that is not the
    // selection); the layout editor also refreshes the neighbours' buttons and buffer stops.
    virtual void DiscardElement(TrackElement& te);

    // Sets the selection to `te` (or nothing), keeping selectedTP/selectedTJ in step with it.
    void setSelection(TrackElement* te);
    // The list without elements that have been destroyed.
    void pruneElementList();
};

}  // namespace rc

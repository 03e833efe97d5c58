#pragma once
// Track content: the path point, path point controller and track piece templates, the track
// materials, the editor state set up for them, and a showcase scene of generated track.
#include <cstdint>

#include "platform/render/Material.h"

namespace rc {
class Node;
class Runtime;
class TrackConnector;
class TrackElement;
class TrackSpawner;
class TrackPeace;
}  // namespace rc

namespace rc::content {

inline constexpr const char* kPathPointPrefab = "PathPoint";
inline constexpr const char* kPathPointControllerPrefab = "PathPointController";
inline constexpr const char* kTrackPeacePrefab = "TrackPeace";

// The layer of map lines: only the map camera draws it. (Layer 14 is the physics layer of the
// junctions' rail guides; this one has no physics meaning.)
inline constexpr int kMapLineLayer = 15;

struct TrackMaterials {
    MaterialPtr rail;      // "mtl_rail"
    MaterialPtr track;     // "mtl_track": the track bed
    MaterialPtr trackSel;  // "mtl_trackSel": the selected piece's bed
    MaterialPtr trackBad;  // "mtl_trackBad": a piece in conflict
    MaterialPtr base;      // ballast and embankment
    MaterialPtr mapLine;
    MaterialPtr buffer;
    MaterialPtr newPieceButton;
    MaterialPtr connectButton;
};

// A connector node under `parent` with its new-piece and connect world buttons (hidden until the
// editor shows them) and its buffer stop; the connector faces along the parent's +z.
TrackConnector* buildTrackConnector(Node* parent, const char* name, TrackElement* owner);

// Registers the templates and makes the materials (idempotent).
void registerTrackContent();
const TrackMaterials& trackMaterials();

// The editor state with the track materials, the sliding physics material, the layer masks and
// the track piece template set; `TEL` 30.
TrackSpawner* createTrackEditorState(Node* parent = nullptr);

// Layer masks of generated track (named physics layers resolved at the call).
std::uint32_t trackConflictMask();

// A few generated pieces of each kind seen from the builder camera, with its joystick.
void buildTrackShowcase(Runtime& runtime);

}  // namespace rc::content

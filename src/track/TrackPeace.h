#pragma once
// TrackPeace: the track element whose geometry is generated. A straight of a given length or a
// circular arc of a given radius and angle, bending left or right, optionally rising or falling by
// a grade, optionally bent to end exactly at another element's free connector. It runs its own
// (re)generation as a routine over a few frames, finishes the generated meshes (materials,
// colliders, tags, layers), links itself to its target and tests itself for conflicts.
//
// A finished piece: the root (tag "TrackPeace") holds connector 0 at its origin, the end point
// with connector 1 under it, the map line drawer, the "Container" of the bare centre-line nodes,
// the four mesh objects "Mesh_Track", "Mesh_Rail", "Mesh_Railgrab" and "Mesh_Base" (vertices in
// world coordinates) and, after a connection, the "CPS" node at the target's pose.
#include <functional>
#include <vector>

#include "platform/core/Routine.h"
#include "track/TrackElement.h"

namespace rc {

class Collider;
class Prefab;
class PathPointController;
class MapLineDrawer;

class TrackPeace : public TrackElement {
public:
    float radius = 5;                 // arc radius, metres
    float distanceBetweenPoints = 1;  // point spacing, metres (a template value)
    float pathAngle = 90;             // degrees as the editor set it (signed: positive bends right)
    float pathDistance = 100;         // straight length, metres
    int direction = 1;                // 1 left arc, -1 right arc, 0 straight
    float grade = 0;                  // rise from start to end, metres
    Ref<Node> endPoint;               // the piece's end; connector 1 travels with it
    const Prefab* pathGenPrefab = nullptr;
    Ref<PathPointController> pathGen;
    Ref<TrackConnector> connPoint;    // target connector of a requested connection
    Ref<Node> connPointSave;          // "CPS": the target's pose when a connection was made
    Ref<MapLineDrawer> mapLineDrawer;
    bool generating = false;
    bool currentConnectorResearched = false;
    bool connectorSearch = false;
    bool connect = false;
    bool DEBUG = false;
    // The next build is not the player's current work (the editor rebuilds a piece the selection
    // has left): it leaves the editor's conflict flag and the build camera alone. Cleared when
    // that build starts.
    bool quietBuild = false;
    // The next build ends by redrawing the map line: set for a piece built while it is not
    // selected, whose line no later deselection would draw. Cleared when that build starts.
    bool drawMapLineWhenBuilt = false;
    // Why the last conflict test refused the piece (None when it stood clean).
    enum class Conflict { None, Track, Obstacle, Ground, MapEdge };
    Conflict conflictKind = Conflict::None;

    // Called when a piece built while the editor is loading has finished (the scene loader waits
    // for it before it creates the next piece).
    static std::function<void(TrackPeace&)> onLoadedPieceBuilt;

    TrackPeace() { type = 0; }

    void onStart() override;

    // Forgets a previous connection (outside loading) and starts the generation routine. A request
    // while a generation runs is dropped.
    //
    // What a generation tells the editor: an ordinary build of the piece the player works on sets
    // the editor's conflict flag from its conflict test and moves the build camera to its end. A
    // search-mode generation only probes a connection and a quiet build (`quietBuild`, or the
    // selection left the piece while it was built) belongs to no one's work: neither touches the
    // flag or the camera. A map line is redrawn by the build only when asked
    // (`drawMapLineWhenBuilt`) or when the selection left the piece during the build (its
    // deselection drew the line of a shape that was about to change). A build that ends in
    // conflict after the selection has left the piece removes it from the layout (the selection
    // change came before the conflict was known), unless a quiet build restored a shape that had
    // stood clean before.
    void BuildTrackPeace();
    void DrawMapLines() override;

    // Exposed for the connection search and tests; run by the generation. A piece is in
    // conflict when something else occupies its space, or when it stands in the air: the ground
    // 4.9 m to its side lies deeper than its embankment reaches (a graded piece over a plain stands
    // on its embankment up to the steepest grade the editor's panel allows).
    bool IntersectionConflict();

private:
    Routine Generate();
    // Lets the colliders held out of the world during the conflict test's overlap pass join it.
    void releaseHeldColliders();
    // How deep below the track the embankment reaches, metres (from the base mesh).
    float embankmentDepth(const std::vector<const Node*>& points) const;
    std::vector<Ref<Collider>> heldColliders_;
    // The piece has stood clean in the layout (a clean build of the player's work, or a load).
    bool accepted_ = false;
};

}  // namespace rc

#pragma once
// TrackConnector: one end of a track element. It sits exactly at the element's end with its
// forward axis pointing into its own element, so the two connectors of a linked pair face
// opposite ways. It carries the world-space buttons that grow a new piece from this end or join
// the selected piece to it, and a buffer-stop model shown while the end is free.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;
class TrackElement;

class TrackConnector : public Component {
public:
    Ref<TrackElement> trackElement;           // the owning element (set in the template)
    // The neighbour linked at this end. Held as a handle, so it reads empty once that element is
    // destroyed and the end counts as free again.
    Ref<TrackElement> connectedtrackElement;
    Ref<Node> btn_NewTrackPeace;  // may be absent
    Ref<Node> btn_Connect;
    Ref<Node> railBuffer;         // may be absent

    // The buttons and the buffer stop settle half a second after creation, once the element
    // around the connector and its links exist.
    void onCreate() override;

    // Bound to the new-piece button: asks the editor to grow a new piece from this end.
    void NewTrackPeace();
    // Bound to the connect button: asks the editor to join its selected piece to this end.
    void Connect();

    // Shows the new-piece button while the owner is selected and this end is free, then the
    // buffer stop. A connector without a new-piece button keeps its buttons and buffer as they are.
    void ReloadUI();
    // The buffer stop shows exactly while the end is free.
    void SetRailBuffer();
    void SetConnectable(bool on);

    // Free when no neighbour is linked or the neighbour is being destroyed: a deleted element's
    // links read empty from the moment of deletion, not only once the frame has ended.
    bool isFree() const;
};

// Links two connectors' elements to each other (each end names the other's element).
void linkConnectors(TrackConnector& a, TrackConnector& b);

}  // namespace rc

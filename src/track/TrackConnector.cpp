/*
 * Keeps a connector's buttons and buffer stop in step with its link, and passes button presses to
 * the track editor, doing nothing when there is none. Linking changes only the handles, so
 * ReloadUI() or SetRailBuffer() has to run afterwards for the change to show.
 */
#include "track/TrackConnector.h"

#include "editor/TrackSpawner.h"
#include "platform/core/Node.h"
#include "track/TrackElement.h"

namespace rc {

void TrackConnector::onCreate() {
    after(0.5, [this] { ReloadUI(); });
}

void TrackConnector::NewTrackPeace() {
    if (TrackSpawner* editor = TrackSpawner::instance) editor->SpawnNewTrackPeace(*this);
}

void TrackConnector::Connect() {
    if (TrackSpawner* editor = TrackSpawner::instance) editor->TryToConnect(*this);
}

void TrackConnector::ReloadUI() {
    Node* button = btn_NewTrackPeace.get();
    if (!button) return;
    const TrackSpawner* editor = TrackSpawner::instance;
    // The empty() test keeps a connector without an owner from counting as selected when nothing
    // is selected.
    const bool ownerSelected = editor && !editor->selectedTE.empty() && editor->selectedTE == trackElement;
    button->setActive(ownerSelected && isFree());
    SetRailBuffer();
}

void TrackConnector::SetRailBuffer() {
    if (Node* buffer = railBuffer.get()) buffer->setActive(isFree());
}

void TrackConnector::SetConnectable(bool on) {
    if (Node* button = btn_Connect.get()) button->setActive(on);
}

bool TrackConnector::isFree() const {
    const TrackElement* neighbour = connectedtrackElement.get();
    return !neighbour || neighbour->destroyed();
}

void linkConnectors(TrackConnector& a, TrackConnector& b) {
    // Each end stores the other's owner, so both trackElement handles must be set first.
    a.connectedtrackElement = b.trackElement;
    b.connectedtrackElement = a.trackElement;
}

}  // namespace rc

/*
 * Passes a refresh on to the element's connectors, skipping empty handles.
 */
#include "track/TrackElement.h"

#include "track/TrackConnector.h"

namespace rc {

void TrackElement::ReloadConnectorUI() {
    for (const Ref<TrackConnector>& c : connectors)
        if (TrackConnector* connector = c.get()) connector->ReloadUI();
}

// Also reaches connectors without a new-piece button, where ReloadUI() returns before the buffer
// stop.
void TrackElement::SetRailBuffers() {
    for (const Ref<TrackConnector>& c : connectors)
        if (TrackConnector* connector = c.get()) connector->SetRailBuffer();
}

}  // namespace rc

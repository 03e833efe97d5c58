/*
 * Passes each load or unload step to the LoadManager, then redraws the heap from the fraction the
 * manager holds. The load is stored only there, so a step the manager refuses leaves the heap
 * matching the old load.
 */
#include "train/CoalLoad.h"

#include "platform/core/Node.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "train/LoadManager.h"

namespace rc {

void CoalLoad::onStart() {
    after(kFirstHeapDelay, [this] { updateHeap(); });
}

float CoalLoad::load() const {
    const LoadManager* manager = loadManager.get();
    return manager ? manager->load : 0.f;
}

void CoalLoad::LoadFreight() {
    if (LoadManager* manager = loadManager.get()) manager->LoadFreight();
    updateHeap();
}

void CoalLoad::UnloadFreight() {
    if (LoadManager* manager = loadManager.get()) manager->UnloadFreight();
    updateHeap();
}

void CoalLoad::updateHeap() {
    Node* heap = freightVisual.get();
    if (!heap) return;
    const float fraction = load();
    if (fraction <= kHiddenAtOrBelow) {
        heap->setActive(false);
        return;
    }
    heap->setActive(true);
    const Node* low = freightLowPoint.get();
    const Node* high = freightHighPoint.get();
    if (low && high) {
        const Vec3 lowUp = math::upOf(low->localRotation());
        // The rise is the gap between the points' local y values, applied along the low point's up
        // axis: y 1 and 3 at load 0.5 lift the heap by 1.
        heap->setLocalPosition(low->localPosition() + lowUp * ((high->localPosition().y - low->localPosition().y) * fraction));
    }
    RaycastHit hit;
    // Cast after the move, because the ray starts at the heap's new place. A wall 3 m ahead gives
    // a z scale of 6; with no hit the old scale stays.
    if (Physics::raycast(heap->position(), heap->forward(), hit, kWallRay, layerMask))
        heap->setLocalScale(Vec3(1.f, 1.f, 2.f * hit.distance));
}

bool CoalLoad::dustPlaying() const {
    const ParticleSystem* dust = ps_Dust.get();
    return dust && dust->isPlaying();
}

void CoalLoad::LoadDustEffect(bool On) {
    ParticleSystem* dust = ps_Dust.get();
    if (!dust) return;
    // Loaders repeat this call every physics step, so play and stop are sent only on a change.
    if (On && !dust->isPlaying()) dust->play();
    else if (!On && dust->isPlaying()) dust->stop();
}

}  // namespace rc

#pragma once
// coalLoader: a track-side coal chute over a siding. A hopper standing with its freight trigger in
// the loader's trigger volume takes on 1 % of a full load every physics step while coal falls.
// `forceOn` shows the falling coal always and never loads (a display chute).
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class CoalLoad;
class ParticleSystem;

class coalLoader : public Component {
public:
    Ref<CoalLoad> coalLoad;              // the wagon under the loader, or none
    Ref<ParticleSystem> ps_CoalDispenser;
    bool forceOn = false;

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onPhysicsStep() override;

    bool coalFalling() const;

private:
    void showCoal(bool on);
};

}  // namespace rc

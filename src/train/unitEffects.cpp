/*
 * Sets the exhaust's emission rate once a second from the unit's speed and traction; `type` picks
 * the check, and other values start none.
 */
#include "train/unitEffects.h"

#include <cmath>

#include "platform/core/Node.h"
#include "platform/render/ParticleSystem.h"
#include "train/trainUnit.h"

namespace rc {

void unitEffects::onStart() {
    emission_ = psExhaust;
    if (!unit) return;
    if (type == kSteamChimney) every(1.0, 1.0, [this] { chimneySmoke(); });
    if (type == kDieselExhaust) every(1.0, 1.0, [this] { dieselSmoke(); });
}

void unitEffects::chimneySmoke() {
    trainUnit* u = unit.get();
    ParticleSystem* ps = emission_.get();
    if (!u || !ps) return;
    ps->emissionRate = (u->speed < 0.1f && u->tAxis == 0.f) ? kChimneyIdleRate : kChimneyWorkRate;
}

void unitEffects::dieselSmoke() {
    trainUnit* u = unit.get();
    ParticleSystem* ps = emission_.get();
    if (!u || !ps) return;
    // Traction is negative in reverse, so its size counts: -0.5 gives 5 particles per second.
    ps->emissionRate = std::fabs(u->tAxis) * kDieselRatePerThrottle;
}

}  // namespace rc

/*
 * Blends the two button colours by a wave taken from the shared clock, so flashing buttons pulse
 * in step whenever each one began.
 */
#include "train/btnInd.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Image.h"
#include "train/gpControl.h"

namespace rc {

void btnInd::onFrame() {
    Image* img = img_flash.get();
    const gpControl* gp = gpControl::oo;
    if (!gp || !gp->flashDoorButtons) {
        lerpedColor = colOFF;
        if (img) img->setColor(colOFF);
        return;
    }
    // A triangle wave: 0 at whole even seconds, 1 at odd ones.
    const double t = Time::time();
    const float x = std::clamp(static_cast<float>(1.0 - std::fabs(std::fmod(t, kPeriod) - 1.0)), 0.f, 1.f);
    // x of 0 gives colON and 1 gives colOFF: at 2.5 s the remainder is 0.5, x is 0.5 and the
    // colour is halfway.
    lerpedColor = colON + (colOFF - colON) * x;
    if (img) img->setColor(lerpedColor);
}

}  // namespace rc

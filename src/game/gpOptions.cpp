/*
 * Carries the player data's options into a running level in two stages. The first frame hands them
 * to save::applyOptions; the frame loop keeps the fog up and waits for the controller's camera
 * script before the far clip is set. setUpDone_ latches that second stage, so onFrame runs it
 * once.
 */
#include "game/gpOptions.h"

#include "camera/camFollow.h"
#include "game/DATA.h"
#include "game/save.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/sky/Sky.h"
#include "train/gpControl.h"

namespace rc {

float gpOptions::farClipFor(int drawDistance) {
    switch (drawDistance) {
        case -1: return 800.f;
        case 0: return 1600.f;
        case 1: return 2000.f;
        default: return 0.f;
    }
}

void gpOptions::onStart() {
    const DATA* data = DATA::oo;
    if (!data) return;
    // The weather table is the scene save's, so both apply the options alike.
    save::applyOptions(*data);
}

void gpOptions::onFrame() {
    if (const DATA* data = DATA::oo; data && data->optWeather == 2)
        if (Sky* sky = Sky::current()) sky->setFogginess(kFogFogginess);
    if (!setUpDone_)
        if (const gpControl* gp = gpControl::oo; gp && gp->camScript) {
            setViewDistance();
            setUpDone_ = true;
        }
}

void gpOptions::setViewDistance() {
    const gpControl* gp = gpControl::oo;
    camFollow* follow = gp ? gp->camScript.get() : nullptr;
    Camera* camera = follow ? follow->cam.get() : nullptr;
    if (!camera && follow) camera = follow->node().getComponent<Camera>();
    const float far = farClipFor(DATA::oo ? DATA::oo->optDrawD : 0);
    // A draw distance such as 5 gives 0 here, and the test leaves the camera's own far clip alone.
    if (camera && far > 0.f) camera->farClip = far;
    if (Sky* sky = Sky::current()) sky->setScaleWithFarClip(true);
}

}  // namespace rc

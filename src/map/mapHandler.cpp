/*
 * Gives the map panel its background picture and its world extent at start, and can refresh a
 * picture it painted itself. The panel is found on the gpControl node, so that controller must
 * exist before onStart runs. The extent used for painting and the one given to the panel come from
 * the same map number, which keeps pins lined up with the painted ground.
 */
#include "map/mapHandler.h"

#include "game/DATA.h"
#include "map/map.h"
#include "platform/core/Node.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "train/gpControl.h"

namespace rc {

float mapHandler::extentFor(int lvlMap) {
    switch (lvlMap) {
        case 1:
        case 2: return 8000.f;
        case 3:
        case 4:
        case 33: return 20000.f;
        default: return map::kDefaultExtent;
    }
}

void mapHandler::onStart() {
    gpControl* gp = gpControl::oo;
    if (gp) mapScript = gp->node().getComponent<map>();
    // A level without an authored picture gets one painted now, of the ground and the track.
    if (mapImage.empty())
        if (const map* panel = mapScript.get()) {
            const Vec3 centre = panel->mc ? panel->mc->position() : Vec3(0.f);
            mapImage.push_back(paintLevelPicture(centre, extentFor(DATA::oo ? DATA::oo->lvlMap : 0), kPaintedSize));
            painted_ = true;
            // Without player data onStart returns before the general assignment below, so the
            // painted picture is put on the background here.
            if (gp && !DATA::oo)
                if (Image* background = gp->img_MapBG.get()) background->texture = mapImage.front();
        }
    const DATA* data = DATA::oo;
    if (!data) return;
    if (!mapObjects.empty())
        if (Node* first = mapObjects.front().get()) first->setActive(true);
    if (gp && !mapImage.empty())
        if (Image* background = gp->img_MapBG.get()) background->texture = mapImage.front();
    if (map* panel = mapScript.get()) panel->wdX = panel->wdY = extentFor(data->lvlMap);
}

void mapHandler::repaint() {
    const map* panel = mapScript.get();
    if (!painted_ || !panel || mapImage.empty()) return;
    const Vec3 centre = panel->mc ? panel->mc->position() : Vec3(0.f);
    const std::shared_ptr<Texture> fresh = paintLevelPicture(centre, panel->wdX, kPaintedSize);
    // The pixels are copied into the existing texture, so an Image already sharing it needs no new
    // assignment.
    mapImage.front()->pixels() = fresh->pixels();
    mapImage.front()->markChanged();
}

}  // namespace rc

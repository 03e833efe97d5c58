#pragma once
// map: the gameplay screen's map panel. A picture of the level with a pin for the player (moved
// once a second while the panel is open), and a selection pin that steps through the controller's
// trains or its train-building stations (wrapping past either end) for a jump there.
//
// The picture stands for `wdX` by `wdY` metres around the node "MapCenter": a point p sits at
// (width * (p.x - centre.x) / wdX, height * (p.z - centre.z) / wdY) from the picture's centre.
// With no train (or no station) to choose, a selection step leaves the selection as it was, and a
// jump with nothing selected does nothing.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Node;
class RectTransform;
class Texture;

class map : public Component {
public:
    static constexpr double kPinInterval = 1.0;  // seconds between the player pin's moves
    static constexpr float kDefaultExtent = 5000.f;

    Ref<Node> mc;
    Ref<Node> pos1;
    Ref<RectTransform> pin1;
    Ref<RectTransform> mapPan;
    Ref<Node> pnlMap;
    float wdX = kDefaultExtent, wdY = kDefaultExtent;
    Ref<Node> btn_map;
    Ref<RectTransform> tsPin;

    void onStart() override;
    void onFrame() override;

    // The map button: puts the player's pin; while the panel shows it follows once a second.
    void setMap();
    void selTrain(int d);
    void selBuildSTation(int d);
    void jumpToSelection();
    void jumpBuildStation();
    void jumpTrain();

    // Where a world point sits on the picture (reference pixels from its centre).
    Vec2 mapped(Vec3 p) const;
    bool stationSelected() const { return selBS; }
    int selectedTrain() const { return tSel; }
    int selectedStation() const { return bpSel; }
    const Node* selection() const { return tPos.get(); }

private:
    void pinSelection(Vec4 color);

    Ref<Node> tPos;
    int tSel = 0, bpSel = 0;
    bool selBS = false;
    double nextPin_ = -1.0;  // when the player pin moves next; negative: not while closed
};

// A top-down picture of the level, painted once: the ground by height, water-free greens and
// browns, and every line drawn on the map layer (the track) in dark grey. `extent` metres square
// around `centre`, `size` pixels on a side.
std::shared_ptr<Texture> paintLevelPicture(Vec3 centre, float extent, int size);

}  // namespace rc

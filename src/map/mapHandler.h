#pragma once
// mapHandler: chooses the map panel's picture and world extent for the player data's map. At the
// first frame, with player data: the first of `mapObjects` is shown, the controller's map
// background takes the first of `mapImage`, and the extent becomes 8000 m on maps 1 and 2, 20000 m
// on maps 3, 4 and 33 (others keep 5000 m). Without an authored picture one is painted at the
// first frame (paintLevelPicture) over the extent of the map.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;
class Texture;
class map;

class mapHandler : public Component {
public:
    static constexpr int kPaintedSize = 256;  // pixels on a side of a painted picture

    std::vector<Ref<Node>> mapObjects;
    std::vector<std::shared_ptr<Texture>> mapImage;
    Ref<map> mapScript;

    void onStart() override;
    // Paints the picture again when it is a painted one (the track is drawn on the map as it is
    // generated, after the first frame: the panel repaints when it opens).
    void repaint();

    // The world extent of the panel's picture for a map number.
    static float extentFor(int lvlMap);

private:
    bool painted_ = false;
};

}  // namespace rc

#pragma once
// SO_MapObject: one entry of the scenery placer's library: the icon the chooser shows and the
// template of the placeable object. The template's MapObject carries the entry's index as its `id`.
#include <memory>
#include <string>

#include "platform/math/Math.h"

namespace rc {

class Prefab;
class Texture;

struct SO_MapObject {
    std::shared_ptr<Texture> sprite;  // the chooser's icon (none: the tint alone)
    Vec4 tint{1.f};                   // colour of the chooser's icon
    const Prefab* mo = nullptr;  // the MapObject template
    std::string title;           // what the chooser calls it ("House")
};

}  // namespace rc

#pragma once
// trainBuilderElement: one unit of the consist being composed, an item of the builder's scroll
// list: the unit's picture (mirrored when it faces the consist's front), its remove button and, in
// custom missions, its destination indicator.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Image;
class Node;
class Prefab;
class trainBuilder;

class trainBuilderElement : public Component {
public:
    Ref<Image> img;
    const Prefab* UC = nullptr;
    Ref<trainBuilder> trainBuilderScript;
    int align = 1;
    int dest = 0;
    Ref<Image> img_dest;
    Ref<Node> btn_Delete;

    void onStart() override;
    // The remove button's action.
    void remove();
    void ReselectDestination();
};

}  // namespace rc

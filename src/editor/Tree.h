#pragma once
// Tree: the invisible collider object the tree manager gives one terrain tree, so that overlap
// queries find it. Its `id` is the tree's index in the terrain's tree instance array.
#include "platform/core/Component.h"

namespace rc {

class Tree : public Component {
public:
    static constexpr const char* kTag = "Tree";
    int id = 0;
};

}  // namespace rc

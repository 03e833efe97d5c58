#pragma once
// treeColor: brightens tree materials by a fixed factor, so foliage reads under any sky.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/render/MeshRenderer.h"

namespace rc {

class treeColor : public Component {
public:
    std::vector<Ref<MeshRenderer>> MR;  // tree renderers
    float mv = 2.f;                     // brightness factor (1.5 from the first frame)

    void onStart() override { mv = 1.5f; }
    void onFrame() override;

private:
    Vec4 ambientColor{1.f};
};

}  // namespace rc

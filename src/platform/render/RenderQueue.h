#pragma once
// RenderQueue: what one camera sees this frame, as a list of draws. It gathers the enabled mesh
// renderers and terrains on the camera's layers, drops those outside the view frustum, culls tree
// instances one by one, and sorts: opaque surfaces by material then mesh (fewest state changes),
// transparent ones far to near. It touches no GPU state, so tests and benchmarks run it headless.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Frustum.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace rc {

class Camera;

struct CameraView {
    Mat4 view{1.f};
    Mat4 projection{1.f};
    Mat4 viewProjection{1.f};
    Vec3 position{0.f};
    Vec3 forward{0.f, 0.f, 1.f};
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    float nearClip = 0.3f, farClip = 1000.f;  // metres
    bool orthographic = false;
    bool fog = true;  // the scene's fog applies to this view

    // `aspect` (width / height) of the target drawn into; 0: the camera's part of the screen.
    static CameraView of(const Camera& camera, float aspect = 0.f);
};

struct DrawItem {
    const MeshPtr* mesh = nullptr;  // the renderer's own handle, alive through the frame
    const Material* material = nullptr;
    Mat4 model{1.f};
    float distance = 0.f;  // camera to the box centre, metres
    bool mirrored = false;  // negative scale: faces wind the other way
    bool castShadows = true;
};

// Many copies of one mesh in one draw (terrain trees).
struct InstancedDraw {
    const MeshPtr* mesh = nullptr;
    const Material* material = nullptr;
    std::vector<Mat4> instances;
};

class RenderQueue {
public:
    void build(const CameraView& view);
    // Everything that casts a shadow inside `lightFrustum` on the layers of `mask`.
    void buildShadowCasters(const Frustum& lightFrustum, std::uint32_t mask);
    void clear();

    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    std::vector<InstancedDraw> trees;  // one per tree prototype in use
    int culled = 0;                    // renderers and trees rejected by the frustum
    int considered = 0;                // renderers and trees on visible layers

private:
    void gather(const Frustum& frustum, std::uint32_t mask, const Vec3& eye, bool shadowPass);
    std::size_t treeBatches_ = 0;
};

}  // namespace rc

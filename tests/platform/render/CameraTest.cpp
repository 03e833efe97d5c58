/*
 * Checks the camera's projection, its conversions between world and screen, the choice of the main
 * camera, layer masks and frustum culling. The fixture places one camera at (0, 2, -10) facing +z
 * on an 800 x 600 screen, and the tests compare its results with positions worked out by hand from
 * that pose. The screen size lives in static Input state, so it is set before each test and reset
 * afterwards. The last test needs no camera and checks how a box's bounds follow a matrix.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"

using namespace rc;

namespace {

struct CameraTest : ::testing::Test {
    Runtime rt;
    Camera* cam = nullptr;
    // The member rt is constructed before this body runs, so a runtime exists by the time the node
    // and camera are created.
    CameraTest() {
        Input::reset();
        Input::setScreenSize({800.f, 600.f});
        Node* n = Node::create("cam");
        n->setPosition({0.f, 2.f, -10.f});  // looking along +z at the origin
        cam = n->addComponent<Camera>();
        cam->fieldOfView = 60.f;
        cam->nearClip = 0.5f;
        cam->farClip = 200.f;
    }
    ~CameraTest() override { Input::reset(); }
    // Projects a world point and divides by w, so the visible volume spans -1 to 1 on each axis.
    // In perspective, w is zero in the plane through the eye, so callers pass points in front of
    // it.
    Vec3 clip(Vec3 world) const {
        const Vec4 c = cam->viewProjectionMatrix() * Vec4(world, 1.f);
        return Vec3(c) / c.w;
    }
};

}  // namespace

TEST_F(CameraTest, PerspectiveMapsNearAndFarPlanesAndKeepsRightOnTheRight) {
    const Vec3 eye = cam->node().position();
    EXPECT_NEAR(clip(eye + Vec3(0.f, 0.f, 0.5f)).z, -1.f, 1e-4f);
    EXPECT_NEAR(clip(eye + Vec3(0.f, 0.f, 200.f)).z, 1.f, 1e-4f);
    // +x is screen right and +y screen up, both for the projection and for screen points.
    EXPECT_GT(clip(eye + Vec3(1.f, 0.f, 10.f)).x, 0.f);
    EXPECT_GT(clip(eye + Vec3(0.f, 1.f, 10.f)).y, 0.f);
    // Screen points are in pixels with y growing upward, so right of and above the axis means
    // beyond the centre (400, 300). Their z is the distance along the view direction in world
    // units, not a normalised depth.
    const Vec3 s = cam->worldToScreenPoint(eye + Vec3(1.f, 1.f, 10.f));
    EXPECT_GT(s.x, 400.f);
    EXPECT_GT(s.y, 300.f);
    EXPECT_NEAR(s.z, 10.f, 1e-4f);
    // The top edge of the view at distance d is d * tan(fov / 2) above the axis.
    const float top = 10.f * std::tan(30.f * math::kDegToRad);
    EXPECT_NEAR(cam->worldToScreenPoint(eye + Vec3(0.f, top, 10.f)).y, 600.f, 0.05f);
}

TEST_F(CameraTest, ScreenPointsAndRaysRoundTrip) {
    const std::vector<Vec3> points = {{0.f, 0.f, 0.f}, {3.f, -1.f, 25.f}, {-7.f, 4.f, 60.f}};
    for (bool ortho : {false, true}) {
        cam->setOrthographic(ortho);
        cam->orthographicSize = 12.f;
        for (Vec3 p : points) {
            // The z of s carries the depth that screenToWorldPoint needs below; the ray is built
            // from the pixel alone.
            const Vec3 s = cam->worldToScreenPoint(p);
            const Ray ray = cam->screenPointToRay(Vec2(s));
            // The point lies on the ray through its own pixel...
            const float along = glm::dot(p - ray.origin, ray.direction);
            EXPECT_LT(glm::length(ray.at(along) - p), 1e-3f) << "ortho " << ortho;
            // ...and the pixel at its depth maps back to it.
            EXPECT_LT(glm::length(cam->screenToWorldPoint(s) - p), 1e-3f) << "ortho " << ortho;
        }
    }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheVisibleHeight) {
    cam->setOrthographic(true);
    cam->orthographicSize = 5.f;
    const Vec3 eye = cam->node().position();
    EXPECT_NEAR(clip(eye + Vec3(0.f, 5.f, 50.f)).y, 1.f, 1e-4f);
    // The half width follows from the aspect ratio: 5 * 800 / 600 = 6.67.
    EXPECT_NEAR(clip(eye + Vec3(5.f * 800.f / 600.f, 0.f, 50.f)).x, 1.f, 1e-4f);
    // Depth does not shrink an orthographic view.
    EXPECT_NEAR(clip(eye + Vec3(0.f, 5.f, 150.f)).y, 1.f, 1e-4f);
}

TEST_F(CameraTest, ViewIgnoresTheScaleOfAParent) {
    Node* parent = Node::create("rig");
    parent->setLocalScale({3.f, 3.f, 3.f});
    cam->node().setParent(parent, true);
    // The eye is read after reparenting, so the checks do not depend on where the camera ended up.
    const Vec3 eye = cam->node().position();
    EXPECT_NEAR(cam->worldToScreenPoint(eye + Vec3(0.f, 0.f, 10.f)).x, 400.f, 1e-3f);
    // This is the check that exposes a leaked scale: inverting the full world matrix would give a
    // depth of 10 / 3. The x check above lies on the axis and would pass either way.
    EXPECT_NEAR(cam->worldToScreenPoint(eye + Vec3(0.f, 0.f, 10.f)).z, 10.f, 1e-3f);
}

TEST_F(CameraTest, MainCameraIsTheTaggedOneElseTheLowestDepth) {
    Camera* second = Node::create("second")->addComponent<Camera>();
    // Puts this camera below the fixture's one, so it wins until the tag overrules depth.
    second->depth = -1.f;
    EXPECT_EQ(Camera::main(), second);
    cam->node().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), cam);
    // A disabled camera drops out even though it carries the tag, and the choice falls back to
    // depth.
    cam->setEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    EXPECT_EQ(Camera::allEnabled(), std::vector<Camera*>{second});
    second->node().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, CullingMaskSwitchesSingleLayers) {
    cam->cullingMask = 0;
    cam->setLayerVisible(5, true);
    cam->setLayerVisible(31, true);
    EXPECT_TRUE(cam->seesLayer(5));
    EXPECT_TRUE(cam->seesLayer(31));
    EXPECT_FALSE(cam->seesLayer(4));
    cam->setLayerVisible(5, false);
    EXPECT_FALSE(cam->seesLayer(5));
    cam->setLayerVisible(40, true);  // out of range: ignored
    // Comparing the whole mask also catches a stray bit, such as bit 8 if 40 were wrapped modulo
    // 32.
    EXPECT_EQ(cam->cullingMask, 1u << 31);
}

TEST_F(CameraTest, FrustumKeepsWhatTheCameraSeesAndDropsTheRest) {
    const Frustum f(cam->viewProjectionMatrix());
    struct Case {
        const char* what;
        Bounds box;
        bool visible;
    };
    // Boxes are given as centre and half size. With the eye at z = -10, the near plane lies at z =
    // -9.5 and the far plane at z = 190. The long wall spans x from -300 to 100, so all its
    // corners are outside the view although it crosses it; testing corners alone would drop it.
    const Case cases[] = {
        {"in front", {{0.f, 2.f, 10.f}, {1.f, 1.f, 1.f}}, true},
        {"behind the camera", {{0.f, 2.f, -20.f}, {1.f, 1.f, 1.f}}, false},
        {"beyond the far clip", {{0.f, 2.f, 200.f}, {1.f, 1.f, 1.f}}, false},
        {"straddling the far clip", {{0.f, 2.f, 190.f}, {1.f, 1.f, 1.f}}, true},
        {"far off to the left", {{-100.f, 2.f, 10.f}, {1.f, 1.f, 1.f}}, false},
        {"long wall crossing the view", {{-100.f, 2.f, 10.f}, {200.f, 1.f, 1.f}}, true},
        {"below the view", {{0.f, -60.f, 10.f}, {1.f, 1.f, 1.f}}, false},
        {"around the camera, reaching past the near plane", {{0.f, 2.f, -10.f}, {1.f, 1.f, 1.f}}, true},
        {"between the camera and the near plane", {{0.f, 2.f, -9.8f}, {0.1f, 0.1f, 0.1f}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(f.intersects(c.box), c.visible) << c.what;
    // The centre lies about 67 outside the left plane, so a radius of 95 reaches into the view and
    // one of 10 does not.
    EXPECT_TRUE(f.intersectsSphere({-100.f, 2.f, 10.f}, 95.f));
    EXPECT_FALSE(f.intersectsSphere({-100.f, 2.f, 10.f}, 10.f));
}

TEST(Bounds, TransformedBoxEnclosesTheTurnedCorners) {
    const Bounds unit{{0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}};
    // The rightmost factor applies first: the box is stretched along its own x, then turned, then
    // moved.
    Mat4 m = glm::translate(Mat4(1.f), Vec3(5.f, 0.f, 0.f)) * glm::mat4_cast(math::euler(0.f, 45.f, 0.f)) *
             glm::scale(Mat4(1.f), Vec3(2.f, 1.f, 1.f));
    const Bounds b = transformBounds(unit, m);
    EXPECT_NEAR(b.center.x, 5.f, 1e-5f);
    // A 4 x 2 footprint turned 45 degrees spans (4 + 2) / sqrt(2) across.
    EXPECT_NEAR(b.extents.x, 3.f / std::sqrt(2.f), 1e-4f);
    // The contributions of the box's axes must be added as absolute values; with signs kept, one
    // of the two extents would come out as -0.71 instead of 2.12.
    EXPECT_NEAR(b.extents.z, 3.f / std::sqrt(2.f), 1e-4f);
    EXPECT_NEAR(b.extents.y, 1.f, 1e-5f);
}

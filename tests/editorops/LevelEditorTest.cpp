// The first level's builder screen: the builder camera pans with its on-screen joystick, map icons
// follow the map camera's zoom, and the track network's probes answer next to the editor's.
#include <gtest/gtest.h>

#include "camera/TBCamera.h"
#include "camera/UIJoystick.h"
#include "camera/UIManager.h"
#include "content/level/Level.h"
#include "editor/MapIconAutoRotate.h"
#include "game/LayoutEditor.h"
#include "game/_GM_Switch.h"
#include "map/MapCamera.h"
#include "platform/app/Automation.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/RectTransform.h"
#include "track/TrackAutomation.h"

using namespace rc;

namespace {

// Every test gets a new fixture, and so its own runtime and freshly loaded level. The levels must
// be registered before the scene can be loaded by name, and the fixed seed and screen size keep
// layout and pointer positions repeatable between runs.
struct FirstLevel : ::testing::Test {
    Runtime rt;
    FirstLevel() {
        Random::seed(7);
        Log::setQuiet(true);
        content::registerLevels(rt);
        Input::reset();
        Input::setScreenSize(Vec2(1920.f, 1080.f));
        rt.loadSceneNow(content::kLevelScene);
        rt.runFrames(30);
    }
};

}  // namespace

// Pointer events are handed straight to the joystick, so the test covers the path from stick to
// camera focus and not the routing of touches.
TEST_F(FirstLevel, BuilderCameraPansWithItsJoystick) {
    ASSERT_NE(UIManager::instance, nullptr) << "no touch digest in the level";
    LayoutEditor* editor = LayoutEditor::current();
    ASSERT_NE(editor, nullptr);
    TBCamera* camera = editor->tbCamera.get();
    ASSERT_NE(camera, nullptr);
    UIJoystick* stick = camera->joystick.get();
    ASSERT_NE(stick, nullptr) << "the builder camera has no joystick";
    // The pad is expected to be active only after the switch to building, so this comes before the
    // visibility check.
    _GM_Switch::instance->SwitchGameMode(1);
    rt.runFrames(2);
    Node* pad = stick->background.get();
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->activeInHierarchy()) << "the joystick is not on the builder screen";

    // A finger at the top of the pad pushes the focus point forward over the ground.
    RectTransform* rect = pad->getComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    const UiRect area = rect->screenRect();
    ASSERT_FALSE(area.empty());
    // Half the pad's height above its centre is full deflection: on a pad 200 high the finger sits
    // 100 above the middle, and the input length should be 1.
    const Vec2 top = area.center() + Vec2(0.f, area.height() * 0.5f);
    const Vec3 before = camera->targetPosition;
    PointerEvent press;
    press.position = top;
    stick->OnPointerDown(press);
    EXPECT_NEAR(glm::length(stick->GetInputDirection()), 1.f, 1e-3f);
    rt.runFrames(30);
    stick->OnPointerUp(press);
    const Vec3 moved = camera->targetPosition - before;
    // Height is left out, and the limit sits well under the expected distance to leave room for a
    // gradual start.
    EXPECT_GT(glm::length(Vec2(moved.x, moved.z)), 30.f) << "a second of full stick pans about 50 m";
}

// The icon starts turned by 40 degrees so that a yaw of 0 shows the component really turned it.
// Its scale must be a quarter of the camera's orthographic size, so 200 would give 50.
TEST_F(FirstLevel, MapIconsScaleWithTheMapZoom) {
    ASSERT_NE(MapCamera::instance, nullptr);
    const Camera* map = MapCamera::instance->camera_Map.get();
    ASSERT_NE(map, nullptr);
    Node* icon = Node::create("Icon");
    icon->setRotation(math::angleAxis(40.f, math::up));
    icon->addComponent<MapIconAutoRotate>();
    rt.runFrames(3);
    EXPECT_NEAR(icon->localScale().x, map->orthographicSize * 0.25f, 1e-3f);
    EXPECT_NEAR(math::yaw(icon->rotation()), 0.f, 1e-3f);
}

TEST_F(FirstLevel, TrackProbesAnswerBesideTheEditorsProbes) {
    // The order is the point here: the track probes are registered first and the level is loaded
    // again after them, so the editor's registration comes last and could cover them.
    Automation automation;
    registerTrackAutomation(automation);
    rt.loadSceneNow(content::kLevelScene);  // the level registers the editor's probes again
    rt.runFrames(30);
    const auto pathPoints = Automation::evaluate({"element.0.pathPoints"});
    // Must be an ASSERT, because the next line dereferences the value.
    ASSERT_TRUE(pathPoints.has_value()) << "the editor's element probes hide the track network's";
    EXPECT_GT(std::stoi(*pathPoints), 100);
    EXPECT_TRUE(Automation::evaluate({"element.0.endPoint.z"}).has_value());
    // The "?" fallback turns a missing probe into an ordinary mismatch.
    EXPECT_EQ(Automation::evaluate({"element.0.noDelete"}).value_or("?"), "1");
    EXPECT_EQ(Automation::evaluate({"element.0.type"}).value_or("?"), "0");
}

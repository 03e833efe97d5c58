// The map camera's pan and pinch with their limits and the touches over controls they ignore; the
// map panel's mapping of world points, the selection that wraps past either end, the pin that
// follows the player while the panel is open, and the extent each map gives the picture.
#include <gtest/gtest.h>

#include "game/DATA.h"
#include "map/MapCamera.h"
#include "map/map.h"
#include "map/mapHandler.h"
#include "platform/ui/UiFixture.h"
#include "platform/core/Node.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

using namespace rc;

namespace {

// Exercises the map camera through simulated fingers and the map panel through direct calls, on
// small scenes that two fixtures build by hand. Input and timers take effect only as frames pass,
// so the tests step frames between an action and its check. Panel positions are checked in picture
// pixels, worked out from the distance to the centre node, the map's extent in metres and the
// picture's width of 1000 px. The extent table and the painted level picture are checked by plain
// function calls.
struct MapCameraTest : test::UiFixture {
    MapCamera* cam = nullptr;
    Camera* ortho = nullptr;
    // A screen point on btn_Jump. It has to match the place given to the button in the
    // constructor, or the tests would touch empty screen and pan or zoom after all.
    Vec2 buttonAt{200.f, 200.f};

    MapCameraTest() {
        Canvas* canvas = ui::addCanvas("canvas_Map");
        ui::addButton(&canvas->node(), "btn_Jump", "Jump", ui::Place{Vec2(0.f), Vec2(200.f), Vec2(200.f)});
        Node* node = Node::create("cam_Map");
        ortho = node->addComponent<Camera>();
        ortho->setOrthographic(true);
        ortho->orthographicSize = 400.f;
        cam = node->addComponent<MapCamera>();
        cam->camera_Map = ortho;
        cam->minDistance = 40;
        cam->maxDistance = 2500;
        cam->onCreate();  // the camera reference is set after creation
        frame();
    }
    // Two fingers: a at rest, b moving from `from` to `to`.
    void pinch(Vec2 a, Vec2 from, Vec2 to) {
        // Both fingers go down before the frame runs, so the camera sees two touches at once and
        // not a one-finger pan first.
        Input::fingerDown(0, a);
        Input::fingerDown(1, from);
        frame();
        for (int i = 1; i <= 4; ++i) {
            // Moves in quarters: from x 1000 to 1300 the finger passes 1075, 1150, 1225 and 1300.
            // The last step lands exactly on the end point, so lifting the finger there adds no
            // movement.
            Input::fingerMove(1, from + (to - from) * (i / 4.f));
            frame();
        }
        Input::fingerUp(0, a);
        Input::fingerUp(1, to);
        // Lets the lifted fingers be seen before the next gesture starts.
        frame();
    }
};

TEST_F(MapCameraTest, PinchZoomsWithinItsLimitsButNotWithAFingerOnAButton) {
    const float start = cam->zoom();
    // The zoom starts at the orthographic size of 400 plus 1. After a pinch the size is in turn
    // the zoom plus 1, so the two values are never compared directly.
    ASSERT_FLOAT_EQ(start, 401.f);
    pinch(buttonAt, Vec2(1200.f, 500.f), Vec2(1600.f, 500.f));
    EXPECT_FLOAT_EQ(cam->zoom(), start) << "one finger rests on a button";
    pinch(Vec2(900.f, 500.f), Vec2(1000.f, 500.f), Vec2(1300.f, 500.f));
    // The finger distance grows from 100 to 400 px, and one pixel is one unit of zoom: 401 - 300 =
    // 101.
    EXPECT_NEAR(cam->zoom(), start - 300.f, 1.f) << "spreading the fingers zooms in";
    EXPECT_FLOAT_EQ(ortho->orthographicSize, cam->zoom() + 1.f);
    // Spreads by 800 px from a zoom of about 101, which would give about -699 without the lower
    // limit.
    pinch(Vec2(900.f, 500.f), Vec2(1000.f, 500.f), Vec2(1800.f, 500.f));
    EXPECT_FLOAT_EQ(cam->zoom(), 40.f) << "clamped to the nearest zoom";
    // Each of these closes the fingers from about 1970 to 900 px, so the three add about 3210 to
    // the zoom of 40, which is past the limit of 2500.
    pinch(Vec2(100.f, 900.f), Vec2(1900.f, 100.f), Vec2(1000.f, 900.f));
    pinch(Vec2(100.f, 900.f), Vec2(1900.f, 100.f), Vec2(1000.f, 900.f));
    pinch(Vec2(100.f, 900.f), Vec2(1900.f, 100.f), Vec2(1000.f, 900.f));
    EXPECT_LE(cam->zoom(), 2500.f);
    EXPECT_FLOAT_EQ(ortho->orthographicSize, cam->zoom() + 1.f);
}

TEST_F(MapCameraTest, PanStopsAtTheWorldLimitAndIgnoresTouchesOnButtons) {
    drag(buttonAt, buttonAt + Vec2(600.f, 0.f));
    EXPECT_FLOAT_EQ(cam->node().position().x, 0.f) << "a touch that starts on a button does not pan";
    // The camera moves against the finger: dragging left takes it towards positive x. The repeated
    // drags push on until the limit holds it.
    for (int i = 0; i < 10; ++i) drag(Vec2(1800.f, 600.f), Vec2(200.f, 600.f), 4);
    EXPECT_FLOAT_EQ(cam->node().position().x, MapCamera::kWorldLimit);
    EXPECT_FLOAT_EQ(cam->node().position().y, MapCamera::kHeight);
    // Dragging towards larger y takes the camera towards negative z, so this ends at the opposite
    // limit.
    for (int i = 0; i < 20; ++i) drag(Vec2(1000.f, 100.f), Vec2(1000.f, 1000.f), 4);
    EXPECT_FLOAT_EQ(cam->node().position().z, -MapCamera::kWorldLimit);
}

// The panel with a controller of three consists and two stations.
struct MapPanelTest : test::UiFixture {
    gpControl* gp = nullptr;
    map* panel = nullptr;
    Node* character = nullptr;
    Node* centre = nullptr;
    // The only unit of each consist, in the order of gp->trains, so fronts[i] is the node expected
    // when train i is selected.
    std::vector<Node*> fronts;

    MapPanelTest() {
        centre = Node::create("MapCenter");
        // The centre lies away from the origin, so a pin is right only if its position is taken
        // relative to this node.
        centre->setPosition(Vec3(100.f, 0.f, -50.f));
        character = Node::create("character");
        gp = Node::create("gpControl")->addComponent<gpControl>();
        for (int i = 0; i < 3; ++i) {
            Node* unit = Node::create("unit" + std::to_string(i));
            // The consists stand 500, 1000 and 1500 m east of the centre.
            unit->setPosition(Vec3(100.f + 500.f * (i + 1), 0.f, -50.f));
            trainUnit* tu = unit->addComponent<trainUnit>();
            gp->trains.push_back(train::create({Ref<trainUnit>(tu)}));
            fronts.push_back(unit);
        }
        for (int i = 0; i < 2; ++i) {
            Node* station = Node::create("station" + std::to_string(i));
            // The stations lie 1000 and 2000 m from the centre along z, which the picture shows as
            // y.
            station->setPosition(Vec3(100.f, 0.f, -50.f + 1000.f * (i + 1)));
            gp->trainBuildPos.push_back(station);
        }
        Canvas* canvas = ui::addCanvas("canvas_Gameplay");
        Panel* box = ui::addPanel(&canvas->node(), "pnl_Map", ui::Place{Vec2(0.5f), Vec2(0.f), Vec2(1000.f)});
        Image* picture = ui::addImage(&box->node(), "img_Map", ui::Place{Vec2(0.5f), Vec2(0.f), Vec2(1000.f)});
        Image* pin = ui::addImage(&picture->node(), "pin", ui::Place{Vec2(0.5f), Vec2(0.f), Vec2(20.f)});
        // The selection pin starts fully transparent and gets its colour with the first selection.
        Image* sel = ui::addImage(&picture->node(), "sel", ui::Place{Vec2(0.5f), Vec2(0.f), Vec2(20.f)}, Vec4(0.f));
        panel = gp->node().addComponent<map>();
        // The panel's references are set by hand here; the centre and the character are not among
        // them.
        panel->pnlMap = &box->node();
        panel->mapPan = picture->node().getComponent<RectTransform>();
        panel->pin1 = pin->node().getComponent<RectTransform>();
        panel->tsPin = sel->node().getComponent<RectTransform>();
        // The panel starts closed, so a test of the moving pin has to open it first.
        box->node().setActive(false);
        frame(2);
    }
    Image* selImage() { return panel->tsPin->node().getComponent<Image>(); }
};

TEST_F(MapPanelTest, SelectionWrapsPastEitherEndAndColoursThePin) {
    // The selection starts at 0, so one step back has to wrap to index 2 rather than reach -1.
    panel->selTrain(-1);
    EXPECT_EQ(panel->selectedTrain(), 2) << "backward from the first train: the last";
    EXPECT_EQ(panel->selection(), fronts[2]);
    EXPECT_EQ(selImage()->color, Vec4(1.f));
    // 1500 m east of the centre on a 5000 m picture 1000 px wide: 300 px.
    EXPECT_NEAR(panel->tsPin->anchoredPosition.x, 300.f, 1e-3f);
    panel->selTrain(1);
    EXPECT_EQ(panel->selectedTrain(), 0) << "beyond the last: the first";
    EXPECT_FALSE(panel->stationSelected());

    panel->selBuildSTation(-1);
    EXPECT_EQ(panel->selectedStation(), 1);
    EXPECT_TRUE(panel->stationSelected());
    // Green marks a station, white a train; both kinds share the one pin.
    EXPECT_EQ(selImage()->color, Vec4(0.f, 1.f, 0.f, 1.f));
    // Station 1 is 2000 m along z from the centre: 2000 / 5000 * 1000 = 400 px.
    EXPECT_NEAR(panel->tsPin->anchoredPosition.y, 400.f, 1e-3f);
    panel->selBuildSTation(1);
    EXPECT_EQ(panel->selectedStation(), 0);

    // Nothing to choose: the selection stays, and no list is indexed.
    gp->trains.clear();
    // With no trains left the call must change nothing, so the station chosen before is still
    // selected.
    panel->selTrain(1);
    EXPECT_TRUE(panel->stationSelected());
    EXPECT_EQ(panel->selectedStation(), 0);
}

TEST_F(MapPanelTest, PlayerPinFollowsOnceASecondWhileThePanelIsOpen) {
    panel->pnlMap->setActive(true);
    character->setPosition(Vec3(600.f, 0.f, -50.f));
    // Places the pin at once: 500 m east is 500 / 5000 * 1000 = 100 px.
    panel->setMap();
    EXPECT_NEAR(panel->pin1->anchoredPosition.x, 100.f, 1e-3f);
    character->setPosition(Vec3(1100.f, 0.f, 450.f));
    // The second has to run out between the 15th and the 35th frame. The new place, 1000 m east
    // and 500 m along z, then gives 200 and 100 px.
    frame(15);
    EXPECT_NEAR(panel->pin1->anchoredPosition.x, 100.f, 1e-3f) << "not before the second is up";
    frame(20);
    EXPECT_NEAR(panel->pin1->anchoredPosition.x, 200.f, 1e-3f);
    EXPECT_NEAR(panel->pin1->anchoredPosition.y, 100.f, 1e-3f);
    panel->pnlMap->setActive(false);
    // The character still stands at the old place during these frames, so an update due just now
    // would leave the pin at 200 px. Only after that does it move to the centre, where a running
    // timer would pull the pin to 0.
    frame(35);
    character->setPosition(Vec3(100.f, 0.f, -50.f));
    frame(35);
    EXPECT_NEAR(panel->pin1->anchoredPosition.x, 200.f, 1e-3f) << "a closed panel's pin stays";
}

TEST(MapHandler, ExtentPerMap) {
    // Number 5 falls back to the same 5000 m as map 0, while 33 shares the 20000 m of maps 3 and
    // 4.
    const std::pair<int, float> maps[] = {{0, 5000.f}, {1, 8000.f}, {2, 8000.f}, {3, 20000.f},
                                          {4, 20000.f}, {33, 20000.f}, {5, 5000.f}};
    for (auto [number, extent] : maps) EXPECT_FLOAT_EQ(mapHandler::extentFor(number), extent) << "map " << number;
}

TEST_F(MapPanelTest, ThePaintedPictureShowsRailsThatHaveNoMapLine) {
    // A 2 km line of rails along z, 500 m east of the picture's centre, as a level lays it.
    Node* line = Node::create("line");
    line->setLayer(Physics::layer("railCM"));
    line->setPosition(Vec3(600.f, 0.f, -50.f));
    MeshBuilder rails;
    // The box is 1.5 m wide, far less than a 50 m pixel, and must still ink the pixels it passes
    // through.
    rails.box(Vec3(1.5f, 0.2f, 2000.f));
    line->addComponent<MeshRenderer>(rails.build(), Material::create("mtl_testRail"));
    // The same mesh on another layer is not track.
    Node* wall = Node::create("wall");
    // 1000 m west of the centre is 20 pixels, which falls on the edge between columns 29 and 30;
    // both are checked below for that reason.
    wall->setPosition(Vec3(-900.f, 0.f, -50.f));
    wall->addComponent<MeshRenderer>(rails.build(), Material::create("mtl_testWall"));
    const auto picture = paintLevelPicture(centre->position(), 5000.f, 100);
    // A pixel counts as inked when its red channel is dark, below a quarter.
    auto inked = [&](int x, int y) { return picture->pixel(x, y).x < 0.25f; };
    // 500 m east on 50 m pixels: column 60; the line is 40 pixels long about row 50.
    for (const int y : {35, 50, 65}) EXPECT_TRUE(inked(60, y)) << "row " << y;
    // The line covers about rows 30 to 70, so row 80 is well clear of its end.
    EXPECT_FALSE(inked(60, 80)) << "beyond the line's end";
    EXPECT_FALSE(inked(29, 50) || inked(30, 50)) << "a mesh that is not on the rail layer";
}

TEST_F(MapPanelTest, OnMapThreeAPlayer2000mEastSitsATenthOfTheWidthAcross) {
    DATA* data = Node::create("DATA")->addComponent<DATA>();
    // The map number is set before the handler is created, so the handler cannot see another value
    // first.
    data->lvlMap = 3;
    Node::create("mapHandler")->addComponent<mapHandler>();
    frame(2);
    EXPECT_FLOAT_EQ(panel->wdX, 20000.f);
    character->setPosition(centre->position() + Vec3(2000.f, 0.f, 0.f));
    panel->setMap();
    // 2000 / 20000 * 1000 = 100 px, the same place that stood for 500 m on the 5000 m map.
    EXPECT_NEAR(panel->pin1->anchoredPosition.x, 100.f, 1e-3f);
}

}  // namespace

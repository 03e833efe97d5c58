// Map lines of track and map icons.
#include <gtest/gtest.h>

#include "../track/TrackTestSupport.h"
#include "editor/MapIconAutoRotate.h"
#include "editor/MapLineDrawer.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"

using namespace rc;
using namespace rc::testing;

TEST_F(TrackWorld, StraightPieceLineRunsThroughItsPointsToItsEndConnector) {
    TrackPeace* piece = newPiece(Vec3(3.f, 0.f, 4.f), 10.f);
    ASSERT_TRUE(build(piece, straight(200.f)));
    ASSERT_EQ(piece->pathPoints.size(), 199u);
    piece->DrawMapLines();
    // This reference is held across the rebuild, so the later checks also need the drawer to keep
    // using the same renderer.
    const LineRenderer& line = *piece->mapLineDrawer->node().getComponent<LineRenderer>();
    // The 199 path points come first and the end connector adds the last position, making 200.
    ASSERT_EQ(line.positionCount(), 200);
    EXPECT_EQ(line.points.front(), piece->pathPoints.front()->position());
    EXPECT_EQ(line.points.back(), piece->connectors[1]->node().position());

    // Rebuilt shorter, the map keeps the old line until it is drawn again.
    ASSERT_TRUE(build(piece, straight(100.f)));
    EXPECT_EQ(line.positionCount(), 200);
    // Drawing replaces the old positions instead of adding to them, so 200 drops to 100.
    piece->DrawMapLines();
    EXPECT_EQ(line.positionCount(), 100);
}

TEST_F(TrackWorld, DrawerWithoutPolylineSaysSoAndDrawsNothing) {
    LogCapture log;
    Node* n = Node::create("line");
    // The node has no LineRenderer, and a single tick must log the message exactly once.
    n->addComponent<MapLineDrawer>();
    rt.tick(1.0 / 30.0);
    EXPECT_EQ(log.count("LineRenderer component is missing!"), 1);
}

TEST(MapIconAutoRotate, StaysUnturnedAndScalesWithTheMapZoom) {
    Runtime rt;
    Node* parent = Node::create("parent");
    parent->setRotation(math::euler(0.f, 70.f, 0.f));
    Node* icon = Node::create("icon", parent);
    icon->addComponent<MapIconAutoRotate>();
    rt.runFrames(2);
    // The parent is turned 70 degrees, so an identity rotation here means the icon cancels what it
    // inherits.
    EXPECT_LT(math::angleBetween(icon->rotation(), math::identity()), 0.01f);
    EXPECT_EQ(icon->localScale(), Vec3(1.f)) << "no map camera, no scaling";

    Camera* map = Node::create("map")->addComponent<Camera>();
    map->setOrthographic(true);
    map->orthographicSize = 400.f;
    MapIconAutoRotate::mapCamera = map;
    parent->setRotation(math::euler(0.f, 150.f, 0.f));
    rt.runFrames(2);
    // An orthographicSize of 400 gives a scale of 100, a quarter of it.
    EXPECT_EQ(icon->localScale(), Vec3(100.f));
    EXPECT_LT(math::angleBetween(icon->rotation(), math::identity()), 0.01f);
    // mapCamera is static and outlives this test's runtime, so it is cleared to keep a stale
    // camera from later tests.
    MapIconAutoRotate::mapCamera = nullptr;
}

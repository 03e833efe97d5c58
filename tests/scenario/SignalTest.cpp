// Lineside signals and the signal panel: lamps per aspect, distances in miles, the limit at a marker.
#include <string>
#include <vector>

#include "ScenarioFixture.h"

using namespace rc;
using rc::test::RouteFixture;

namespace {

struct SignalTest : RouteFixture {};

TEST_F(SignalTest, EachAspectLightsOneLampAndAnUnknownOneKeepsTheLamp) {
    Node* s = lineside("sgn", Vec3(0.f));
    // Qualified because the C library also has a global function called signal, which would make
    // the plain name ambiguous.
    rc::signal* sg = s->getComponent<rc::signal>();
    EXPECT_EQ(sg->aspect(), -1) << "dark at creation";
    // Pairs of the aspect given and the lamp then lit. 3 and -1 come after 2 and leave 2 lit; the
    // last 3 comes after 0 and leaves 0, so an unknown aspect keeps the lamp and does not fall
    // back to a fixed one.
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {-1, 2}, {0, 0}, {3, 0}};
    for (const auto& [given, lit] : cases) {
        sg->showSignal(given);
        EXPECT_EQ(sg->aspect(), lit) << "after aspect " << given;
        const int litLamps = sg->lightR->activeSelf() + sg->lightY->activeSelf() + sg->lightG->activeSelf();
        EXPECT_EQ(litLamps, 1);
    }
    panel->showSignal(1);
    EXPECT_TRUE(panel->pnl_nextSignal->activeSelf());
    EXPECT_EQ(panel->aspect(), 1);
    panel->showSignal(3);
    EXPECT_EQ(panel->aspect(), 1);
}

TEST_F(SignalTest, MilesHaveTwoDecimals) {
    EXPECT_EQ(signalUI::miles(1609.f), "1.00 mi");
    EXPECT_EQ(signalUI::miles(0.f), "0.00 mi");
    // 804 / 1609 is 0.4997, which rounds to 0.50.
    EXPECT_EQ(signalUI::miles(804.f), "0.50 mi");
}

TEST_F(SignalTest, TheDistanceShowsOnlyOnTheApproachAndFartherThan50Metres) {
    Node* s = lineside("sgn", Vec3(0.f, 0.f, 2000.f));
    ASSERT_NEAR(s->transformDirection(Vec3(0.f, -1.f, 0.f)).z, -1.f, 1e-5f) << "the fixture's signal faces -z";
    TrainPtr t = consist({Vec3(0.f, 0.f, 2000.f - 1609.f)});
    drive(t);
    EXPECT_TRUE(panel->pnl_currSL->activeSelf());
    EXPECT_EQ(panel->txt_currSL->text, "40");
    panel->nextSignal = s;
    panel->showSignal(0);
    // The signal is at z 2000, so z 1900 is 100 m away: 100 / 1609 rounds to 0.06. Exactly 50 m
    // already shows nothing, and z 2100 is past the signal.
    const std::vector<std::pair<float, std::string>> cases = {
        {2000.f - 1609.f, "1.00 mi"}, {1900.f, "0.06 mi"}, {1950.f, ""}, {1960.f, ""}, {2100.f, ""}};
    for (const auto& [z, text] : cases) {
        place(t, {Vec3(0.f, 0.f, z)});
        // Overwritten before each case, so an empty text proves that the panel cleared it.
        panel->txt_distToNextSignal->text = "stale";
        seconds(1.0);
        EXPECT_EQ(panel->txt_distToNextSignal->text, text) << "at z " << z;
        EXPECT_TRUE(panel->pnl_nextSignal->activeSelf()) << "the box stays while the script points at a signal";
    }
    panel->nextSignal = Ref<Node>();
    seconds(1.0);
    EXPECT_FALSE(panel->pnl_nextSignal->activeSelf());
}

TEST_F(SignalTest, TheNextLimitComesIntoForce50MetresBeforeTheMarker) {
    Node* marker = point("slm", Vec3(0.f, 0.f, 1000.f));  // faces +z: trains come from -z
    TrainPtr t = consist({Vec3(0.f, 0.f, 500.f)});
    drive(t);
    route->currSL = 40;
    route->nextSL = 25;
    panel->nextSLMarker = marker;
    seconds(1.2);
    EXPECT_TRUE(panel->pnl_nextSL->activeSelf());
    // 500 m to the marker: 500 / 1609 rounds to 0.31.
    EXPECT_EQ(panel->txt_distToNextSL->text, "0.31 mi");
    EXPECT_EQ(panel->txt_nextSL->text, "25");
    EXPECT_EQ(route->currSL, 40);
    // 40 m before the marker, inside the 50 m, so the next limit becomes the current one and its
    // box closes.
    place(t, {Vec3(0.f, 0.f, 960.f)});
    seconds(1.0);
    EXPECT_EQ(route->currSL, 25);
    EXPECT_FALSE(panel->pnl_nextSL->activeSelf());
    EXPECT_EQ(panel->txt_distToNextSL->text, "");
    EXPECT_EQ(panel->txt_currSL->text, "25");
}

struct FreePlaySignalTest : RouteFixture {
    // Starts the fixture with 0 in place of its default, which is what makes this the scene
    // outside a route.
    FreePlaySignalTest() : RouteFixture(0) {}
};

TEST_F(FreePlaySignalTest, OutsideARouteLevelThePanelNeverShows) {
    EXPECT_EQ(signalUI::oo, nullptr);
    // The static pointer is null here, so the panel is looked up by node name. The node does
    // exist; its boxes just stay hidden.
    Node* ui = rt.findNode("signalUI");
    ASSERT_NE(ui, nullptr);
    EXPECT_FALSE(ui->find("pnl_currSL")->activeSelf());
    EXPECT_FALSE(ui->find("pnl_nextSignal")->activeSelf());
    EXPECT_FALSE(ui->find("pnl_nextSL")->activeSelf());
}

}  // namespace

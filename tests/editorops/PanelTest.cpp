/*
 * Exercises the arithmetic behind the build panel: stepping length, angle and radius, limiting the
 * grade, formatting the readouts and measuring the turn between two headings. The tests write the
 * tp values straight into the editor, call a method and compare the value or the text, without
 * running a frame. The angle decides what the length means: at 0 it can be stepped and limits the
 * grade, on an arc it stays put and reads as a dash.
 */
#include <gtest/gtest.h>

#include "game/LayoutEditor.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Text.h"

using namespace rc;

namespace {

// The editor with its four readouts and nothing selected: the panel's arithmetic on its own.
struct PanelFixture : ::testing::Test {
    Runtime rt;
    LayoutEditor* ed = Node::create("TrackSpawner")->addComponent<LayoutEditor>();
    Text* distance = readout("txt_tpDistance");
    Text* angle = readout("txt_tpAngle");
    Text* radius = readout("txt_tpRadius");
    Text* grade = readout("txt_tpGrade");

    PanelFixture() {
        ed->txt_tpDistance = distance;
        ed->txt_tpAngle = angle;
        ed->txt_tpRadius = radius;
        ed->txt_tpGrade = grade;
    }
    static Text* readout(const char* name) { return Node::create(name)->addComponent<Text>(); }
};

}  // namespace

TEST_F(PanelFixture, DistanceStepsAreClampedAndIgnoredOnArcs) {
    struct Case {
        float from;
        int step;
        float want;
    };
    // Lengths stay within 30 to 200: 195 + 10 = 205 comes back as 200, and 35 - 10 = 25 as 30.
    for (const Case c : {Case{195, 10, 200}, Case{35, -10, 30}, Case{100, 10, 110}, Case{200, 10, 200}}) {
        ed->tpAngle = 0;
        ed->tpDistance = c.from;
        ed->SetTPDistance(c.step);
        EXPECT_FLOAT_EQ(ed->tpDistance, c.want) << c.from << " + " << c.step;
        // The step refreshes its own readout; UpdateTrackPeaceBuildUI has not been called yet.
        EXPECT_EQ(distance->text, std::to_string(static_cast<int>(c.want)));
    }
    ed->tpAngle = 15;
    ed->tpDistance = 100;
    ed->SetTPDistance(10);
    EXPECT_FLOAT_EQ(ed->tpDistance, 100);
    ed->UpdateTrackPeaceBuildUI();
    EXPECT_EQ(distance->text, "-") << "an arc has no length of its own";
}

TEST_F(PanelFixture, GradeLimitFollowsLengthOrAngleAndIsRoundedToATenth) {
    struct Case {
        float distance, angle, wanted, want;
    };
    // The limits fit length / 30 on a straight and the angle's size / 15 on an arc: 200 / 30 =
    // 6.67 gives 6.7, 90 / 15 gives 6. A tie goes to the even tenth, so 0.75 becomes 0.8 but 0.25
    // becomes 0.2.
    for (const Case c : {Case{200, 0, 10, 6.7f}, Case{200, 0, -10, -6.7f}, Case{30, 0, 5, 1.f}, Case{200, 90, 10, 6.f},
                         Case{200, -90, -10, -6.f}, Case{200, 15, 3, 1.f}, Case{200, 0, 0.75f, 0.8f},
                         Case{200, 0, 0.25f, 0.2f}}) {
        ed->tpDistance = c.distance;
        ed->tpAngle = c.angle;
        ed->tpGrade = c.wanted;
        EXPECT_FLOAT_EQ(ed->ClampTPGrade(), c.want) << "length " << c.distance << " angle " << c.angle << " grade " << c.wanted;
    }
}

TEST_F(PanelFixture, AngleStepsSetTheDirectionAndReadoutsShowTenths) {
    struct Case {
        float from;
        int step;
        float want;
        int direction;
    };
    // A positive angle gives direction -1, a negative one 1, and zero gives 0. 85 + 15 = 100 is
    // cut to 90; a step of 0 still rounds 37.26 to 37.3.
    for (const Case c : {Case{0, 15, 15, -1}, Case{0, -15, -15, 1}, Case{1, -1, 0, 0}, Case{85, 15, 90, -1},
                         Case{-85, -15, -90, 1}, Case{37.26f, 0, 37.3f, -1}}) {
        ed->tpAngle = c.from;
        ed->SetTPAngle(c.step);
        EXPECT_FLOAT_EQ(ed->tpAngle, c.want) << c.from << " + " << c.step;
        EXPECT_EQ(ed->tpDirection, c.direction);
    }
    ed->tpAngle = 37.26f;
    ed->tpRadius = 245.04f;
    ed->tpGrade = 0.75f;
    ed->UpdateTrackPeaceBuildUI();
    EXPECT_EQ(angle->text, "37.3");
    // 245.04 rounds to 245.0, and a zero tenth is not printed.
    EXPECT_EQ(radius->text, "245");
    EXPECT_EQ(grade->text, "0.8");
    EXPECT_EQ(distance->text, "-");
}

TEST_F(PanelFixture, RadiusStaysWithinTheArcRange) {
    for (const auto& [from, step, want] : {std::tuple{295.f, 10, 300.f}, std::tuple{205.f, -10, 200.f}, std::tuple{250.f, 10, 260.f}}) {
        ed->tpRadius = from;
        ed->SetTPRadius(step);
        EXPECT_FLOAT_EQ(ed->tpRadius, want);
    }
}

TEST(YRotationDifference, SignedShortestTurnFromOneHeadingToAnother) {
    struct Case {
        float from, to, want;
    };
    // Crossing north must not add a full turn: 350 to 10 is +20, not -340. Past the half turn the
    // sign flips, so 0 to 181 is -179.
    for (const Case c : {Case{0, 90, 90}, Case{90, 0, -90}, Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 179, 179},
                         Case{0, 181, -179}, Case{45, 45, 0}}) {
        const float d = LayoutEditor::GetYRotationDifference(math::angleAxis(c.from, math::up), math::angleAxis(c.to, math::up));
        EXPECT_NEAR(d, c.want, 1e-3f) << c.from << " -> " << c.to;
    }
}

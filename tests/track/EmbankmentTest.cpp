// Graded track over a plain stands on its embankment; track high above the ground stands in the air.
#include "track/TrackTestSupport.h"

#include <vector>

#include "platform/render/Terrain.h"

using namespace rc;
using namespace rc::testing;

// The plain 0.6 m below the rail tops of track laid on it, as in the first level.
struct Embankment : TrackWorld {
    Embankment() {
        terrain->setPosition(Vec3(0.f, -1.1f, 0.f));
        rt.tick(1.0 / 30.0);
    }
};

TEST_F(Embankment, GradesUpToThePanelLimitsAreBuildableOverFlatGround) {
    // The steepest shapes the editor's panel allows (grade limit = length / 30, or angle / 15).
    const PieceShape shapes[] = {straight(200, 3.4f), straight(200, 5.f), straight(200, 6.7f), straight(30, 1.f),
                                 arc(200, 90, 1, 6.f), arc(300, 90, -1, 6.f), arc(200, 15, 1, 1.f)};
    float x = -1500.f;
    for (const PieceShape& shape : shapes) {
        TrackPeace* piece = newPiece(Vec3(x, 0.f, 0.f));
        x += 500.f;
        ASSERT_TRUE(build(piece, shape));
        EXPECT_FALSE(editor->cantPlaceTrack) << "length " << shape.distance << " angle " << shape.angle << " grade "
                                             << shape.grade;
        EXPECT_NEAR(position(piece->endPoint).y, shape.grade, 1e-3f);
    }
}

TEST_F(Embankment, TrackFarAboveTheGroundStandsInTheAir) {
    struct Case {
        float height;  // of the piece's start above its level on the plain, metres
        float grade;
        bool air;
    };
    float x = -1500.f;
    for (const Case c : {Case{0.f, 0.f, false}, Case{12.f, 0.f, true}, Case{30.f, 0.f, true}, Case{6.f, 6.7f, true}}) {
        TrackPeace* piece = newPiece(Vec3(x, c.height, 0.f));
        x += 500.f;
        ASSERT_TRUE(build(piece, straight(200, c.grade)));
        EXPECT_EQ(editor->cantPlaceTrack, c.air) << "start " << c.height << " m up, grade " << c.grade;
    }
}

namespace {
struct FieldCase {
    const char* name;
    Vec3 start;    // of a 200 m straight heading +z
    float ground;  // height of the plain, metres
    float middle;  // one sample under the piece's middle lies this far above the plain, metres
    bool conflict;
};

// The level's kind of ground: a height field with its mesh collider, 2 km a side, 31.25 m between
// samples, its plain at a height (the first level's lies 0.6 m below the rail tops of track laid
// at height 0).
class HeightField : public TrackWorld, public ::testing::WithParamInterface<FieldCase> {
protected:
    void makeGround(float height, float middle) {
        destroyNow(terrain);
        terrain = Node::create("Terrain");
        terrain->setPosition(Vec3(-1000.f, height - 20.f, -1000.f));
        Terrain* field = terrain->addComponent<Terrain>();
        std::vector<float> heights(65 * 65, 0.5f);
        heights[35 * 65 + 32] += middle / 40.f;  // x 0, z 93.75
        field->setHeights(65, Vec3(2000.f, 40.f, 2000.f), std::move(heights));
        terrain->addComponent<MeshCollider>()->mesh = field->mesh();
        editor->terrain = terrain;
        rt.tick(1.0 / 30.0);
    }
};
}  // namespace

// The rays beside the track meet a height field where its surface lies within their reach; the
// answer is the same whether it comes from the field's heights or from the physics world's rays
// (the editor without its terrain).
TEST_P(HeightField, VerdictIsTheSameFromTheHeightsAsFromThePhysicsRays) {
    const FieldCase c = GetParam();
    makeGround(c.ground, c.middle);
    TrackPeace* piece = newPiece(c.start);
    ASSERT_TRUE(build(piece, straight(200)));
    EXPECT_EQ(editor->cantPlaceTrack, c.conflict) << "from the heights";
    const TrackPeace::Conflict kind = piece->conflictKind;
    editor->terrain = nullptr;
    ASSERT_TRUE(build(piece, straight(200)));
    EXPECT_EQ(editor->cantPlaceTrack, c.conflict) << "from the physics rays";
    // Without the editor's terrain the map's edge is not known: it reads as ground there.
    EXPECT_EQ(piece->conflictKind, kind == TrackPeace::Conflict::MapEdge ? TrackPeace::Conflict::Ground : kind);
}

INSTANTIATE_TEST_SUITE_P(Grounds, HeightField,
                         ::testing::Values(FieldCase{"on_the_plain", Vec3(0.f), -0.6f, 0.f, false},
                                           FieldCase{"over_a_pit", Vec3(0.f), -0.6f, -20.f, true},
                                           FieldCase{"high_above", Vec3(0.f, 12.f, 0.f), -0.6f, 0.f, true},
                                           FieldCase{"off_the_edge", Vec3(0.f, 0.f, 900.f), -0.6f, 0.f, true},
                                           // The rays beside the point meet ground above its level.
                                           FieldCase{"ground_4_cm_below", Vec3(0.f), -0.04f, 0.f, false},
                                           FieldCase{"ground_6_cm_up", Vec3(0.f), 0.06f, 0.f, true},
                                           FieldCase{"buried_half_a_metre", Vec3(0.f), 0.5f, 0.f, true},
                                           // Only the middle of the piece runs into it.
                                           FieldCase{"mound_beside_the_middle", Vec3(0.f), -0.6f, 1.1f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

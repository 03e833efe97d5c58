// The track piece: links, its generation routine, the finished meshes, conflicts and probes.
#include "TrackTestSupport.h"
#include "platform/app/Automation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "track/TrackAutomation.h"

using namespace rc;
using namespace rc::testing;

namespace {
// Gives null when the piece has no bed or the bed has no renderer, so a comparison fails in the
// test instead of crashing it.
MaterialPtr bedMaterial(const TrackPeace* piece) {
    const MeshRenderer* r = piece->trackObj ? piece->trackObj->getComponent<MeshRenderer>() : nullptr;
    return r ? r->material() : nullptr;
}
}  // namespace

TEST_F(TrackWorld, LinksAreSymmetricAndReadEmptyOnceTheNeighbourIsGone) {
    TrackPeace* a = newPiece();
    ASSERT_TRUE(build(a, straight(40.f)));
    TrackConnector* aEnd = a->connectors[1].get();
    TrackPeace* b = newPiece(aEnd->node().position(), 180.f + math::yaw(aEnd->node().rotation()));
    // One call sets both ends, which the two checks below read from either side.
    linkConnectors(*b->connectors[0], *aEnd);
    EXPECT_EQ(aEnd->connectedtrackElement.get(), b);
    EXPECT_EQ(b->connectors[0]->connectedtrackElement.get(), a);

    editor->setSelection(a);
    a->ReloadConnectorUI();
    EXPECT_FALSE(aEnd->btn_NewTrackPeace->activeSelf()) << "a linked end offers no new piece";
    EXPECT_FALSE(aEnd->railBuffer->activeSelf());
    EXPECT_TRUE(a->connectors[0]->btn_NewTrackPeace->activeSelf());

    // Nothing unlinks the pair by hand. After the tick has let the deletion go through, a's
    // reference to the removed piece has to read as empty by itself.
    destroy(&b->node());
    rt.tick(1.0 / 30.0);
    EXPECT_TRUE(aEnd->isFree());
    a->ReloadConnectorUI();
    EXPECT_TRUE(aEnd->btn_NewTrackPeace->activeSelf());
    EXPECT_TRUE(aEnd->railBuffer->activeSelf());

    // Not selected: the buttons hide, the buffer stops still follow the links.
    editor->setSelection(nullptr);
    // The two parts follow different rules: the button needs a free end and a selected piece, the
    // buffer stop just a free end.
    a->ReloadConnectorUI();
    EXPECT_FALSE(aEnd->btn_NewTrackPeace->activeSelf());
    EXPECT_TRUE(aEnd->railBuffer->activeSelf());
}

TEST_F(TrackWorld, ConnectorsWithoutButtonOrBufferLeaveThemAlone) {
    TrackConnector* bare = target(Vec3(0.f), 0.f);
    Node* buffer = Node::create("buffer", &bare->node());
    bare->railBuffer = buffer;
    // The connector is free, so any refresh that reached the buffer would switch it on. Starting
    // it inactive makes that visible.
    buffer->setActive(false);
    bare->ReloadUI();  // no new-piece button: nothing at all changes
    EXPECT_FALSE(buffer->activeSelf());
    bare->railBuffer = nullptr;
    bare->SetRailBuffer();  // no buffer: ignored
    bare->railBuffer = buffer;
    bare->SetRailBuffer();
    EXPECT_TRUE(buffer->activeSelf());
}

// The length is changed to 50 while the first generation is still running. The count of 99 shows
// that the first request had already taken its 100 m and that the second was dropped, not queued.
TEST_F(TrackWorld, ARebuildDuringAGenerationIsDropped) {
    TrackPeace* piece = newPiece();
    editor->tpDistance = 100;
    piece->BuildTrackPeace();
    editor->tpDistance = 50;
    piece->BuildTrackPeace();
    ASSERT_TRUE(finish(piece));
    EXPECT_EQ(piece->pathPoints.size(), 99u) << "the first request's 100 m";
    EXPECT_EQ(rt.findObjectsOfType<TrackPeace>().size(), 1u);

    // Rebuilt later with the new length, the old meshes and centre line are replaced.
    ASSERT_TRUE(build(piece, straight(50.f)));
    EXPECT_EQ(piece->pathPoints.size(), 49u);
    int beds = 0;
    // Counting by name catches an old mesh left beside its replacement, which would give 2.
    for (const auto& c : piece->node().children()) beds += c->name() == "Mesh_Track" ? 1 : 0;
    EXPECT_EQ(beds, 1);
    EXPECT_EQ(editor->trackElementList.size(), 1u) << "the piece registered once";
}

TEST_F(TrackWorld, FinishedPieceCarriesMaterialsCollidersTagsAndLayers) {
    TrackPeace* piece = newPiece();
    ASSERT_TRUE(build(piece, arc(200.f, 20.f, -1)));
    EXPECT_EQ(piece->trackObj->tag(), "TrackPeace");
    EXPECT_EQ(bedMaterial(piece), editor->mtl_track);
    EXPECT_EQ(piece->railObj->getComponent<MeshRenderer>()->material(), editor->mtl_rail);
    EXPECT_EQ(piece->railObj->layer(), Physics::layer("railCM"));
    EXPECT_EQ(piece->railgrabObj->layer(), Physics::layer("railGrabM"));
    // The rail guide is there for physics: it has a collider and a layer of its own, but nothing
    // to draw.
    EXPECT_EQ(piece->railgrabObj->getComponent<MeshRenderer>(), nullptr);
    for (const Ref<Node>* object : {&piece->trackObj, &piece->railObj, &piece->railgrabObj, &piece->baseObj})
        EXPECT_NE((*object)->getComponent<MeshCollider>(), nullptr) << (*object)->name();
    EXPECT_FALSE(editor->cantPlaceTrack);
    EXPECT_EQ(rt.findNode("PathPointController"), nullptr) << "the controller goes when the piece is done";
    ASSERT_FALSE(piece->pathPoints.empty());
    EXPECT_EQ(piece->pathPoints[0]->parent()->name(), "Container");
    EXPECT_EQ(piece->pathPoints[0]->parent()->parent(), &piece->node());

    // A selected piece is finished in the selection tint.
    editor->setSelection(piece);
    ASSERT_TRUE(build(piece, arc(200.f, 20.f, -1)));
    EXPECT_EQ(bedMaterial(piece), editor->mtl_trackSel);
}

TEST_F(TrackWorld, ColliderOfAnUnlinkedElementConflictsAndOfALinkedOneDoesNot) {
    TrackPeace* first = newPiece();
    ASSERT_TRUE(build(first, straight(40.f)));
    // Another element's rail collider 2 m beside the first piece's line.
    Node* other = Node::create("Other");
    other->setTag("TrackPeace");
    TrackElement* element = other->addComponent<TrackElement>();
    box("rail", Vec3(2.f, -0.1f, 20.f), Vec3(0.2f, 0.2f, 4.f), Physics::layer("railCM"), other);
    TrackConnector* end = Node::create("c", other)->addComponent<TrackConnector>();
    end->trackElement = element;
    element->connectors = {end};

    // The same piece is built again because the conflict is judged at the end of a build. Its
    // first build came before the obstacle existed.
    ASSERT_TRUE(build(first, straight(40.f)));
    EXPECT_TRUE(editor->cantPlaceTrack);
    EXPECT_EQ(bedMaterial(first), editor->mtl_trackBad);

    // The rail has not moved, so the changed answer comes from the link alone. The link also has
    // to survive the rebuild that follows.
    linkConnectors(*first->connectors[0], *end);
    ASSERT_TRUE(build(first, straight(40.f)));
    EXPECT_FALSE(editor->cantPlaceTrack);
    EXPECT_EQ(bedMaterial(first), editor->mtl_track);
}

TEST_F(TrackWorld, HarmlessNeighboursNeverConflict) {
    TrackPeace* piece = newPiece();
    Node* tree = box("pine", Vec3(2.f, 0.f, 10.f), Vec3(0.5f, 0.1f, 0.5f));
    tree->setTag("Tree");
    Node* trigger = box("zone", Vec3(-2.f, 0.5f, 15.f), Vec3(1.f), 3);
    trigger->getComponent<BoxCollider>()->isTrigger = true;
    // The body's tag is set on its container, so the exemption has to hold for a collider beneath
    // the tagged node.
    Node* unit = Node::create("unit");
    unit->setTag("UnitContainer");
    box("body", Vec3(2.f, 0.5f, 20.f), Vec3(1.f, 0.4f, 1.f), 3, unit);
    Node* player = box("character", Vec3(-2.f, 0.5f, 25.f), Vec3(0.5f, 0.4f, 0.5f), 3);
    player->setTag("Player");
    // With all layers in the mask the overlap test can see these boxes, so they pass because they
    // are harmless and not because they were filtered out.
    editor->lm_TrackIC = ~0u;
    ASSERT_TRUE(build(piece, straight(40.f)));
    EXPECT_FALSE(editor->cantPlaceTrack);
}

namespace {
// The finished piece has four colliders of its own, centred near the middle of the line. With one
// tree that makes five nearer than the foreign rail, which is sixth and still seen. With three
// trees it comes eighth and is missed.
struct CapCase {
    const char* name;
    int trees;      // harmless colliders nearer to the point than the foreign rail
    bool conflict;  // whether the foreign rail is still among the nearest six
};
class OverlapCap : public TrackWorld, public ::testing::WithParamInterface<CapCase> {};
}  // namespace

// A sphere looks at the six colliders nearest to it (by their bounds' centres), the piece's own
// among them. The piece keeps its own colliders out of the world during the overlap pass, so the
// answer must be the same as with them in it.
TEST_P(OverlapCap, TheNearestSixDecideWithTheOwnCollidersHeldOutOrIn) {
    const CapCase c = GetParam();
    // A 40 m straight has 39 points spaced 40/39 m apart, which puts point 20 at about 20.51 m.
    const float z = 20.f * 40.f / 39.f;  // point 20 of a 40 m straight
    // The trees stand 0.3 m to either side and 0.1 m apart along the line, well inside the 2 m to
    // the foreign rail.
    for (int i = 0; i < c.trees; ++i)
        box("pine", Vec3(i % 2 ? 0.3f : -0.3f, 0.3f, z + 0.1f * static_cast<float>(i)), Vec3(0.2f))->setTag("Tree");
    Node* other = Node::create("Other");
    other->setTag("TrackPeace");
    other->addComponent<TrackElement>();
    box("rail", Vec3(2.f, 0.f, z), Vec3(0.2f), Physics::layer("railCM"), other);

    TrackPeace* piece = newPiece();
    ASSERT_TRUE(build(piece, straight(40.f)));
    // The first answer comes from the pass during the build, the second from a direct call once
    // the piece's colliders are back. If holding them out did not also reserve their places among
    // the six, the three-tree case would differ.
    EXPECT_EQ(editor->cantPlaceTrack, c.conflict) << "own colliders held out of the world";
    EXPECT_EQ(piece->IntersectionConflict(), c.conflict) << "own colliders in the world";
}

INSTANTIATE_TEST_SUITE_P(Trees, OverlapCap,
                         ::testing::Values(CapCase{"one_tree", 1, true}, CapCase{"three_trees", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
struct ReachCase {
    const char* name;
    float gap;  // from the centre line to the near face of another element's rail, metres
    bool conflict;
};
class OverlapReach : public TrackWorld, public ::testing::WithParamInterface<ReachCase> {};
}  // namespace

// Runs of points are looked at through one larger sphere first; only what lies within 2.5 m of a
// point counts, also at a run's first and last point and in the middle of a run.
TEST_P(OverlapReach, OnlyWhatIsWithinTheSphereOfAPointConflicts) {
    const ReachCase c = GetParam();
    constexpr float kSpacing = 100.f / 99.f;  // points of a 100 m straight
    for (int point : {0, 15, 16, 40, 98}) {
        Node* other = Node::create("Other");
        other->setTag("TrackPeace");
        other->addComponent<TrackElement>();
        box("rail", Vec3(c.gap + 0.1f, 0.f, kSpacing * static_cast<float>(point)), Vec3(0.2f), Physics::layer("railCM"), other);
        TrackPeace* piece = newPiece();
        ASSERT_TRUE(build(piece, straight(100.f)));
        EXPECT_EQ(editor->cantPlaceTrack, c.conflict) << "beside point " << point;
        EXPECT_EQ(piece->conflictKind, c.conflict ? TrackPeace::Conflict::Track : TrackPeace::Conflict::None);
        editor->cantPlaceTrack = false;
        destroyNow(other);
        destroyNow(&piece->node());
        rt.tick(1.0 / 30.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Gaps, OverlapReach,
                         ::testing::Values(ReachCase{"inside", 2.4f, true}, ReachCase{"just_outside", 2.6f, false},
                                           ReachCase{"outside", 4.f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
struct RayCase {
    const char* name;
    float height;  // of the surface above the centre line, 1.4 m to the side
    const char* objectName;
    bool conflict;
};
class SideRays : public TrackWorld, public ::testing::WithParamInterface<RayCase> {};
}  // namespace

TEST_P(SideRays, SomethingFromFiveCentimetresUpBesideThePointConflicts) {
    const RayCase c = GetParam();
    // A thin slab 1.4 m to the right of point 20, its top `height` above the line.
    box(c.objectName, Vec3(1.4f, c.height - 0.05f, 20.f), Vec3(0.3f, 0.1f, 1.2f));
    editor->lm_TrackIC = 0;  // rays only: the overlap test sees nothing
    TrackPeace* piece = newPiece();
    ASSERT_TRUE(build(piece, straight(40.f)));
    EXPECT_EQ(editor->cantPlaceTrack, c.conflict);
}

// The cases at 4 and 6 cm bracket the 5 cm limit. The one named Terrain shows that the name gives
// no exemption this far above the line.
INSTANTIATE_TEST_SUITE_P(Heights, SideRays,
                         ::testing::Values(RayCase{"half_metre_up", 0.5f, "wall", true},
                                           RayCase{"half_metre_up_terrain", 0.5f, "Terrain", true},
                                           RayCase{"four_centimetres_up", 0.04f, "wall", false},
                                           RayCase{"six_centimetres_up", 0.06f, "wall", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackWorld, PieceHighAboveTheGroundSeesItsOwnEmbankmentAndIsInTheAir) {
    terrain->setPosition(Vec3(0.f, -10.f, 0.f));
    TrackPeace* piece = newPiece();
    // Created before the build so that it catches what the piece logs while it is being tested.
    LogCapture log;
    ASSERT_TRUE(build(piece, straight(40.f)));
    EXPECT_TRUE(editor->cantPlaceTrack);
    EXPECT_TRUE(log.contains("AIRMesh_Base"));
}

TEST_F(TrackWorld, WhileLoadingNoConflictTestAndNoLinkAndTheLoaderHearsOfIt) {
    box("wall", Vec3(1.4f, 0.5f, 20.f), Vec3(0.3f, 1.f, 0.3f));
    editor->loading = true;
    int reported = 0;
    TrackPeace::onLoadedPieceBuilt = [&](TrackPeace&) { ++reported; };
    TrackPeace* piece = newPiece();
    // Length and direction are set on the piece itself here, not through the editor's settings.
    piece->pathDistance = 40;
    piece->direction = 0;
    TrackConnector* goal = target(Vec3(0.f, 0.f, 40.f), 0.f);
    piece->connPoint = goal;
    piece->connect = true;
    piece->BuildTrackPeace();
    ASSERT_TRUE(finish(piece));
    // The hook is static and refers to the local counter, so it is cleared to keep later pieces
    // from calling into a finished test.
    TrackPeace::onLoadedPieceBuilt = nullptr;
    EXPECT_FALSE(editor->cantPlaceTrack);
    // The piece still reaches its goal to within 1 cm, as checked below, but neither a link nor a
    // conflict is recorded while loading.
    EXPECT_TRUE(goal->connectedtrackElement.empty());
    EXPECT_EQ(reported, 1);
    EXPECT_LT(math::distance(piece->endPoint->position(), goal->node().position()), 0.01f);
}

TEST_F(TrackWorld, ProbesReportTheLayout) {
    Automation automation(nullptr);
    registerTrackAutomation(automation);
    TrackPeace* piece = newPiece();
    ASSERT_TRUE(build(piece, straight(30.f)));
    // A probe without an answer becomes "?", so the last check, which asks for element 3 when one
    // exists, compares text instead of failing on an empty optional.
    auto probe = [](std::vector<std::string> words) { return Automation::evaluate(words).value_or("?"); };
    EXPECT_EQ(probe({"elements"}), "1");
    EXPECT_EQ(probe({"element.0.type"}), "0");
    EXPECT_EQ(probe({"element.0.pathPoints"}), "29");
    EXPECT_EQ(probe({"element.0.connector.1.linked"}), "false");
    EXPECT_EQ(probe({"element.0.endPoint.z"}), "30.000");
    // A rail segment has 24 vertices and a 30 m straight keeps 29 points, giving 696.
    EXPECT_EQ(probe({"element.0.vertices.rail"}), std::to_string(29 * 24));
    EXPECT_EQ(probe({"cantPlaceTrack"}), "false");
    EXPECT_EQ(probe({"element.3.type"}), "?");
}

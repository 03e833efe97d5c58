// What a new player meets in the first level's track builder, played through the real screens:
// the start panel's buttons pressed as a finger presses them, the editor's real pieces and
// turnouts on the level's terrain, and a scripted advert service behind the limit panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/builderui/BuilderGuide.h"
#include "content/builderui/TemplatePictures.h"
#include "content/level/Level.h"
#include "game/LayoutEditor.h"
#include "game/_GM_Switch.h"
#include "camera/TBCamera.h"
#include "platform/ads/ScriptedAdvertService.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "track/TrackConnector.h"
#include "track/TrackPeace.h"
#include "track/junction/TrackJunction.h"

using namespace rc;

namespace {

const Vec2 kScreen{1920.f, 1080.f};

struct BuilderFirstUse : ::testing::Test {
    Runtime rt;
    ScriptedAdvertService adverts;
    std::unique_ptr<UiSystem> ui;
    _GM_Switch* modes = nullptr;
    LayoutEditor* ed = nullptr;

    void SetUp() override {
        Random::seed(7);
        Log::setQuiet(true);
        AdvertService::setCurrent(&adverts);
        content::registerLevels(rt);
        Input::reset();
        Input::setScreenSize(kScreen);
        rt.addSystem(SystemPhase::Input, [this] { Input::beginFrame(rt.unscaledDeltaTime()); }, 0);
        ui = std::make_unique<UiSystem>(rt);
        rt.loadSceneNow(content::kLevelScene);
        rt.runFrames(30);
        modes = _GM_Switch::instance;
        ed = LayoutEditor::current();
        ASSERT_TRUE(modes && ed);
    }
    void TearDown() override {
        AdvertService::setCurrent(nullptr);
        Input::reset();
        Log::setQuiet(false);
    }
    Node* named(const char* name) {
        Node* n = UiSystem::findControl(name);
        EXPECT_TRUE(n) << name;
        return n;
    }
    Text* text(const char* name) {
        Node* n = named(name);
        return n ? n->getComponent<Text>() : nullptr;
    }
    Button* button(const char* name) {
        Node* n = named(name);
        return n ? n->getComponent<Button>() : nullptr;
    }
    // A finger press on the control where it shows; false when it cannot be reached.
    bool press(const char* name) {
        Node* n = named(name);
        const auto point = n ? UiSystem::pressPoint(*n) : std::nullopt;
        if (!point) return false;
        Input::scriptTap(*point);
        rt.runFrames(2);
        return true;
    }
    // Until the editor's pieces are built and no search runs, then the connectors' buttons settle.
    void settle() {
        rt.runUntil([&] {
            if (ed->searching()) return false;
            for (const Ref<TrackElement>& e : ed->trackElementList)
                if (const auto* p = dynamic_cast<const TrackPeace*>(e.get()); p && p->generating) return false;
            return true;
        }, 600);
        rt.runFrames(20);
    }
    void newLayout() {
        ASSERT_TRUE(press("btn_NewLayout"));
        settle();
        ASSERT_TRUE(ed->firstPiece);
    }
    TrackElement* first() { return ed->firstPiece.get(); }
    // The builder camera's focus reaches its target and the camera comes round to it.
    void cameraSettles() {
        rt.runUntil([&] { return math::distance(ed->tbCamera->target->position(), ed->tbCamera->targetPosition) < 0.5f; }, 900);
        rt.runFrames(60);
    }
    // A free end of a bare element (outside the layout) anywhere on the map, to grow from.
    TrackConnector* endAt(Vec3 position, float yaw) {
        Node* n = Node::create("testEnd");
        n->setPose(position, math::angleAxis(yaw, math::up));
        TrackConnector* end = n->addComponent<TrackConnector>();
        end->trackElement = n->addComponent<TrackElement>();
        return end;
    }
    static bool shown(const Ref<Node>& n) { return n && n->activeInHierarchy(); }
    UiRect rectOf(const char* name) {
        Node* n = named(name);
        const RectTransform* rect = n ? n->getComponent<RectTransform>() : nullptr;
        return rect ? rect->screenRect() : UiRect{};
    }
    // On the screen, in front of the camera and clear of the tool panel.
    bool inTheOpen(Vec3 world) {
        const Vec3 p = Camera::main()->worldToScreenPoint(world);
        const bool visible = p.z > 0.f && p.x >= 0.f && p.y >= 0.f && p.x <= kScreen.x && p.y <= kScreen.y;
        return visible && !modes->pnl_TrackBuilder->getComponent<RectTransform>()->screenRect().contains(Vec2(p));
    }
};

TEST_F(BuilderFirstUse, NewLayoutComesSelectedWithAGrowButtonOnEachEndAndCountsOnlyThePlayersPieces) {
    newLayout();
    EXPECT_EQ(modes->mode, 1);
    ASSERT_EQ(ed->selectedTE.get(), first());
    for (const Ref<TrackConnector>& c : first()->connectors) {
        ASSERT_TRUE(c);
        EXPECT_TRUE(shown(c->btn_NewTrackPeace)) << c->node().name() << " shows no + button";
    }
    // The map's siding is in the list, but it is not the player's.
    EXPECT_EQ(ed->trackElementList.size(), 2u);
    EXPECT_EQ(text("txt_trackSectionCounter")->text, "Track Sections: 1/30");

    // The limit counts the same pieces: one more fits under a limit of two, then the panel.
    ed->TEL = 2;
    ed->SpawnNewTrackPeace(*first()->connectors[1]);
    settle();
    EXPECT_EQ(ed->playerElementCount(), 2);
    EXPECT_FALSE(ed->pnl_TrackSectionLimit->activeSelf());
    ed->SpawnNewTrackPeace(*ed->selectedTE->connectors[1]);
    EXPECT_TRUE(ed->pnl_TrackSectionLimit->activeSelf());
    EXPECT_EQ(ed->playerElementCount(), 2);
}

TEST_F(BuilderFirstUse, BuildOpensTheBuilderOnlyOnceALayoutExists) {
    ASSERT_TRUE(modes->pnl_StartGame->activeSelf());
    Button* build = button("btn_ToBuilder");
    ASSERT_TRUE(build);
    EXPECT_FALSE(build->interactable);
    ASSERT_TRUE(press("btn_ToBuilder"));
    EXPECT_EQ(modes->mode, 0) << "the builder opened under the start panel";

    newLayout();
    modes->SwitchGameMode(0);
    rt.runFrames(2);
    EXPECT_TRUE(build->interactable);
    ASSERT_TRUE(press("btn_ToBuilder"));
    EXPECT_EQ(modes->mode, 1);
}

TEST_F(BuilderFirstUse, ParameterRowsWorkOnlyOnAPieceThatCanBeShapedAndShowUnits) {
    newLayout();
    auto rowLive = [&](const char* key) {
        const Button* up = button((std::string("btn_") + key + "Up").c_str());
        const Button* down = button((std::string("btn_") + key + "Down").c_str());
        return up && down && up->interactable && down->interactable;
    };
    // The selected first piece: a 200 m straight.
    for (const char* key : {"Distance", "Angle", "Radius", "Grade"}) EXPECT_TRUE(rowLive(key)) << key;
    EXPECT_EQ(text("txt_tpDistance")->text, "200");
    EXPECT_TRUE(named("unit_row_Distance")->activeInHierarchy());
    EXPECT_EQ(text("unit_row_Distance")->text, "m");
    EXPECT_EQ(text("unit_row_Angle")->text, "\xC2\xB0");
    EXPECT_EQ(text("lbl_Grade")->text, "Rise");

    // An arc's length follows from its angle: the length row goes out with its readout.
    ASSERT_TRUE(press("btn_AngleUp"));
    settle();
    EXPECT_FALSE(rowLive("Distance"));
    EXPECT_TRUE(rowLive("Angle"));
    EXPECT_FALSE(named("unit_row_Distance")->activeInHierarchy());

    // Nothing selected: the rows act on nothing and say so.
    ed->ClearSelection();
    rt.runFrames(2);
    for (const char* key : {"Distance", "Angle", "Radius", "Grade"}) {
        EXPECT_FALSE(rowLive(key)) << key;
        EXPECT_EQ(text((std::string("txt_tp") + key).c_str())->text, "-") << key;
    }
    const float before = ed->tpRadius;
    press("btn_RadiusUp");
    EXPECT_FLOAT_EQ(ed->tpRadius, before) << "a disabled row still changed the panel";

    // A turnout has no shape to set: every row shows "-" and none is usable.
    ed->SelectTrack(*first());
    settle();
    ed->SelectTEToSpawn(1);
    ed->SpawnNewTrackPeace(*first()->connectors[1]);
    settle();
    ASSERT_TRUE(ed->selectedTJ);
    for (const char* key : {"Distance", "Angle", "Radius", "Grade"}) {
        EXPECT_FALSE(rowLive(key)) << key;
        EXPECT_EQ(text((std::string("txt_tp") + key).c_str())->text, "-") << key;
    }
}

TEST_F(BuilderFirstUse, RefusedPieceSaysWhyAndTheTapThatRemovesItSelectsWhatWasTapped) {
    newLayout();
    struct Case {
        const char* what;
        Vec3 at;
        float yaw;  // of the free end; the new piece leaves it the other way
        const char* says;
    };
    // Across the first piece; up into the hills beyond the plain; off the far side of the map.
    const Case cases[] = {
        {"across the first piece", Vec3(-100.f, 0.f, -50.f), 270.f, "it crosses other track"},
        {"into the hills", Vec3(0.f, 0.f, 900.f), 180.f, "too steep for the ground here"},
        {"off the map", Vec3(0.f, 20.f, 2020.f), 180.f, "too close to the edge of the map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ed->SpawnNewTrackPeace(*endAt(c.at, c.yaw));
        settle();
        ASSERT_TRUE(ed->cantPlaceTrack);
        Node* box = named("pnl_TrackRefused");
        ASSERT_TRUE(box && box->activeInHierarchy());
        EXPECT_NE(text("txt_TrackRefused")->text.find(c.says), std::string::npos) << text("txt_TrackRefused")->text;

        const Ref<TrackElement> refused = ed->selectedTE;
        ed->SelectTrack(*first());  // a tap on the first piece
        rt.runFrames(2);
        EXPECT_TRUE(refused.empty()) << "the refused piece stayed";
        EXPECT_EQ(ed->selectedTE.get(), first()) << "the tap was swallowed";
        EXPECT_FALSE(box->activeInHierarchy());
        settle();
    }
}

TEST_F(BuilderFirstUse, TemplateChooserShowsAPlanOfEachTemplate) {
    const auto pictures = content::buildTemplatePictures(64);
    ASSERT_EQ(pictures.size(), 3u);
    // Drawn over a clear ground: the rails show where the track runs.
    auto solid = [](const Texture& t, int x, int y) { return t.pixel(x, y).w > 0.5f; };
    auto coverIn = [&](const Texture& t, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += solid(t, x, y) ? 1 : 0;
        return n;
    };
    const Texture& straight = *pictures[0];
    EXPECT_TRUE(solid(straight, 32, 32));
    EXPECT_FALSE(solid(straight, 4, 32));
    EXPECT_EQ(coverIn(straight, 0, 16, 0, 64), 0);
    EXPECT_EQ(coverIn(straight, 48, 64, 0, 64), 0);
    // A left turnout branches off to the left near its far end; a right one to the right.
    const Texture& left = *pictures[1];
    const Texture& right = *pictures[2];
    EXPECT_GT(coverIn(left, 0, 24, 44, 58), 10);
    EXPECT_EQ(coverIn(left, 40, 64, 44, 58), 0);
    EXPECT_GT(coverIn(right, 40, 64, 44, 58), 10);
    EXPECT_EQ(coverIn(right, 0, 24, 44, 58), 0);

    // The chooser's icon is the chosen template's picture.
    newLayout();
    const Image* icon = ed->img_SelTEButton.get();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->texture, ed->TrackElementPictures[0]);
    ASSERT_TRUE(press("btn_SelTE"));
    EXPECT_EQ(ed->selTEPrefab, 1);
    EXPECT_EQ(icon->texture, ed->TrackElementPictures[1]);
    EXPECT_NE(icon->texture, ed->TrackElementPictures[0]);
}

TEST_F(BuilderFirstUse, TurnoutButtonsAreInTheOpenAndTheConnectButtonSaysJoin) {
    newLayout();
    // Turnouts of both hands, along the view and across it both ways (toward the panel and away).
    ed->SelectTEToSpawn(1);
    int grown = 0;
    for (const float yaw : {180.f, 90.f, 270.f})
        for (const int hand : {1, 2}) {
            SCOPED_TRACE("heading " + std::to_string(static_cast<int>(yaw)) + (hand == 1 ? " left" : " right"));
            ed->SelectTEToSpawn(hand);
            // On the plain, apart from each other and from the layout.
            const Vec3 toe(-300.f + 120.f * static_cast<float>(grown++), 0.f, 350.f);
            ed->SpawnNewTrackPeace(*endAt(toe, yaw));
            settle();
            cameraSettles();
            auto* turnout = dynamic_cast<TrackJunction*>(ed->selectedTE.get());
            ASSERT_TRUE(turnout && math::distance(turnout->node().position(), toe) < 0.01f);
            ASSERT_FALSE(ed->cantPlaceTrack);
            int growButtons = 0;
            for (const Ref<TrackConnector>& c : turnout->connectors)
                if (c && shown(c->btn_NewTrackPeace)) {
                    ++growButtons;
                    EXPECT_TRUE(inTheOpen(c->btn_NewTrackPeace->position())) << c->node().name() << " is off screen or under the panel";
                }
            EXPECT_EQ(growButtons, 2);
        }
    ed->ClearSelection();
    ed->SelectTrack(*first());
    settle();

    // Back from the layout's start toward the siding: the search offers the siding's free end.
    ed->SelectTEToSpawn(0);
    ed->SpawnNewTrackPeace(*first()->connectors[0]);
    settle();
    ASSERT_FALSE(ed->approvedTrackConnectros.empty());
    const TrackConnector* offered = ed->approvedTrackConnectros.front().get();
    ASSERT_TRUE(offered && shown(offered->btn_Connect));
    ed->tbCamera->targetPosition = offered->node().position();  // the player pans to it
    cameraSettles();
    Node* sign = named("sign_Connect0");
    ASSERT_TRUE(sign && sign->activeInHierarchy());
    EXPECT_EQ(text("txt_ConnectSign")->text, "Join here");
    const Vec3 at = Camera::main()->worldToScreenPoint(offered->btn_Connect->position());
    const UiRect signRect = sign->getComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(signRect.center().x, at.x, 2.f);
    EXPECT_GT(signRect.min.y, at.y) << "the sign covers its button";
}

TEST_F(BuilderFirstUse, LimitPanelOffersAReadyAdvertElseSaysNoneIsAvailableWithItsButtonsCentred) {
    newLayout();
    ed->TEL = 1;
    Node* panel = ed->pnl_TrackSectionLimit.get();
    const float middle = rectOf("pnl_TrackSectionLimit").center().x;

    // No advert has loaded yet.
    ed->SpawnNewTrackPeace(*first()->connectors[1]);
    rt.runFrames(2);
    ASSERT_TRUE(panel->activeInHierarchy());
    EXPECT_FALSE(named("btn_ShowRV")->activeInHierarchy());
    EXPECT_NE(text("txt_TrackSectionLimit")->text.find("No advert is available"), std::string::npos);
    EXPECT_NEAR(rectOf("btn_CloseLimit").center().x, middle, 1.f);
    ASSERT_TRUE(press("btn_CloseLimit"));
    EXPECT_FALSE(panel->activeInHierarchy());

    // One loaded: offered, the two buttons side by side about the middle.
    ASSERT_EQ(adverts.loads.size(), 1u);
    ASSERT_TRUE(adverts.deliverLoaded("Rewarded_Android"));
    ed->SpawnNewTrackPeace(*first()->connectors[1]);
    rt.runFrames(2);
    ASSERT_TRUE(named("btn_ShowRV")->activeInHierarchy());
    EXPECT_NE(text("txt_TrackSectionLimit")->text.find("Watch an advert"), std::string::npos);
    const UiRect watch = rectOf("btn_ShowRV"), ok = rectOf("btn_CloseLimit");
    EXPECT_NEAR((watch.center().x + ok.center().x) * 0.5f, middle, 1.f);
    EXPECT_LT(watch.max.x, ok.min.x);
    EXPECT_NEAR(watch.center().y, ok.center().y, 0.5f);

    ASSERT_TRUE(press("btn_ShowRV"));
    EXPECT_EQ(adverts.shows.size(), 1u);
    EXPECT_TRUE(modes->pnl_loading->activeSelf());
    ASSERT_TRUE(adverts.finishShow("Rewarded_Android", AdShowCompletionState::Completed));
    rt.runFrames(1);
    EXPECT_EQ(ed->TEL, 21);
    EXPECT_FALSE(modes->pnl_loading->activeSelf());
    EXPECT_EQ(adverts.loads.size(), 2u) << "the next advert is loaded ahead";
}

}  // namespace

namespace {

bool apart(const UiRect& a, const UiRect& b) {
    return a.max.x <= b.min.x + 0.5f || b.max.x <= a.min.x + 0.5f || a.max.y <= b.min.y + 0.5f || b.max.y <= a.min.y + 0.5f;
}

TEST_F(BuilderFirstUse, RefusalMessageFitsEveryScreenApartFromTheControls) {
    newLayout();
    ed->SpawnNewTrackPeace(*endAt(Vec3(-100.f, 0.f, -50.f), 270.f));
    settle();
    ASSERT_TRUE(ed->cantPlaceTrack);
    for (const Vec2 size : {Vec2(1440.f, 1080.f), Vec2(1920.f, 1080.f), Vec2(2340.f, 1080.f), Vec2(1080.f, 1920.f),
                            Vec2(1080.f, 2340.f), Vec2(800.f, 1280.f)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)));
        Input::setScreenSize(size);
        rt.runFrames(2);
        ASSERT_TRUE(named("pnl_TrackRefused")->activeInHierarchy());
        const UiRect box = rectOf("pnl_TrackRefused");
        EXPECT_TRUE(box.min.x >= 0.f && box.min.y >= 0.f && box.max.x <= size.x && box.max.y <= size.y);
        for (const char* other : {"pnl_TrackBuilder", "btn_ToGameplay", "btn_ToMap", "btn_BuildTool", "joystick"})
            if (Node* n = UiSystem::findControl(other); n && n->activeInHierarchy())
                EXPECT_TRUE(apart(box, rectOf(other))) << "covers " << other;
    }
}

}  // namespace

/*
 * Assembles the train builder's parts for a scene: the panel, the stations and the advert manager.
 * The three build functions create nodes and components and connect them through callbacks, while
 * trainBuilder, trainBuilderStation and RewardedAds do the work at run time. The path runs from
 * the open button, shown near a station, to the nearest station, which opens the panel; the
 * panel's buttons then call the builder. Most callbacks either hold a Ref or look up a current
 * instance, and test it before use. The advert manager closes the loop by adding points to the
 * builder.
 */
#include "content/builder/BuilderStation.h"

#include <algorithm>

#include "ads/AdsInitializer.h"
#include "ads/RewardedAds.h"
#include "builder/trainBuilder.h"
#include "builder/trainBuilderElement.h"
#include "builder/trainBuilderStation.h"
#include "content/builder/UnitPictures.h"
#include "editor/ObjectSpawner.h"
#include "game/LayoutEditor.h"
#include "game/_GM_Switch.h"
#include "game/save.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"
#include "train/unitContainer.h"

namespace rc::content {
namespace {

constexpr Vec2 kElementSize{300.f, 150.f};  // one unit of the composed consist in the list
constexpr int kBuilderCanvasOrder = 15;     // over the mode canvases, under the pause menu
constexpr float kSpawnAreaWidth = 6.f;      // metres across the spawn track
constexpr float kSpawnAreaFloor = 0.8f;     // metres above the rail tops: the rails stay out
constexpr float kSpawnAreaHeight = 5.f;

ui::Place at(Vec2 anchor, Vec2 position, Vec2 size) { return ui::Place{anchor, position, size}; }

// Makes a centred box that starts hidden; the caller fills it, and whoever has a message to show
// must activate it.
Panel* messageBox(Node* parent, const std::string& name, Vec2 size) {
    Panel* box = ui::addPanel(parent, name, at(Vec2(0.5f), Vec2(0.f), size));
    box->color = Vec4(0.05f, 0.06f, 0.09f, 0.96f);
    box->edgeColor = ui::theme::kAccent;
    box->node().setActive(false);
    return box;
}

// The list element template: the picture, the remove button and the destination indicator.
trainBuilderElement* makeElement(Node* container) {
    Node* node = ui::addNode(container, "trainBuilderElement", at(Vec2(0.f, 0.5f), Vec2(0.f), kElementSize));
    Panel* frame = ui::addPanel(node, "bg", ui::Place::fill());
    frame->color = Vec4(1.f, 1.f, 1.f, 0.08f);
    trainBuilderElement* e = node->addComponent<trainBuilderElement>();
    e->img = ui::addImage(node, "img", at(Vec2(0.5f), Vec2(-10.f, -14.f), Vec2(250.f, 94.f)));
    // The picture takes no pointer hits, so it cannot intercept taps on the element.
    e->img->raycastTarget = false;
    // The button's callback keeps a Ref and tests it, so a press after the element is gone does
    // nothing.
    const Ref<trainBuilderElement> self(e);
    e->btn_Delete = &ui::addButton(node, "btn_Delete", "X", at(Vec2(1.f), Vec2(-6.f, -6.f), Vec2(56.f, 56.f)),
                                   [self] { if (self) self->remove(); })->node();
    Node* destination = ui::addNode(node, "destination", at(Vec2(0.f, 1.f), Vec2(6.f, -6.f), Vec2(48.f, 48.f)));
    e->img_dest = ui::addImage(destination, "img_dest", ui::Place::fill(), ui::theme::kAccent);
    return e;
}

// Shows the open button while the player is on foot near a station (never over the driving
// controls of a cab).
struct StationButton : Component {
    static constexpr float kReach = 80.f;  // metres from a station's spawn point
    Ref<Node> button;
    void onFrame() override {
        Node* b = button.get();
        if (!b) return;
        const gpControl* gp = gpControl::oo;
        const Node* player = gp ? gp->player.get() : nullptr;
        // Stays false without a player and while the player has an engine. The distance test is
        // strict, so exactly 80 m counts as out of reach.
        bool near = false;
        if (player && !(gp && gp->plrEngine))
            for (const trainBuilderStation* s : Runtime::current().findObjectsOfType<trainBuilderStation>())
                if (math::distance(player->position(), s->node().position()) < kReach) near = true;
        // Touches the node only when the state changes, not on every frame.
        if (b->activeSelf() != near) b->setActive(near);
    }
};

}  // namespace

// Lists the prefabs that carry unit data, engines before cars, each group in ascending id order.
// Engines 7 and 2 with cars 5 and 1 come out as 2, 7, 1, 5.
std::vector<const Prefab*> stationUnits() {
    std::vector<const Prefab*> engines, cars;
    for (const Prefab* p : Prefabs::all()) {
        const UnitTemplate* info = p ? unitContainer::info(*p) : nullptr;
        // Drops null entries and prefabs that are not units.
        if (!info) continue;
        (info->isEngine ? engines : cars).push_back(p);
    }
    // Dereferences the unit data unchecked, which relies on the loop above having admitted only
    // prefabs that have it.
    auto byId = [](const Prefab* a, const Prefab* b) { return unitContainer::info(*a)->id < unitContainer::info(*b)->id; };
    std::sort(engines.begin(), engines.end(), byId);
    std::sort(cars.begin(), cars.end(), byId);
    engines.insert(engines.end(), cars.begin(), cars.end());
    return engines;
}

// The builder component and the button's proximity check live on `owner`, while the open button
// and the panel's canvas hang under `gameplayCanvas`. The callbacks are set first, then each
// widget is stored in the builder field that refers to it. The panel is returned hidden, and
// opening it is left to a station.
trainBuilder* buildTrainBuilderPanel(Node& owner, Node& gameplayCanvas) {
    trainBuilder* tb = owner.addComponent<trainBuilder>();
    const Ref<trainBuilder> self(tb);
    // The save's budget takes priority; without a save the builder's own unitBudget is used, and 0
    // if the builder is gone too.
    tb->readBudget = [self] { return save::oo ? save::oo->unitBudget : self ? self->unitBudget : 0; };
    tb->writeBudget = [](int value) { if (save::oo) save::oo->unitBudget = value; };
    // Readiness is asked for at each call, since it can change while the panel is open.
    tb->advertReady = [] { return RewardedAds::oo && RewardedAds::oo->ready; };
    tb->showAdvert = [](int type) { if (gpControl* gp = gpControl::oo) gp->showRV(type); };
    tb->pictureOf = [](const Prefab& unit) { return unitPicture(unit); };
    // A function rather than a template node: each call builds a fresh element inside the
    // container passed to it.
    tb->btu = makeElement;

    Node* canvas = &gameplayCanvas;
    // The open button, for the station the player stands at (the nearest one).
    Button* open = ui::addButton(canvas, "btn_TrainBuilder", "Train builder", at(Vec2(0.f, 0.5f), Vec2(40.f, 170.f), Vec2(320.f, 110.f)), [] {
        // Stations are searched for on each press, so ones added after the panel was built are
        // found as well.
        const std::vector<trainBuilderStation*> stations = Runtime::current().findObjectsOfType<trainBuilderStation>();
        const gpControl* gp = gpControl::oo;
        const Node* player = gp ? gp->player.get() : nullptr;
        trainBuilderStation* best = nullptr;
        float bestDistance = 0.f;
        for (trainBuilderStation* s : stations) {
            // Without a player every distance is 0, and the strict comparison then keeps the first
            // station found.
            const float d = player ? math::distance(player->position(), s->node().position()) : 0.f;
            if (!best || d < bestDistance) best = s, bestDistance = d;
        }
        if (best) best->openTrainBuilderPanel();
    });
    // Starts hidden; StationButton shows it once the player is in reach.
    open->node().setActive(false);
    owner.addComponent<StationButton>()->button = &open->node();

    // The panel covers the driving screen on a canvas of its own, above the mode canvases.
    Canvas* own = ui::addCanvas("canvas_TrainBuilder", canvas);
    own->sortOrder = kBuilderCanvasOrder;
    Panel* panel = ui::addPanel(&own->node(), "pnl_TrainBuilder", ui::Place::fill(40.f));
    panel->color = Vec4(0.06f, 0.08f, 0.11f, 0.97f);
    Node* p = &panel->node();
    tb->pnl_TrainBuilder = p;
    ui::addText(p, "txt_Title", "Train builder", at(Vec2(0.5f, 1.f), Vec2(0.f, -40.f), Vec2(900.f, 80.f)), ui::theme::kTitleSize)->bold = true;
    Panel* stage = ui::addPanel(p, "pnl_UnitStage", at(Vec2(0.5f, 1.f), Vec2(0.f, -140.f), Vec2(760.f, 270.f)));
    stage->color = Vec4(0.55f, 0.66f, 0.74f, 0.35f);
    tb->img_UnitImage = ui::addImage(&stage->node(), "img_UnitImage", ui::Place::fill(10.f));
    tb->img_UnitImage->raycastTarget = false;
    ui::addButton(p, "btn_BrowsePrev", "<", at(Vec2(0.5f, 1.f), Vec2(-470.f, -185.f), Vec2(120.f, 180.f)), [self] { if (self) self->browseUnits(-1); });
    ui::addButton(p, "btn_BrowseNext", ">", at(Vec2(0.5f, 1.f), Vec2(470.f, -185.f), Vec2(120.f, 180.f)), [self] { if (self) self->browseUnits(1); });
    tb->txt_UnitPrice = ui::addText(p, "txt_UnitPrice", "price: 0", at(Vec2(0.5f, 1.f), Vec2(0.f, -420.f), Vec2(600.f, 60.f)));
    const char* labels[4] = {"Add front", "Add front reversed", "Add back", "Add back reversed"};
    // The row is centred on the panel: x runs -615, -205, 205, 615, and buttons 390 wide at a
    // pitch of 410 leave gaps of 20. `sel` is captured by value, so each button keeps its own
    // selector, and the label order must match what addTU_selector expects.
    for (int sel = 0; sel < 4; ++sel)
        ui::addButton(p, "btn_AddTU" + std::to_string(sel), labels[sel],
                      at(Vec2(0.5f, 1.f), Vec2(-615.f + 410.f * static_cast<float>(sel), -495.f), Vec2(390.f, 100.f)),
                      [self, sel] { if (self) self->addTU_selector(sel); });
    ScrollView* list = ui::addScrollView(p, "scrollRect", at(Vec2(0.5f, 0.f), Vec2(0.f, 195.f), Vec2(1640.f, 170.f)), 0.f);
    list->horizontal = true;
    list->vertical = false;
    if (RectTransform* content = list->content.get()) {
        // Pins the content to the left edge at full height with zero starting width. With the
        // pivot on the left, any width it is given extends to the right.
        content->anchorMin = Vec2(0.f, 0.f);
        content->anchorMax = Vec2(0.f, 1.f);
        content->pivot = Vec2(0.f, 0.5f);
        content->sizeDelta = Vec2(0.f, 0.f);
        tb->btu_container = &content->node();
    }
    tb->scrollRect = list;
    tb->txt_UnitBudget = ui::addText(p, "txt_UnitBudget", "Points available: 0", at(Vec2(0.f, 0.f), Vec2(70.f, 70.f), Vec2(600.f, 70.f)),
                                     ui::theme::kBodySize, TextAlign::MiddleLeft);
    ui::addButton(p, "btn_PlaceTrain", "Place train", at(Vec2(1.f, 0.f), Vec2(-340.f, 50.f), Vec2(340.f, 110.f)), [self] { if (self) self->spawnTrain(); });
    ui::addButton(p, "btn_CloseBuilder", "Close", at(Vec2(1.f, 0.f), Vec2(-50.f, 50.f), Vec2(260.f, 110.f)), [self] { if (self) self->closePanel(); });

    Node* destinations = ui::addNode(p, "pnl_DestinationGroup", at(Vec2(1.f, 1.f), Vec2(-150.f, -60.f), Vec2(100.f)));
    tb->img_selDest = ui::addImage(destinations, "img_selDest", ui::Place::fill(), ui::theme::kAccent);
    Panel* choose = messageBox(p, "pnl_SelectDestination", Vec2(800.f, 400.f));
    tb->pnl_SelectDestination = &choose->node();
    tb->img_DestName = ui::addImage(&choose->node(), "img_DestName", at(Vec2(0.5f), Vec2(0.f), Vec2(400.f, 120.f)));

    Panel* msg = messageBox(p, "pnl_MSG", Vec2(1000.f, 300.f));
    tb->pnl_MSG = &msg->node();
    tb->txt_MSG = ui::addText(&msg->node(), "txt_MSG", "", at(Vec2(0.5f, 1.f), Vec2(0.f, -40.f), Vec2(940.f, 120.f)));
    // Captured as a Ref because the button's callback may run long after this function has
    // returned.
    const Ref<Node> msgRef(&msg->node());
    ui::addButton(&msg->node(), "btn_MSG_OK", "OK", at(Vec2(0.5f, 0.f), Vec2(0.f, 40.f), Vec2(240.f, 100.f)),
                  [msgRef] { if (Node* n = msgRef.get()) n->setActive(false); });

    Panel* broke = messageBox(p, "pnl_MSG_NoMorePoints", Vec2(1100.f, 520.f));
    tb->pnl_MSG_NoMorePoints = &broke->node();
    Node* b = &broke->node();
    ui::addText(b, "txt_NoMorePoints", "Not enough points for this unit", at(Vec2(0.5f, 1.f), Vec2(0.f, -60.f), Vec2(1000.f, 80.f)),
                ui::theme::kTitleSize * 0.8f)->bold = true;
    // This button and the "no advert" text below share the same centre position, so only one
    // should be visible at a time; the builder receives both nodes for that. The 20 in the label
    // is fixed text and has to be kept in step with trainBuilder::kAdvertPoints, which is what the
    // reward adds.
    tb->btnS1_AdAvail = &ui::addButton(b, "btnS1_AdAvail", "Watch an advert for 20 points", at(Vec2(0.5f), Vec2(0.f, 10.f), Vec2(700.f, 110.f)),
                                       [self] { if (self) self->showRV(); })->node();
    Text* none = ui::addText(b, "btnS2_AdNotAvail", "No advert is available right now", at(Vec2(0.5f), Vec2(0.f, 10.f), Vec2(900.f, 80.f)));
    none->color = ui::theme::kTextDim;
    tb->btnS2_AdNotAvail = &none->node();
    const Ref<Node> brokeRef(b);
    ui::addButton(b, "btn_NoMorePoints_Close", "Close", at(Vec2(0.5f, 0.f), Vec2(0.f, 50.f), Vec2(240.f, 100.f)),
                  [brokeRef] { if (Node* n = brokeRef.get()) n->setActive(false); });
    // Hides the finished panel by its root node, which leaves the children's own active flags as
    // they were set above.
    p->setActive(false);
    return tb;
}

// Builds one station from its plan. The root sits at the spawn point turned by `yaw`, so the
// offsets of the teleport point, the trigger volume and the sign are all local and turn with it.
trainBuilderStation* buildTrainBuilderStation(const StationPlan& plan) {
    const Quat facing = math::euler(0.f, plan.yaw, 0.f);
    Node* root = Node::create(plan.name);
    root->setTag("TrainBuilderStation");
    root->setPose(plan.spawn, facing);
    trainBuilderStation* station = root->addComponent<trainBuilderStation>();
    station->unitLibrary.units = plan.units;
    station->maxLength = plan.maxLength;

    // The spawn point has no rotated parent: a reversed unit's yaw is read from its local rotation.
    Node* spawn = Node::create("spawnPos");
    spawn->setPose(plan.spawn, facing);
    spawn->setParent(root, true);
    station->spawnPos = spawn;
    Node* teleport = Node::create("teleportPos", root);
    // 4.5 m to the side of the track line and 6 m along it, measured from the spawn point.
    teleport->setLocalPosition(Vec3(-4.5f, 0.f, 6.f));
    station->teleportPos = teleport;

    if (plan.layTrack) {
        const Vec3 fwd = math::forwardOf(facing);
        // The line is worked out in world space, from trackBehind metres behind the spawn point to
        // trackAhead metres in front of it.
        const Vec3 a = plan.spawn - fwd * plan.trackBehind, b = plan.spawn + fwd * plan.trackAhead;
        std::vector<Vec3> line;
        // Aims at one segment per 4 m, rounded down, with at least two. 90 m behind plus 33 m
        // ahead gives 123 / 4 = 30 segments, each 4.1 m long.
        const int steps = std::max(2, static_cast<int>((plan.trackBehind + plan.trackAhead) / 4.f));
        // The inclusive bound makes steps + 1 points, so both ends of the line are included
        // exactly.
        for (int i = 0; i <= steps; ++i) line.push_back(glm::mix(a, b, static_cast<float>(i) / static_cast<float>(steps)));
        // layTrack may return null, in which case there is nothing to attach.
        if (Node* track = plan.layTrack(plan.name + "_track", line)) track->setParent(root, true);
    }

    // The spawn area: from the spawn point back over the longest consist, above the rails.
    // (On the station's own node: a trigger's events reach the components of its node.)
    root->setLayer(Physics::kIgnoreRaycastLayer);
    BoxCollider* volume = root->addComponent<BoxCollider>();
    // As a trigger it reports overlaps without blocking trains or the player.
    volume->isTrigger = true;
    volume->size = Vec3(kSpawnAreaWidth, kSpawnAreaHeight, plan.maxLength + 10.f);
    // With a maxLength of 100 the box is 110 long and centred at z = -50, so it covers -105 to 5:
    // the longest consist plus 5 m at each end. In height it spans 0.8 to 5.8. Size and centre use
    // the same sum and must be changed together.
    volume->center = Vec3(0.f, kSpawnAreaFloor + kSpawnAreaHeight * 0.5f, -(plan.maxLength + 10.f) * 0.5f + 5.f);

    // The sign beside the spawn point: two posts and a board in the accent colour.
    static const MaterialPtr post = Material::create("mtl_stationPost", Vec4(0.25f, 0.26f, 0.28f, 1.f));
    // Both materials are function statics, created on the first call and shared by every station
    // built afterwards.
    static const MaterialPtr board = Material::create("mtl_stationSign", Vec4(0.98f, 0.66f, 0.18f, 1.f));
    Node* sign = Node::create("stationSign", root);
    sign->setLocalPosition(Vec3(-4.f, 0.f, 2.f));
    MeshBuilder posts;
    // Each post is 3.2 high and centred at 1.6, so its foot rests at local height 0; the two stand
    // 2.4 m apart.
    posts.box(Vec3(0.15f, 3.2f, 0.15f), Vec3(0.f, 1.6f, -1.2f)).box(Vec3(0.15f, 3.2f, 0.15f), Vec3(0.f, 1.6f, 1.2f));
    Node* postNode = Node::create("posts", sign);
    postNode->addComponent<MeshRenderer>(posts.build(), post);
    MeshBuilder plate;
    // The board spans heights 2.85 to 3.95 and so overlaps the post tops at 3.2, leaving no gap
    // between them.
    plate.box(Vec3(0.12f, 1.1f, 3.0f), Vec3(0.f, 3.4f, 0.f));
    Node* plateNode = Node::create("board", sign);
    plateNode->addComponent<MeshRenderer>(plate.build(), board);
    return station;
}

// Adds the advert components to `owner` and fills in what each kind of advert grants. `gp`,
// `editor` and `placer` may each be null, which skips only the hookup for that object. The rewards
// do not use these parameters: they look up the current instance when they run, since an advert
// can end after the object it was meant for has gone.
RewardedAds* buildRewardedAds(Node& owner, gpControl* gp, LayoutEditor* editor, ObjectSpawner* placer) {
    owner.addComponent<AdsInitializer>();
    RewardedAds* ads = owner.addComponent<RewardedAds>();
    ads->loadAtStart = true;
    ads->rewards[RewardedAds::kUnlockArea] = [] { if (gpControl* gp = gpControl::oo) gp->unlockedContent(); };
    ads->rewards[RewardedAds::kBuilderPoints] = [] {
        trainBuilder* tb = trainBuilder::oo;
        if (!tb) return;
        // The points are stored before the text is refreshed, so the panel shows the new total.
        // Closing the box in between returns the player to the unit list.
        tb->setPoints(tb->points() + trainBuilder::kAdvertPoints);
        if (Node* n = tb->pnl_MSG_NoMorePoints.get()) n->setActive(false);
        tb->setPointsText();
    };
    ads->rewards[RewardedAds::kWeatherOption] = [] {
        // Removes the cover if the scene has one by this name; otherwise nothing happens.
        if (Node* cover = Runtime::current().findNode("lock_WeatherOpt")) cover->setActive(false);
    };
    // Adds to the current value, so repeated adverts accumulate: two of them give 40 more.
    ads->rewards[RewardedAds::kTrackElements] = [] { if (LayoutEditor* ed = LayoutEditor::current()) ed->TEL += 20; };
    ads->rewards[RewardedAds::kSceneryObjects] = [] { if (ObjectSpawner* os = ObjectSpawner::instance) os->MOL += 20; };
    ads->hideLoading = [] { if (_GM_Switch* modes = _GM_Switch::instance) modes->LoadingPanel_OFF(); };
    // The track and scenery limit panels offer this manager's advert.
    if (gp)
        if (Node* b = gp->btn_showAd.get())
            if (Button* watch = b->getComponent<Button>())
                watch->addListener([controller = Ref<gpControl>(gp)] {
                    // The listener is added to an existing button, so running this function twice
                    // for one controller would attach it twice.
                    gpControl* g = controller.get();
                    if (!g) return;
                    // The locked panel is closed before the advert is requested, so it is not
                    // still open when the advert ends.
                    if (Node* panel = g->pnl_Locked.get()) panel->setActive(false);
                    g->showRV(RewardedAds::kUnlockArea);
                });
    if (LayoutEditor* ed = editor) {
        // The editor gets callbacks and needs no knowledge of RewardedAds; with no manager
        // present, `ready` is false and `show` does nothing.
        ed->adverts.ready = [] { return RewardedAds::oo && RewardedAds::oo->ready; };
        ed->adverts.show = [](int type) {
            if (RewardedAds* r = RewardedAds::oo) {
                // ShowAd takes no argument, so the kind of advert must be stored before the call.
                r->type = type;
                r->ShowAd();
            }
        };
    }
    if (ObjectSpawner* os = placer) {
        // Same arrangement as for the layout editor, through the spawner's own two callbacks.
        os->advertReady = [] { return RewardedAds::oo && RewardedAds::oo->ready; };
        os->showAdvert = [](int type) {
            if (RewardedAds* r = RewardedAds::oo) {
                r->type = type;
                r->ShowAd();
            }
        };
    }
    return ads;
}

}  // namespace rc::content

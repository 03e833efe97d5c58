/*
 * Composes a consist out of unit templates and hands it to a trainSpawner. Browsing moves an index
 * over `units`; an addition that passes the checks puts an element into `trainBuild`, whose order,
 * front first, becomes the order on the track. Units in that list are only reserved: their price,
 * engine count and length are summed from it on demand, and the budget itself falls once
 * spawnTrain has placed the train. Code that changes `trainBuild` therefore has to refresh the
 * points label afterwards. Widget references are tested before use, so the logic also runs with a
 * panel left unset.
 */
#include "builder/trainBuilder.h"

#include "builder/trainBuilderElement.h"
#include "builder/trainBuilderStation.h"
#include "builder/trainSpawner.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"
#include "train/unitContainer.h"

namespace rc {
namespace {

// Null for a null template or one without a record; the three helpers below then answer price 0,
// length 0 and no engine, so callers need no test of their own.
const UnitTemplate* infoOf(const Prefab* p) { return p ? unitContainer::info(*p) : nullptr; }
int priceOf(const Prefab* p) { const UnitTemplate* i = infoOf(p); return i ? i->price : 0; }
float lengthOf(const Prefab* p) { const UnitTemplate* i = infoOf(p); return i ? 2.f * i->hl : 0.f; }
bool engineOf(const Prefab* p) { const UnitTemplate* i = infoOf(p); return i && i->isEngine; }

void setActive(const Ref<Node>& node, bool on) {
    if (Node* n = node.get()) n->setActive(on);
}

}  // namespace

void trainBuilder::onCreate() { oo = this; }

void trainBuilder::onDestroy() {
    // A newer builder may have taken `oo` over in its onCreate; only the current holder clears it.
    if (oo == this) oo = nullptr;
}

void trainBuilder::onStart() {
    setUpPanel();
    // Without a controller the level counts as 0, so the destination picker's parent is hidden
    // then too; level type 10 alone keeps it.
    const int level = gpControl::oo ? gpControl::oo->lvlType : 0;
    if (Image* sel = img_selDest.get())
        if (Node* parent = sel->node().parent(); parent && level != 10) parent->setActive(false);
}

// The callback wins over the field, so `unitBudget` matters for reading only while `readBudget` is
// unset.
int trainBuilder::points() const { return readBudget ? readBudget() : unitBudget; }

void trainBuilder::setPoints(int value) {
    unitBudget = value;
    if (writeBudget) writeBudget(value);
}

void trainBuilder::setUpPanel() {
    unitNum = 0;
    showBrowsed();
    setPointsText();
}

void trainBuilder::showBrowsed() {
    // The range is tested before the cast, since a negative index would turn into a huge one. An
    // empty list gives null, shown as price 0 and no picture.
    const Prefab* unit = unitNum >= 0 && unitNum < static_cast<int>(units.size()) ? units[static_cast<std::size_t>(unitNum)] : nullptr;
    if (Text* price = txt_UnitPrice.get()) price->setText("price: " + std::to_string(priceOf(unit)));
    if (Image* picture = img_UnitImage.get()) picture->texture = unit && pictureOf ? pictureOf(*unit) : nullptr;
}

// Shows what is left after the reserved units: with a budget of 50 and units of 12 and 8 in the
// list it reads 30, while points() still returns 50.
void trainBuilder::setPointsText() {
    if (Text* t = txt_UnitBudget.get()) t->setText("Points available: " + std::to_string(points() - getBuldTrainValue()));
}

void trainBuilder::browseUnits(int step) {
    unitNum += step;
    const int last = static_cast<int>(units.size()) - 1;
    // The upper bound goes first. With no units `last` is -1, and the second test then brings the
    // index back to 0.
    if (unitNum > last) unitNum = last;
    if (unitNum < 0) unitNum = 0;
    showBrowsed();
}

// The four buttons: 0 and 1 add at the front, 2 and 3 at the back; even numbers face forward (1),
// odd ones reversed (-1). Other values do nothing.
void trainBuilder::addTU_selector(int sel) {
    switch (sel) {
        case 0: addTU(1, true); break;
        case 1: addTU(-1, true); break;
        case 2: addTU(1, false); break;
        case 3: addTU(-1, false); break;
        default: break;
    }
}

void trainBuilder::addTU(int alg, bool front) {
    lastMessage_.clear();
    if (unitNum < 0 || unitNum >= static_cast<int>(units.size())) return;
    const Prefab* unit = units[static_cast<std::size_t>(unitNum)];
    if (!unit) return;
    // Units on the track and units in the list share one limit: at 59 together one more is
    // accepted, at 60 it is refused.
    if (GetSpawnedUnitCount() + static_cast<int>(trainBuild.size()) >= kUnitLimit) {
        message("Rolling stock limit reached");
        return;
    }
    if (engineOf(unit) && GetSpawnedEngineCount() + getBuldTrainEngineCount() >= kEngineLimit) {
        message("Train engine limit reached");
        return;
    }
    // Only a shortfall refuses: a unit costing exactly what is left can be added. This refusal
    // opens its own panel instead of calling message(), so lastMessage() stays empty.
    if (points() - getBuldTrainValue() < priceOf(unit)) {
        setActive(pnl_MSG_NoMorePoints, true);
        const bool offer = advertReady && advertReady();
        setActive(btnS1_AdAvail, offer);
        setActive(btnS2_AdNotAvail, !offer);
        return;
    }
    const float maxLength = tbs ? tbs->maxLength : 0.f;
    if (maxLength < getBuildTrainLength()) {
        message("Train too long");
        return;
    }
    trainBuilderElement* element = makeElement(*unit, alg);
    // Index 0 is the head of the consist, so a front addition shifts the others back by one slot;
    // autoScroll then lays all of them out again.
    if (front) trainBuild.insert(trainBuild.begin(), Ref<trainBuilderElement>(element));
    else trainBuild.emplace_back(element);
    setPointsText();
    autoScroll();
}

// Uses the `btu` template when it yields an element, otherwise a bare node with the component. A
// bare element has no picture unless its own code sets one, hence the test of `img`.
trainBuilderElement* trainBuilder::makeElement(const Prefab& unit, int alg) {
    trainBuilderElement* element = nullptr;
    if (btu) element = btu(btu_container.get());
    if (!element) element = Node::create("trainBuilderElement", btu_container.get())->addComponent<trainBuilderElement>();
    element->UC = &unit;
    element->trainBuilderScript = this;
    element->align = alg;
    if (Image* picture = element->img.get()) {
        picture->texture = pictureOf ? pictureOf(unit) : nullptr;
        picture->setMirrored(alg == 1);
    }
    return element;
}

void trainBuilder::deleteElement(trainBuilderElement* tbe) {
    if (!tbe) return;
    // The element leaves the list before its node is destroyed, so the label refresh below already
    // gives its price back. Entries whose reference has become empty are dropped in the same pass.
    std::erase_if(trainBuild, [tbe](const Ref<trainBuilderElement>& e) { return e.get() == tbe || !e; });
    destroy(&tbe->node());
    setPointsText();
}

// Appends the last template of `units`, facing forward, without the checks of addTU and with its
// remove button hidden. Its price still counts in the consist's value.
void trainBuilder::preloadTU() {
    if (units.empty() || !units.back()) return;
    trainBuilderElement* element = makeElement(*units.back(), 1);
    setActive(element->btn_Delete, false);
    trainBuild.emplace_back(element);
    setPointsText();
    autoScroll();
}

// An element's x is (index + pivot) times its width: with pivot 0.5 and width 100 the first three
// sit at 50, 150 and 250.
void trainBuilder::autoScroll() {
    // The list shows the consist front first: each element takes the slot of its index.
    for (std::size_t i = 0; i < trainBuild.size(); ++i)
        if (trainBuilderElement* e = trainBuild[i].get())
            if (RectTransform* rect = e->node().getComponent<RectTransform>())
                rect->anchoredPosition.x = (static_cast<float>(i) + rect->pivot.x) * rect->sizeDelta.x;
    // The content is made as wide as all slots together, taking the first element's width for
    // each: three of width 100 give 300. An empty list leaves the width as it was.
    if (Node* container = btu_container.get())
        if (RectTransform* rect = container->getComponent<RectTransform>(); rect && !trainBuild.empty())
            if (const trainBuilderElement* first = trainBuild.front().get())
                if (const RectTransform* item = first->node().getComponent<RectTransform>())
                    rect->sizeDelta.x = static_cast<float>(trainBuild.size()) * item->sizeDelta.x;
    if (scrollRect) startRoutine(scrollRoutine());
}

Routine trainBuilder::scrollRoutine() {
    if (ScrollView* view = scrollRect.get()) view->velocity = Vec2(-1000.f, 0.f);
    co_await seconds(0.2);
    // The view is looked up again because it may have gone during the wait. Zeroing the velocity
    // ends the push.
    if (ScrollView* view = scrollRect.get()) view->velocity = Vec2(0.f);
}

void trainBuilder::spawnTrain() {
    lastMessage_.clear();
    if (trainBuild.empty()) {
        message("No train cars selected");
        return;
    }
    if (tbs && tbs->load != 0) {
        message("Spawn area must be cleared before spawning a new train");
        return;
    }
    // A route is driven with the train composed at its start: without an engine it could never
    // leave the station, so the builder says so instead of placing it.
    if (gpControl::oo && gpControl::oo->lvlType == kRouteLevel && getBuldTrainEngineCount() == 0) {
        message(kRouteNeedsEngine);
        return;
    }
    Node* at = spawnPos.get();
    trainSpawner* ts = nullptr;
    // spawn() moves its spawn node back for each further unit, so it gets a node of its own at the
    // station's pose; using `spawnPos` itself would shift the place of the next train.
    Node* holder = Node::create("trainSpawner");
    if (at) holder->setPose(at->position(), at->rotation());
    if (tsPrefab) ts = tsPrefab(holder);
    if (!ts) {
        ts = holder->addComponent<trainSpawner>();
        // Marks it as told by the builder; otherwise its onStart would spawn the same consist a
        // second time.
        ts->builder = true;
    }
    if (!ts->pos) ts->pos = holder;
    // A template may arrive with entries. The three lists are read by the same index, so they are
    // emptied and filled together, and a skipped element is missing from all of them.
    ts->unitLibrary.clear();
    ts->destList.clear();
    ts->bkw.clear();
    for (const Ref<trainBuilderElement>& ref : trainBuild) {
        const trainBuilderElement* e = ref.get();
        if (!e) continue;
        ts->unitLibrary.push_back(e->UC);
        ts->destList.push_back(e->dest);
        ts->bkw.push_back(e->align == -1);
    }
    // The value is summed while the list is still full, and charged after placement. With a budget
    // of 50 and a value of 20 the label reads 30 before (50 - 20) and after (30 - 0).
    const int value = getBuldTrainValue();
    ts->spawn();
    setPoints(points() - value);
    // The list is the way to the element nodes, so they are destroyed before it is cleared.
    for (const Ref<trainBuilderElement>& ref : trainBuild)
        if (trainBuilderElement* e = ref.get()) destroy(&e->node());
    trainBuild.clear();
    setPointsText();
    setActive(pnl_TrainBuilder, false);
}

void trainBuilder::showRV() {
    if (showAdvert) showAdvert(1);
    setActive(pnl_MSG_NoMorePoints, false);
}

void trainBuilder::closePanel() { setActive(pnl_TrainBuilder, false); }

// Counts the units of every consist in the controller's list, whoever placed it; 0 without a
// controller.
int trainBuilder::GetSpawnedUnitCount() const {
    int n = 0;
    if (const gpControl* gp = gpControl::oo)
        for (const TrainPtr& t : gp->trains)
            if (t) n += static_cast<int>(t->units.size());
    return n;
}

int trainBuilder::GetSpawnedEngineCount() const {
    int n = 0;
    if (const gpControl* gp = gpControl::oo)
        for (const TrainPtr& t : gp->trains)
            if (t)
                for (const auto& u : t->units)
                    if (u && u->isEngine) ++n;
    return n;
}

int trainBuilder::getBuldTrainEngineCount() const {
    int n = 0;
    for (const Ref<trainBuilderElement>& e : trainBuild)
        if (e && engineOf(e->UC)) ++n;
    return n;
}

int trainBuilder::getBuldTrainValue() const {
    int v = 0;
    for (const Ref<trainBuilderElement>& e : trainBuild)
        if (e) v += priceOf(e->UC);
    return v;
}

// Sums twice `hl` over the elements. The gaps the spawner leaves between units are not part of it.
float trainBuilder::getBuildTrainLength() const {
    float l = 0.f;
    for (const Ref<trainBuilderElement>& e : trainBuild)
        if (e) l += lengthOf(e->UC);
    return l;
}

void trainBuilder::message(const std::string& text) {
    // Kept apart from the text widget, so lastMessage() works without one; addTU and spawnTrain
    // clear it on entry.
    lastMessage_ = text;
    if (Text* t = txt_MSG.get()) t->setText(text);
    setActive(pnl_MSG, true);
}

}  // namespace rc

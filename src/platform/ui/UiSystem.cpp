#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiElement.h"

namespace rc {
namespace {

UiSystem* instance = nullptr;

std::function<void()>& feedback() {
    static std::function<void()> fn;
    return fn;
}

// One element as drawn this frame.
struct Entry {
    UiElement* element;
    UiRect rect;  // screen
    UiRect clip;  // screen area it may show in (the screen, cut by enclosing scroll views)
    float scale;
    bool mirrorX, mirrorY;
};

void visit(const Node& node, const RectTransform::Placement& here, UiRect clip, std::vector<Entry>& out) {
    const UiRect screen = here.screen();
    const Vec2 s = here.frame.scale;
    for (const auto& c : node.components()) {
        auto* e = dynamic_cast<UiElement*>(c.get());
        if (e && !e->destroyed() && e->isActiveAndEnabled())
            out.push_back({e, screen, clip, std::abs(s.y), s.x < 0, s.y < 0});
    }
    if (const ScrollView* sv = node.getComponent<ScrollView>(); sv && sv->isActiveAndEnabled()) clip = clip.intersect(screen);
    for (const auto& child : node.children()) {
        if (child->destroyed() || !child->activeInHierarchy()) continue;
        if (child->getComponent<Canvas>()) continue;  // drawn as a canvas of its own
        visit(*child, RectTransform::place(*child, here), clip, out);
    }
}

std::vector<Entry> collect() {
    std::vector<Entry> out;
    const UiRect screenRect{Vec2(0.f), Input::screenSize()};
    for (Canvas* canvas : Canvas::drawOrder()) {
        RectTransform::Placement root;
        RectTransform::resolve(canvas->node(), &root);
        visit(canvas->node(), root, screenRect, out);
    }
    return out;
}

const Entry* hit(const std::vector<Entry>& entries, Vec2 p) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->element->raycastTarget && it->clip.contains(p) && it->rect.contains(p)) return &*it;
    return nullptr;
}

// The first node from `start` up to its canvas with an element that wants the press or the drag.
Node* handler(Node* start, bool forDrag) {
    for (Node* n = start; n; n = n->parent()) {
        for (const auto& c : n->components()) {
            auto* e = dynamic_cast<UiElement*>(c.get());
            if (e && !e->destroyed() && e->isActiveAndEnabled() && (forDrag ? e->wantsDrag() : e->wantsPress())) return n;
        }
        if (n->getComponent<Canvas>()) break;
    }
    return nullptr;
}

// Calls `fn` on each live element of `node` that wants the press (or the drag). Handlers may
// change the tree, so the elements are gathered as handles first.
template <class Fn>
void send(Node* node, bool forDrag, Fn fn) {
    if (!node || node->destroyed() || !node->activeInHierarchy()) return;
    std::vector<Ref<UiElement>> targets;
    for (const auto& c : node->components())
        if (auto* e = dynamic_cast<UiElement*>(c.get())) targets.emplace_back(e);
    for (const auto& ref : targets) {
        UiElement* e = ref.get();
        if (e && !e->destroyed() && e->isActiveAndEnabled() && (forDrag ? e->wantsDrag() : e->wantsPress())) fn(*e);
    }
}

Node* findIn(Node* n, const std::string& name, bool activeOnly) {
    if (n->destroyed() || (activeOnly && !n->activeInHierarchy())) return nullptr;
    if (n->name() == name) return n;
    for (const auto& c : n->children())
        if (Node* f = findIn(c.get(), name, activeOnly)) return f;
    return nullptr;
}

}  // namespace

Node* UiSystem::findControl(const std::string& name) {
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return nullptr;
    for (bool activeOnly : {true, false})
        for (const auto& r : rt->roots())
            if (Node* f = findIn(r.get(), name, activeOnly)) return f;
    return nullptr;
}

UiSystem::UiSystem(Runtime& runtime) : runtime_(runtime) {
    system_ = runtime_.addSystem(SystemPhase::Input, [this] { routeInput(); }, kInputOrder);
    instance = this;
}

UiSystem::~UiSystem() {
    runtime_.removeSystem(system_);
    if (instance == this) instance = nullptr;
}

UiSystem* UiSystem::current() { return instance; }

void UiSystem::setFeedback(std::function<void()> fn) { feedback() = std::move(fn); }

void UiSystem::controlUsed() {
    if (feedback()) feedback()();
}

UiElement* UiSystem::raycast(Vec2 p) {
    const auto entries = collect();
    const Entry* e = hit(entries, p);
    return e ? e->element : nullptr;
}

bool UiSystem::isPointerOverUi(Vec2 p) { return raycast(p) != nullptr; }

std::optional<Vec2> UiSystem::pressPoint(const Node& node) {
    for (const Entry& e : collect()) {
        if (&e.element->node() != &node) continue;
        const UiRect visible = e.rect.intersect(e.clip);
        if (visible.empty()) return std::nullopt;
        return visible.center();
    }
    return std::nullopt;
}

void UiSystem::paint(UiPainter& painter) {
    for (const Entry& e : collect()) {
        painter.setClip(e.clip);
        e.element->paint(painter, {e.rect, e.scale, e.mirrorX, e.mirrorY});
    }
}

void UiSystem::routeInput() {
    const std::vector<Touch>& touches = Input::touches();
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        const bool present = std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == it->first; });
        it = present ? std::next(it) : fingers_.erase(it);
    }
    // Handlers may feed Input, so walk a copy of this frame's touches.
    const std::vector<Touch> frame = touches;
    for (const Touch& t : frame) {
        auto [it, isNew] = fingers_.try_emplace(t.fingerId);
        Finger& f = it->second;
        // A finger id can come back down the frame after it lifted: that is a new touch.
        if (!isNew && t.phase == TouchPhase::Began) {
            f = Finger{};
            isNew = true;
        }
        // A finger seen for the first time came down where it is now less what it moved since.
        if (isNew) begin(t.fingerId, t.position - t.deltaPosition, f);
        if (!f.onUi || f.ended) continue;
        if (t.position != f.last) move(t.fingerId, t.position, f);
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            end(t.fingerId, t.position, t.phase == TouchPhase::Ended, f);
    }
}

void UiSystem::begin(int fingerId, Vec2 position, Finger& f) {
    const auto entries = collect();
    const Entry* target = hit(entries, position);
    if (!target) return;
    f.onUi = true;
    Input::consumeTouch(fingerId);
    f.pressPosition = f.last = position;
    f.scale = target->scale;
    Node* start = &target->element->node();
    Node* pressNode = handler(start, false);
    Node* dragNode = handler(start, true);
    f.press = pressNode;
    f.drag = dragNode;
    const PointerEvent event{fingerId, position, Vec2(0.f), position, true};
    if (pressNode) {
        f.pressLive = true;
        send(pressNode, false, [&](UiElement& e) { e.pointerDown(event); });
    }
    // A control that is both pressed and dragged (slider, joystick) follows the finger at once.
    if (dragNode && dragNode == pressNode) {
        f.dragging = true;
        send(dragNode, true, [&](UiElement& e) { e.dragBegin(event); });
    }
}

void UiSystem::move(int fingerId, Vec2 position, Finger& f) {
    const PointerEvent event{fingerId, position, position - f.last, f.pressPosition, true};
    f.last = position;
    Node* dragNode = f.drag.get();
    if (!dragNode) return;
    if (!f.dragging) {
        if (glm::length(position - f.pressPosition) < kDragThreshold * f.scale) return;
        f.dragging = true;
        // The drag takes the finger from the control it pressed: that press ends without a click.
        if (f.pressLive) {
            f.pressLive = false;
            PointerEvent cancel = event;
            cancel.completed = false;
            send(f.press.get(), false, [&](UiElement& e) { e.pointerUp(cancel); });
        }
        PointerEvent start = event;
        start.delta = position - f.pressPosition;
        send(dragNode, true, [&](UiElement& e) { e.dragBegin(start); });
        send(dragNode, true, [&](UiElement& e) { e.drag(start); });
        return;
    }
    send(dragNode, true, [&](UiElement& e) { e.drag(event); });
}

void UiSystem::end(int fingerId, Vec2 position, bool completed, Finger& f) {
    f.ended = true;
    PointerEvent event{fingerId, position, Vec2(0.f), f.pressPosition, completed};
    if (f.dragging) send(f.drag.get(), true, [&](UiElement& e) { e.dragEnd(event); });
    if (!f.pressLive) return;
    f.pressLive = false;
    Node* pressNode = f.press.get();
    send(pressNode, false, [&](UiElement& e) { e.pointerUp(event); });
    if (!completed || !pressNode) return;
    // A click needs the finger to lift over the control it pressed.
    const auto entries = collect();
    const Entry* over = hit(entries, position);
    if (over && handler(&over->element->node(), false) == pressNode)
        send(pressNode, false, [&](UiElement& e) { e.click(event); });
}

}  // namespace rc

#pragma once
// UiSystem: routes fingers to the UI, answers whether a point is over it, and draws it.
//
// One instance per runtime, made after the runtime and destroyed before it (the app's main, a
// test fixture). It routes this frame's touches in the input phase, right after Input::beginFrame
// (order 0): a touch whose press lands on a raycast target is marked Touch::consumedByUi and its
// events go to the controls (see UiElement); other touches are left to the game.
//
// The queries (raycast, isPointerOverUi, pressPoint, paint) work on the current scene with or
// without an instance. Painting goes through a UiPainter: the Dear ImGui one in a window
// (ui::installImGuiPainter), a recording one in tests.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/math/Math.h"
#include "platform/ui/UiPainter.h"

namespace rc {

class Node;
class UiElement;

class UiSystem {
public:
    static constexpr int kInputOrder = 10;         // input-phase order: after Input::beginFrame
    static constexpr float kDragThreshold = 10.f;  // reference pixels a finger moves before a drag
                                                   // leaves the control it pressed

    explicit UiSystem(Runtime& runtime);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The live instance, or null.
    static UiSystem* current();

    // Turns this frame's touches into control events (the installed input-phase step).
    void routeInput();

    // The topmost raycast target under a screen point (pixels, origin bottom-left), or null.
    static UiElement* raycast(Vec2 screenPoint);
    static bool isPointerOverUi(Vec2 screenPoint);
    // Where a finger would press to reach a node: the centre of the part of it that shows on
    // screen. Nullopt when it has no UI element on an active canvas or none of it is visible.
    static std::optional<Vec2> pressPoint(const Node& node);

    // Paints every active canvas, back to front.
    static void paint(UiPainter& painter);
    // A control by node name in the current scene: an active node first, else an inactive one.
    static Node* findControl(const std::string& name);

    // Feedback when a finger works a control (a button tap, a toggle, a slider press): the click
    // sound, wired by whoever owns audio.
    static void setFeedback(std::function<void()> onControlUsed);
    static void controlUsed();

private:
    struct Finger {
        bool onUi = false;
        bool ended = false;
        Ref<Node> press;  // node whose elements got pointerDown
        Ref<Node> drag;   // node whose elements take the drag
        bool pressLive = false;
        bool dragging = false;
        Vec2 pressPosition{0.f};
        Vec2 last{0.f};
        float scale = 1.f;  // screen pixels per reference pixel at the pressed element
    };
    void begin(int fingerId, Vec2 position, Finger& f);
    void move(int fingerId, Vec2 position, Finger& f);
    void end(int fingerId, Vec2 position, bool completed, Finger& f);

    Runtime& runtime_;
    Runtime::SystemId system_ = 0;
    std::map<int, Finger> fingers_;
};

}  // namespace rc

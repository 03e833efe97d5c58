#pragma once
// Building UI trees from code: each helper makes a named child node with a RectTransform and the
// element, in the look of UiTheme, and returns the element. Reach controls later by name with
// findUi, or keep the returned pointers as Refs.
//
//   Canvas* hud = ui::addCanvas("canvas_Gameplay");
//   Panel* box = ui::addPanel(&hud->node(), "pnl_MSG", {Vec2(0.5f, 1.f), Vec2(0, -40), Vec2(900, 160)});
//   ui::addText(&box->node(), "txt_MSG", "Welcome", ui::Place::fill(24));
//   ui::addButton(&hud->node(), "btn_Close", "Close", {Vec2(1.f), Vec2(-30), Vec2(200, 96)},
//                 [] { ... });
#include <functional>
#include <string>

#include "platform/math/Math.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/UiTypes.h"

namespace rc {
class Node;
class Canvas;
class Panel;
class Text;
class Image;
class Button;
class Toggle;
class Slider;
class ScrollView;
class RectTransform;
}  // namespace rc

namespace rc::ui {

// Where a node goes in its parent, reference pixels. With `stretch` the node spans its parent less
// `margin` on every side (anchor, position and size are then unused); otherwise its pivot sits at
// `anchor` (fractions of the parent, 0,0 bottom-left), moved by `position`, with `size`.
struct Place {
    Vec2 anchor{0.5f};
    Vec2 position{0.f};
    Vec2 size{100.f};
    bool stretch = false;
    float margin = 0.f;

    static Place fill(float margin = 0.f) {
        Place p;
        p.stretch = true;
        p.margin = margin;
        return p;
    }
};

// A canvas on a new root node (or under `parent`), scaled from `reference`.
Canvas* addCanvas(const std::string& name, Node* parent = nullptr, Vec2 reference = Vec2(1920.f, 1080.f));
// A bare UI node (a group to activate or hide together).
Node* addNode(Node* parent, const std::string& name, const Place& place);
void applyPlace(RectTransform& rect, const Place& place);

Panel* addPanel(Node* parent, const std::string& name, const Place& place);
Image* addImage(Node* parent, const std::string& name, const Place& place, Vec4 color = Vec4(1.f));
Text* addText(Node* parent, const std::string& name, const std::string& text, const Place& place,
              float fontSize = theme::kBodySize, TextAlign align = TextAlign::MiddleCenter);
// A button with a child Text named "Label".
Button* addButton(Node* parent, const std::string& name, const std::string& label, const Place& place,
                  std::function<void()> onClick = {});
// A toggle with its label right of the switch (a child Text named "Label").
Toggle* addToggle(Node* parent, const std::string& name, const std::string& label, const Place& place,
                  bool isOn = false, std::function<void(bool)> onValueChanged = {});
Slider* addSlider(Node* parent, const std::string& name, const Place& place, float min, float max, float value,
                  bool wholeNumbers = false, std::function<void(float)> onValueChanged = {});
// A vertical scroll view with a child "Content" as wide as the view and `contentHeight` tall,
// its top at the view's top. Add the list's rows to scrollView->content's node.
ScrollView* addScrollView(Node* parent, const std::string& name, const Place& place, float contentHeight);

// The first node named `name` under `root` (root included), active or not.
Node* findUi(Node& root, const std::string& name);

}  // namespace rc::ui

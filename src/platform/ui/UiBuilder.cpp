/*
 * Assembles UI nodes in a fixed order: create the node under its parent, give it a RectTransform
 * placed by applyPlace(), then add the element and set it up. Most helpers start from addNode(),
 * and the labelled controls add a child through addLabel(). Initial values are set before or
 * without notifying, so building a control does not call the caller's listener.
 */
#include "platform/ui/UiBuilder.h"

#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace rc::ui {
namespace {

// The label must sit directly under the control, because Text looks only at its direct parent to
// decide whether to dim.
Text* addLabel(Node* owner, const std::string& label, const Place& place, TextAlign align) {
    Text* text = addText(owner, "Label", label, place, theme::kBodySize, align);
    text->bold = true;
    return text;
}

}  // namespace

Canvas* addCanvas(const std::string& name, Node* parent, Vec2 reference) {
    Node* node = Node::create(name, parent);
    Canvas* canvas = node->addComponent<Canvas>();
    canvas->referenceResolution = reference;
    return canvas;
}

void applyPlace(RectTransform& rect, const Place& p) {
    // The same margin goes to all four sides.
    if (p.stretch) rect.stretch(p.margin, p.margin, p.margin, p.margin);
    else rect.place(p.anchor, p.position, p.size);
}

Node* addNode(Node* parent, const std::string& name, const Place& place) {
    Node* node = Node::create(name, parent);
    applyPlace(*node->addComponent<RectTransform>(), place);
    return node;
}

Panel* addPanel(Node* parent, const std::string& name, const Place& place) {
    return addNode(parent, name, place)->addComponent<Panel>();
}

Image* addImage(Node* parent, const std::string& name, const Place& place, Vec4 color) {
    Image* image = addNode(parent, name, place)->addComponent<Image>();
    image->color = color;
    return image;
}

Text* addText(Node* parent, const std::string& name, const std::string& value, const Place& place, float fontSize,
              TextAlign align) {
    Text* text = addNode(parent, name, place)->addComponent<Text>(value);
    text->fontSize = fontSize;
    text->alignment = align;
    return text;
}

Button* addButton(Node* parent, const std::string& name, const std::string& label, const Place& place,
                  std::function<void()> onClick) {
    Button* button = addNode(parent, name, place)->addComponent<Button>();
    // An empty function is left out of the listener list.
    if (onClick) button->addListener(std::move(onClick));
    // Text turns its raycastTarget off, so a finger on the label hits the button itself.
    addLabel(&button->node(), label, Place::fill(8.f), TextAlign::MiddleCenter);
    return button;
}

Toggle* addToggle(Node* parent, const std::string& name, const std::string& label, const Place& place, bool isOn,
                  std::function<void(bool)> onValueChanged) {
    Toggle* toggle = addNode(parent, name, place)->addComponent<Toggle>();
    toggle->setIsOnWithoutNotify(isOn);
    if (onValueChanged) toggle->addListener(std::move(onValueChanged));
    // The full-size place is only a start; the stretch below replaces it with a left inset of 104
    // + 20 = 124 reference pixels.
    Text* text = addLabel(&toggle->node(), label, Place::fill(), TextAlign::MiddleLeft);
    // The label starts right of the switch.
    text->getComponent<RectTransform>()->stretch(Toggle::kSwitchWidth + 20.f, 0.f, 0.f, 0.f);
    return toggle;
}

Slider* addSlider(Node* parent, const std::string& name, const Place& place, float min, float max, float value,
                  bool wholeNumbers, std::function<void(float)> onValueChanged) {
    Slider* slider = addNode(parent, name, place)->addComponent<Slider>();
    // Range and rounding come before the value, which is limited by whatever is in force: 50 set
    // under the default range of 0 to 1 would be cut to 1.
    slider->setRange(min, max);
    slider->setWholeNumbers(wholeNumbers);
    slider->setValueWithoutNotify(value);
    if (onValueChanged) slider->addListener(std::move(onValueChanged));
    return slider;
}

ScrollView* addScrollView(Node* parent, const std::string& name, const Place& place, float contentHeight) {
    ScrollView* view = addNode(parent, name, place)->addComponent<ScrollView>();
    Node* content = Node::create("Content", &view->node());
    RectTransform* rect = content->addComponent<RectTransform>();
    // Both anchors lie on the view's top edge and span its width, so sizeDelta adds 0 to the width
    // and gives the height outright. With the pivot at the top too, a taller content grows
    // downwards.
    rect->anchorMin = Vec2(0.f, 1.f);
    rect->anchorMax = Vec2(1.f, 1.f);
    rect->pivot = Vec2(0.5f, 1.f);
    rect->anchoredPosition = Vec2(0.f);
    rect->sizeDelta = Vec2(0.f, contentHeight);
    // The view scrolls this rectangle, so it must be linked as well as parented.
    view->content = rect;
    return view;
}

// The root is tested first, so it wins over a descendant of the same name.
Node* findUi(Node& root, const std::string& name) {
    return root.name() == name ? &root : root.findDeep(name);
}

}  // namespace rc::ui

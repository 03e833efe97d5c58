#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"

using namespace rc;
using namespace rc::test;

namespace {

struct UiControls : UiFixture {
    Canvas* canvas = ui::addCanvas("canvas");
    Node* root() { return &canvas->node(); }
};

Vec2 centre(const UiElement* e) { return e->screenRect().center(); }

}  // namespace

TEST_F(UiControls, ATapClicksTheButtonUnderTheFingerOnce) {
    int clicks = 0;
    Button* button = ui::addButton(root(), "btn", "Go", {Vec2(0.5f), Vec2(0.f), Vec2(300.f, 120.f)}, [&] { ++clicks; });
    tap(centre(button));
    EXPECT_EQ(clicks, 1);

    // Pressed, then lifted somewhere else: no click.
    Input::fingerDown(0, centre(button));
    frame();
    EXPECT_TRUE(button->pressed());
    Input::fingerMove(0, Vec2(50.f));
    Input::fingerUp(0, Vec2(50.f));
    frame();
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(clicks, 1);

    // Not interactable: it still stops the finger but does nothing.
    button->interactable = false;
    tap(centre(button));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(UiSystem::isPointerOverUi(centre(button)));

    // Hidden: the finger goes through to the world.
    button->interactable = true;
    button->node().setActive(false);
    EXPECT_FALSE(UiSystem::isPointerOverUi(centre(&*button)));
    Input::fingerDown(0, centre(button));
    frame();
    EXPECT_FALSE(Input::touch(0).consumedByUi);
    Input::fingerUp(0, centre(button));
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiControls, TheTopmostControlTakesTheTap) {
    int lower = 0, upper = 0, overlay = 0;
    ui::addButton(root(), "lower", "", {Vec2(0.5f), Vec2(0.f), Vec2(300.f)}, [&] { ++lower; });
    Button* upperButton = ui::addButton(root(), "upper", "", {Vec2(0.5f), Vec2(100.f, 0.f), Vec2(300.f)}, [&] { ++upper; });
    tap(Vec2(1000.f, 540.f));  // inside both: the later sibling is drawn on top
    tap(Vec2(850.f, 540.f));   // only in the lower one
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 1);

    // A canvas with a higher sort order covers both, even one made earlier... and a panel blocks.
    Canvas* top = ui::addCanvas("top");
    top->sortOrder = 10;
    ui::addButton(&top->node(), "overlay", "", {Vec2(0.5f), Vec2(100.f, 0.f), Vec2(100.f)}, [&] { ++overlay; });
    ui::addPanel(&top->node(), "blocker", {Vec2(0.5f), Vec2(-100.f, 0.f), Vec2(100.f)});
    tap(centre(upperButton));
    tap(Vec2(860.f, 540.f));
    EXPECT_EQ(overlay, 1);
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 1);
}

TEST_F(UiControls, ControlsReportUseThroughTheFeedbackHook) {
    int used = 0;
    UiSystem::setFeedback([&] { ++used; });
    Button* button = ui::addButton(root(), "btn", "", {Vec2(0.25f), Vec2(0.f), Vec2(200.f)});
    Toggle* toggle = ui::addToggle(root(), "tgl", "Lights", {Vec2(0.75f), Vec2(0.f), Vec2(400.f, 120.f)});
    tap(centre(button));
    tap(centre(toggle));
    button->interactable = false;
    tap(centre(button));
    UiSystem::setFeedback({});
    EXPECT_EQ(used, 2);
}

TEST_F(UiControls, ToggleFlipsOnTapAndTellsListenersOfChangesOnly) {
    std::vector<bool> heard;
    Toggle* toggle = ui::addToggle(root(), "tgl", "Advance time", {Vec2(0.5f), Vec2(0.f), Vec2(500.f, 120.f)}, false,
                                   [&](bool on) { heard.push_back(on); });
    tap(centre(toggle));
    EXPECT_TRUE(toggle->isOn());
    tap(centre(toggle));
    toggle->setIsOn(false);  // already off
    toggle->setIsOnWithoutNotify(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_TRUE(toggle->isOn());
    // The label sits right of the switch and belongs to the toggle.
    Node* label = toggle->node().find("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getComponent<RectTransform>()->screenRect().min.x, toggle->screenRect().min.x + Toggle::kSwitchWidth);
    tap(label->getComponent<RectTransform>()->screenRect().center());
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(UiControls, SliderFollowsTheFingerWithinItsRangeAndRounding) {
    std::vector<float> heard;
    Slider* slider = ui::addSlider(root(), "sld", {Vec2(0.5f), Vec2(0.f), Vec2(656.f, 96.f)}, 0.f, 24.f, 12.f, true,
                                   [&](float v) { heard.push_back(v); });
    // The handle travels the width less its radius at each end (28 px): 600 px from x = 660.
    struct Case { float x; float value; };
    const Case taps[] = {{660.f, 0.f}, {960.f, 12.f}, {1260.f, 24.f}, {1240.f, 23.f}, {672.f, 0.f}, {688.f, 1.f}};
    for (const Case& c : taps) {
        tap(Vec2(c.x, 540.f));
        EXPECT_EQ(slider->value(), c.value) << "x " << c.x;
    }
    EXPECT_EQ(slider->screenPointForValue(6.f).x, 810.f);

    heard.clear();
    drag(slider->screenPointForValue(slider->value()), Vec2(1500.f, 900.f));  // beyond the end, above
    EXPECT_EQ(slider->value(), 24.f);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), 24.f);
    for (float v : heard) EXPECT_EQ(v, std::round(v));

    // A narrower range re-limits the value and tells the listeners; NaN falls to the minimum.
    slider->setRange(2.f, 10.f);
    EXPECT_EQ(slider->value(), 10.f);
    EXPECT_EQ(heard.back(), 10.f);
    slider->setValue(std::nanf(""));
    EXPECT_EQ(slider->value(), 2.f);
    slider->setWholeNumbers(false);
    slider->setValue(3.25f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.25f / 8.f);

    slider->interactable = false;
    tap(Vec2(1260.f, 540.f));
    EXPECT_EQ(slider->value(), 3.25f);
}

TEST_F(UiControls, ScrollViewDragsItsContentWithinTheEdgesAndClipsRows) {
    ScrollView* view = ui::addScrollView(root(), "list", {Vec2(0.5f), Vec2(0.f), Vec2(600.f, 400.f)}, 1000.f);
    Node* content = &view->content->node();
    int clicks = 0;
    std::vector<Button*> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back(ui::addButton(content, "row" + std::to_string(i), "Row", {Vec2(0.5f, 1.f), Vec2(0.f, -50.f - 100.f * i), Vec2(560.f, 96.f)},
                                     [&] { ++clicks; }));
    // The view shows rows 0..3; row 5 is below its window: not hit, not drawn where it would be.
    EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 1.f);
    EXPECT_FALSE(UiSystem::isPointerOverUi(centre(rows[5])));
    EXPECT_FALSE(UiSystem::pressPoint(rows[5]->node()).has_value());
    EXPECT_TRUE(UiSystem::pressPoint(rows[1]->node()).has_value());

    // A drag that starts on a row scrolls the list and does not click the row.
    view->inertia = false;
    const Vec2 start = centre(rows[2]);
    drag(start, start + Vec2(0.f, 300.f), 6);
    view->inertia = true;
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content->getComponent<RectTransform>()->anchoredPosition.y, 300.f, 0.5f);
    EXPECT_TRUE(UiSystem::isPointerOverUi(centre(rows[5])));

    // A flick glides on and stops at the bottom edge, never beyond.
    view->scrollBy(Vec2(0.f, -1000.f));
    EXPECT_NEAR(content->getComponent<RectTransform>()->anchoredPosition.y, 0.f, 1e-3f);
    Input::fingerDown(0, centre(rows[1]));
    frame();
    for (int i = 1; i <= 3; ++i) {
        Input::fingerMove(0, centre(rows[1]) + Vec2(0.f, 60.f));
        frame();
    }
    Input::fingerUp(0, Input::touch(0).position);
    frame();
    EXPECT_GT(view->velocity.y, 100.f);
    const float released = content->getComponent<RectTransform>()->anchoredPosition.y;
    frame(150);
    const float after = content->getComponent<RectTransform>()->anchoredPosition.y;
    EXPECT_GT(after, released);
    EXPECT_LE(after, 600.f + 1e-3f);  // content 1000 tall in a 400 window
    EXPECT_EQ(view->velocity, Vec2(0.f));

    // A plain tap on a visible row still clicks it.
    tap(UiSystem::pressPoint(rows[9]->node()).value_or(Vec2(0.f)));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiControls, PointerEventsReportHoldAndDragAndOwnTheFinger) {
    PointerEvents* pad = ui::addNode(root(), "pad", {Vec2(0.2f), Vec2(0.f), Vec2(300.f)})->addComponent<PointerEvents>();
    Vec2 lastDrag(0.f);
    int ups = 0;
    pad->onDrag.push_back([&](const PointerEvent& e) { lastDrag = e.position; });
    pad->onPointerUp.push_back([&](const PointerEvent&) { ++ups; });
    const Vec2 c = centre(pad);
    Input::fingerDown(3, c);
    frame();
    EXPECT_TRUE(pad->held());
    EXPECT_TRUE(Input::touch(0).consumedByUi);
    // The finger keeps belonging to the pad when it slides off it.
    Input::fingerMove(3, c + Vec2(400.f, 0.f));
    frame();
    EXPECT_EQ(lastDrag, c + Vec2(400.f, 0.f));
    EXPECT_TRUE(Input::touch(0).consumedByUi);
    EXPECT_EQ(Input::dragDelta(), Vec2(0.f));
    Input::fingerUp(3, c + Vec2(400.f, 0.f));
    frame();
    EXPECT_FALSE(pad->held());
    EXPECT_EQ(ups, 1);
}

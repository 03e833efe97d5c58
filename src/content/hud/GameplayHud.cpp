#include "content/hud/GameplayHud.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiTheme.h"
#include "train/HornButton.h"
#include "train/btnInd.h"
#include "train/gpControl.h"

namespace rc::content {
namespace {

using ui::Place;
namespace theme = ui::theme;

// Reference-pixel layout (a 1920x1080 screen is the reference; the canvas keeps a little of any
// extra room on both axes). Every target is at least 96 px. A node's pivot is its anchor, so a
// position names the corner (or edge middle) at that anchor.
//
// Two arrangements, picked by the canvas width: wide screens (4:3 and wider) keep the train's
// buttons, the speedometer and the sliders side by side along the bottom; narrow ones (held
// upright) stretch the sliders across the bottom and stack the buttons and the speedometer above.
constexpr float kMargin = 28.f;
constexpr float kGap = 20.f;
constexpr float kRow = 132.f;          // one labelled slider
constexpr float kLabelWidth = 190.f;   // a slider row's label
constexpr float kSliderWidth = 360.f;  // on a wide screen
constexpr float kButtonWidth = 200.f;
constexpr float kButtonHeight = 100.f;
constexpr Vec2 kSliderPanel{kMargin + kLabelWidth + kSliderWidth + kMargin, 3.f * kRow + kMargin};
constexpr Vec2 kButtonPanel{2.f * kButtonWidth + 3.f * kGap, 4.f * (kButtonHeight + kGap) + kGap};
constexpr Vec2 kSpeedo{380.f, 160.f};
constexpr Vec2 kDoors{376.f, 124.f};
constexpr Vec2 kClimb{2.f * 220.f + 3.f * kGap, 2.f * kButtonHeight + 3.f * kGap};
constexpr float kModeRowHeight = 30.f + 110.f;  // the mode buttons' row at the top left, from the top
// Under the mode buttons, two columns of the mode buttons' width: view and exit, then the car
// buttons of the outside view.
constexpr Vec2 kSideButton{230.f, 100.f};
constexpr float kSideColumn2 = 280.f;  // the second column's left edge, like the Map button's
constexpr int kSideRows = 2;
constexpr float kSideBlockHeight = kSideRows * (kSideButton.y + kGap);
constexpr float kSideBlockWidth = kSideColumn2 + kSideButton.x;
constexpr float kMessageHeight = 140.f;
constexpr float kMessageWidth = 900.f;  // at most: clear of the climbing buttons beside it
constexpr float kCrashWidth = 600.f;
// The narrowest canvas that fits the bottom row side by side.
constexpr float kWideWidth = 2.f * kMargin + kButtonPanel.x + kSpeedo.x + kSliderPanel.x + 2.f * kGap;

Place at(Vec2 anchor, Vec2 position, Vec2 size) {
    Place p;
    p.anchor = anchor;
    p.position = position;
    p.size = size;
    return p;
}

void put(const Ref<Node>& node, const Place& place) {
    if (Node* n = node.get())
        if (RectTransform* rect = n->getComponent<RectTransform>()) ui::applyPlace(*rect, place);
}

const char* const kHelpPages[] = {
    "Building track\n\nBuild (or New layout on the start panel) opens the builder. Tap the green + "
    "above a free end of track to grow a new piece there. The new piece is selected: shape it with "
    "the panel's buttons (Length, Angle, Radius and Grade). Drag to turn the view, pinch or use the "
    "mouse wheel to zoom.",
    "Joining, junctions and deleting\n\nWhile a piece is selected, a diamond shows above the other "
    "free ends of track: tap one to bend the selected piece so it joins that end. The button under "
    "the parameters picks what the + grows: plain track or a left or right turnout (a junction). "
    "Tap a piece to select it, and Delete removes it.",
    "The map\n\nMap shows the layout from above. Drag to move over it, pinch or use the mouse "
    "wheel to zoom. The cross in the middle marks a spot: Go here takes you there, Back returns "
    "to where you came from.",
    "Driving\n\nDrive switches to the train. Throttle (0 to 10) sets the pull of the engines. Brake "
    "(0 to 1) applies the brakes on every car. The reverser chooses the direction: forward, neutral "
    "or reverse. Neutral cuts the traction. The speedometer shows your speed in MPH.",
    "Views and the train\n\nView swaps the cab for the outside view. Outside, < Car and Car > pick the car "
    "the camera follows; drag to swing the view round the train or raise it, pinch or use the mouse "
    "wheel to zoom. Exit leaves the cab. With Remote control on you keep driving after leaving it. "
    "Show couplers shows the pins between the cars: tap one to uncouple there. Back to my cab in "
    "the pause menu puts you back in the cab you entered last.",
    "Stopping and switches\n\nRelease the throttle and apply the brake early: a heavy train needs a "
    "long way to stop. Parked trains stand on their brakes. Tap the lever beside a junction near "
    "you to change its route.",
    "Pausing\n\nMenu (or Escape) pauses the game; Resume or Escape again carries on. Restart "
    "begins the level again and Quit to menu leaves it.",
};

// A labelled slider row: the label at the left, the slider filling the rest. Row 0 is the bottom.
Node* sliderRow(Node* parent, const char* name, const char* label, int row, float min, float max, float value,
                bool whole, std::function<void(float)> changed) {
    const float y = kMargin + row * kRow;
    std::string labelName(name);
    labelName += "_label";
    ui::addText(parent, labelName, label, at(Vec2(0.f, 0.f), Vec2(kMargin, y + 18.f), Vec2(kLabelWidth, 60.f)),
                theme::kSmallSize, TextAlign::MiddleLeft);
    return &ui::addSlider(parent, name, at(Vec2(0.f, 0.f), Vec2(kMargin + kLabelWidth, y), Vec2(kSliderWidth, 96.f)),
                          min, max, value, whole, std::move(changed))
                ->node();
}

// One layout of the driving controls: the sliders on one side, the train's buttons on the other.
// `mirrored` swaps the sides.
struct DrivingLayout {
    Ref<Node> layout, sliders, buttons;
    Ref<Node> rows[3];
    bool mirrored = false;
};

DrivingLayout drivingLayout(Node* parent, const char* name, bool mirrored, const Ref<gpControl>& gp) {
    DrivingLayout out;
    out.mirrored = mirrored;
    Node* layout = ui::addNode(parent, name, Place::fill());
    out.layout = layout;
    Panel* sliders = ui::addPanel(layout, "pnl_Driving", at(Vec2(0.f), Vec2(0.f), kSliderPanel));
    out.sliders = &sliders->node();
    // Rows from the bottom: reverser, brake, throttle at the top.
    out.rows[0] = sliderRow(&sliders->node(), "sld_Reverser", "Reverser", 0, -1.f, 1.f, 0.f, true, [gp](float) {
        if (gpControl* g = gp.get()) g->setReverser();
    });
    out.rows[1] = sliderRow(&sliders->node(), "sld_Brakes", "Brake", 1, 0.f, 1.f, 1.f, false, [gp](float) {
        if (gpControl* g = gp.get()) g->setBrakes();
    });
    out.rows[2] = sliderRow(&sliders->node(), "sld_Throttle", "Throttle", 2, 0.f, 10.f, 0.f, true, [gp](float) {
        if (gpControl* g = gp.get()) g->setThrottle();
    });

    Panel* buttons = ui::addPanel(layout, "pnl_TrainButtons", at(Vec2(0.f), Vec2(0.f), kButtonPanel));
    out.buttons = &buttons->node();
    Node* b = &buttons->node();
    // The top rows hold three narrower buttons each: the bell, the horn and the cab light over the
    // two headlights.
    auto small = [&](int col, int row) {
        const float width = (kButtonPanel.x - 4.f * kGap) / 3.f;
        return at(Vec2(0.f, 0.f), Vec2(kGap + col * (width + kGap), kGap + row * (kButtonHeight + kGap)), Vec2(width, kButtonHeight));
    };
    ui::addButton(b, "btn_Bell", "Bell", small(0, 3), [gp] { if (gpControl* g = gp.get()) g->setBell(); });
    ui::addButton(b, "btn_CabLight", "Cab", small(2, 3), [gp] { if (gpControl* g = gp.get()) g->setCabLight(); });
    ui::addButton(b, "btn_HLF", "Head F", small(0, 2), [gp] { if (gpControl* g = gp.get()) g->setHLF(); });
    ui::addButton(b, "btn_HLB", "Head B", small(1, 2), [gp] { if (gpControl* g = gp.get()) g->setHLB(); });
    // The horn sounds while held, so besides looking and pressing like its neighbours it takes the
    // raw finger events rather than a click.
    Button* horn = ui::addButton(b, "btn_Horn", "Horn", small(1, 3));
    HornButton* hornButton = horn->node().addComponent<HornButton>();
    PointerEvents* hornFinger = horn->node().addComponent<PointerEvents>();
    Ref<HornButton> hornRef = hornButton;
    hornFinger->onPointerDown.emplace_back([hornRef](const PointerEvent&) { if (HornButton* h = hornRef.get()) h->pointerDown(); });
    hornFinger->onPointerUp.emplace_back([hornRef](const PointerEvent&) { if (HornButton* h = hornRef.get()) h->pointerUp(); });
    // Toggles take a whole row each, so their labels sit on one line beside the switch.
    auto wideCell = [&](int row) {
        return at(Vec2(0.f, 0.f), Vec2(kGap, kGap + row * (kButtonHeight + kGap)), Vec2(2.f * kButtonWidth + kGap, kButtonHeight));
    };
    ui::addToggle(b, "tgl_RC", "Remote control", wideCell(1), false, [gp](bool) {
        if (gpControl* g = gp.get()) g->setRC();
    });
    ui::addToggle(b, "tgl_SPC", "Show couplers", wideCell(0), false, [gp](bool) {
        if (gpControl* g = gp.get()) g->setSPC();
    });
    return out;
}

// Everything the layout moves when the screen changes shape.
struct HudNodes {
    DrivingLayout driving[2];
    Ref<Node> speedo, doors, climb, msg, msgText, crash;
    Ref<Node> view, exitTrain, carPrev, carNext, carSel;
};

// Places the gameplay screen on a canvas of `size` reference pixels.
void layoutHud(const HudNodes& hud, Vec2 size) {
    const bool wide = size.x >= kWideWidth;
    const bool mirrored = hud.driving[1].layout && hud.driving[1].layout->activeSelf();
    float rightTop = 0.f;  // the top of the bottom controls at the right edge
    for (const DrivingLayout& d : hud.driving) {
        const float sliderSide = d.mirrored ? 0.f : 1.f;
        const float buttonSide = 1.f - sliderSide;
        const float sliderX = d.mirrored ? kMargin : -kMargin;
        const float buttonX = d.mirrored ? -kMargin : kMargin;
        float sliderWidth = kSliderWidth;
        if (wide) {
            put(d.sliders, at(Vec2(sliderSide, 0.f), Vec2(sliderX, kMargin), kSliderPanel));
            put(d.buttons, at(Vec2(buttonSide, 0.f), Vec2(buttonX, kMargin), kButtonPanel));
        } else {
            const float width = size.x - 2.f * kMargin;
            sliderWidth = width - 2.f * kMargin - kLabelWidth;
            put(d.sliders, at(Vec2(0.5f, 0.f), Vec2(0.f, kMargin), Vec2(width, kSliderPanel.y)));
            put(d.buttons, at(Vec2(buttonSide, 0.f), Vec2(buttonX, kMargin + kSliderPanel.y + kGap), kButtonPanel));
        }
        for (int row = 0; row < 3; ++row)
            put(d.rows[row], at(Vec2(0.f), Vec2(kMargin + kLabelWidth, kMargin + row * kRow), Vec2(sliderWidth, 96.f)));
    }

    const float sliderSide = mirrored ? 0.f : 1.f;
    const float sideX = mirrored ? kMargin : -kMargin;
    if (wide) {
        put(hud.speedo, at(Vec2(0.5f, 0.f), Vec2(0.f, kMargin), kSpeedo));
        put(hud.doors, at(Vec2(0.5f, 0.f), Vec2(0.f, kMargin + kSpeedo.y + 12.f), kDoors));
        rightTop = kMargin + (mirrored ? kButtonPanel.y : kSliderPanel.y);
    } else {
        // Above the sliders, on their side; the train's buttons take the other side.
        const float y = kMargin + kSliderPanel.y + kGap;
        put(hud.speedo, at(Vec2(sliderSide, 0.f), Vec2(sideX, y), kSpeedo));
        put(hud.doors, at(Vec2(sliderSide, 0.f), Vec2(sideX, y + kSpeedo.y + kGap), kDoors));
        const float buttonsTop = y + kButtonPanel.y;
        const float speedoTop = y + kSpeedo.y + kGap + kDoors.y;
        rightTop = std::max(buttonsTop, speedoTop);
    }
    // The climbing buttons sit at the right edge just above whatever the bottom holds there.
    put(hud.climb, at(Vec2(1.f, 0.f), Vec2(-kMargin, rightTop + kGap), kClimb));

    // The view, exit, car and reset buttons under the mode buttons at the top left.
    auto side = [](int column, int row) {
        return at(Vec2(0.f, 1.f), Vec2(column == 0 ? 30.f : kSideColumn2, -(kModeRowHeight + kGap + row * (kSideButton.y + kGap))),
                  kSideButton);
    };
    put(hud.view, side(0, 0));
    put(hud.exitTrain, side(1, 0));
    put(hud.carPrev, side(0, 1));
    put(hud.carNext, side(1, 1));

    // Notices at the top centre, under the row of mode buttons; where the screen is too narrow to
    // keep them clear of the buttons at the top left, under those.
    const float besideWidth = size.x - 2.f * (kSideBlockWidth + kGap);
    const bool beside = besideWidth >= kMessageWidth * 0.6f;
    const float messageWidth = beside ? std::min(kMessageWidth, besideWidth) : std::min(kMessageWidth, size.x - 2.f * kMargin);
    const float top = kModeRowHeight + kGap + (beside ? 0.f : kSideBlockHeight);
    put(hud.msg, at(Vec2(0.5f, 1.f), Vec2(0.f, -top), Vec2(messageWidth, kMessageHeight)));
    put(hud.crash, at(Vec2(0.5f, 1.f), Vec2(0.f, -(top + kGap + kMessageHeight)),
                      Vec2(std::min(kCrashWidth, size.x - 2.f * kMargin), 140.f)));
}

// The pause menu and the help pages: a canvas of their own over every other one (the start panel
// included), each behind a shade that takes the taps meant for what lies under it.
struct PauseNodes {
    Ref<Node> helpBox;
};

void layoutPause(const PauseNodes& pause, Vec2 size) {
    put(pause.helpBox, at(Vec2(0.5f), Vec2(0.f), Vec2(std::min(1200.f, size.x - 2.f * kMargin), std::min(760.f, size.y - 2.f * kMargin))));
}

Panel* shade(Node* parent, const char* name) {
    Panel* panel = ui::addPanel(parent, name, Place::fill());
    panel->color = Vec4(0.f, 0.f, 0.f, 0.55f);
    return panel;
}

Panel* centredPanel(Node* parent, const char* name, Vec2 size) {
    Panel* panel = ui::addPanel(parent, name, at(Vec2(0.5f), Vec2(0.f), size));
    return panel;
}

Canvas* buildPauseCanvas(gpControl& controller) {
    const Ref<gpControl> gp(&controller);
    Canvas* canvas = ui::addCanvas("canvas_Pause");
    canvas->sortOrder = kPauseCanvasOrder;
    Node* root = &canvas->node();

    // ---- pause menu
    Node* p = &shade(root, "pnl_PauseMenu")->node();
    Panel* box = centredPanel(p, "pnl_PauseBox", Vec2(720.f, 830.f));
    box->color = Vec4(theme::kPanel.x, theme::kPanel.y, theme::kPanel.z, 0.97f);
    Node* m = &box->node();
    Text* title = ui::addText(m, "txt_Paused", "Paused", at(Vec2(0.5f, 1.f), Vec2(0.f, -30.f), Vec2(600.f, 80.f)), theme::kTitleSize);
    title->bold = true;
    ui::addButton(m, "btn_Resume", "Resume", at(Vec2(0.5f, 1.f), Vec2(0.f, -130.f), Vec2(540.f, 110.f)),
                  [gp] { if (gpControl* g = gp.get()) g->pauseGame(); });
    ui::addButton(m, "btn_Help", "Help", at(Vec2(0.5f, 1.f), Vec2(0.f, -260.f), Vec2(540.f, 110.f)),
                  [gp] { if (gpControl* g = gp.get()) g->openHelp(); });
    ui::addButton(m, "btn_Restart", "Restart", at(Vec2(0.5f, 1.f), Vec2(0.f, -390.f), Vec2(540.f, 110.f)),
                  [gp] { if (gpControl* g = gp.get()) g->restartGame(); });
    ui::addButton(m, "btn_Quit", "Quit to menu", at(Vec2(0.5f, 1.f), Vec2(0.f, -520.f), Vec2(540.f, 110.f)),
                  [gp] { if (gpControl* g = gp.get()) g->quitGame(); });
    // The safety reset carries on with the game and puts the player back in the last cab.
    Button* backToCab = ui::addButton(m, "btn_SRF", "Back to my cab", at(Vec2(0.5f, 1.f), Vec2(0.f, -650.f), Vec2(540.f, 110.f)), [gp] {
        if (gpControl* g = gp.get()) {
            if (g->paused) g->pauseGame();
            g->SRF();
        }
    });
    p->setActive(false);

    // ---- help pages: an opaque box in the pause menu's place
    Node* h = &shade(root, "pnl_Help")->node();
    Panel* helpBox = centredPanel(h, "pnl_HelpBox", Vec2(1200.f, 760.f));
    helpBox->color = Vec4(theme::kPanel.x, theme::kPanel.y, theme::kPanel.z, 1.f);
    Node* hb = &helpBox->node();
    std::vector<Ref<Node>> pages;
    const int pageCount = static_cast<int>(std::size(kHelpPages));
    for (int i = 0; i < pageCount; ++i) {
        Node* page = ui::addNode(hb, "helpPG" + std::to_string(i), Place{});
        page->getComponent<RectTransform>()->stretch(50.f, 170.f, 50.f, 40.f);
        // A page's first line is its title.
        const std::string text = kHelpPages[i];
        const std::size_t split = text.find("\n\n");
        Text* heading = ui::addText(page, "txt_helpTitle", text.substr(0, split), Place{}, theme::kTitleSize, TextAlign::UpperLeft);
        heading->bold = true;
        RectTransform* headingRect = heading->node().getComponent<RectTransform>();  // a strip along the top
        headingRect->anchorMin = Vec2(0.f, 1.f);
        headingRect->anchorMax = Vec2(1.f);
        headingRect->pivot = Vec2(0.5f, 1.f);
        headingRect->sizeDelta = Vec2(0.f, 70.f);
        headingRect->anchoredPosition = Vec2(0.f);
        Text* body = ui::addText(page, "txt_help", split == std::string::npos ? "" : text.substr(split + 2), Place{},
                                 theme::kBodySize, TextAlign::UpperLeft);
        body->node().getComponent<RectTransform>()->stretch(0.f, 0.f, 0.f, 90.f);
        body->wrap = true;
        page->setActive(i == 0);
        pages.emplace_back(page);
    }
    Text* pageNumber = ui::addText(hb, "txt_helpPGN", "Page 1 of " + std::to_string(pageCount),
                                   at(Vec2(0.5f, 0.f), Vec2(0.f, 50.f), Vec2(300.f, 100.f)), theme::kSmallSize);
    ui::addButton(hb, "btn_HelpPrev", "<", at(Vec2(0.f, 0.f), Vec2(40.f, 40.f), Vec2(120.f, 110.f)),
                  [gp] { if (gpControl* g = gp.get()) g->setHelpPage(-1); });
    ui::addButton(hb, "btn_HelpNext", ">", at(Vec2(0.f, 0.f), Vec2(180.f, 40.f), Vec2(120.f, 110.f)),
                  [gp] { if (gpControl* g = gp.get()) g->setHelpPage(1); });
    ui::addButton(hb, "btn_HelpClose", "Close", at(Vec2(1.f, 0.f), Vec2(-40.f, 40.f), Vec2(220.f, 110.f)),
                  [gp] { if (gpControl* g = gp.get()) g->closeHelp(); });
    h->setActive(false);

    controller.pnl_PauseMenu = p;
    controller.btn_SRF = &backToCab->node();
    backToCab->node().setActive(false);
    controller.pnl_Help = h;
    controller.helpPG = pages;
    controller.txt_helpPGN = pageNumber;

    CanvasLayout* layout = root->addComponent<CanvasLayout>();
    layout->layout = [nodes = PauseNodes{hb}](Vec2 size) { layoutPause(nodes, size); };
    layout->refresh();
    return canvas;
}

}  // namespace

Canvas* buildGameplayHud(gpControl& controller) {
    const Ref<gpControl> gp(&controller);
    Canvas* canvas = ui::addCanvas("canvas_Gameplay");
    Node* root = &canvas->node();
    HudNodes nodes;

    // ---- driving controls
    Node* trainControl = ui::addNode(root, "pnl_TrainControl", Place::fill());
    nodes.driving[0] = drivingLayout(trainControl, "inputOPT0", false, gp);
    nodes.driving[1] = drivingLayout(trainControl, "inputOPT1", true, gp);
    Node* opt0 = nodes.driving[0].layout.get();
    Node* opt1 = nodes.driving[1].layout.get();
    opt1->setActive(false);

    Panel* doors = ui::addPanel(trainControl, "pnl_paxDoorCtrls", at(Vec2(0.5f, 0.f), Vec2(0.f), kDoors));
    ui::addButton(&doors->node(), "btn_DoorsL", "< Doors", at(Vec2(0.f, 0.5f), Vec2(12.f, 0.f), Vec2(170.f, 100.f)),
                  [gp] { if (gpControl* g = gp.get()) g->openPaxDoor(-1); });
    ui::addButton(&doors->node(), "btn_DoorsR", "Doors >", at(Vec2(1.f, 0.5f), Vec2(-12.f, 0.f), Vec2(170.f, 100.f)),
                  [gp] { if (gpControl* g = gp.get()) g->openPaxDoor(1); });
    // Each door button's bottom strip flashes while a car of the driven train stands at a platform.
    for (const char* name : {"btn_DoorsL", "btn_DoorsR"})
        if (Node* button = doors->node().find(name)) {
            Image* strip = ui::addImage(button, "img_flash", at(Vec2(0.5f, 0.f), Vec2(0.f, 6.f), Vec2(140.f, 12.f)));
            strip->raycastTarget = false;  // taps on the strip press the button
            btnInd* flash = button->addComponent<btnInd>();
            flash->colON = theme::kAccent;
            flash->colOFF = Vec4(1.f, 1.f, 1.f, 0.25f);
            flash->img_flash = strip;
        }
    doors->node().setActive(false);
    nodes.doors = &doors->node();

    // ---- the camera's views and leaving the train (while driving), and the outside view's car
    // buttons (shown by the camera)
    Button* view = ui::addButton(trainControl, "btn_View", "View", at(Vec2(0.f, 1.f), Vec2(0.f), kSideButton),
                                 [gp] { if (gpControl* g = gp.get()) g->setView(); });
    Button* exitTrain = ui::addButton(trainControl, "btn_ExitTrain", "Exit", at(Vec2(0.f, 1.f), Vec2(0.f), kSideButton),
                                      [gp] { if (gpControl* g = gp.get()) g->exitTrain(); });
    nodes.view = &view->node();
    nodes.exitTrain = &exitTrain->node();
    Node* carSel = ui::addNode(root, "pnl_carSel", Place::fill());
    Button* carPrev = ui::addButton(carSel, "btn_CarPrev", "< Car", at(Vec2(0.f, 1.f), Vec2(0.f), kSideButton),
                                    [gp] { if (gpControl* g = gp.get()) g->jumpCar(-1); });
    Button* carNext = ui::addButton(carSel, "btn_CarNext", "Car >", at(Vec2(0.f, 1.f), Vec2(0.f), kSideButton),
                                    [gp] { if (gpControl* g = gp.get()) g->jumpCar(1); });
    carSel->setActive(false);
    nodes.carSel = carSel;
    nodes.carPrev = &carPrev->node();
    nodes.carNext = &carNext->node();

    // ---- speedometer, large, by the driving controls
    Panel* speedo = ui::addPanel(root, "pnl_Speedo", at(Vec2(0.5f, 0.f), Vec2(0.f, kMargin), kSpeedo));
    Text* speedText = ui::addText(&speedo->node(), "txt_Speedo", "0.0 MPH", Place::fill(8.f), 76.f);
    speedText->bold = true;
    nodes.speedo = &speedo->node();

    // ---- pause button, top right
    ui::addButton(root, "btn_Pause", "Menu", at(Vec2(1.f, 1.f), Vec2(-kMargin, -kMargin), Vec2(180.f, 100.f)),
                  [gp] { if (gpControl* g = gp.get()) g->pauseGame(); });

    // ---- message panel and crash notice, top centre (clear of the track ahead)
    Panel* msg = ui::addPanel(root, "pnl_MSG", at(Vec2(0.5f, 1.f), Vec2(0.f), Vec2(kMessageWidth, kMessageHeight)));
    Text* msgText = ui::addText(&msg->node(), "txt_MSG", "", Place{}, theme::kBodySize, TextAlign::MiddleLeft);
    msgText->node().getComponent<RectTransform>()->stretch(30.f, 10.f, 30.f + 200.f + 30.f, 10.f);
    msgText->wrap = true;
    ui::addButton(&msg->node(), "btn_MSG_OK", "OK", at(Vec2(1.f, 0.5f), Vec2(-30.f, 0.f), Vec2(200.f, 100.f)),
                  [n = Ref<Node>(&msg->node())] { if (Node* m = n.get()) m->setActive(false); });
    msg->node().setActive(false);
    nodes.msg = &msg->node();

    Panel* crash = ui::addPanel(root, "txt_derailment", at(Vec2(0.5f, 1.f), Vec2(0.f), Vec2(kCrashWidth, 140.f)));
    Text* crashText = ui::addText(&crash->node(), "txt_derailmentText", "Your train derailed", Place::fill(10.f), theme::kTitleSize);
    crashText->color = Vec4(1.f, 0.42f, 0.32f, 1.f);
    crashText->bold = true;
    crash->node().setActive(false);
    nodes.crash = &crash->node();

    // ---- climbing buttons at the right edge, two by two
    Panel* climb = ui::addPanel(root, "pnl_ClimbableUI", at(Vec2(1.f, 0.f), Vec2(0.f), kClimb));
    Node* c = &climb->node();
    auto climbCell = [](int col, int row) {
        return at(Vec2(0.f), Vec2(kGap + col * (220.f + kGap), kGap + row * (kButtonHeight + kGap)), Vec2(220.f, kButtonHeight));
    };
    Button* up = ui::addButton(c, "btn_ClimbUp", "Climb up", climbCell(0, 1), [gp] { if (gpControl* g = gp.get()) g->ClimbUp(); });
    Button* down = ui::addButton(c, "btn_ClimbDown", "Climb down", climbCell(0, 0), [gp] { if (gpControl* g = gp.get()) g->ClimbDown(); });
    Button* open = ui::addButton(c, "btn_OpenDoor", "Open door", climbCell(1, 1), [gp] { if (gpControl* g = gp.get()) g->OpenDoor(); });
    Button* close = ui::addButton(c, "btn_CloseDoor", "Close door", climbCell(1, 0), [gp] { if (gpControl* g = gp.get()) g->CloseDoor(); });
    climb->node().setActive(false);
    nodes.climb = c;

    // ---- locked content
    Panel* locked = centredPanel(root, "pnl_Locked", Vec2(900.f, 520.f));
    Node* l = &locked->node();
    ui::addText(l, "txt_Locked", "This content is locked. Watch an advert to unlock it.",
                at(Vec2(0.5f, 1.f), Vec2(0.f, -40.f), Vec2(800.f, 150.f)))->wrap = true;
    Text* noAd = ui::addText(l, "txt_noAd", "No advert is available right now.", at(Vec2(0.5f, 0.5f), Vec2(0.f, -10.f), Vec2(800.f, 70.f)),
                             theme::kSmallSize);
    noAd->color = theme::kTextDim;
    Button* showAd = ui::addButton(l, "btn_showAd", "Watch advert", at(Vec2(0.f, 0.f), Vec2(40.f, 40.f), Vec2(360.f, 110.f)));
    ui::addButton(l, "btn_LockedClose", "Close", at(Vec2(1.f, 0.f), Vec2(-40.f, 40.f), Vec2(260.f, 110.f)),
                  [n = Ref<Node>(l)] { if (Node* m = n.get()) m->setActive(false); });
    l->setActive(false);
    Panel* unlocked = centredPanel(root, "pnl_Unlocked", Vec2(800.f, 360.f));
    ui::addText(&unlocked->node(), "txt_Unlocked", "Unlocked!", at(Vec2(0.5f, 1.f), Vec2(0.f, -40.f), Vec2(700.f, 100.f)), theme::kTitleSize);
    ui::addButton(&unlocked->node(), "btn_UnlockedClose", "Close", at(Vec2(0.5f, 0.f), Vec2(0.f, 40.f), Vec2(260.f, 110.f)),
                  [n = Ref<Node>(&unlocked->node())] { if (Node* m = n.get()) m->setActive(false); });
    unlocked->node().setActive(false);

    buildPauseCanvas(controller);

    // ---- hand the controls to the controller
    controller.pnl_TrainControl = trainControl;
    controller.pnl_carSel = carSel;
    controller.btn_View = &view->node();
    controller.btn_ExitTrain = &exitTrain->node();
    controller.inputOPT0 = opt0;
    controller.inputOPT1 = opt1;
    controller.bindDrivingControls(*opt0);
    controller.pnl_paxDoorCtrls = &doors->node();
    controller.txt_Speedo = speedText;
    controller.pnl_MSG = &msg->node();
    controller.txt_MSG = msgText;
    controller.txt_derailment = &crash->node();
    controller.pnl_ClimbableUI = c;
    controller.btn_ClimbUp = &up->node();
    controller.btn_ClimbDown = &down->node();
    controller.btn_OpenDoor = &open->node();
    controller.btn_CloseDoor = &close->node();
    controller.pnl_Locked = l;
    controller.txt_noAd = &noAd->node();
    controller.btn_showAd = &showAd->node();
    controller.pnl_Unlocked = &unlocked->node();
    trainControl->setActive(false);

    CanvasLayout* layout = root->addComponent<CanvasLayout>();
    layout->layout = [nodes](Vec2 size) { layoutHud(nodes, size); };
    layout->variant = [opt1 = Ref<Node>(opt1)] { return opt1 && opt1->activeSelf() ? 1 : 0; };
    layout->refresh();
    return canvas;
}

}  // namespace rc::content

#include "content/hud/GameplayHud.h"

#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiTheme.h"
#include "train/gpControl.h"

namespace rc::content {
namespace {

using ui::Place;
namespace theme = ui::theme;

// Reference-pixel layout of a 1920x1080 landscape screen; every target is at least 96 px, and the
// bottom row (buttons, speedometer, sliders) still fits side by side on a 4:3 tablet. A node's
// pivot is its anchor, so a position names the corner (or edge middle) at that anchor.
constexpr float kMargin = 28.f;
constexpr float kRow = 132.f;          // one labelled slider
constexpr float kSliderWidth = 360.f;
constexpr float kButtonWidth = 200.f;
constexpr float kButtonHeight = 100.f;

Place at(Vec2 anchor, Vec2 position, Vec2 size) {
    Place p;
    p.anchor = anchor;
    p.position = position;
    p.size = size;
    return p;
}

const char* const kHelpPages[] = {
    "Driving\n\nThrottle (0 to 10) sets the pull of the engines. Brake (0 to 1) applies the "
    "brakes on every car. The reverser chooses the direction: forward, neutral or reverse. "
    "Neutral cuts the traction.",
    "Stopping\n\nRelease the throttle and apply the brake early: a heavy train needs two to "
    "three hundred metres to stop from 30 MPH. Parked trains stand on their brakes.",
    "Lights and bell\n\nBell rings the engine's bell. Head F and Head B switch the front and back "
    "headlights, Cab the cab light. Doors open the passenger doors on one side of the train.",
    "Couplers and switches\n\nTurn on Split to show the uncoupling pins of your train and tap a "
    "pin to uncouple there. Tap a switch lever near you to throw the points.",
};

// One labelled slider row: the label at the left, the slider filling the rest.
Slider* sliderRow(Node* parent, const char* name, const char* label, int row, float min, float max, float value,
                  bool whole, std::function<void(float)> changed) {
    const float y = kMargin + row * kRow;
    std::string labelName(name);
    labelName += "_label";
    ui::addText(parent, labelName, label, at(Vec2(0.f, 0.f), Vec2(kMargin, y + 18.f), Vec2(190.f, 60.f)), theme::kSmallSize,
                TextAlign::MiddleLeft);
    return ui::addSlider(parent, name, at(Vec2(0.f, 0.f), Vec2(kMargin + 190.f, y), Vec2(kSliderWidth, 96.f)),
                         min, max, value, whole, std::move(changed));
}

// One layout of the driving controls: the sliders in one bottom corner, the train's buttons in
// the other. `mirrored` swaps the corners.
Node* drivingLayout(Node* parent, const char* name, bool mirrored, const Ref<gpControl>& gp) {
    Node* layout = ui::addNode(parent, name, Place::fill());
    const float sliderSide = mirrored ? 0.f : 1.f;
    const float buttonSide = 1.f - sliderSide;
    const float sliderX = mirrored ? kMargin : -kMargin;
    const float buttonX = mirrored ? -kMargin : kMargin;

    const Vec2 sliderPanelSize(kMargin + 190.f + kSliderWidth + kMargin, 3.f * kRow + kMargin);
    Panel* sliders = ui::addPanel(layout, "pnl_Driving",
                                  at(Vec2(sliderSide, 0.f), Vec2(sliderX, kMargin), sliderPanelSize));
    // Rows from the bottom: reverser, brake, throttle at the top.
    sliderRow(&sliders->node(), "sld_Reverser", "Reverser", 0, -1.f, 1.f, 0.f, true, [gp](float) {
        if (gpControl* g = gp.get()) g->setReverser();
    });
    sliderRow(&sliders->node(), "sld_Brakes", "Brake", 1, 0.f, 1.f, 1.f, false, [gp](float) {
        if (gpControl* g = gp.get()) g->setBrakes();
    });
    sliderRow(&sliders->node(), "sld_Throttle", "Throttle", 2, 0.f, 10.f, 0.f, true, [gp](float) {
        if (gpControl* g = gp.get()) g->setThrottle();
    });

    const Vec2 buttonPanelSize(2.f * kButtonWidth + 3.f * 20.f, 4.f * (kButtonHeight + 20.f) + 20.f);
    Panel* buttons = ui::addPanel(layout, "pnl_TrainButtons",
                                  at(Vec2(buttonSide, 0.f), Vec2(buttonX, kMargin), buttonPanelSize));
    Node* b = &buttons->node();
    auto cell = [&](int col, int row) {
        return at(Vec2(0.f, 0.f), Vec2(20.f + col * (kButtonWidth + 20.f), 20.f + row * (kButtonHeight + 20.f)),
                  Vec2(kButtonWidth, kButtonHeight));
    };
    ui::addButton(b, "btn_Bell", "Bell", cell(0, 3), [gp] { if (gpControl* g = gp.get()) g->setBell(); });
    ui::addButton(b, "btn_CabLight", "Cab", cell(1, 3), [gp] { if (gpControl* g = gp.get()) g->setCabLight(); });
    ui::addButton(b, "btn_HLF", "Head F", cell(0, 2), [gp] { if (gpControl* g = gp.get()) g->setHLF(); });
    ui::addButton(b, "btn_HLB", "Head B", cell(1, 2), [gp] { if (gpControl* g = gp.get()) g->setHLB(); });
    // Toggles take a whole row each, so their labels sit on one line beside the switch.
    auto wideCell = [&](int row) {
        return at(Vec2(0.f, 0.f), Vec2(20.f, 20.f + row * (kButtonHeight + 20.f)), Vec2(2.f * kButtonWidth + 20.f, kButtonHeight));
    };
    ui::addToggle(b, "tgl_RC", "Remote control", wideCell(1), false);
    ui::addToggle(b, "tgl_SPC", "Show couplers", wideCell(0), false, [gp](bool) {
        if (gpControl* g = gp.get()) g->setSPC();
    });
    return layout;
}

Panel* centredPanel(Node* parent, const char* name, Vec2 size) {
    Panel* panel = ui::addPanel(parent, name, at(Vec2(0.5f), Vec2(0.f), size));
    return panel;
}

}  // namespace

Canvas* buildGameplayHud(gpControl& controller) {
    const Ref<gpControl> gp(&controller);
    Canvas* canvas = ui::addCanvas("canvas_Gameplay");
    Node* root = &canvas->node();

    // ---- driving controls
    Node* trainControl = ui::addNode(root, "pnl_TrainControl", Place::fill());
    Node* opt0 = drivingLayout(trainControl, "inputOPT0", false, gp);
    Node* opt1 = drivingLayout(trainControl, "inputOPT1", true, gp);
    opt1->setActive(false);

    Panel* doors = ui::addPanel(trainControl, "pnl_paxDoorCtrls", at(Vec2(0.5f, 0.f), Vec2(0.f, 200.f), Vec2(376.f, 124.f)));
    ui::addButton(&doors->node(), "btn_DoorsL", "< Doors", at(Vec2(0.f, 0.5f), Vec2(12.f, 0.f), Vec2(170.f, 100.f)),
                  [gp] { if (gpControl* g = gp.get()) g->openPaxDoor(-1); });
    ui::addButton(&doors->node(), "btn_DoorsR", "Doors >", at(Vec2(1.f, 0.5f), Vec2(-12.f, 0.f), Vec2(170.f, 100.f)),
                  [gp] { if (gpControl* g = gp.get()) g->openPaxDoor(1); });
    doors->node().setActive(false);

    // ---- speedometer, large and central at the bottom
    Panel* speedo = ui::addPanel(root, "pnl_Speedo", at(Vec2(0.5f, 0.f), Vec2(0.f, kMargin), Vec2(380.f, 160.f)));
    Text* speedText = ui::addText(&speedo->node(), "txt_Speedo", "0.0 MPH", Place::fill(8.f), 76.f);
    speedText->bold = true;

    // ---- pause button, top right
    ui::addButton(root, "btn_Pause", "Menu", at(Vec2(1.f, 1.f), Vec2(-kMargin, -kMargin), Vec2(180.f, 100.f)),
                  [gp] { if (gpControl* g = gp.get()) g->pauseGame(); });

    // ---- message panel and crash notice, top centre (clear of the track ahead)
    Panel* msg = ui::addPanel(root, "pnl_MSG", at(Vec2(0.5f, 1.f), Vec2(0.f, -kMargin), Vec2(1100.f, 180.f)));
    Text* msgText = ui::addText(&msg->node(), "txt_MSG", "", at(Vec2(0.f, 0.5f), Vec2(30.f, 0.f), Vec2(800.f, 150.f)),
                                theme::kBodySize, TextAlign::MiddleLeft);
    ui::addButton(&msg->node(), "btn_MSG_OK", "OK", at(Vec2(1.f, 0.5f), Vec2(-30.f, 0.f), Vec2(200.f, 100.f)),
                  [n = Ref<Node>(&msg->node())] { if (Node* m = n.get()) m->setActive(false); });
    msg->node().setActive(false);

    Panel* crash = ui::addPanel(root, "txt_derailment", at(Vec2(0.5f, 1.f), Vec2(0.f, -kMargin - 200.f), Vec2(700.f, 140.f)));
    Text* crashText = ui::addText(&crash->node(), "txt_derailmentText", "Your train derailed", Place::fill(10.f), theme::kTitleSize);
    crashText->color = Vec4(1.f, 0.42f, 0.32f, 1.f);
    crashText->bold = true;
    crash->node().setActive(false);

    // ---- climbing buttons, right middle
    Panel* climb = ui::addPanel(root, "pnl_ClimbableUI", at(Vec2(1.f, 0.5f), Vec2(-kMargin, 80.f), Vec2(260.f, 480.f)));
    Node* c = &climb->node();
    Button* up = ui::addButton(c, "btn_ClimbUp", "Climb up", at(Vec2(0.5f, 1.f), Vec2(0.f, -20.f), Vec2(220.f, 100.f)));
    Button* down = ui::addButton(c, "btn_ClimbDown", "Climb down", at(Vec2(0.5f, 1.f), Vec2(0.f, -135.f), Vec2(220.f, 100.f)));
    Button* open = ui::addButton(c, "btn_OpenDoor", "Open door", at(Vec2(0.5f, 0.f), Vec2(0.f, 135.f), Vec2(220.f, 100.f)));
    Button* close = ui::addButton(c, "btn_CloseDoor", "Close door", at(Vec2(0.5f, 0.f), Vec2(0.f, 20.f), Vec2(220.f, 100.f)));
    climb->node().setActive(false);

    // ---- pause menu
    Panel* pause = centredPanel(root, "pnl_PauseMenu", Vec2(720.f, 700.f));
    Node* p = &pause->node();
    Text* title = ui::addText(p, "txt_Paused", "Paused", at(Vec2(0.5f, 1.f), Vec2(0.f, -30.f), Vec2(600.f, 80.f)), theme::kTitleSize);
    title->bold = true;
    ui::addButton(p, "btn_Resume", "Resume", at(Vec2(0.5f, 1.f), Vec2(0.f, -130.f), Vec2(540.f, 110.f)),
                  [gp] { if (gpControl* g = gp.get()) g->pauseGame(); });
    ui::addButton(p, "btn_Help", "Help", at(Vec2(0.5f, 1.f), Vec2(0.f, -260.f), Vec2(540.f, 110.f)));
    ui::addButton(p, "btn_Restart", "Restart", at(Vec2(0.5f, 1.f), Vec2(0.f, -390.f), Vec2(540.f, 110.f)),
                  [gp] { if (gpControl* g = gp.get()) g->restartGame(); });
    ui::addButton(p, "btn_Quit", "Quit to menu", at(Vec2(0.5f, 1.f), Vec2(0.f, -520.f), Vec2(540.f, 110.f)),
                  [gp] { if (gpControl* g = gp.get()) g->quitGame(); });
    p->setActive(false);

    // ---- help pages (opened from the pause menu)
    Panel* help = centredPanel(root, "pnl_Help", Vec2(1200.f, 760.f));
    Node* h = &help->node();
    std::vector<Ref<Node>> pages;
    for (std::size_t i = 0; i < std::size(kHelpPages); ++i) {
        Node* page = ui::addNode(h, "helpPG" + std::to_string(i), Place::fill(40.f));
        Text* body = ui::addText(page, "txt_help", kHelpPages[i], at(Vec2(0.5f, 1.f), Vec2(0.f, -20.f), Vec2(1060.f, 480.f)),
                                 theme::kBodySize, TextAlign::UpperLeft);
        body->wrap = true;
        page->setActive(i == 0);
        pages.emplace_back(page);
    }
    Text* pageNumber = ui::addText(h, "txt_helpPGN", "Page 1", at(Vec2(0.5f, 0.f), Vec2(0.f, 50.f), Vec2(300.f, 80.f)));
    ui::addButton(h, "btn_HelpPrev", "<", at(Vec2(0.f, 0.f), Vec2(40.f, 40.f), Vec2(120.f, 100.f)),
                  [gp] { if (gpControl* g = gp.get()) g->setHelpPage(-1); });
    ui::addButton(h, "btn_HelpNext", ">", at(Vec2(0.f, 0.f), Vec2(180.f, 40.f), Vec2(120.f, 100.f)),
                  [gp] { if (gpControl* g = gp.get()) g->setHelpPage(1); });
    ui::addButton(h, "btn_HelpClose", "Close", at(Vec2(1.f, 0.f), Vec2(-40.f, 40.f), Vec2(220.f, 100.f)),
                  [n = Ref<Node>(h)] { if (Node* m = n.get()) m->setActive(false); });
    h->setActive(false);
    if (Button* helpButton = ui::findUi(*p, "btn_Help")->getComponent<Button>())
        helpButton->addListener([n = Ref<Node>(h)] { if (Node* m = n.get()) m->setActive(true); });

    // ---- locked content
    Panel* locked = centredPanel(root, "pnl_Locked", Vec2(900.f, 520.f));
    Node* l = &locked->node();
    ui::addText(l, "txt_Locked", "This content is locked. Watch an advert to unlock it.",
                at(Vec2(0.5f, 1.f), Vec2(0.f, -40.f), Vec2(800.f, 150.f)));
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

    // ---- hand the controls to the controller
    controller.pnl_TrainControl = trainControl;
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
    controller.pnl_PauseMenu = p;
    controller.helpPG = pages;
    controller.txt_helpPGN = pageNumber;
    controller.pnl_Locked = l;
    controller.txt_noAd = &noAd->node();
    controller.btn_showAd = &showAd->node();
    controller.pnl_Unlocked = &unlocked->node();
    trainControl->setActive(false);
    return canvas;
}

}  // namespace rc::content

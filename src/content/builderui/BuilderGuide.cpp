/*
 * Keeps the track builder's hints in step with the editor by polling it. addBuilderGuide puts a
 * BuilderGuide on the canvas, and its onAfterFrame reads the selection, limits and connectors from
 * LayoutEditor and writes rows, messages and signs from them, so the editor never has to notify
 * it. The panel parts must exist before that call, because the guide takes a copy of their
 * references. A second small component does the same polling for the gameplay Build button.
 */
#include "content/builderui/BuilderGuide.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "content/builderui/BuilderUi.h"
#include "game/LayoutEditor.h"
#include "game/_GM_Switch.h"
#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"
#include "track/junction/TrackJunction.h"

namespace rc::content {
namespace {

// The limit panel's buttons: 340 wide, side by side 40 apart, or the one button in the middle.
constexpr float kLimitButtonWidth = 340.f;
// The limit panel's centres end up (340 + 40) / 2 = 190 either side of the middle, so the buttons
// span -360 to -20 and 20 to 360.
constexpr float kLimitButtonGap = 40.f;
constexpr Vec2 kSignSize{190.f, 64.f};
// The refusal message: below the mode buttons (their bottom edge at 140 from the top).
constexpr float kRefusalTop = 160.f, kRefusalHeight = 130.f, kRefusalWidth = 900.f, kRefusalMargin = 30.f;
constexpr float kSignLift = 80.f;  // reference pixels above the button

Text* textOf(Node* node) { return node ? node->getComponent<Text>() : nullptr; }

// Accepts a null node or one without a RectTransform and does nothing, so callers can pass
// references without checking them.
void setPlace(Node* node, Vec2 anchor, Vec2 position, Vec2 size) {
    if (node)
        if (RectTransform* rect = node->getComponent<RectTransform>()) rect->place(anchor, position, size);
}

// Tells whether the connector at index 1 is taken. A piece with fewer than two connectors, or a
// null one there, counts as not linked, so its rows stay usable.
bool endLinked(const TrackPeace& piece) {
    const TrackConnector* end = piece.connectors.size() > 1 ? piece.connectors[1].get() : nullptr;
    return end && !end->isFree();
}

// Copies gameStarted to the button every frame, so starting or loading a layout needs no call to
// the button. If the mode switch is gone, the button is disabled.
class BuildButtonGuard : public Component {
public:
    Ref<Button> button;
    Ref<_GM_Switch> modes;
    void onFrame() override {
        if (Button* b = button.get()) b->interactable = modes && modes->gameStarted;
    }
};

class BuilderGuide : public Component {
public:
    Ref<LayoutEditor> editor;
    Ref<_GM_Switch> modes;
    TrackPanelParts parts;
    Ref<Node> refusal;
    Ref<Text> refusalText_;
    std::vector<Ref<Node>> signs;

    // Each step works out its part afresh from the editor's current state, so they do not depend
    // on one another's results. Without an editor the canvas is left as it was.
    void onAfterFrame() override {
        LayoutEditor* ed = editor.get();
        if (!ed) return;
        updateRows(*ed);
        updateRefusal(*ed);
        updateChooser(*ed);
        updateLimitPanel(*ed);
        updateSigns(*ed);
    }

private:
    // Decides per row whether its buttons act on something. A selected piece with a free end and
    // an angle of 30 gets angle, radius and rise but not length. With a junction selected and no
    // piece, all four rows are dimmed while their readouts keep their text.
    void updateRows(LayoutEditor& ed) {
        const TrackPeace* piece = ed.selectedTP.get();
        const bool nothing = !piece && ed.selectedTJ.empty();
        const bool shaping = piece && !endLinked(*piece);
        for (int i = 0; i < 4; ++i) {
            Node* row = parts.rows[i].get();
            if (!row) continue;
            // Length is set only for a straight: an arc's length follows its angle and radius.
            const bool live = shaping && !(i == 0 && ed.tpAngle != 0.f);
            Text* readout = nullptr;
            Text* unit = nullptr;
            for (const auto& child : row->children()) {
                if (Button* b = child->getComponent<Button>()) b->interactable = live;
                const std::string& name = child->name();
                // Children are recognised by name prefix: parameterRow makes "txt_tp" and "lbl_",
                // addRowUnit makes "unit_". Renaming any of them there breaks this lookup without
                // an error.
                if (name.rfind("txt_tp", 0) == 0) readout = child->getComponent<Text>();
                else if (name.rfind("unit_", 0) == 0) unit = child->getComponent<Text>();
                else if (name.rfind("lbl_", 0) == 0)
                    if (Text* label = child->getComponent<Text>()) label->color = live ? ui::theme::kText : ui::theme::kTextDim;
            }
            // With nothing selected the panel has nothing to show.
            if (readout && nothing) readout->text = "-";
            // A dash stands for no value, so the unit beside it is hidden as well.
            if (unit) unit->node().setActive(readout && readout->text != "-");
        }
    }

    void updateRefusal(LayoutEditor& ed) {
        Node* box = refusal.get();
        if (!box) return;
        const TrackElement* selected = ed.selectedTE.get();
        const bool refused = ed.cantPlaceTrack && selected;
        if (box->activeSelf() != refused) box->setActive(refused);
        if (!refused) return;
        placeRefusal(*box);
        const TrackPeace* piece = ed.selectedTP.get();
        // Without a selected piece there is no conflict kind to read. None is passed instead, and
        // the junction flag then picks the wording.
        const auto why = piece ? piece->conflictKind : TrackPeace::Conflict::None;
        if (Text* t = refusalText_.get()) t->text = refusalText(why, !ed.selectedTJ.empty());
    }

    // Under the mode buttons, in the room the tool panel leaves: left of a column panel on a wide
    // screen, across the top of an upright one.
    void placeRefusal(Node& box) {
        const Canvas* canvas = node().getComponent<Canvas>();
        const _GM_Switch* m = modes.get();
        const Node* panelNode = m ? m->pnl_TrackBuilder.get() : nullptr;
        const RectTransform* panel = panelNode ? panelNode->getComponent<RectTransform>() : nullptr;
        if (!canvas || !panel) return;
        const float scale = canvas->scaleFactor();
        const UiRect room = canvas->referenceRect();
        // screenRect is in screen pixels while the canvas rectangle is in reference units, hence
        // the divisions by scale below.
        const UiRect tool = panel->screenRect();
        const float top = room.max.y - kRefusalTop;
        // On a canvas 1080 high, top is 920 and the message reaches down to 790. The 900 high
        // column, centred, ends at 990 and so counts as beside; the bottom panel ends at 580 and
        // does not.
        const bool beside = tool.max.y / scale > top - kRefusalHeight;  // a column reaching up here
        const float left = room.min.x + kRefusalMargin;
        const float right = beside ? tool.min.x / scale - kRefusalMargin : room.max.x - kRefusalMargin;
        // On a 1920 wide canvas with the column, left is 30 and right is 1410 - 30 = 1380. The
        // width stays at 900 and the box starts at (30 + 1380 - 900) / 2 = 255, centred in the
        // free room.
        const float width = std::min(kRefusalWidth, right - left);
        setPlace(&box, Vec2(0.f), Vec2((left + right - width) * 0.5f - room.min.x, top - kRefusalHeight - room.min.y),
                 Vec2(width, kRefusalHeight));
    }

    // Follows selTEPrefab itself, so the label is also right when the selection changes by another
    // way than the chooser button. An index without a name leaves the old text.
    void updateChooser(LayoutEditor& ed) {
        const auto& names = templateNames();
        if (Text* label = parts.chooserLabel.get())
            if (ed.selTEPrefab >= 0 && ed.selTEPrefab < static_cast<int>(names.size()))
                label->text = names[static_cast<std::size_t>(ed.selTEPrefab)];
    }

    // Runs only while the panel is open, and again each frame, because the advert button can
    // appear or vanish meanwhile. The text and the place of the OK button both follow that
    // button's active state.
    void updateLimitPanel(LayoutEditor& ed) {
        const Node* panel = ed.pnl_TrackSectionLimit.get();
        if (!panel || !panel->activeSelf()) return;
        Node* advert = ed.btn_ShowRV.get();
        const bool offered = advert && advert->activeSelf();
        const int pieces = ed.playerElementCount();
        if (Text* t = textOf(parts.limitText.get()))
            t->text = limitText(pieces, ed.TEL, offered, pieces >= LayoutEditor::kAdvertElementCap);
        const float half = (kLimitButtonWidth + kLimitButtonGap) * 0.5f;
        const Vec2 size(kLimitButtonWidth, 110.f);
        setPlace(advert, Vec2(0.5f, 0.f), Vec2(-half, 40.f), size);
        setPlace(parts.limitOk.get(), Vec2(0.5f, 0.f), Vec2(offered ? half : 0.f, 40.f), size);
    }

    // Screen point of a world position for the main camera; false when behind it or off screen.
    static bool onScreen(Vec3 world, Vec2* out) {
        const Camera* camera = Camera::main();
        if (!camera) return false;
        const Vec3 p = camera->worldToScreenPoint(world);
        const Vec2 screen = Input::screenSize();
        *out = Vec2(p);
        // A point behind the camera can project to coordinates inside the screen. The ray through
        // that pixel then leads away from the point, and the dot product rejects it.
        const Ray ray = camera->screenPointToRay(*out);
        const bool ahead = glm::dot(ray.direction, world - ray.origin) > 0.f;
        return ahead && p.x >= 0.f && p.y >= 0.f && p.x <= screen.x && p.y <= screen.y;
    }

    // Checks both tool panels but counts only one that is really visible, so a sign is not drawn
    // over the controls of the open tool.
    bool underAPanel(Vec2 screen) const {
        const _GM_Switch* m = modes.get();
        if (!m) return false;
        for (const Ref<Node>* panel : {&m->pnl_TrackBuilder, &m->pnl_ObjectPlacer})
            if (const Node* n = panel->get(); n && n->activeInHierarchy())
                if (const RectTransform* rect = n->getComponent<RectTransform>(); rect && rect->screenRect().contains(screen))
                    return true;
        return false;
    }

    // "Join" signs over the shown connect buttons, so the diamond says what it does.
    void updateSigns(LayoutEditor& ed) {
        // Collects the visible points first, then hands them out to the signs in order. The signs
        // form a pool that grows to the largest number needed so far and never shrinks; the
        // surplus ones are hidden.
        std::vector<Vec2> points;
        for (const Ref<TrackConnector>& ref : ed.approvedTrackConnectros) {
            const TrackConnector* c = ref.get();
            const Node* button = c ? c->btn_Connect.get() : nullptr;
            Vec2 screen;
            if (button && button->activeInHierarchy() && onScreen(button->position(), &screen) && !underAPanel(screen))
                points.push_back(screen);
        }
        const Canvas* canvas = node().getComponent<Canvas>();
        const float scale = canvas ? canvas->scaleFactor() : 1.f;
        while (signs.size() < points.size()) signs.emplace_back(makeSign(static_cast<int>(signs.size())));
        for (std::size_t i = 0; i < signs.size(); ++i) {
            Node* sign = signs[i].get();
            if (!sign) continue;
            const bool shown = i < points.size();
            sign->setActive(shown);
            // Converts pixels to reference units, then shifts by half the sign's width to centre
            // it. At scale 2, a button at (800, 600) puts the sign's lower left corner at (400 -
            // 95, 300 + 80) = (305, 380).
            if (shown) setPlace(sign, Vec2(0.f), points[i] / scale + Vec2(-kSignSize.x * 0.5f, kSignLift), kSignSize);
        }
    }

    // The sign becomes a direct child of the canvas. That changes the child count which
    // buildTrackBuilderCanvas uses as its layout variant, one more reason to reuse signs rather
    // than make them anew.
    Node* makeSign(int index) {
        Node* sign = ui::addNode(&node(), "sign_Connect" + std::to_string(index), ui::Place{Vec2(0.f), Vec2(0.f), kSignSize});
        Image* back = ui::addImage(sign, "img_ConnectSign", ui::Place::fill(), Vec4(0.12f, 0.45f, 0.85f, 0.92f));
        back->shape = Image::Shape::Rounded;
        back->rounding = 18.f;
        back->raycastTarget = false;  // a tap through the sign reaches the world
        Text* t = ui::addText(sign, "txt_ConnectSign", "Join here", ui::Place::fill(), ui::theme::kSmallSize);
        t->bold = true;
        return sign;
    }

};

}  // namespace

// The junction flag changes the noun and the reason given for None; the other reasons read the
// same for both.
std::string refusalText(TrackPeace::Conflict why, bool junction) {
    std::string reason;
    switch (why) {
        case TrackPeace::Conflict::Track: reason = "it crosses other track"; break;
        case TrackPeace::Conflict::Obstacle: reason = "something stands in the way"; break;
        case TrackPeace::Conflict::Ground: reason = "too steep for the ground here"; break;
        case TrackPeace::Conflict::MapEdge: reason = "too close to the edge of the map"; break;
        case TrackPeace::Conflict::None: reason = junction ? "something is in its way" : "it does not fit here"; break;
    }
    const std::string what = junction ? "this turnout" : "this piece";
    return "Can't build " + what + ": " + reason + ".\nChange its shape, or press Delete to remove it.";
}

// The order of the tests matters: an offered advert wins even at the cap, and the last text is
// left for a limit that could still rise but has no advert now.
std::string limitText(int pieces, int limit, bool advertOffered, bool atAdvertCap) {
    std::string text = "Track section limit reached (" + std::to_string(pieces) + "/" + std::to_string(limit) + ").\n";
    if (advertOffered) return text + "Watch an advert to build 20 more.";
    if (atAdvertCap) return text + "The layout can not grow any further.";
    return text + "No advert is available right now. Try again later.";
}

void addRowUnit(Node& row, const char* unit) {
    for (const auto& child : row.children())
        if (child->name().rfind("txt_tp", 0) == 0) {
            // The readout shrinks from 124 to 90 and now ends at 314. The unit takes 316 to 348,
            // just short of the step-up button, which starts at 460 - 110 = 350.
            setPlace(child.get(), Vec2(0.f, 0.5f), Vec2(224.f, 0.f), Vec2(90.f, 90.f));
            if (Text* t = child->getComponent<Text>()) t->alignment = TextAlign::MiddleRight;
        }
    // Added after the loop, because it appends to the very child list the loop walks. Call this
    // once per row, or a second unit appears.
    Text* t = ui::addText(&row, std::string("unit_") + row.name(), unit,
                          ui::Place{Vec2(0.f, 0.5f), Vec2(316.f, 0.f), Vec2(32.f, 90.f)}, ui::theme::kSmallSize,
                          TextAlign::MiddleLeft);
    t->color = ui::theme::kTextDim;
    t->wrap = false;
}

void addBuilderGuide(Node& canvas, LayoutEditor& editor, _GM_Switch& modes, const TrackPanelParts& parts) {
    // Scripts reach the limit panel without building a full layout: "sectionLimit N" sets TEL.
    Automation::registerAction("sectionLimit", [](const Automation::Args& args) {
        // Looks the editor up when the action runs instead of capturing this one, so the action
        // does not hold on to a level that has gone.
        LayoutEditor* ed = LayoutEditor::current();
        char* end = nullptr;
        const long value = args.size() == 1 ? std::strtol(args[0].c_str(), &end, 10) : -1;
        // The end pointer must stand at the end of the text, so "40" is accepted and "40x" is
        // refused, as are negative values.
        if (!ed || value < 0 || !end || *end != '\0') return Automation::Result::fail("usage: sectionLimit N (in a level)");
        ed->TEL = static_cast<int>(value);
        return Automation::Result{};
    });
    // The guide has to sit on the canvas node itself: it finds the Canvas through its own node and
    // hangs the signs there.
    BuilderGuide* guide = canvas.addComponent<BuilderGuide>();
    guide->editor = &editor;
    guide->modes = &modes;
    guide->parts = parts;

    // This is only the starting place. placeRefusal moves the box whenever it is shown, unless the
    // canvas or the tool panel can't be found.
    Panel* box = ui::addPanel(&canvas, "pnl_TrackRefused", ui::Place{Vec2(0.5f, 1.f), Vec2(0.f, -kRefusalTop), Vec2(kRefusalWidth, kRefusalHeight)});
    box->color = Vec4(0.45f, 0.08f, 0.07f, 0.9f);
    box->raycastTarget = false;  // the refused piece under it can still be tapped
    Text* text = ui::addText(&box->node(), "txt_TrackRefused", "", ui::Place::fill(), ui::theme::kSmallSize);
    guide->refusal = &box->node();
    guide->refusalText_ = text;
    box->node().setActive(false);
}

void guardBuildButton(Button& build, _GM_Switch& modes) {
    // Set at once so the button is already right before the guard's first frame.
    build.interactable = modes.gameStarted;
    BuildButtonGuard* guard = build.node().addComponent<BuildButtonGuard>();
    guard->button = &build;
    guard->modes = &modes;
}

}  // namespace rc::content

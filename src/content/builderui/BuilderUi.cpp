#include "content/builderui/BuilderUi.h"

#include <memory>

#include "content/builderui/BuilderGuide.h"
#include "content/builderui/TemplatePictures.h"
#include "editor/ObjectSpawner.h"
#include "game/LayoutEditor.h"
#include "game/_GM_Switch.h"
#include "track/TrackElement.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"

namespace rc::content {
namespace {

using ui::Place;

constexpr Vec2 kButton{110.f, 110.f};  // every touch target stays above 96 reference pixels
constexpr float kRow = 115.f;
constexpr Vec4 kDanger{0.72f, 0.2f, 0.18f, 0.96f};
// The tool panel: a column along the right edge on a wide screen (where the thumb of a right
// hand rests, leaving the middle, where the camera puts the track end, free); on a screen held
// upright a low panel across the bottom with the parameters in two columns.
constexpr float kEdge = 20.f;
constexpr Vec2 kColumnPanel{490.f, 900.f};
constexpr float kBottomPanelHeight = 560.f;
constexpr float kRowWidth = 460.f;  // label, step down, readout, step up
constexpr float kWideButton = 440.f;
// The narrowest canvas that keeps the mode buttons (up to x 760) clear of the column panel.
constexpr float kColumnLayoutWidth = 1300.f;

Place at(Vec2 anchor, Vec2 position, Vec2 size) { return Place{anchor, position, size}; }

void put(Node* node, const Place& place) {
    if (node)
        if (RectTransform* rect = node->getComponent<RectTransform>()) ui::applyPlace(*rect, place);
}

// A mode button in a screen corner (placed by its corner nearest the anchor).
Button* modeButton(Node* parent, const char* name, const char* label, Vec2 anchor, Vec2 position, std::function<void()> fn) {
    return ui::addButton(parent, name, label, at(anchor, position, Vec2(230.f, 110.f)), std::move(fn));
}

// One row of the parameter panel: name, step down, readout, step up, all in a row node the
// layout moves as one (handed out through `rowOut`).
Text* parameterRow(Node* panel, const char* title, const char* key, std::function<void()> down, std::function<void()> up,
                   Ref<Node>& rowOut) {
    Node* row = ui::addNode(panel, std::string("row_") + key, at(Vec2(0.f, 1.f), Vec2(0.f), Vec2(kRowWidth, kButton.y)));
    ui::addText(row, std::string("lbl_") + key, title, at(Vec2(0.f, 0.5f), Vec2(0.f), Vec2(108.f, 80.f)),
                ui::theme::kSmallSize, TextAlign::MiddleLeft);
    ui::addButton(row, std::string("btn_") + key + "Down", "-", at(Vec2(0.f, 0.5f), Vec2(112.f, 0.f), kButton), std::move(down));
    Text* readout = ui::addText(row, std::string("txt_tp") + key, "-", at(Vec2(0.f, 0.5f), Vec2(224.f, 0.f), Vec2(124.f, 90.f)));
    readout->bold = true;
    ui::addButton(row, std::string("btn_") + key + "Up", "+", at(Vec2(1.f, 0.5f), Vec2(0.f), kButton), std::move(up));
    rowOut = row;
    return readout;
}

// A control the level adds to the canvas later (the camera's pan joystick, "joystick"): it keeps
// the place it came with on a wide screen and moves above the bottom panel on an upright one.
struct AddedControl {
    Ref<Node> node;
    RectTransform placed;  // its own placement, as it came
};

// What the layout moves: the two tool panels and, in the track panel, its rows by their top-left.
struct BuilderNodes {
    Ref<Node> canvas;
    Ref<Node> trackPanel, placerPanel;
    Ref<Node> rows[4];
    Ref<Node> chooser, del;
    // The scenery tool: its turn row and spawn/place slot take the places of the first two rows.
    Ref<Node> placerTurn, placerSpawn, placerPlace, placerChooser, placerDelete;
    std::shared_ptr<AddedControl> joystick = std::make_shared<AddedControl>();
};

void layoutJoystick(const BuilderNodes& b, bool column) {
    AddedControl& stick = *b.joystick;
    if (!stick.node) {
        Node* canvas = b.canvas.get();
        Node* found = canvas ? canvas->find("joystick") : nullptr;
        const RectTransform* rect = found ? found->getComponent<RectTransform>() : nullptr;
        if (!rect) return;
        stick.node = found;
        stick.placed.anchorMin = rect->anchorMin;
        stick.placed.anchorMax = rect->anchorMax;
        stick.placed.pivot = rect->pivot;
        stick.placed.anchoredPosition = rect->anchoredPosition;
        stick.placed.sizeDelta = rect->sizeDelta;
    }
    RectTransform* rect = stick.node->getComponent<RectTransform>();
    if (!rect) return;
    if (column) {
        rect->anchorMin = stick.placed.anchorMin;
        rect->anchorMax = stick.placed.anchorMax;
        rect->pivot = stick.placed.pivot;
        rect->anchoredPosition = stick.placed.anchoredPosition;
        rect->sizeDelta = stick.placed.sizeDelta;
    } else {
        rect->place(Vec2(0.f), Vec2(2.f * kEdge, kEdge + kBottomPanelHeight + 2.f * kEdge), stick.placed.sizeDelta);
    }
}

void layoutBuilder(const BuilderNodes& b, Vec2 size) {
    const bool column = size.x >= kColumnLayoutWidth;
    const Place panel = column ? at(Vec2(1.f, 0.5f), Vec2(-kEdge, 0.f), kColumnPanel)
                               : at(Vec2(0.5f, 0.f), Vec2(0.f, kEdge), Vec2(size.x - 2.f * kEdge, kBottomPanelHeight));
    put(b.trackPanel.get(), panel);
    put(b.placerPanel.get(), panel);
    layoutJoystick(b, column);
    if (column) {
        // One column under the title: four rows, the template chooser, the delete button.
        float y = -110.f;
        for (const Ref<Node>& row : b.rows) {
            put(row.get(), at(Vec2(0.f, 1.f), Vec2(18.f, y), Vec2(kRowWidth, kButton.y)));
            y -= kRow;
        }
        y -= 10.f;
        put(b.chooser.get(), at(Vec2(0.5f, 1.f), Vec2(0.f, y), Vec2(kWideButton, 110.f)));
        put(b.del.get(), at(Vec2(0.5f, 1.f), Vec2(0.f, y - kRow), Vec2(kWideButton, 110.f)));
        put(b.placerTurn.get(), at(Vec2(0.f, 1.f), Vec2(18.f, -110.f), Vec2(kRowWidth, kButton.y)));
        for (const Ref<Node>& slot : {b.placerSpawn, b.placerPlace})
            put(slot.get(), at(Vec2(0.f, 1.f), Vec2(18.f, -110.f - kRow), Vec2(kRowWidth, kButton.y)));
        put(b.placerChooser.get(), at(Vec2(0.5f, 1.f), Vec2(0.f, y), Vec2(kWideButton, 110.f)));
        put(b.placerDelete.get(), at(Vec2(0.5f, 1.f), Vec2(0.f, y - kRow), Vec2(kWideButton, 110.f)));
        return;
    }
    // Two columns: length and angle left, radius and grade right; chooser and delete below.
    const float half = (size.x - 2.f * kEdge) * 0.5f;
    const float left = (half - kRowWidth) * 0.5f;
    for (int i = 0; i < 4; ++i)
        put(b.rows[i].get(), at(Vec2(0.f, 1.f), Vec2(left + (i / 2) * half, -100.f - (i % 2) * kRow), Vec2(kRowWidth, kButton.y)));
    const float y = -100.f - 2.f * kRow - 10.f;
    put(b.chooser.get(), at(Vec2(0.f, 1.f), Vec2((half - kWideButton) * 0.5f, y), Vec2(kWideButton, 110.f)));
    put(b.del.get(), at(Vec2(0.f, 1.f), Vec2(half + (half - kWideButton) * 0.5f, y), Vec2(kWideButton, 110.f)));
    put(b.placerTurn.get(), at(Vec2(0.f, 1.f), Vec2(left, -100.f), Vec2(kRowWidth, kButton.y)));
    for (const Ref<Node>& slot : {b.placerSpawn, b.placerPlace})
        put(slot.get(), at(Vec2(0.f, 1.f), Vec2(left, -100.f - kRow), Vec2(kRowWidth, kButton.y)));
    put(b.placerChooser.get(), at(Vec2(0.f, 1.f), Vec2((half - kWideButton) * 0.5f, y), Vec2(kWideButton, 110.f)));
    put(b.placerDelete.get(), at(Vec2(0.f, 1.f), Vec2(half + (half - kWideButton) * 0.5f, y), Vec2(kWideButton, 110.f)));
}

// The scenery tool's controls in its panel and its limit panel on the canvas.
void buildSceneryTool(Node* root, Node* panel, ObjectSpawner& placer, _GM_Switch& modes, BuilderNodes& nodes) {
    const Ref<ObjectSpawner> os(&placer);
    Ref<Node> turnRow;
    placer.txt_tpAngle = parameterRow(panel, "Turn", "MOAngle", [os] { if (os) os->SetRotation(-kObjectTurnStep); },
                                      [os] { if (os) os->SetRotation(kObjectTurnStep); }, turnRow);
    if (Text* readout = placer.txt_tpAngle.get()) readout->text = "0";
    nodes.placerTurn = turnRow;

    Button* spawn = ui::addButton(panel, "btn_SpawnObject", "Add object", at(Vec2(0.f, 1.f), Vec2(0.f), Vec2(kRowWidth, kButton.y)),
                                  [os] { if (os) os->SpawnObject(); });
    placer.btn_SpawnObject = &spawn->node();
    nodes.placerSpawn = &spawn->node();
    Button* place = ui::addButton(panel, "btn_PlaceObject", "Place", at(Vec2(0.f, 1.f), Vec2(0.f), Vec2(kRowWidth, kButton.y)),
                                  [os] { if (os) os->PlaceMapObject(); });
    place->normalColor = ui::theme::kAccent;
    place->node().setActive(false);
    placer.btn_PlaceObject = &place->node();
    nodes.placerPlace = &place->node();

    // The library chooser: cycles through the entries; the icon and the name show the choice.
    const std::string first = placer.moLibrary.empty() ? std::string("-") : placer.moLibrary.front().title;
    Button* chooser = ui::addButton(panel, "btn_SelMO", first, at(Vec2(0.5f, 1.f), Vec2(0.f), Vec2(kWideButton, 110.f)));
    nodes.placerChooser = &chooser->node();
    placer.img_selObjSprite = ui::addImage(&chooser->node(), "img_selObjSprite", at(Vec2(0.f, 0.5f), Vec2(60.f, 0.f), Vec2(80.f, 80.f)),
                                           Vec4(1.f, 1.f, 1.f, 0.9f));
    Node* label = chooser->node().find("Label");
    label->getComponent<RectTransform>()->stretch(150.f, 0.f, 20.f, 0.f);
    const Ref<Text> chooserLabel(label->getComponent<Text>());
    chooser->addListener([os, chooserLabel] {
        if (!os) return;
        const int count = static_cast<int>(os->moLibrary.size());
        os->SelectObjectToSpawn(count > 0 ? (os->selObjPrefab + 1) % count : 0);
        if (chooserLabel && os->selObjPrefab < count) chooserLabel->text = os->moLibrary[static_cast<std::size_t>(os->selObjPrefab)].title;
    });

    Button* del = ui::addButton(panel, "btn_DeleteObject", "Delete", at(Vec2(0.5f, 1.f), Vec2(0.f), Vec2(kWideButton, 110.f)),
                                [os] { if (os) os->DeleteSelectedObject(); });
    del->normalColor = kDanger;
    del->node().setActive(false);
    placer.btn_DeleteObject = &del->node();
    nodes.placerDelete = &del->node();

    placer.txt_MapObjectCounter = ui::addText(panel, "txt_MapObjectCounter", "Buildings: 0/0",
                                              at(Vec2(0.5f, 0.f), Vec2(0.f, 14.f), Vec2(460.f, 56.f)), ui::theme::kSmallSize);

    Panel* limit = ui::addPanel(root, "pnl_MapObjectLimit", at(Vec2(0.5f), Vec2(0.f), Vec2(860.f, 460.f)));
    Node* l = &limit->node();
    ui::addText(l, "txt_MapObjectLimit", "Building limit reached.\nWatch an advert to place 20 more.",
                at(Vec2(0.5f, 1.f), Vec2(0.f, -40.f), Vec2(780.f, 180.f)));
    Button* advert = ui::addButton(l, "btn_ShowRVObjects", "Watch advert", at(Vec2(0.5f, 0.f), Vec2(-200.f, 40.f), Vec2(340.f, 110.f)),
                                   [os] { if (os) os->ShowRV_TEL(); });
    placer.btn_ShowRV = &advert->node();
    ui::addButton(l, "btn_CloseObjectLimit", "OK", at(Vec2(0.5f, 0.f), Vec2(200.f, 40.f), Vec2(340.f, 110.f)),
                  [node = Ref<Node>(l)] { if (node) node->setActive(false); });
    l->setActive(false);
    placer.pnl_MapObjectLimit = l;

    const Ref<_GM_Switch> gm(&modes);
    placer.placerOpen = [gm] { return gm && gm->mode == 1 && gm->tbMode == 1; };
    placer.loadingPanel = [gm](const std::string& text) { if (gm) gm->LoadingPanel_ON(text); };
}

}  // namespace

const std::vector<std::string>& templateNames() {
    static const std::vector<std::string> names{"Track", "Turnout L", "Turnout R"};
    return names;
}

Node* buildTrackBuilderCanvas(LayoutEditor& editor, _GM_Switch& modes, ObjectSpawner* objects) {
    Canvas* canvas = ui::addCanvas("canvas_TrackBuilder");
    Node* root = &canvas->node();
    const Ref<LayoutEditor> ed(&editor);
    const Ref<_GM_Switch> gm(&modes);

    modeButton(root, "btn_ToGameplay", "Drive", Vec2(0.f, 1.f), Vec2(30.f, -30.f), [gm] { if (gm) gm->SwitchGameMode(0); });
    modeButton(root, "btn_ToMap", "Map", Vec2(0.f, 1.f), Vec2(280.f, -30.f), [gm] { if (gm) gm->SwitchGameMode(2); });
    Button* tool = modeButton(root, "btn_BuildTool", "Scenery", Vec2(0.f, 1.f), Vec2(530.f, -30.f), {});
    const Ref<Text> toolLabel(tool->node().find("Label") ? tool->node().find("Label")->getComponent<Text>() : nullptr);
    tool->addListener([gm, toolLabel] {
        if (!gm) return;
        gm->SetBuildMode(-1);
        if (toolLabel) toolLabel->text = gm->tbMode == 0 ? "Scenery" : "Track";
    });

    // The track tool: the parameter panel (placed by the layout).
    Panel* panel = ui::addPanel(root, "pnl_TrackBuilder", at(Vec2(1.f, 0.5f), Vec2(-kEdge, 0.f), kColumnPanel));
    Node* p = &panel->node();
    BuilderNodes nodes;
    nodes.trackPanel = p;
    ui::addText(p, "lbl_TrackTool", "Track piece", at(Vec2(0.5f, 1.f), Vec2(0.f, -20.f), Vec2(460.f, 70.f)), ui::theme::kTitleSize)->bold = true;
    editor.txt_tpDistance = parameterRow(p, "Length", "Distance", [ed] { if (ed) ed->SetTPDistance(-kDistanceStep); },
                                         [ed] { if (ed) ed->SetTPDistance(kDistanceStep); }, nodes.rows[0]);
    editor.txt_tpAngle = parameterRow(p, "Angle", "Angle", [ed] { if (ed) ed->SetTPAngle(-kAngleStep); },
                                      [ed] { if (ed) ed->SetTPAngle(kAngleStep); }, nodes.rows[1]);
    editor.txt_tpRadius = parameterRow(p, "Radius", "Radius", [ed] { if (ed) ed->SetTPRadius(-kRadiusStep); },
                                       [ed] { if (ed) ed->SetTPRadius(kRadiusStep); }, nodes.rows[2]);
    // The grade is the rise over the piece, in metres.
    editor.txt_tpGrade = parameterRow(p, "Rise", "Grade", [ed] { if (ed) ed->SetTPGrade(-kGradeStep); },
                                      [ed] { if (ed) ed->SetTPGrade(kGradeStep); }, nodes.rows[3]);
    TrackPanelParts guideParts;
    for (int i = 0; i < 4; ++i) {
        if (Node* row = nodes.rows[i].get()) addRowUnit(*row, kRowUnits[i]);
        guideParts.rows[i] = nodes.rows[i];
    }

    // Template chooser: cycles through the templates; the icon and the name show the choice.
    Button* chooser = ui::addButton(p, "btn_SelTE", templateNames().front(), at(Vec2(0.5f, 1.f), Vec2(0.f), Vec2(kWideButton, 110.f)));
    nodes.chooser = &chooser->node();
    editor.img_SelTEButton = ui::addImage(&chooser->node(), "img_SelTEButton", at(Vec2(0.f, 0.5f), Vec2(40.f, 0.f), Vec2(96.f, 96.f)),
                                          Vec4(1.f));
    editor.img_SelTEButton->raycastTarget = false;
    // A plan view of each template, drawn once.
    editor.TrackElementPictures = buildTemplatePictures();
    const Ref<Text> chooserLabel(chooser->node().find("Label")->getComponent<Text>());
    guideParts.chooserLabel = chooserLabel;
    // The name takes the room right of the icon.
    chooser->node().find("Label")->getComponent<RectTransform>()->stretch(150.f, 0.f, 20.f, 0.f);
    chooser->addListener([ed, chooserLabel] {
        if (!ed) return;
        const int count = static_cast<int>(ed->trackElementPrefabs.size());
        ed->SelectTEToSpawn(count > 0 ? (ed->selTEPrefab + 1) % count : 0);
        const auto& names = templateNames();
        if (chooserLabel && ed->selTEPrefab < static_cast<int>(names.size()))
            chooserLabel->text = names[static_cast<std::size_t>(ed->selTEPrefab)];
    });

    Button* del = ui::addButton(p, "btn_DeleteTrack", "Delete", at(Vec2(0.5f, 1.f), Vec2(0.f), Vec2(kWideButton, 110.f)),
                                [ed] { if (ed) ed->DeleteSelectedTrackPeace(); });
    del->normalColor = kDanger;
    del->node().setActive(false);
    editor.btn_DeleteTrack = &del->node();
    nodes.del = &del->node();

    editor.txt_trackSectionCounter =
        ui::addText(p, "txt_trackSectionCounter", "Track Sections: 0/0", at(Vec2(0.5f, 0.f), Vec2(0.f, 14.f), Vec2(460.f, 56.f)),
                    ui::theme::kSmallSize);

    // The scenery tool's panel (the scenery placer fills it).
    Panel* placer = ui::addPanel(root, "pnl_ObjectPlacer", at(Vec2(1.f, 0.5f), Vec2(-kEdge, 0.f), kColumnPanel));
    ui::addText(&placer->node(), "lbl_ObjectPlacer", "Scenery", at(Vec2(0.5f, 1.f), Vec2(0.f, -20.f), Vec2(460.f, 70.f)),
                ui::theme::kTitleSize);
    nodes.placerPanel = &placer->node();
    if (objects) buildSceneryTool(root, &placer->node(), *objects, modes, nodes);
    placer->node().setActive(false);

    // Limit panel, in the middle of the screen.
    Panel* limit = ui::addPanel(root, "pnl_TrackSectionLimit", at(Vec2(0.5f), Vec2(0.f), Vec2(860.f, 460.f)));
    Node* l = &limit->node();
    guideParts.limitText = &ui::addText(l, "txt_TrackSectionLimit", "Track section limit reached.\nWatch an advert to build 20 more.",
                                        at(Vec2(0.5f, 1.f), Vec2(0.f, -40.f), Vec2(780.f, 180.f)))->node();
    Button* advert = ui::addButton(l, "btn_ShowRV", "Watch advert", at(Vec2(0.5f, 0.f), Vec2(-200.f, 40.f), Vec2(340.f, 110.f)),
                                   [ed] { if (ed) ed->ShowRV_TEL(); });
    editor.btn_ShowRV = &advert->node();
    guideParts.limitOk = &ui::addButton(l, "btn_CloseLimit", "OK", at(Vec2(0.5f, 0.f), Vec2(200.f, 40.f), Vec2(340.f, 110.f)),
                                        [node = Ref<Node>(l)] { if (node) node->setActive(false); })->node();
    l->setActive(false);
    editor.pnl_TrackSectionLimit = l;
    addBuilderGuide(*root, editor, modes, guideParts);

    modes.canvas_TrackBuilder = root;
    modes.pnl_TrackBuilder = p;
    modes.pnl_ObjectPlacer = &placer->node();

    nodes.canvas = root;
    CanvasLayout* layout = root->addComponent<CanvasLayout>();
    layout->layout = [nodes](Vec2 size) { layoutBuilder(nodes, size); };
    // A control added to the canvas later is laid out as soon as it is there.
    layout->variant = [canvas = Ref<Node>(root)] { return canvas ? static_cast<int>(canvas->children().size()) : 0; };
    layout->refresh();
    return root;
}

Node* buildMainCanvas(LayoutEditor& editor, _GM_Switch& modes) {
    Canvas* canvas = ui::addCanvas("canvas_Main");
    canvas->sortOrder = 10;  // over the mode canvases
    Node* root = &canvas->node();
    const Ref<LayoutEditor> ed(&editor);
    const Ref<_GM_Switch> gm(&modes);

    Panel* start = ui::addPanel(root, "pnl_StartGame", at(Vec2(0.5f), Vec2(0.f), Vec2(900.f, 520.f)));
    Node* s = &start->node();
    const Ref<Node> startRef(s);
    ui::addText(s, "txt_StartGame", "Start", at(Vec2(0.5f, 1.f), Vec2(0.f, -40.f), Vec2(800.f, 90.f)), ui::theme::kTitleSize)->bold = true;
    modes.btn_LoadGame = ui::addButton(s, "btn_LoadGame", "Load saved game", at(Vec2(0.5f), Vec2(0.f, 10.f), Vec2(600.f, 120.f)),
                                       [gm, startRef] {
                                           if (!gm) return;
                                           if (startRef) startRef->setActive(false);
                                           gm->LoadSavedLevel();
                                       });
    ui::addButton(s, "btn_NewLayout", "New layout", at(Vec2(0.5f), Vec2(0.f, -150.f), Vec2(600.f, 120.f)),
                  [gm, ed, startRef] {
                      if (startRef) startRef->setActive(false);
                      if (ed) ed->StartNewTrackBuilder();
                      if (gm) gm->SwitchGameMode(1);
                      // The first piece comes selected, its free ends offering new pieces.
                      if (ed)
                          if (TrackElement* first = ed->firstPiece.get()) ed->SelectTrack(*first);
                  });
    s->setActive(false);
    modes.pnl_StartGame = s;

    Panel* loading = ui::addPanel(root, "pnl_loading", Place::fill());
    loading->color = Vec4(0.02f, 0.03f, 0.05f, 0.96f);
    modes.txt_loading = ui::addText(&loading->node(), "txt_loading", "Loading", at(Vec2(0.5f), Vec2(0.f), Vec2(1200.f, 120.f)),
                                    ui::theme::kTitleSize);
    loading->node().setActive(false);
    modes.pnl_loading = &loading->node();

    modes.canvas_Main = root;
    return root;
}

Node* buildMapCanvas(_GM_Switch& modes) {
    Canvas* canvas = ui::addCanvas("canvas_Map");
    Node* root = &canvas->node();
    const Ref<_GM_Switch> gm(&modes);
    modeButton(root, "btn_ExitMap", "Back", Vec2(0.f, 1.f), Vec2(30.f, -30.f), [gm] { if (gm) gm->ExitMap(); });
    modeButton(root, "btn_JumpMap", "Go here", Vec2(1.f, 0.f), Vec2(-30.f, 30.f), [gm] { if (gm) gm->JumpToMapPosition(); });
    // The crosshair marks the point under the camera where "Go here" lands; it takes no touches.
    for (const Vec2 size : {Vec2(60.f, 6.f), Vec2(6.f, 60.f)}) {
        Image* bar = ui::addImage(root, "img_MapCross", at(Vec2(0.5f), Vec2(0.f), size), ui::theme::kAccent);
        bar->raycastTarget = false;
    }
    modes.canvas_Map = root;
    return root;
}

void addGameplayModeButtons(Node& canvas, _GM_Switch& modes) {
    const Ref<_GM_Switch> gm(&modes);
    // The builder opens on a layout: one started or loaded from the start panel.
    Button* build = modeButton(&canvas, "btn_ToBuilder", "Build", Vec2(0.f, 1.f), Vec2(30.f, -30.f),
                               [gm] { if (gm && gm->gameStarted) gm->SwitchGameMode(1); });
    guardBuildButton(*build, modes);
    modeButton(&canvas, "btn_GameplayMap", "Map", Vec2(0.f, 1.f), Vec2(280.f, -30.f), [gm] { if (gm) gm->SwitchGameMode(2); });
}

}  // namespace rc::content

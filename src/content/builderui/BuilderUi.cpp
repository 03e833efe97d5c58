#include "content/builderui/BuilderUi.h"

#include "game/LayoutEditor.h"
#include "game/_GM_Switch.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"

namespace rc::content {
namespace {

using ui::Place;

constexpr Vec2 kButton{110.f, 110.f};  // every touch target stays above 96 reference pixels
constexpr float kRow = 115.f;
constexpr Vec4 kDanger{0.72f, 0.2f, 0.18f, 0.96f};

Place at(Vec2 anchor, Vec2 position, Vec2 size) { return Place{anchor, position, size}; }

// A mode button in a screen corner (placed by its corner nearest the anchor).
Button* modeButton(Node* parent, const char* name, const char* label, Vec2 anchor, Vec2 position, std::function<void()> fn) {
    return ui::addButton(parent, name, label, at(anchor, position, Vec2(230.f, 110.f)), std::move(fn));
}

// One row of the parameter panel: name, step down, readout, step up.
Text* parameterRow(Node* panel, float y, const char* title, const char* key, std::function<void()> down,
                   std::function<void()> up) {
    // Placed by their top-left corners (the pivot sits at the anchor): y is the row's top.
    ui::addText(panel, std::string("lbl_") + key, title, at(Vec2(0.f, 1.f), Vec2(18.f, y - 15.f), Vec2(122.f, 80.f)),
                ui::theme::kSmallSize, TextAlign::MiddleLeft);
    ui::addButton(panel, std::string("btn_") + key + "Down", "-", at(Vec2(0.f, 1.f), Vec2(140.f, y), kButton), std::move(down));
    Text* readout = ui::addText(panel, std::string("txt_tp") + key, "-", at(Vec2(0.f, 1.f), Vec2(252.f, y - 10.f), Vec2(106.f, 90.f)));
    readout->bold = true;
    ui::addButton(panel, std::string("btn_") + key + "Up", "+", at(Vec2(0.f, 1.f), Vec2(360.f, y), kButton), std::move(up));
    return readout;
}

}  // namespace

const std::vector<std::string>& templateNames() {
    static const std::vector<std::string> names{"Track", "Turnout L", "Turnout R"};
    return names;
}

Node* buildTrackBuilderCanvas(LayoutEditor& editor, _GM_Switch& modes) {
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

    // The track tool: parameter panel along the right edge, where the thumb of a right hand rests,
    // leaving the middle of the screen (where the camera puts the track end) free.
    Panel* panel = ui::addPanel(root, "pnl_TrackBuilder", at(Vec2(1.f, 0.5f), Vec2(-20.f, 0.f), Vec2(490.f, 900.f)));
    Node* p = &panel->node();
    ui::addText(p, "lbl_TrackTool", "Track piece", at(Vec2(0.5f, 1.f), Vec2(0.f, -20.f), Vec2(460.f, 70.f)), ui::theme::kTitleSize)->bold = true;
    float y = -110.f;
    editor.txt_tpDistance = parameterRow(p, y, "Length", "Distance",
                                         [ed] { if (ed) ed->SetTPDistance(-kDistanceStep); },
                                         [ed] { if (ed) ed->SetTPDistance(kDistanceStep); });
    y -= kRow;
    editor.txt_tpAngle = parameterRow(p, y, "Angle", "Angle", [ed] { if (ed) ed->SetTPAngle(-kAngleStep); },
                                      [ed] { if (ed) ed->SetTPAngle(kAngleStep); });
    y -= kRow;
    editor.txt_tpRadius = parameterRow(p, y, "Radius", "Radius", [ed] { if (ed) ed->SetTPRadius(-kRadiusStep); },
                                       [ed] { if (ed) ed->SetTPRadius(kRadiusStep); });
    y -= kRow;
    editor.txt_tpGrade = parameterRow(p, y, "Grade", "Grade", [ed] { if (ed) ed->SetTPGrade(-kGradeStep); },
                                      [ed] { if (ed) ed->SetTPGrade(kGradeStep); });
    y -= kRow + 10.f;

    // Template chooser: cycles through the templates; the icon and the name show the choice.
    Button* chooser = ui::addButton(p, "btn_SelTE", templateNames().front(), at(Vec2(0.5f, 1.f), Vec2(0.f, y), Vec2(440.f, 110.f)));
    editor.img_SelTEButton = ui::addImage(&chooser->node(), "img_SelTEButton", at(Vec2(0.f, 0.5f), Vec2(60.f, 0.f), Vec2(80.f, 80.f)),
                                          Vec4(1.f, 1.f, 1.f, 0.9f));
    const Ref<Text> chooserLabel(chooser->node().find("Label")->getComponent<Text>());
    chooser->addListener([ed, chooserLabel] {
        if (!ed) return;
        const int count = static_cast<int>(ed->trackElementPrefabs.size());
        ed->SelectTEToSpawn(count > 0 ? (ed->selTEPrefab + 1) % count : 0);
        const auto& names = templateNames();
        if (chooserLabel && ed->selTEPrefab < static_cast<int>(names.size()))
            chooserLabel->text = names[static_cast<std::size_t>(ed->selTEPrefab)];
    });
    y -= kRow;

    Button* del = ui::addButton(p, "btn_DeleteTrack", "Delete", at(Vec2(0.5f, 1.f), Vec2(0.f, y), Vec2(440.f, 110.f)),
                                [ed] { if (ed) ed->DeleteSelectedTrackPeace(); });
    del->normalColor = kDanger;
    del->node().setActive(false);
    editor.btn_DeleteTrack = &del->node();

    editor.txt_trackSectionCounter =
        ui::addText(p, "txt_trackSectionCounter", "Track Sections: 0/0", at(Vec2(0.5f, 0.f), Vec2(0.f, 14.f), Vec2(460.f, 56.f)),
                    ui::theme::kSmallSize);

    // The scenery tool's panel (the scenery placer fills it).
    Panel* placer = ui::addPanel(root, "pnl_ObjectPlacer", at(Vec2(1.f, 0.5f), Vec2(-20.f, 0.f), Vec2(490.f, 900.f)));
    ui::addText(&placer->node(), "lbl_ObjectPlacer", "Scenery", at(Vec2(0.5f, 1.f), Vec2(0.f, -20.f), Vec2(460.f, 70.f)),
                ui::theme::kTitleSize);
    placer->node().setActive(false);

    // Limit panel, in the middle of the screen.
    Panel* limit = ui::addPanel(root, "pnl_TrackSectionLimit", at(Vec2(0.5f), Vec2(0.f), Vec2(860.f, 460.f)));
    Node* l = &limit->node();
    ui::addText(l, "txt_TrackSectionLimit", "Track section limit reached.\nWatch an advert to build 20 more.",
                at(Vec2(0.5f, 1.f), Vec2(0.f, -40.f), Vec2(780.f, 180.f)));
    Button* advert = ui::addButton(l, "btn_ShowRV", "Watch advert", at(Vec2(0.5f, 0.f), Vec2(-200.f, 40.f), Vec2(340.f, 110.f)),
                                   [ed] { if (ed) ed->ShowRV_TEL(); });
    editor.btn_ShowRV = &advert->node();
    ui::addButton(l, "btn_CloseLimit", "OK", at(Vec2(0.5f, 0.f), Vec2(200.f, 40.f), Vec2(340.f, 110.f)),
                  [node = Ref<Node>(l)] { if (node) node->setActive(false); });
    l->setActive(false);
    editor.pnl_TrackSectionLimit = l;

    modes.canvas_TrackBuilder = root;
    modes.pnl_TrackBuilder = p;
    modes.pnl_ObjectPlacer = &placer->node();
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
    modeButton(&canvas, "btn_ToBuilder", "Build", Vec2(0.f, 1.f), Vec2(30.f, -30.f), [gm] { if (gm) gm->SwitchGameMode(1); });
    modeButton(&canvas, "btn_GameplayMap", "Map", Vec2(0.f, 1.f), Vec2(280.f, -30.f), [gm] { if (gm) gm->SwitchGameMode(2); });
}

}  // namespace rc::content

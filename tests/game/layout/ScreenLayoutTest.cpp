// The first level's screens on every shape of screen from a 4:3 tablet to a tall phone held
// upright: in each mode every control, panel and label shows whole on the screen and none covers
// another; the panels that open over the rest (start, pause, help, notices) fit and keep their
// own controls apart.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "content/level/Level.h"
#include "game/LayoutEditor.h"
#include "game/_GM_Switch.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "train/gpControl.h"

using namespace rc;

namespace {

struct Screen {
    const char* name;
    Vec2 size;  // pixels
};

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

const Screen kScreens[] = {
    {"4:3 tablet", {1440.f, 1080.f}},     {"16:9", {1920.f, 1080.f}},       {"19.5:9 phone", {2340.f, 1080.f}},
    {"9:16 upright", {1080.f, 1920.f}},   {"9:19.5 upright", {1080.f, 2340.f}}, {"800x1280 upright", {800.f, 1280.f}},
};

// One element a person sees: its node and where it is on the screen.
struct Shown {
    const Node* node;
    UiRect rect;
};

// The panels, controls and labels shown under `root`.
std::vector<Shown> shownUnder(const Node& root) {
    std::vector<UiElement*> elements;
    root.getComponentsInChildren(elements);
    std::vector<Shown> out;
    for (UiElement* e : elements) {
        if (!e->isActiveAndEnabled()) continue;
        // What takes touches (controls, panels, the joystick) and every label with text.
        const Text* text = dynamic_cast<Text*>(e);
        if (text ? text->text.empty() : !e->raycastTarget) continue;
        const RectTransform* rect = e->node().getComponent<RectTransform>();
        const bool listed = !out.empty() && out.back().node == &e->node();  // a node with two elements
        if (rect && !listed) out.push_back({&e->node(), rect->screenRect()});
    }
    return out;
}

bool overlaps(const UiRect& a, const UiRect& b) {
    const float tolerance = 0.5f;  // pixels: edges that touch do not overlap
    return a.min.x + tolerance < b.max.x && b.min.x + tolerance < a.max.x && a.min.y + tolerance < b.max.y &&
           b.min.y + tolerance < a.max.y;
}

// Every element whole on the screen, and no two overlapping unless one holds the other.
void expectApartAndOnScreen(const std::vector<Shown>& shown, Vec2 screen) {
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Shown& a = shown[i];
        SCOPED_TRACE(a.node->name());
        EXPECT_TRUE(a.rect.min.x >= -0.5f && a.rect.min.y >= -0.5f && a.rect.max.x <= screen.x + 0.5f &&
                    a.rect.max.y <= screen.y + 0.5f)
            << "off the screen: " << a.rect.min.x << "," << a.rect.min.y << " .. " << a.rect.max.x << "," << a.rect.max.y;
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const Shown& b = shown[j];
            if (a.node == b.node || a.node->isChildOf(b.node) || b.node->isChildOf(a.node)) continue;
            EXPECT_FALSE(overlaps(a.rect, b.rect)) << "overlaps " << b.node->name();
        }
    }
}

struct ScreenLayout : ::testing::TestWithParam<Screen> {
    Runtime rt;
    _GM_Switch* modes = nullptr;
    gpControl* gp = nullptr;

    void SetUp() override {
        Random::seed(7);
        Log::setQuiet(true);
        content::registerLevels(rt);
        Input::reset();
        Input::setScreenSize(GetParam().size);
        rt.loadSceneNow(content::kLevelScene);
        rt.runFrames(3);
        modes = _GM_Switch::instance;
        gp = gpControl::oo;
        ASSERT_TRUE(modes && gp);
    }
    void TearDown() override {
        Input::reset();
        Log::setQuiet(false);
    }
    Node* named(const char* name) {
        Node* n = UiSystem::findControl(name);
        EXPECT_TRUE(n) << name;
        return n;
    }
    void show(const char* name, bool on = true) {
        if (Node* n = named(name)) n->setActive(on);
    }
    // Everything on the screen's canvases but the one named, which opens over the rest.
    std::vector<Shown> modeScreen() {
        std::vector<Shown> all;
        for (const char* canvas : {"canvas_Gameplay", "canvas_TrackBuilder", "canvas_Map"})
            if (Node* n = named(canvas); n && n->activeInHierarchy())
                for (const Shown& s : shownUnder(*n)) all.push_back(s);
        return all;
    }
};

TEST_P(ScreenLayout, DrivingScreenKeepsEveryControlApartInBothHandedLayouts) {
    show("pnl_StartGame", false);
    modes->SwitchGameMode(0);
    gp->pnl_TrainControl->setActive(true);
    gp->pnl_paxDoorCtrls->setActive(true);
    gp->setMSG("Splitting your train here is not allowed");
    gp->setCrash();
    gp->pnl_ClimbableUI->setActive(true);
    gp->pnl_carSel->setActive(true);  // the outside view's car buttons
    for (int option = 0; option < 2; ++option) {
        SCOPED_TRACE(option == 0 ? "sliders right" : "sliders left");
        gp->inputOPT0->setActive(option == 0);
        gp->inputOPT1->setActive(option == 1);
        rt.runFrames(1);
        expectApartAndOnScreen(modeScreen(), GetParam().size);
    }
}

TEST_P(ScreenLayout, BuilderAndMapScreensKeepEveryControlApart) {
    show("pnl_StartGame", false);
    modes->SwitchGameMode(1);
    LayoutEditor::current()->btn_DeleteTrack->setActive(true);
    rt.runFrames(1);
    {
        SCOPED_TRACE("track tool");
        expectApartAndOnScreen(modeScreen(), GetParam().size);
    }
    modes->SetBuildMode(1);
    rt.runFrames(1);
    {
        SCOPED_TRACE("scenery tool");
        expectApartAndOnScreen(modeScreen(), GetParam().size);
    }
    modes->SwitchGameMode(2);
    rt.runFrames(1);
    SCOPED_TRACE("map");
    expectApartAndOnScreen(modeScreen(), GetParam().size);
}

TEST_P(ScreenLayout, BuilderPanelLeavesTheMiddleOfTheScreenFree) {
    // The builder camera looks at the piece being shaped from the middle of the screen.
    show("pnl_StartGame", false);
    modes->SwitchGameMode(1);
    rt.runFrames(1);
    const Vec2 middle = GetParam().size * 0.5f;
    const UiRect panel = modes->pnl_TrackBuilder->getComponent<RectTransform>()->screenRect();
    const float clearance = 0.05f * GetParam().size.y;
    EXPECT_FALSE(overlaps(panel, UiRect{middle - Vec2(clearance), middle + Vec2(clearance)}));
}

TEST_P(ScreenLayout, PanelsThatOpenOverTheScreenFitAndKeepTheirControlsApart) {
    modes->SwitchGameMode(0);
    rt.runFrames(1);
    const Vec2 screen = GetParam().size;
    {
        SCOPED_TRACE("start panel");
        expectApartAndOnScreen(shownUnder(*named("pnl_StartGame")), screen);
    }
    gp->pauseGame();
    {
        SCOPED_TRACE("pause menu");
        expectApartAndOnScreen(shownUnder(*named("pnl_PauseBox")), screen);
    }
    gp->openHelp();
    for (std::size_t page = 0; page < gp->helpPG.size(); ++page) {
        SCOPED_TRACE("help page " + std::to_string(page + 1));
        expectApartAndOnScreen(shownUnder(*named("pnl_HelpBox")), screen);
        gp->setHelpPage(1);
    }
    gp->closeHelp();
    gp->pauseGame();
    for (const char* panel : {"pnl_Locked", "pnl_Unlocked", "pnl_TrackSectionLimit"}) {
        SCOPED_TRACE(panel);
        modes->SwitchGameMode(std::string(panel) == "pnl_TrackSectionLimit" ? 1 : 0);
        show(panel);
        rt.runFrames(1);
        const std::vector<Shown> shown = shownUnder(*named(panel));
        EXPECT_FALSE(shown.empty());
        expectApartAndOnScreen(shown, screen);
        show(panel, false);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayout, ::testing::ValuesIn(kScreens), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
    return name;
});

}  // namespace

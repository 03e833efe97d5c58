// The menu's pages and the gameplay screen's map panel on every shape of screen from a 4:3 tablet
// to a tall phone held upright: every control and label shows whole on the screen, none covers
// another (but the weather cover over the choices it hides), and the map panel leaves the
// gameplay screen's top row of buttons free.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/menu/mainMenu.h"
#include "game/_GM_Switch.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/StorageTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace rc;

namespace {

// Each case boots the real runtime to the menu at one screen size and reads the laid-out
// rectangles back from the node tree. A subtree is flattened into the rectangles of its visible
// elements, then each is tested against the screen's bounds and against the ones after it in the
// list. The screen size has to be set before the runtime is created, and a frame is run after each
// change of page or panel before rectangles are read.
struct Screen {
    const char* name;
    Vec2 size;  // pixels
};
// GoogleTest finds this overload by argument-dependent lookup and prints the screen's name for a
// failing case instead of its raw bytes.
void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

const Screen kScreens[] = {
    {"4:3 tablet", {1440.f, 1080.f}},   {"16:9", {1920.f, 1080.f}},           {"19.5:9 phone", {2340.f, 1080.f}},
    {"9:16 upright", {1080.f, 1920.f}}, {"9:19.5 upright", {1080.f, 2340.f}}, {"800x1280 upright", {800.f, 1280.f}},
};

// The node pointer is not owned, so a list of these is good only while the scene it was taken from
// lives.
struct Shown {
    const Node* node;
    UiRect rect;
};

// The walk starts at the node itself, so a button and a label nested inside it both match the
// button's prefix. A null node gives false.
bool under(const Node* n, const std::string& prefix) {
    for (; n; n = n->parent())
        if (n->name().rfind(prefix, 0) == 0) return true;
    return false;
}

// What a person sees under `root`: controls, panels and every label with text.
std::vector<Shown> shownUnder(const Node& root) {
    std::vector<UiElement*> elements;
    root.getComponentsInChildren(elements);
    std::vector<Shown> out;
    for (UiElement* e : elements) {
        if (!e->isActiveAndEnabled()) continue;
        const Text* text = dynamic_cast<Text*>(e);
        // A label counts by its string, whether or not it takes touches. Other elements count only
        // as raycast targets, which leaves purely decorative ones out.
        if (text ? text->text.empty() : !e->raycastTarget) continue;
        const RectTransform* rect = e->node().getComponent<RectTransform>();
        // A node carrying two elements must be listed once. Only the last entry is compared, which
        // relies on the elements of one node arriving next to each other.
        const bool listed = !out.empty() && out.back().node == &e->node();
        if (rect && !listed) out.push_back({&e->node(), rect->screenRect()});
    }
    return out;
}

bool overlaps(const UiRect& a, const UiRect& b) {
    // Half a pixel of overlap on either axis still counts as touching: a box ending at 100 and one
    // starting at 99.6 are apart, since 99.6 + 0.5 is not below 100.
    const float tolerance = 0.5f;
    return a.min.x + tolerance < b.max.x && b.min.x + tolerance < a.max.x && a.min.y + tolerance < b.max.y &&
           b.min.y + tolerance < a.max.y;
}

void expectApartAndOnScreen(const std::vector<Shown>& shown, Vec2 screen) {
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Shown& a = shown[i];
        SCOPED_TRACE(a.node->name());
        EXPECT_TRUE(a.rect.min.x >= -0.5f && a.rect.min.y >= -0.5f && a.rect.max.x <= screen.x + 0.5f &&
                    a.rect.max.y <= screen.y + 0.5f)
            << "off the screen: " << a.rect.min.x << "," << a.rect.min.y << " .. " << a.rect.max.x << "," << a.rect.max.y;
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const Shown& b = shown[j];
            // A label lies inside its button by design, so pairs of ancestor and descendant are
            // not compared.
            if (a.node->isChildOf(b.node) || b.node->isChildOf(a.node)) continue;
            // The cover lies over the weather choices on purpose.
            const bool cover = (under(a.node, "lock_WeatherOpt") && under(b.node, "btn_Weather")) ||
                               (under(b.node, "lock_WeatherOpt") && under(a.node, "btn_Weather"));
            if (!cover) EXPECT_FALSE(overlaps(a.rect, b.rect)) << "overlaps " << b.node->name();
        }
    }
}

struct MenuLayout : storage::test::DataFolderTest, ::testing::WithParamInterface<Screen> {
    std::unique_ptr<Runtime> rt;

    void SetUp() override {
        DataFolderTest::SetUp();
        storage::Prefs::load();
        Random::seed(7);
        Log::setQuiet(true);
        // This static outlives a runtime, so it is cleared on both sides of a test to keep one
        // case from steering the next.
        _GM_Switch::levelToLoad.clear();
        Input::reset();
        Input::setScreenSize(GetParam().size);
        rt = std::make_unique<Runtime>();
        content::registerScenes(*rt);
        rt->loadSceneNow("boot");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // menu without checking again.
        ASSERT_TRUE(rt->runUntil([&] { return rt->activeScene() == "menu"; }, 20));
        rt->runFrames(2);
        ASSERT_TRUE(mainMenu::oo);
    }
    void TearDown() override {
        // The runtime goes first, while the input state and data folder it was running with are
        // still in place.
        rt.reset();
        Input::reset();
        Log::setQuiet(false);
        _GM_Switch::levelToLoad.clear();
        DataFolderTest::TearDown();
    }
    // Fatal assertions need a void function, so a missing control is recorded here and null is
    // returned; callers must still check before using the node.
    Node* named(const char* name) {
        Node* n = UiSystem::findControl(name);
        EXPECT_TRUE(n) << name;
        return n;
    }
};

TEST_P(MenuLayout, EveryPageFitsTheScreenWithItsControlsApart) {
    const Vec2 screen = GetParam().size;
    mainMenu& menu = *mainMenu::oo;
    // The missions page once for each of its two level types.
    const std::pair<int, int> pages[] = {{mainMenu::kMainPage, 0},     {mainMenu::kLevelTypesPage, 0},
                                         {mainMenu::kOptionsPage, 0},  {mainMenu::kRoutesPage, 2},
                                         {mainMenu::kMissionsPage, 1}, {mainMenu::kMissionsPage, 10},
                                         {mainMenu::kFreePlayPage, 0}};
    for (auto [page, type] : pages) {
        SCOPED_TRACE("page " + std::to_string(page) + " type " + std::to_string(type));
        menu.setLVLType(type);
        menu.setPanel(page);
        rt->runFrames(1);
        const std::vector<Shown> shown = shownUnder(*menu.panels[static_cast<std::size_t>(page)]);
        // An empty list would pass the layout check without testing anything.
        EXPECT_GE(shown.size(), 2u);
        expectApartAndOnScreen(shown, screen);
    }
    // The locked-content offer over the options.
    menu.setPanel(mainMenu::kOptionsPage);
    menu.lockedContent();
    rt->runFrames(1);
    SCOPED_TRACE("locked offer");
    // Only the offer's own elements are compared with one another; the options page behind it is
    // left out, since the offer lies over it.
    expectApartAndOnScreen(shownUnder(*menu.pnl_LockedMSG), screen);
}

TEST_P(MenuLayout, TheMapPanelFitsBelowTheTopRowOfButtons) {
    mainMenu::oo->loadLevel();
    ASSERT_TRUE(rt->runUntil([&] { return rt->activeScene() == "P2_0"; }, 20));
    rt->runFrames(3);
    Node* open = named("btn_Map");
    ASSERT_TRUE(open);
    open->getComponent<Button>()->invoke();
    rt->runFrames(1);
    Node* panel = named("pnl_Map");
    ASSERT_TRUE(panel && panel->activeInHierarchy());
    expectApartAndOnScreen(shownUnder(*panel), GetParam().size);
    const UiRect box = panel->getComponent<RectTransform>()->screenRect();
    for (const char* top : {"btn_Map", "btn_Pause", "btn_ToBuilder", "btn_GameplayMap"}) {
        const Node* n = named(top);
        // A button that is absent has already been reported by the lookup, while one that is
        // merely hidden takes no room and is passed over.
        if (!n || !n->activeInHierarchy()) continue;
        EXPECT_FALSE(overlaps(box, n->getComponent<RectTransform>()->screenRect())) << top;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuLayout, ::testing::ValuesIn(kScreens), [](const auto& info) {
    std::string name;
    // Test names may hold only letters, digits and underscores, so "19.5:9 phone" becomes
    // "19_5_9_phone". Names must stay unique after this change. The cast is needed because isalnum
    // is undefined for negative char values.
    for (const char* c = info.param.name; *c; ++c) name += (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
    return name;
});

}  // namespace

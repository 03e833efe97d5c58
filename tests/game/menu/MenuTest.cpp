// The player data across app starts (version check, the player record written on quitting), the
// menu's options with their limits and stored values, the load button and the saved game's
// hand-over, and what a level takes from the player data (view distance, driving layout).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/StorageTestSupport.h"
#include "content/Scenes.h"
#include "content/menu/mainMenu.h"
#include "camera/camFollow.h"
#include "game/DATA.h"
#include "game/_GM_Switch.h"
#include "game/gpOptions.h"
#include "game/levelSetup.h"
#include "character/characterX.h"
#include "game/save.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/nrbf/SaveFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "train/gpControl.h"

using namespace rc;
using storage::PrefKey;
using storage::Prefs;

namespace {

// Each test drives the real app from its boot scene, acts through the menu's methods or buttons,
// and then checks the shared player data, the stored preferences and the scene that opens. The
// runtime can be replaced in the middle of a test while the preferences and data folder stay,
// which is how a second app start is played. The menu, the player data and the level's controller
// are reached through static pointers, so they have to be fetched again after a restart or a
// change of scene. Many checks first plant a value that differs from the expected one, so that a
// setting left untouched is noticed.
struct Menu : storage::test::DataFolderTest {
    std::unique_ptr<Runtime> rt;

    void SetUp() override {
        DataFolderTest::SetUp();
        Prefs::load();
        Random::seed(7);
        Log::setQuiet(true);
        _GM_Switch::levelToLoad.clear();
        start();
    }
    void TearDown() override {
        rt.reset();
        Log::setQuiet(false);
        _GM_Switch::levelToLoad.clear();
        DataFolderTest::TearDown();
    }
    // A start of the app: a fresh runtime from the boot scene to the menu.
    void start() {
        // The old runtime is destroyed before the new one is built, so two never exist at once.
        // Preferences and files are left as they are, which makes this a restart and not a first
        // install.
        rt.reset();
        rt = std::make_unique<Runtime>();
        content::registerScenes(*rt);
        rt->loadSceneNow("boot");
        ASSERT_TRUE(reaches("menu"));
        // The menu does part of its work in its first frame, such as looking for a save file, so
        // tests begin after that.
        rt->runFrames(2);
    }
    bool reaches(const std::string& scene) {
        return rt->runUntil([&] { return rt->activeScene() == scene; }, 20);
    }
    mainMenu& menu() {
        EXPECT_TRUE(mainMenu::oo);
        return *mainMenu::oo;
    }
    DATA& data() {
        EXPECT_TRUE(DATA::oo);
        return *DATA::oo;
    }
    // A missing label gives a string no test expects, so the comparison fails with a readable
    // message instead of dereferencing null.
    std::string text(const Ref<Text>& t) { return t ? t->text : "<none>"; }
};

TEST_F(Menu, FirstStartMarksTheNewVersionAndTheNextStartDoesNot) {
    // SetUp was the first start ever: the version is stored, and the menu cleared the flag.
    EXPECT_FALSE(Prefs::getString(PrefKey::lastVersion).empty());
    EXPECT_FALSE(data().newVersion) << "the menu clears the flag at its creation";

    // The flag itself, seen before any menu exists, on a first start and on the one after.
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first start" : "next start");
        // Only the first pass removes the stored version. The second pass depends on the first
        // having written it again, so the order of the two matters.
        if (first) Prefs::deleteKey(PrefKey::lastVersion);
        rt.reset();
        // No scenes are registered in this runtime, so no menu comes up to clear the flag before
        // it is read.
        rt = std::make_unique<Runtime>();
        // Capturing starts before the player data is created, so lines logged at its creation and
        // in its first frame are both seen.
        LogCapture log;
        DATA* fresh = DATA::create();
        rt->runFrames(1);
        EXPECT_EQ(fresh->newVersion, first);
        EXPECT_EQ(log.contains("first launch of new version"), first);
        EXPECT_EQ(log.count("no new version"), first ? 0 : 1);
        EXPECT_FALSE(Prefs::getString(PrefKey::lastVersion).empty());
        EXPECT_EQ(fresh->optDrawD, 1);
        EXPECT_EQ(fresh->optPhisycsQ, 1);
    }
}

TEST_F(Menu, QuittingAlwaysRewritesThePlayerRecord) {
    const auto path = storage::dataPath(storage::kPlayerSaveFileName);
    for (const bool fileBefore : {false, true}) {
        SCOPED_TRACE(fileBefore ? "over another record" : "no file before");
        std::filesystem::remove(path);
        if (fileBefore) {
            // Both numbers differ from the 10 and 0 expected below, so an old record that survived
            // quitting would show.
            ASSERT_TRUE(storage::writePlayerSaveFile(path, storage::PlayerSave{99, 7}));
        }
        rt->notifyAppQuit();
        const auto record = storage::readPlayerSaveFile(path);
        ASSERT_TRUE(record) << record.error;
        EXPECT_EQ(record.value->cp, 10);
        EXPECT_EQ(record.value->xp, 0);
        LogCapture log;
        EXPECT_TRUE(data().load());
        EXPECT_TRUE(log.contains("cp 10"));
    }
    // A damaged record is refused with the console line and nothing read.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a stream";
    LogCapture log;
    EXPECT_FALSE(data().load());
    EXPECT_TRUE(log.contains("Failed to deserialize. Reason: "));
}

TEST_F(Menu, OptionsStepWithinTheirRangesShowTheirTextsAndAreStored) {
    // One row per option and limit, with the members to use given as pointers. Exactly one of
    // field and baseField is set, depending on whether the value is reached through DATA or
    // through its PlayerOptions base.
    struct Case {
        const char* name;
        int start;
        // These are changes, not target values, and a step2 of 0 means no second call. In the
        // first row 0 goes to -1, and the second -1 leaves it there because that is the lowest
        // setting; in the third row 1 goes to 0 and stays.
        int step1, step2;
        int expected;
        const char* text;
        void (mainMenu::*set)(int);
        int DATA::*field;
        int PlayerOptions::*baseField;
        Ref<Text> mainMenu::*label;
        std::string_view key;
    };
    const Case cases[] = {
        {"draw distance down twice from 0", 0, -1, -1, -1, "very low", &mainMenu::setDrawD, nullptr, &PlayerOptions::optDrawD,
         &mainMenu::txtDrawD, PrefKey::optDrawD},
        {"draw distance up from 1", 1, 1, 0, 1, "high", &mainMenu::setDrawD, nullptr, &PlayerOptions::optDrawD,
         &mainMenu::txtDrawD, PrefKey::optDrawD},
        {"physics down twice from 1", 1, -1, -1, 0, "low", &mainMenu::setPhysicsQ, &DATA::optPhisycsQ, nullptr,
         &mainMenu::txtPhysicsL, PrefKey::optPhisycsQ},
        {"rotate side up twice", 0, 1, 1, 1, "left", &mainMenu::setRotateCtrl, &DATA::optRotateCtrlSide, nullptr,
         &mainMenu::txtRotateCtrslSide, PrefKey::setRotateCtrl},
        {"invert down from 0", 0, -1, 0, 0, "no", &mainMenu::setInvertY, &DATA::optInvertY, nullptr, &mainMenu::txtInvertY,
         PrefKey::optInvertY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reference, so the checks after the setter calls read the live option and not a copy.
        int& value = c.field ? data().*c.field : static_cast<PlayerOptions&>(data()).*c.baseField;
        // The start value is written straight into the field, past the setter, so the stored
        // preference checked below can only come from the setter calls.
        value = c.start;
        (menu().*c.set)(c.step1);
        if (c.step2) (menu().*c.set)(c.step2);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(text(menu().*c.label), c.text);
        // The fallback 99 is no row's expected value, so a key that was never written fails the
        // check.
        EXPECT_EQ(Prefs::getInt(c.key, 99), c.expected);
    }
}

TEST_F(Menu, OnlyTheSideAndInvertComeBackOnTheNextStart) {
    // Every option is moved off its starting value first: draw distance and physics go from 1 to
    // 0, side and invert from 0 to 1. Without that, the values after the restart would not tell a
    // restored option from a default.
    menu().setDrawD(-1);
    menu().setPhysicsQ(-1);
    menu().setRotateCtrl(1);
    menu().setInvertY(1);
    start();
    EXPECT_EQ(data().optDrawD, 1) << "draw distance starts high on every start";
    EXPECT_EQ(data().optPhisycsQ, 1);
    EXPECT_EQ(data().optRotateCtrlSide, 1);
    EXPECT_EQ(data().optInvertY, 1);
    EXPECT_EQ(text(menu().txtRotateCtrslSide), "left");
}

TEST_F(Menu, LoadButtonShowsOnlyWithASaveFile) {
    // The reference is kept across the reload below, where its turning null shows that the old
    // menu's nodes are gone.
    const Ref<Node> button = menu().btn_LoadGame;
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->activeSelf());
    // One byte that is no valid save is enough, because the button depends on the file's presence
    // and not on its contents.
    std::ofstream(storage::dataPath(save::kFileName), std::ios::binary) << "x";
    menu().setPanel(mainMenu::kOptionsPage);
    menu().setPanel(mainMenu::kMainPage);
    EXPECT_FALSE(button->activeSelf()) << "the menu looks once, at its first frame";
    rt->loadScene("menu");
    // The active scene is already called "menu", so waiting for that name would succeed at once.
    // Waiting for the old button to vanish proves that the reload took place.
    ASSERT_TRUE(rt->runUntil([&] { return !button; }, 5));
    rt->runFrames(2);
    ASSERT_TRUE(menu().btn_LoadGame);
    EXPECT_TRUE(menu().btn_LoadGame->activeSelf()) << "the next visit offers the saved game";
}

TEST_F(Menu, LoadingTheSavedGameOpensM3WithTheStoredLevelAndMap) {
    Prefs::setInt(PrefKey::lvl, 0);
    Prefs::setInt(PrefKey::lvlMap, 3);
    menu().loadSavedGame();
    // The loading scene is waited for first, which shows that the saved game goes through it and
    // does not open M3 directly.
    ASSERT_TRUE(reaches("loadlevel"));
    ASSERT_TRUE(reaches("M3"));
    EXPECT_EQ(data().lvl, 0);
    EXPECT_EQ(data().lvlMap, 3);
    EXPECT_EQ(data().lvlType, 1);
    EXPECT_TRUE(data().loadSavedGame);
    ASSERT_TRUE(save::oo);
    // The request has to cross the scene change: the player data carries the flag over, and the
    // level's own save object must have picked it up.
    EXPECT_TRUE(save::oo->loadSavedGame);
}

TEST_F(Menu, EachLevelTypeButtonOpensItsListWithOnlyItsOwnEntries) {
    struct Case {
        const char* button;
        int type;
        int page;
        const char* title;  // of the missions page
    };
    // Types 1 and 10 share the missions page and are told apart there by its title, so only those
    // two rows name one.
    const Case cases[] = {{"btn_FreePlay", 0, mainMenu::kFreePlayPage, nullptr},
                          {"btn_Missions", 1, mainMenu::kMissionsPage, "Freight missions"},
                          {"btn_Routes", 2, mainMenu::kRoutesPage, nullptr},
                          {"btn_CustomMissions", 10, mainMenu::kMissionsPage, "Custom missions"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        menu().setPanel(mainMenu::kLevelTypesPage);
        Node* button = rt->findNode(c.button);
        ASSERT_TRUE(button && button->activeInHierarchy());
        button->getComponent<Button>()->invoke();
        EXPECT_EQ(data().lvlType, c.type);
        EXPECT_EQ(menu().page(), c.page);
        // Counting the active panels catches an earlier page left open behind the new one, which
        // the page number alone would not show.
        int shown = 0;
        for (const Ref<Node>& p : menu().panels) shown += p && p->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1);
        int entries = 0;
        for (const mainMenu::LevelEntry& e : menu().levelEntries) {
            // Checked in the hierarchy, so an entry is hidden either by its own state or by its
            // page being closed. Entries of the other types must fail this test wherever they sit.
            EXPECT_EQ(e.button->activeInHierarchy(), e.lvlType == c.type) << e.button->name();
            // Counted from the type and not from visibility; without at least one entry, the
            // comparison above would pass for a type that lists nothing.
            entries += e.lvlType == c.type ? 1 : 0;
        }
        EXPECT_GE(entries, 1) << "every level type lists at least one level";
        if (c.title) EXPECT_EQ(text(menu().txtMissionsTitle), c.title);
    }
    // Shown straight from another page, the missions page lists one type's entries, not both.
    data().lvlType = 0;
    // Type 0 has no entries on this page, so the page has to settle on one type itself: those of
    // type 1 show and those of type 10 stay hidden.
    menu().setPanel(mainMenu::kMissionsPage);
    for (const mainMenu::LevelEntry& e : menu().levelEntries)
        if (e.lvlType == 1 || e.lvlType == 10) EXPECT_EQ(e.button->activeInHierarchy(), e.lvlType == 1) << e.button->name();
}

TEST_F(Menu, ALevelEntryOpensTheLevelWithItsTypeLevelAndMap) {
    // What each entry asks for survives the new game's own reset to free play.
    const std::vector<mainMenu::LevelEntry> entries = menu().levelEntries;
    ASSERT_FALSE(entries.empty());
    for (const mainMenu::LevelEntry& e : entries) {
        rt->loadSceneNow("menu");
        rt->runFrames(2);
        SCOPED_TRACE("type " + std::to_string(e.lvlType) + " level " + std::to_string(e.lvl));
        data().lvlType = e.lvlType;
        // Planted so that the level and map checked after opening are what the entry wrote, not
        // what the previous round left behind.
        data().lvl = 7;
        data().lvlMap = 7;
        menu().backToLevelMenu();
        // Looked up again in the new menu, since the button in the copied entry belonged to an
        // earlier one.
        const mainMenu::LevelEntry* shown = menu().shownEntry(e.lvl);
        ASSERT_TRUE(shown);
        Button* button = shown->button->getComponent<Button>();
        // Taken as a string before the button is pressed, because pressing it leads to another
        // scene and the label goes with the menu.
        const std::string label = ui::findUi(*shown->button, "Label")->getComponent<Text>()->text;
        // An entry that cannot be chosen opens no level, so its round ends here. The check after
        // this block covers the opposite case: an entry that can be chosen must not carry the
        // notice.
        if (!button->interactable) {
            EXPECT_NE(label.find("coming soon"), std::string::npos) << "an entry that cannot be chosen says why";
            continue;
        }
        EXPECT_EQ(label.find("coming soon"), std::string::npos);
        button->invoke();
        ASSERT_TRUE(reaches("P2_0"));
        EXPECT_EQ(data().levelToLoad, "P2_0");
        EXPECT_FALSE(data().loadSavedGame);
        EXPECT_EQ(data().lvlType, e.lvlType);
        EXPECT_EQ(data().lvl, e.lvl);
        EXPECT_EQ(data().lvlMap, e.lvlMap);
        rt->runFrames(2);
        ASSERT_TRUE(gpControl::oo);
        EXPECT_EQ(gpControl::oo->lvlType, e.lvlType) << "the level reads the type it was opened with";
        // The player starts where the level set-up names for the entry's level.
        ASSERT_TRUE(levelSetup::oo && characterX::oo);
        const Node* start = levelSetup::oo->spawnPointFor(e.lvl);
        ASSERT_TRUE(start);
        // The player has already lived through a few frames, so a distance under 1 is accepted
        // instead of an exact match.
        EXPECT_LT(math::distance(characterX::oo->node().position(), start->position()), 1.f);
    }
    // The missions start beside their consist, far from free play's start.
    ASSERT_TRUE(levelSetup::oo);
    const Node* freePlay = levelSetup::oo->spawnPointFor(0);
    const Node* missions = levelSetup::oo->spawnPointFor(1);
    ASSERT_TRUE(freePlay && missions);
    EXPECT_GT(math::distance(freePlay->position(), missions->position()), 500.f);
}

TEST_F(Menu, TheLevelsLockedBoxIsShownAndIsTheOneARewardRemoves) {
    menu().loadLevel();
    ASSERT_TRUE(reaches("P2_0"));
    rt->runFrames(2);
    gpControl* gp = gpControl::oo;
    ASSERT_TRUE(gp);
    Node* box = rt->findNode("lvlLockblocks");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->activeInHierarchy()) << "built hidden, shown with the level";
    // Compares the node itself and not just its name: the box on screen must be the very one the
    // controller will remove.
    EXPECT_EQ(gp->lbContainer.get(), box) << "registered before any tap";
    gp->unlockedContent();
    // The box is looked for only after a frame has run, so a removal that takes effect at the end
    // of a frame counts as well.
    rt->runFrames(1);
    EXPECT_FALSE(rt->findNode("lvlLockblocks"));
}

TEST_F(Menu, PlayStartsFreePlayInTheFirstLevel) {
    // Type 2 and level 4 stand for an earlier choice, so the zeros below show that starting play
    // resets both.
    data().lvlType = 2;
    data().lvl = 4;
    menu().loadLevel();
    ASSERT_TRUE(reaches("P2_0"));
    EXPECT_EQ(data().lvlType, 0);
    EXPECT_EQ(data().lvl, 0);
    EXPECT_FALSE(data().loadSavedGame);
    ASSERT_TRUE(gpControl::oo);
    EXPECT_EQ(gpControl::oo->lvlType, 0);
    // Quitting hands back to the menu through the loading scene.
    gpControl::oo->quitGame();
    EXPECT_TRUE(reaches("menu"));
}

TEST_F(Menu, LevelTakesTheViewDistanceAndTheDrivingLayout) {
    struct Case {
        int drawD;
        float farClip;
    };
    // The three settings also cover both driving layouts: side 0 goes with -1 and 0, side 1 with
    // the last. A fresh menu is loaded each round, and the options are set before the level opens
    // because it takes them over as it starts.
    for (const Case c : {Case{-1, 800.f}, Case{0, 1600.f}, Case{1, 2000.f}}) {
        SCOPED_TRACE(c.drawD);
        rt->loadSceneNow("menu");
        rt->runFrames(1);
        data().optDrawD = c.drawD;
        data().optRotateCtrlSide = c.drawD == 1 ? 1 : 0;
        menu().loadLevel();
        ASSERT_TRUE(reaches("P2_0"));
        rt->runFrames(3);
        gpControl* gp = gpControl::oo;
        ASSERT_TRUE(gp && gp->camScript && gp->camScript->cam);
        EXPECT_FLOAT_EQ(gp->camScript->cam->farClip, c.farClip);
        const bool left = data().optRotateCtrlSide == 1;
        ASSERT_TRUE(gp->inputOPT0 && gp->inputOPT1);
        // Exactly one layout may be active, so both are checked, each against the opposite value.
        EXPECT_EQ(gp->inputOPT1->activeSelf(), left);
        EXPECT_EQ(gp->inputOPT0->activeSelf(), !left);
        ASSERT_TRUE(gp->sld_Throttle);
        const Node* layout = (left ? gp->inputOPT1 : gp->inputOPT0).get();
        bool under = false;
        // Climbs from the slider to the root, counting the slider's own node, to see whether it
        // belongs to the active layout. A controller bound to the hidden layout's slider would
        // ignore what the player moves.
        for (const Node* n = &gp->sld_Throttle->node(); n; n = n->parent()) under = under || n == layout;
        EXPECT_TRUE(under) << "the throttle the controller reads is the one on screen";
    }
    EXPECT_FLOAT_EQ(gpOptions::farClipFor(7), 0.f) << "a value that names no distance leaves the camera alone";
}

}  // namespace

/*
 * Switches the start screen's pages, steps and shows the options, and fills in the shared DATA
 * object before opening "loadlevel". The setters write the player's choices to DATA::oo and
 * setupOptionsMenu copies the options from there back into the widgets. Widgets and DATA are
 * checked for null where they are used, so a missing one is skipped. onCreate registers the menu
 * in mainMenu::oo, which is how the free function stepOption reaches it to refresh the texts.
 */
#include "content/menu/mainMenu.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "game/DATA.h"
#include "game/save.h"
#include "platform/app/desktop/App.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#ifdef RC_HAVE_ADVERTS
#include "ads/RewardedAds.h"
#endif

#ifndef RC_PRIVACY_URL
#define RC_PRIVACY_URL "https://railcore.example.org/privacy"
#endif

namespace rc {

using storage::PrefKey;
using storage::Prefs;

const std::string& mainMenu::privacyPolicyUrl() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::string url = RC_PRIVACY_URL;
    return url;
}

const char* mainMenu::drawDistanceText(int v) { return v < 0 ? "very low" : v == 0 ? "low" : "high"; }
const char* mainMenu::physicsText(int v) { return v == 0 ? "low" : "high"; }
const char* mainMenu::sideText(int v) { return v == 0 ? "right" : "left"; }
const char* mainMenu::invertText(int v) { return v == 0 ? "no" : "yes"; }

void mainMenu::onCreate() {
    oo = this;
    Time::setTimeScale(1.0);
    setPanel(kMainPage);
    if (DATA* data = DATA::oo) data->newVersion = false;
}

void mainMenu::onStart() {
    // The panels are filled in after creation: show the first page again now that they are.
    setPanel(kMainPage);
    setupOptionsMenu();
    checkSaveFile();
#ifdef RC_HAVE_ADVERTS
    if (RewardedAds* ads = RewardedAds::oo) ads->LoadAd();
#endif
}

void mainMenu::onDestroy() {
    // Clears the pointer only while it still names this menu; another one may have registered
    // itself since.
    if (oo == this) oo = nullptr;
}

void mainMenu::setPanel(int n) {
    // An `n` outside the list hides all the pages, and page_ still takes that value.
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (Node* p = panels[i].get()) p->setActive(static_cast<int>(i) == n);
    page_ = n;
    if (n != kMissionsPage) return;
    // The missions page lists the custom missions when that is the chosen type, else the freight
    // missions.
    const int type = DATA::oo && DATA::oo->lvlType == 10 ? 10 : 1;
    // Entries of other level types are left as they are; their lists sit on pages of their own.
    for (const LevelEntry& e : levelEntries)
        if (Node* b = e.button.get(); b && (e.lvlType == 1 || e.lvlType == 10)) b->setActive(e.lvlType == type);
    if (Text* t = txtMissionsTitle.get()) t->setText(type == 10 ? "Custom missions" : "Freight missions");
}

void mainMenu::checkSaveFile() {
    std::error_code ec;
    const auto path = storage::dataPath(save::kFileName);
    // The error_code overload reports failure as false instead of throwing, so an unreadable path
    // hides the button just as a missing save does.
    const bool exists = !path.empty() && std::filesystem::exists(path, ec);
    if (Node* b = btn_LoadGame.get()) b->setActive(exists);
}

void mainMenu::OpenPP() { App::openUrl(privacyPolicyUrl()); }

void mainMenu::loadLevel() {
    if (DATA* data = DATA::oo) {
        // Resets type and level but not lvlMap, which keeps its last value unless setMap follows.
        data->loadSavedGame = false;
        data->lvlType = 0;
        data->lvl = 0;
        data->levelToLoad = "P2_0";
    }
    SceneManager::load("loadlevel");
}

void mainMenu::loadSavedGame() {
    if (DATA* data = DATA::oo) {
        // Level and map come from the stored preferences, 0 when absent; the type is fixed at 1, a
        // freight mission.
        data->lvl = Prefs::getInt(PrefKey::lvl, 0);
        data->lvlMap = Prefs::getInt(PrefKey::lvlMap, 0);
        data->lvlType = 1;
        data->loadSavedGame = true;
        data->levelToLoad = "M3";
    }
    SceneManager::load("loadlevel");
}

void mainMenu::setupOptionsMenu() {
    const DATA* data = DATA::oo;
    if (!data) return;
    if (Text* t = txtDrawD.get()) t->setText(drawDistanceText(data->optDrawD));
    if (Text* t = txtPhysicsL.get()) t->setText(physicsText(data->optPhisycsQ));
    if (Text* t = txtRotateCtrslSide.get()) t->setText(sideText(data->optRotateCtrlSide));
    if (Text* t = txtInvertY.get()) t->setText(invertText(data->optInvertY));
    // Set without notifying, so a refresh from the data doesn't count as the player switching the
    // toggle.
    if (Toggle* t = tglAdvTime.get()) t->setIsOnWithoutNotify(data->optAdvTime);
}

namespace {
// Steps an option by `l` within its range, shows it and stores it under `key`.
void stepOption(int& value, int l, int low, int high, std::string_view key) {
    // `value` refers to the field inside DATA, so it must change before the menu re-reads it. Draw
    // distance at 0 with l = -1 becomes -1, "very low"; another -1 is clamped to -1, then shown
    // and stored again.
    value = std::clamp(value + l, low, high);
    if (mainMenu* menu = mainMenu::oo) menu->setupOptionsMenu();
    Prefs::setInt(key, value);
}
}  // namespace

void mainMenu::setDrawD(int l) {
    if (DATA* d = DATA::oo) stepOption(d->optDrawD, l, -1, 1, PrefKey::optDrawD);
}
void mainMenu::setPhysicsQ(int l) {
    if (DATA* d = DATA::oo) stepOption(d->optPhisycsQ, l, 0, 1, PrefKey::optPhisycsQ);
}
void mainMenu::setRotateCtrl(int l) {
    if (DATA* d = DATA::oo) stepOption(d->optRotateCtrlSide, l, 0, 1, PrefKey::setRotateCtrl);
}
void mainMenu::setInvertY(int l) {
    if (DATA* d = DATA::oo) stepOption(d->optInvertY, l, 0, 1, PrefKey::optInvertY);
}
void mainMenu::setOptTime(int t) {
    // Changes only the player data; unlike the stepped options, nothing is written to Prefs here.
    if (DATA* d = DATA::oo) d->optHour = static_cast<float>(t);
}
void mainMenu::setOptWeather(int w) {
    if (DATA* d = DATA::oo) d->optWeather = w;
}
void mainMenu::setAdvTime() {
    if (DATA* d = DATA::oo)
        if (const Toggle* t = tglAdvTime.get()) d->optAdvTime = t->isOn();
}
void mainMenu::setLVLType(int lt) {
    if (DATA* d = DATA::oo) d->lvlType = lt;
}
void mainMenu::setLVL(int ln) {
    if (DATA* d = DATA::oo) {
        d->lvl = ln;
        // Picking a level also switches optAdvTime on, overriding what the toggle had set.
        d->optAdvTime = true;
    }
}
void mainMenu::setMap(int lm) {
    if (DATA* d = DATA::oo) {
        d->lvlMap = lm;
        d->optAdvTime = true;
    }
}

void mainMenu::backToLevelMenu() {
    // Without player data this counts as free play; a type other than 0, 1, 2 or 10 leaves the
    // page unchanged.
    const int type = DATA::oo ? DATA::oo->lvlType : 0;
    if (type == 0) setPanel(kFreePlayPage);
    else if (type == 1 || type == 10) setPanel(kMissionsPage);
    else if (type == 2) setPanel(kRoutesPage);
}

void mainMenu::startLevel(int lt, int ln, int lm) {
    // Must come first: loadLevel zeroes the type and level, which would wipe out the values set
    // below.
    loadLevel();
    setLVLType(lt);
    setLVL(ln);
    setMap(lm);
}

const mainMenu::LevelEntry* mainMenu::shownEntry(int ln) const {
    for (const LevelEntry& e : levelEntries) {
        const Node* b = e.button.get();
        // Level numbers can repeat between lists, so the button must also be active along with its
        // parents, which limits the match to the page on show. The result points into levelEntries
        // and is invalid once that vector reallocates.
        if (b && e.lvl == ln && b->activeInHierarchy()) return &e;
    }
    return nullptr;
}

void mainMenu::lockedContent() {
    // Stays false in a build without adverts or with no RewardedAds object, so the advert button
    // is disabled and the no-advert text shows.
    bool ready = false;
#ifdef RC_HAVE_ADVERTS
    if (const RewardedAds* ads = RewardedAds::oo) ready = ads->ready;
#endif
    if (Node* b = btn_showAd.get())
        if (Button* button = b->getComponent<Button>()) button->interactable = ready;
    if (Node* t = txt_noAd.get()) t->setActive(!ready);
    if (Node* p = pnl_LockedMSG.get()) p->setActive(true);
}

void mainMenu::showRV(int type) {
#ifdef RC_HAVE_ADVERTS
    if (RewardedAds* ads = RewardedAds::oo) {
        // Set before ShowAd so the advert object already holds the requested type when it starts.
        ads->type = type;
        ads->ShowAd();
    }
#else
    (void)type;
#endif
}

}  // namespace rc

#pragma once
// mainMenu: the start screen. Its pages (exactly one shows):
//   0 main: Play (a new game in free play), Choose level, Options, Load game (only with a save),
//     the privacy policy, the version
//   1 level types: free play, freight missions, routes, custom missions
//   2 options: draw distance, physics quality, rotate-control side, invert look, the hour, the
//     sky's clock and the weather (under a cover an advert takes away)
//   3, 4, 5 the level lists of routes, missions (freight or custom, as chosen) and free play
// It fills the player data in and opens "loadlevel", which opens the chosen scene. The menu keeps
// no state of its own beyond the page shown.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;
class Text;
class Toggle;

class mainMenu : public Component {
public:
    static inline mainMenu* oo = nullptr;
    static constexpr int kMainPage = 0, kLevelTypesPage = 1, kOptionsPage = 2, kRoutesPage = 3,
                         kMissionsPage = 4, kFreePlayPage = 5;
    // The privacy policy's address (the build's RC_PRIVACY_URL).
    static const std::string& privacyPolicyUrl();

    std::vector<Ref<Node>> panels;
    Ref<Text> txtDrawD, txtPhysicsL, txtRotateCtrslSide, txtInvertY;
    Ref<Toggle> tglAdvTime;
    Ref<Node> lock_WeatherOpt;
    Ref<Node> pnl_LockedMSG, txt_noAd, btn_showAd;
    Ref<Node> btn_LoadGame;
    // The entries of the level lists: a button that starts level `lvl` of type `lvlType` on map
    // `lvlMap`. The missions page serves two level types: shown, it lists the custom missions
    // under their title when that is the player data's level type, else the freight missions.
    struct LevelEntry {
        Ref<Node> button;
        int lvlType = 0, lvl = 0, lvlMap = 0;
    };
    std::vector<LevelEntry> levelEntries;
    Ref<Text> txtMissionsTitle;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    int page() const { return page_; }
    void setPanel(int n);
    void checkSaveFile();
    void OpenPP();
    void loadLevel();
    void loadSavedGame();
    void setupOptionsMenu();
    void setDrawD(int l);
    void setPhysicsQ(int l);
    void setRotateCtrl(int l);
    void setInvertY(int l);
    void setOptTime(int t);
    void setOptWeather(int w);
    void setAdvTime();
    void setLVLType(int lt);
    void setLVL(int ln);
    void setMap(int lm);
    void backToLevelMenu();
    // A level list's entry: a new game (`loadLevel`), then the entry's level type, level and map,
    // set in the same step so the level opens with them.
    void startLevel(int lt, int ln, int lm);
    // The entry of the shown list that starts level `ln`, or null.
    const LevelEntry* shownEntry(int ln) const;
    void lockedContent();
    void showRV(int type);

    // The option texts.
    static const char* drawDistanceText(int v);
    static const char* physicsText(int v);
    static const char* sideText(int v);
    static const char* invertText(int v);

private:
    int page_ = 0;
};

// The menu scene: the world behind (terrain, sky, a slowly circling camera), the canvas with the
// pages and the menu component.
void buildMainMenu();

}  // namespace rc

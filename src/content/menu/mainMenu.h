#pragma once
// mainMenu: the start screen. Its pages (exactly one shows):
//   0 main: Play (a new game in free play), Choose level, Options, Load game (only with a save),
//     the privacy policy, the version
//   1 level types: free play; freight missions and routes are marked as coming soon
//   2 options: draw distance, physics quality, rotate-control side, invert look, the hour, the
//     sky's clock and the weather (under a cover an advert takes away)
//   3, 4, 5 the level lists of routes, missions and free play (only free play has a level today)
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

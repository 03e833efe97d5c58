#pragma once
// RewardedAds: the one rewarded-advert manager. It keeps one advert of its placement loaded ahead,
// shows it when a panel asks (the caller sets the reward kind `type` first), and grants the reward
// of that kind when the service reports the advert watched to the end, then loads the next one.
//
// Reward kinds: 0 opens a locked area, 1 adds train-builder points, 2 uncovers the menu's weather
// option, 3 adds track elements, 4 adds scenery objects. What each grant does is the level's
// business: it fills `rewards`; a kind without an entry grants nothing.
//
// Kinds 3 and 4 cover the screen with the loading panel while the advert plays. Whatever way the
// advert ends (watched, skipped, cut short, failed to show), `hideLoading` takes that panel away, so
// the editor is never left behind a panel nobody closes.
//
// One per level or menu scene, reached through `oo` (set at creation, cleared when it goes).
#include <array>
#include <functional>
#include <string>

#include "platform/ads/AdvertService.h"
#include "platform/core/Component.h"

namespace rc {

class RewardedAds : public Component, public AdvertListener {
public:
    static constexpr int kRewardKinds = 5;
    static constexpr int kUnlockArea = 0, kBuilderPoints = 1, kWeatherOption = 2, kTrackElements = 3,
                         kSceneryObjects = 4;

    std::string _androidAdUnitId = "Rewarded_Android";
    std::string _adUnitId;
    static inline RewardedAds* oo = nullptr;
    bool ready = false;
    int type = 0;

    // The grant of each reward kind, and the loading panel's hide (kinds 3 and 4).
    std::array<std::function<void()>, kRewardKinds> rewards;
    std::function<void()> hideLoading;
    // Ask for the first advert at the first frame (a level or menu does; tests ask themselves).
    bool loadAtStart = false;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    void LoadAd();
    void ShowAd();

    // ---- AdvertListener
    void onAdLoaded(const std::string& adUnitId) override;
    void onAdFailedToLoad(const std::string& adUnitId, AdLoadError error, const std::string& message) override;
    void onShowComplete(const std::string& adUnitId, AdShowCompletionState state) override;
    void onShowFailure(const std::string& adUnitId, AdShowError error, const std::string& message) override;

private:
    void endLoading();
};

}  // namespace rc

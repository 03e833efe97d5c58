/*
 * Runs the cycle of loading an advert, showing it, granting the reward and loading the next one,
 * driven by the service's callbacks, with ready raised by a matching load and dropped as soon as a
 * show is asked for.
 */
#include "ads/RewardedAds.h"

#include "platform/core/Log.h"

namespace rc {

void RewardedAds::onCreate() {
    // Set here because onStart may already call LoadAd, which needs the identifier.
    _adUnitId = _androidAdUnitId;
    oo = this;
}

void RewardedAds::onStart() {
    if (loadAtStart) LoadAd();
}

void RewardedAds::onDestroy() {
    if (oo == this) oo = nullptr;
    AdvertService::forgetEverywhere(this);
}

void RewardedAds::LoadAd() {
    Log::info("Loading Ad: " + _adUnitId);
    if (AdvertService* service = AdvertService::current()) service->load(_adUnitId, this);
}

void RewardedAds::ShowAd() {
    ready = false;
    // Without a service no callback would come, so the failure handler is called directly and
    // still takes the loading panel away.
    if (AdvertService* service = AdvertService::current()) service->show(_adUnitId, this);
    else onShowFailure(_adUnitId, AdShowError::NotInitialized, "no advert service");
}

void RewardedAds::onAdLoaded(const std::string& adUnitId) {
    Log::info("Ad Loaded: " + adUnitId);
    if (adUnitId == _adUnitId) ready = true;
}

void RewardedAds::onAdFailedToLoad(const std::string& adUnitId, AdLoadError error, const std::string& message) {
    Log::info("Error loading Ad Unit " + adUnitId + ": " + toString(error) + " - " + message);
}

void RewardedAds::onShowComplete(const std::string& adUnitId, AdShowCompletionState state) {
    if (adUnitId != _adUnitId) return;
    if (state != AdShowCompletionState::Completed) {
        // Not watched to the end: no reward and no new advert, but the editor gets its screen back.
        endLoading();
        return;
    }
    Log::info("Rewarded advert completed");
    // A kind outside 0 to 4 or without an entry is skipped, since calling an empty std::function
    // throws; the next advert is loaded all the same.
    if (type >= 0 && type < kRewardKinds && rewards[static_cast<std::size_t>(type)])
        rewards[static_cast<std::size_t>(type)]();
    endLoading();
    LoadAd();
}

void RewardedAds::onShowFailure(const std::string& adUnitId, AdShowError error, const std::string& message) {
    Log::info("Error showing Ad Unit " + adUnitId + ": " + toString(error) + " - " + message);
    endLoading();
}

void RewardedAds::endLoading() {
    if ((type == kTrackElements || type == kSceneryObjects) && hideLoading) hideLoading();
}

}  // namespace rc

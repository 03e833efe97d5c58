/*
 * Starts the advert service on creation unless there is none or it is already initialized, passing
 * itself as the raw listener pointer, which is why it has itself forgotten when it is destroyed.
 */
#include "ads/AdsInitializer.h"

#include "platform/core/Log.h"

namespace rc {

void AdsInitializer::onCreate() {
    AdvertService* service = AdvertService::current();
    if (service && !service->isInitialized()) service->initialize(kGameId, _testMode, this);
}

void AdsInitializer::onDestroy() { AdvertService::forgetEverywhere(this); }

void AdsInitializer::onInitializationComplete() { Log::info("Advert service initialization complete."); }

void AdsInitializer::onInitializationFailed(AdInitializationError error, const std::string& message) {
    Log::info(std::string("Advert service initialization failed: ") + toString(error) + " - " + message);
}

}  // namespace rc

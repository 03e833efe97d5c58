#pragma once
// AdsInitializer: starts the advert service once with the game's identifier at the service and
// the test-mode setting, and logs how that went.
#include <string>

#include "platform/ads/AdvertService.h"
#include "platform/core/Component.h"

namespace rc {

class AdsInitializer : public Component, public AdvertListener {
public:
    static constexpr const char* kGameId = "4807310";  // the game's identifier at the service

    bool _testMode = true;

    void onCreate() override;
    void onDestroy() override;

    void onInitializationComplete() override;
    void onInitializationFailed(AdInitializationError error, const std::string& message) override;
};

}  // namespace rc

#pragma once
// OfflineAdvertService: the desktop build's advert service. It never uses the network: a load is
// filled after a short pause, and showing covers the screen with a placeholder (a title, a
// countdown and a "Skip" button) for kAdvertSeconds of real time. Watching to the end reports
// Completed, the skip button Skipped. Answers arrive on later frames through the runtime.
//
// The placeholder is a canvas named "AdPlaceholder" above every other; its controls are named
// "txt_AdCountdown" and "btn_AdSkip", so scripts can `press btn_AdSkip`.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/ads/AdvertService.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"

namespace rc {

class Node;
class Text;

class OfflineAdvertService : public AdvertService {
public:
    static constexpr double kLoadSeconds = 0.5;
    static constexpr double kAdvertSeconds = 5.0;
    static constexpr int kCanvasOrder = 1000;

    explicit OfflineAdvertService(Runtime& runtime);
    ~OfflineAdvertService() override;

    bool showing() const { return showing_; }
    double secondsLeft() const { return showing_ ? remaining_ : 0.0; }
    bool isLoaded(const std::string& placementId) const { return loaded_.count(placementId) > 0; }
    // Ends the advert as the skip button does.
    void skip();

    void initialize(const std::string& gameId, bool testMode, AdvertListener* listener) override;
    bool isInitialized() const override { return initialized_; }
    void load(const std::string& placementId, AdvertListener* listener) override;
    void show(const std::string& placementId, AdvertListener* listener) override;
    void forgetListener(const AdvertListener* listener) override;

    // Delivers what is due and runs the countdown (the installed input-phase step).
    void update(double realSeconds);

private:
    struct Pending {
        double due;
        AdvertListener* listener;
        std::function<void()> effect;                // what the answer changes, heard or not
        std::function<void(AdvertListener&)> call;  // what the listener hears
    };
    void post(double delay, AdvertListener* listener, std::function<void(AdvertListener&)> call,
              std::function<void()> effect = {});
    void openPlaceholder();
    void closePlaceholder();
    void finish(AdShowCompletionState state);

    Runtime& runtime_;
    Runtime::SystemId system_ = 0;
    double clock_ = 0;
    bool initialized_ = false;
    bool initializing_ = false;
    std::set<std::string> loaded_;
    std::vector<Pending> pending_;

    bool showing_ = false;
    double remaining_ = 0;
    std::string showPlacement_;
    AdvertListener* showListener_ = nullptr;
    Ref<Node> placeholder_;
    Ref<Text> countdown_;
};

}  // namespace rc

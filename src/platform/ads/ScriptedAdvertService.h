#pragma once
// ScriptedAdvertService: an advert service for tests. It records what the game asked for and
// answers only when the test says so, in the way the test chooses: loaded, failed to load, show
// completed or skipped, show failed. Each answer goes to the listener of the oldest open request
// of its kind for that placement (initialise, load or show); false when there is none.
#include <deque>
#include <string>
#include <vector>

#include "platform/ads/AdvertService.h"

namespace rc {

class ScriptedAdvertService : public AdvertService {
public:
    struct Request {
        std::string placementId;  // the game id for initialise
        AdvertListener* listener = nullptr;
    };

    // ---- what the game asked
    int initializeCalls = 0;
    std::string gameId;
    bool testMode = false;
    std::vector<std::string> loads;  // placement ids, in order
    std::vector<std::string> shows;

    int pendingLoads() const { return static_cast<int>(loadRequests_.size()); }
    int pendingShows() const { return static_cast<int>(showRequests_.size()); }

    // ---- answers
    bool completeInitialization();
    bool failInitialization(AdInitializationError error, const std::string& message);
    bool deliverLoaded(const std::string& placementId);
    bool failLoad(const std::string& placementId, AdLoadError error, const std::string& message);
    // Start and then completion with `state` (Completed, Skipped or Unknown).
    bool finishShow(const std::string& placementId, AdShowCompletionState state);
    bool clickShow(const std::string& placementId);
    bool failShow(const std::string& placementId, AdShowError error, const std::string& message);

    // ---- AdvertService
    void initialize(const std::string& gameId, bool testMode, AdvertListener* listener) override;
    bool isInitialized() const override { return initialized_; }
    void load(const std::string& placementId, AdvertListener* listener) override;
    void show(const std::string& placementId, AdvertListener* listener) override;
    void forgetListener(const AdvertListener* listener) override;

private:
    // Removes and returns the oldest request for the placement (any placement when empty).
    bool take(std::deque<Request>& requests, const std::string& placementId, Request* out);

    bool initialized_ = false;
    AdvertListener* watching_ = nullptr;  // the listener between a show's start and its end
    std::deque<Request> initRequests_, loadRequests_, showRequests_;
};

}  // namespace rc

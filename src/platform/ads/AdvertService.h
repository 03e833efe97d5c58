#pragma once
// The rewarded-advert service the game talks to: initialise once, load a placement ahead, show it
// when the player asks, and hear back through listener callbacks. Answers always come later than
// the call that asked (a later frame, or when a test resolves them), never from inside it.
//
// A listener that is destroyed while a request is pending is simply not called: the base class
// withdraws it from every service when it goes.
#include <string>

namespace rc {

enum class AdInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class AdLoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class AdShowError { Unknown, NotInitialized, NotReady, VideoPlayerError, InvalidArgument, NoConnection,
                         AlreadyShowing, InternalError };
enum class AdShowCompletionState { Skipped, Completed, Unknown };

// The names the service reports error kinds and states by ("NO_FILL", "COMPLETED").
const char* toString(AdInitializationError error);
const char* toString(AdLoadError error);
const char* toString(AdShowError error);
const char* toString(AdShowCompletionState state);

class AdvertListener {
public:
    virtual ~AdvertListener();

    virtual void onInitializationComplete() {}
    virtual void onInitializationFailed(AdInitializationError /*error*/, const std::string& /*message*/) {}
    virtual void onAdLoaded(const std::string& /*placementId*/) {}
    virtual void onAdFailedToLoad(const std::string& /*placementId*/, AdLoadError /*error*/, const std::string& /*message*/) {}
    virtual void onShowStart(const std::string& /*placementId*/) {}
    virtual void onShowClick(const std::string& /*placementId*/) {}
    virtual void onShowComplete(const std::string& /*placementId*/, AdShowCompletionState /*state*/) {}
    virtual void onShowFailure(const std::string& /*placementId*/, AdShowError /*error*/, const std::string& /*message*/) {}
};

class AdvertService {
public:
    AdvertService();
    virtual ~AdvertService();
    AdvertService(const AdvertService&) = delete;
    AdvertService& operator=(const AdvertService&) = delete;

    // The service the game uses (set by the app at start-up or by a test); null when none.
    static AdvertService* current();
    static void setCurrent(AdvertService* service);

    virtual void initialize(const std::string& gameId, bool testMode, AdvertListener* listener) = 0;
    virtual bool isInitialized() const = 0;
    virtual void load(const std::string& placementId, AdvertListener* listener) = 0;
    virtual void show(const std::string& placementId, AdvertListener* listener) = 0;

    // Drops every pending callback to `listener` (called by ~AdvertListener).
    virtual void forgetListener(const AdvertListener* listener) = 0;
    static void forgetEverywhere(const AdvertListener* listener);
};

}  // namespace rc

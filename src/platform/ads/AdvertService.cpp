/*
 * Keeps the registry of live advert services and the pointer to the one in use, and names the
 * advert enums. Services enter the registry on construction and leave it on destruction. A dying
 * listener is withdrawn through that registry from every service, and neither the list nor the
 * current pointer owns what it refers to.
 */
#include "platform/ads/AdvertService.h"

#include <algorithm>
#include <vector>

namespace rc {
namespace {

std::vector<AdvertService*>& services() {
    static std::vector<AdvertService*> list;
    return list;
}

// Returning a reference lets the getter, the setter and the destructor share one variable.
AdvertService*& currentService() {
    static AdvertService* service = nullptr;
    return service;
}

}  // namespace

const char* toString(AdInitializationError e) {
    switch (e) {
        case AdInitializationError::Unknown: return "UNKNOWN";
        case AdInitializationError::InternalError: return "INTERNAL_ERROR";
        case AdInitializationError::InvalidArgument: return "INVALID_ARGUMENT";
        case AdInitializationError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "UNKNOWN";
}

const char* toString(AdLoadError e) {
    switch (e) {
        case AdLoadError::Unknown: return "UNKNOWN";
        case AdLoadError::InitializeFailed: return "INITIALIZE_FAILED";
        case AdLoadError::InternalError: return "INTERNAL_ERROR";
        case AdLoadError::InvalidArgument: return "INVALID_ARGUMENT";
        case AdLoadError::NoFill: return "NO_FILL";
        case AdLoadError::Timeout: return "TIMEOUT";
    }
    return "UNKNOWN";
}

const char* toString(AdShowError e) {
    switch (e) {
        case AdShowError::Unknown: return "UNKNOWN";
        case AdShowError::NotInitialized: return "NOT_INITIALIZED";
        case AdShowError::NotReady: return "NOT_READY";
        case AdShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
        case AdShowError::InvalidArgument: return "INVALID_ARGUMENT";
        case AdShowError::NoConnection: return "NO_CONNECTION";
        case AdShowError::AlreadyShowing: return "ALREADY_SHOWING";
        case AdShowError::InternalError: return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

const char* toString(AdShowCompletionState s) {
    switch (s) {
        case AdShowCompletionState::Skipped: return "SKIPPED";
        case AdShowCompletionState::Completed: return "COMPLETED";
        case AdShowCompletionState::Unknown: return "UNKNOWN";
    }
    return "UNKNOWN";
}

// Without this, a service could later call a pending answer on a destroyed listener.
AdvertListener::~AdvertListener() { AdvertService::forgetEverywhere(this); }

AdvertService::AdvertService() { services().push_back(this); }

AdvertService::~AdvertService() {
    std::erase(services(), this);
    // Clearing the pointer makes current() return null rather than a dead service; destroying
    // another service leaves it alone.
    if (currentService() == this) currentService() = nullptr;
}

AdvertService* AdvertService::current() { return currentService(); }
void AdvertService::setCurrent(AdvertService* service) { currentService() = service; }

void AdvertService::forgetEverywhere(const AdvertListener* listener) {
    // The loop walks the live list, so a forgetListener override must not create or destroy
    // services.
    for (AdvertService* s : services()) s->forgetListener(listener);
}

}  // namespace rc

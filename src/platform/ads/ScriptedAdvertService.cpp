/*
 * Parks each initialise, load and show request in a first-in first-out queue of its own kind and
 * calls a listener only when a test asks for an answer. The answering methods take the oldest
 * matching request off its queue and then call back, while `clickShow` leaves the show open so
 * that it can still finish or fail. Callbacks run synchronously inside the answering call, so a
 * listener may make new requests or be destroyed before that call returns.
 */
#include "platform/ads/ScriptedAdvertService.h"

#include <algorithm>

namespace rc {

// The request is copied out and erased before the caller runs a callback, so a listener may call
// `load` or `show` from there without upsetting an iterator still in use. `out` is untouched on
// false.
bool ScriptedAdvertService::take(std::deque<Request>& requests, const std::string& placementId, Request* out) {
    auto it = std::find_if(requests.begin(), requests.end(),
                           [&](const Request& r) { return placementId.empty() || r.placementId == placementId; });
    if (it == requests.end()) return false;
    *out = *it;
    requests.erase(it);
    return true;
}

void ScriptedAdvertService::initialize(const std::string& id, bool test, AdvertListener* listener) {
    ++initializeCalls;
    gameId = id;
    testMode = test;
    initRequests_.push_back({id, listener});
}

void ScriptedAdvertService::load(const std::string& placementId, AdvertListener* listener) {
    loads.push_back(placementId);
    loadRequests_.push_back({placementId, listener});
}

void ScriptedAdvertService::show(const std::string& placementId, AdvertListener* listener) {
    shows.push_back(placementId);
    showRequests_.push_back({placementId, listener});
}

// Requests are kept with a null listener instead of being removed, so they still count as pending
// and a later answer returns true without calling anyone.
void ScriptedAdvertService::forgetListener(const AdvertListener* listener) {
    for (auto* list : {&initRequests_, &loadRequests_, &showRequests_})
        for (Request& r : *list)
            if (r.listener == listener) r.listener = nullptr;
    if (watching_ == listener) watching_ = nullptr;
}

bool ScriptedAdvertService::completeInitialization() {
    Request r;
    if (!take(initRequests_, {}, &r)) return false;
    // Set before the callback, so a listener that asks `isInitialized()` from inside it already
    // gets true.
    initialized_ = true;
    if (r.listener) r.listener->onInitializationComplete();
    return true;
}

bool ScriptedAdvertService::failInitialization(AdInitializationError error, const std::string& message) {
    Request r;
    if (!take(initRequests_, {}, &r)) return false;
    if (r.listener) r.listener->onInitializationFailed(error, message);
    return true;
}

bool ScriptedAdvertService::deliverLoaded(const std::string& placementId) {
    Request r;
    if (!take(loadRequests_, placementId, &r)) return false;
    if (r.listener) r.listener->onAdLoaded(r.placementId);
    return true;
}

bool ScriptedAdvertService::failLoad(const std::string& placementId, AdLoadError error, const std::string& message) {
    Request r;
    if (!take(loadRequests_, placementId, &r)) return false;
    if (r.listener) r.listener->onAdFailedToLoad(r.placementId, error, message);
    return true;
}

bool ScriptedAdvertService::clickShow(const std::string& placementId) {
    auto it = std::find_if(showRequests_.begin(), showRequests_.end(),
                           [&](const Request& r) { return placementId.empty() || r.placementId == placementId; });
    if (it == showRequests_.end()) return false;
    // This is the last use of `it`: the callback may add or answer shows, which can invalidate a
    // deque iterator.
    if (it->listener) it->listener->onShowClick(it->placementId);
    return true;
}

bool ScriptedAdvertService::finishShow(const std::string& placementId, AdShowCompletionState state) {
    Request r;
    if (!take(showRequests_, placementId, &r)) return false;
    // The start callback may destroy the listener, which then withdraws itself from `watching_`.
    AdvertListener* listener = r.listener;
    // A forgotten listener still uses up its show request, hence true.
    if (!listener) return true;
    watching_ = listener;
    listener->onShowStart(r.placementId);
    if (watching_) watching_->onShowComplete(r.placementId, state);
    watching_ = nullptr;
    return true;
}

bool ScriptedAdvertService::failShow(const std::string& placementId, AdShowError error, const std::string& message) {
    Request r;
    if (!take(showRequests_, placementId, &r)) return false;
    if (r.listener) r.listener->onShowFailure(r.placementId, error, message);
    return true;
}

}  // namespace rc

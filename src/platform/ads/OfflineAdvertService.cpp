/*
 * Plays the part of an advert service without a network. Requests queue their answers in pending_
 * with a due time, and update, run as an input-phase system, advances the clock, runs the
 * countdown and delivers what is due. show opens the placeholder and keeps the listener; finish,
 * reached by skipping, by the countdown ending or by losing the placeholder, closes it and queues
 * the completion.
 */
#include "platform/ads/OfflineAdvertService.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiTheme.h"

namespace rc {
namespace {

std::string countdownText(double seconds) {
    // Rounds up, so 4.2 shows 5 and 0 appears only at the end. Taking off 1e-9 keeps a rounding
    // error such as 3.0000000002 from showing 4.
    return "Reward in " + std::to_string(static_cast<int>(std::ceil(std::max(0.0, seconds) - 1e-9))) + " s";
}

}  // namespace

OfflineAdvertService::OfflineAdvertService(Runtime& runtime) : runtime_(runtime) {
    // After the UI has routed this frame's fingers, so a tap on "Skip" ends the advert at once.
    system_ = runtime_.addSystem(SystemPhase::Input, [this] { update(runtime_.unscaledDeltaTime()); }, 20);
}

OfflineAdvertService::~OfflineAdvertService() {
    // The system's callback holds this, so it must go before the object does.
    runtime_.removeSystem(system_);
    if (Runtime::currentOrNull() == &runtime_) closePlaceholder();
}

void OfflineAdvertService::post(double delay, AdvertListener* listener, std::function<void(AdvertListener&)> call,
                                std::function<void()> effect) {
    // Even a delay of 0 waits for the delivery loop in update, so the caller returns before its
    // listener hears anything.
    pending_.push_back({clock_ + delay, listener, std::move(effect), std::move(call)});
}

void OfflineAdvertService::initialize(const std::string&, bool, AdvertListener* listener) {
    if (initialized_ || initializing_) {
        // Queued behind a first initialisation still pending, so the flags are already set when
        // this answer arrives.
        post(0, listener, [](AdvertListener& l) { l.onInitializationComplete(); });
        return;
    }
    initializing_ = true;
    Log::info("offline advert service: no network; placeholder adverts only");
    // isInitialized stays false until this is delivered, and show fails until then, while load is
    // already accepted.
    post(0, listener, [](AdvertListener& l) { l.onInitializationComplete(); }, [this] {
        initializing_ = false;
        initialized_ = true;
    });
}

void OfflineAdvertService::load(const std::string& placementId, AdvertListener* listener) {
    if (!initialized_ && !initializing_) {
        post(0, listener, [placementId](AdvertListener& l) {
            l.onAdFailedToLoad(placementId, AdLoadError::InitializeFailed, "the advert service is not initialised");
        });
        return;
    }
    post(kLoadSeconds, listener, [placementId](AdvertListener& l) { l.onAdLoaded(placementId); },
         [this, placementId] { loaded_.insert(placementId); });
}

void OfflineAdvertService::show(const std::string& placementId, AdvertListener* listener) {
    auto fail = [&](AdShowError error, std::string message) {
        // The queued call outlives show, so it copies its values, while fail itself may capture by
        // reference.
        post(0, listener, [placementId, error, message](AdvertListener& l) { l.onShowFailure(placementId, error, message); });
    };
    if (!initialized_) return fail(AdShowError::NotInitialized, "the advert service is not initialised");
    if (showing_) return fail(AdShowError::AlreadyShowing, "an advert is already showing");
    if (!isLoaded(placementId)) return fail(AdShowError::NotReady, "no advert is loaded for " + placementId);
    loaded_.erase(placementId);  // each load fills one showing
    showing_ = true;
    remaining_ = kAdvertSeconds;
    showPlacement_ = placementId;
    showListener_ = listener;
    // The first countdown text is built from remaining_, which must therefore be set by now.
    openPlaceholder();
    post(0, listener, [placementId](AdvertListener& l) { l.onShowStart(placementId); });
}

void OfflineAdvertService::forgetListener(const AdvertListener* listener) {
    // Entries are muted, not erased, so their effect still runs: a load whose listener has gone
    // still fills its placement.
    for (Pending& p : pending_)
        if (p.listener == listener) p.listener = nullptr;
    if (showListener_ == listener) showListener_ = nullptr;
}

void OfflineAdvertService::skip() {
    // The check keeps a second skip from queuing a second completion.
    if (showing_) finish(AdShowCompletionState::Skipped);
}

void OfflineAdvertService::finish(AdShowCompletionState state) {
    closePlaceholder();
    // Cleared before the completion is delivered, so onShowComplete may start another loaded
    // advert.
    showing_ = false;
    const std::string placement = showPlacement_;
    AdvertListener* listener = showListener_;
    showListener_ = nullptr;
    post(0, listener, [placement, state](AdvertListener& l) { l.onShowComplete(placement, state); });
}

void OfflineAdvertService::update(double realSeconds) {
    // Negative time counts as zero, so the clock does not run backwards and due answers stay due.
    clock_ += std::max(0.0, realSeconds);
    if (showing_) {
        // The placeholder went with a scene switch: the advert counts as not watched to the end.
        if (!placeholder_) {
            finish(AdShowCompletionState::Unknown);
        } else {
            remaining_ -= std::max(0.0, realSeconds);
            if (remaining_ <= 1e-9) finish(AdShowCompletionState::Completed);
            else if (Text* t = countdown_.get()) t->setText(countdownText(remaining_));
        }
    }
    // Deliver what is due, oldest first, one at a time: a callback may post more (a completed
    // advert loads the next) or withdraw a listener of a later answer.
    for (;;) {
        // The search restarts from the front each time because callbacks can change the queue. It
        // takes the first due entry in posting order, so a load due in 0.5 s does not hold up a
        // later answer with no delay, and one posted by a callback goes out in the same pass.
        auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.due <= clock_ + 1e-9; });
        if (it == pending_.end()) break;
        // Moved out and erased before the call, since a callback that posts may reallocate the
        // vector.
        Pending p = std::move(*it);
        pending_.erase(it);
        // The effect comes first so the listener sees the new state: onAdLoaded can call show at
        // once.
        if (p.effect) p.effect();
        if (p.listener && p.call) p.call(*p.listener);
    }
}

void OfflineAdvertService::openPlaceholder() {
    closePlaceholder();
    Canvas* canvas = ui::addCanvas("AdPlaceholder");
    canvas->sortOrder = kCanvasOrder;
    canvas->node().setSurvivesSceneLoad(true);
    Node* root = &canvas->node();
    Panel* backdrop = ui::addPanel(root, "pnl_Ad", ui::Place::fill());
    backdrop->color = Vec4(0.03f, 0.04f, 0.06f, 0.97f);
    backdrop->rounding = 0.f;
    Node* screen = &backdrop->node();
    Text* title = ui::addText(screen, "txt_AdTitle", "Advertisement", {Vec2(0.5f, 0.62f), Vec2(0.f), Vec2(1400.f, 120.f)},
                              ui::theme::kTitleSize * 1.6f);
    title->bold = true;
    title->color = ui::theme::kAccent;
    ui::addText(screen, "txt_AdNote", "Offline placeholder: no network is used. Watch to the end for the reward.",
                {Vec2(0.5f, 0.5f), Vec2(0.f), Vec2(1400.f, 100.f)}, ui::theme::kBodySize)
        ->color = ui::theme::kTextDim;
    countdown_ = ui::addText(screen, "txt_AdCountdown", countdownText(remaining_),
                             {Vec2(0.5f, 0.38f), Vec2(0.f), Vec2(800.f, 90.f)}, ui::theme::kTitleSize);
    ui::addButton(screen, "btn_AdSkip", "Skip", {Vec2(1.f, 0.f), Vec2(-48.f, 48.f), Vec2(260.f, 110.f)}, [this] { skip(); });
    // The canvas node is the root of all the controls, so destroying it removes the whole
    // placeholder.
    placeholder_ = root;
}

void OfflineAdvertService::closePlaceholder() {
    // With nothing open this does nothing, so openPlaceholder and the destructor can call it
    // unconditionally.
    if (Node* n = placeholder_.get()) destroy(n);
    placeholder_.reset();
    countdown_.reset();
}

}  // namespace rc

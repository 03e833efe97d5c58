/*
 * Exercises two advert services through one recording listener that turns each callback into a
 * line of text, so a test can compare the whole order of events at once. The scripted service
 * answers only when the test tells it to, through calls such as deliverLoaded and finishShow. The
 * offline service answers by itself as runtime frames pass, and shows a placeholder with a
 * countdown and a skip button. In both, an advert is loaded before it is shown, and a listener may
 * be destroyed while its request is still open.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/OfflineAdvertService.h"
#include "platform/ads/ScriptedAdvertService.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace rc;

namespace {

// Writes every callback as one line.
struct Recorder : AdvertListener {
    // Holds the callbacks in order of arrival. Tests compare the whole list, so an extra or early
    // callback fails them just as a missing one does.
    std::vector<std::string> heard;
    // Empty unless a test sets it.
    std::function<void()> onStart;  // runs inside onShowStart

    void onInitializationComplete() override { heard.push_back("init complete"); }
    void onInitializationFailed(AdInitializationError e, const std::string& m) override {
        heard.push_back(std::string("init failed ") + toString(e) + " " + m);
    }
    void onAdLoaded(const std::string& id) override { heard.push_back("loaded " + id); }
    void onAdFailedToLoad(const std::string& id, AdLoadError e, const std::string& m) override {
        heard.push_back("load failed " + id + " " + toString(e) + " " + m);
    }
    void onShowStart(const std::string& id) override {
        heard.push_back("start " + id);
        // Calling an empty std::function throws, hence the check. The call stays last because the
        // hook may destroy this recorder, after which no member may be touched.
        if (onStart) onStart();
    }
    void onShowClick(const std::string& id) override { heard.push_back("click " + id); }
    void onShowComplete(const std::string& id, AdShowCompletionState s) override {
        heard.push_back("complete " + id + " " + toString(s));
    }
    void onShowFailure(const std::string& id, AdShowError e, const std::string& m) override {
        heard.push_back("show failed " + id + " " + toString(e) + " " + m);
    }
};

using Lines = std::vector<std::string>;

}  // namespace

// Requests queue per placement, not per listener. Of the two loads for Rewarded_Android the first
// answer goes to a and the second to b, while b's load of Other is answered separately.
TEST(ScriptedAdverts, AnswersGoToTheOldestOpenRequestOfTheirPlacement) {
    ScriptedAdvertService service;
    Recorder a, b;
    service.initialize("1234567", true, &a);
    service.load("Rewarded_Android", &a);
    service.load("Other", &b);
    service.load("Rewarded_Android", &b);
    EXPECT_EQ(service.initializeCalls, 1);
    EXPECT_EQ(service.gameId, "1234567");
    EXPECT_TRUE(service.testMode);
    EXPECT_EQ(service.loads, (Lines{"Rewarded_Android", "Other", "Rewarded_Android"}));
    EXPECT_TRUE(a.heard.empty());  // nothing answers from inside a call

    EXPECT_TRUE(service.completeInitialization());
    EXPECT_TRUE(service.isInitialized());
    EXPECT_TRUE(service.deliverLoaded("Rewarded_Android"));
    // The load by a is already answered, so this failure reaches b, whose request is now the
    // oldest one open for the placement.
    EXPECT_TRUE(service.failLoad("Rewarded_Android", AdLoadError::NoFill, "empty"));
    EXPECT_TRUE(service.deliverLoaded("Other"));
    EXPECT_FALSE(service.deliverLoaded("Other"));  // no open request left
    EXPECT_EQ(service.pendingLoads(), 0);

    // Three shows are open at once, a, a and b, so the answers below must arrive in that order.
    service.show("Rewarded_Android", &a);
    service.show("Rewarded_Android", &a);
    service.show("Rewarded_Android", &b);
    // A click does not close the request: the finishShow that follows still answers the same first
    // show.
    EXPECT_TRUE(service.clickShow("Rewarded_Android"));
    EXPECT_TRUE(service.finishShow("Rewarded_Android", AdShowCompletionState::Completed));
    EXPECT_TRUE(service.finishShow("Rewarded_Android", AdShowCompletionState::Skipped));
    EXPECT_TRUE(service.failShow("Rewarded_Android", AdShowError::NotReady, "not loaded"));
    EXPECT_FALSE(service.finishShow("Rewarded_Android", AdShowCompletionState::Completed));

    // The click comes before the start because finishShow is what reports the start, followed
    // directly by the completion.
    EXPECT_EQ(a.heard, (Lines{"init complete", "loaded Rewarded_Android", "click Rewarded_Android",
                              "start Rewarded_Android", "complete Rewarded_Android COMPLETED", "start Rewarded_Android",
                              "complete Rewarded_Android SKIPPED"}));
    // The failed show has no start line: failShow reports the failure alone.
    EXPECT_EQ(b.heard, (Lines{"load failed Rewarded_Android NO_FILL empty", "loaded Other",
                              "show failed Rewarded_Android NOT_READY not loaded"}));
}

// Covers a listener destroyed before its answer and one destroyed in the middle of an answer. In
// both cases the service still counts the request as answered and returns true.
TEST(ScriptedAdverts, AListenerThatIsGoneHearsNothing) {
    ScriptedAdvertService service;
    auto gone = std::make_unique<Recorder>();
    service.load("p", gone.get());
    gone.reset();
    EXPECT_TRUE(service.deliverLoaded("p"));  // answered, to nobody

    // Destroyed by its own start callback: no completion reaches it.
    auto self = std::make_unique<Recorder>();
    // The raw pointer is needed because self is emptied inside the callback, while the hook is set
    // and the show requested through the same object.
    Recorder* raw = self.get();
    std::vector<std::string> heardBeforeGoing;
    raw->onStart = [&] {
        // Copied before the reset, since the recorded lines are destroyed together with the
        // recorder.
        heardBeforeGoing = raw->heard;
        self.reset();
    };
    service.show("p", raw);
    EXPECT_TRUE(service.finishShow("p", AdShowCompletionState::Completed));
    EXPECT_EQ(self, nullptr);
    EXPECT_EQ(heardBeforeGoing, (Lines{"start p"}));
}

namespace {

// Runs the offline service against a real runtime and UI, with input fed in by hand. Time moves
// only when a test runs frames, so callbacks can be pinned to a given frame.
struct OfflineAdverts : ::testing::Test {
    // Declared first because the UI and the service are built on it; members are destroyed in
    // reverse, so it also outlives them.
    Runtime rt;
    UiSystem ui{rt};
    OfflineAdvertService service{rt};
    Recorder game;

    OfflineAdverts() {
        // Input is static state shared between tests, so it is cleared here and again in the
        // destructor.
        Input::reset();
        Input::setScreenSize(Vec2(1280.f, 720.f));
        // Starts each input frame from the unscaled time step, so touches still advance when a
        // test sets the time scale to zero.
        rt.addSystem(SystemPhase::Input, [this] { Input::beginFrame(rt.unscaledDeltaTime()); }, 0);
    }
    ~OfflineAdverts() override { Input::reset(); }
    // Turns seconds into frames at 30 a second. Rounding matters because a product such as 3.1 *
    // 30 may fall just below 93, and truncation would then lose a frame.
    void seconds(double s) { rt.runFrames(static_cast<int>(std::lround(s * 30.0))); }
    // Brings the service to the point where one advert is loaded, then clears the record so that
    // tests see only what follows. The extra 0.1 s carries it past the end of the load time.
    void ready() {
        service.initialize("1234567", false, &game);
        service.load("Rewarded_Android", &game);
        seconds(OfflineAdvertService::kLoadSeconds + 0.1);
        game.heard.clear();
    }
    Node* control(const std::string& name) { return UiSystem::findControl(name); }
};

}  // namespace

TEST_F(OfflineAdverts, WatchingToTheEndCompletesAndUsesUpTheLoad) {
    service.initialize("1234567", false, &game);
    service.load("Rewarded_Android", &game);
    // Neither call answers from inside itself; the first callback needs a frame to run.
    EXPECT_TRUE(game.heard.empty());
    rt.runFrames(1);
    EXPECT_EQ(game.heard, (Lines{"init complete"}));
    EXPECT_FALSE(service.isLoaded("Rewarded_Android"));
    seconds(OfflineAdvertService::kLoadSeconds);
    EXPECT_EQ(game.heard, (Lines{"init complete", "loaded Rewarded_Android"}));
    game.heard.clear();

    service.show("Rewarded_Android", &game);
    rt.runFrames(1);
    EXPECT_TRUE(service.showing());
    EXPECT_EQ(game.heard, (Lines{"start Rewarded_Android"}));
    // Looked up only after a frame has run, as the advert's start is reported in that frame too.
    Node* countdown = control("txt_AdCountdown");
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->getComponent<Text>()->text, "Reward in 5 s");
    // The placeholder covers the game: every point of the screen is on it.
    EXPECT_TRUE(UiSystem::isPointerOverUi(Vec2(5.f, 5.f)));
    EXPECT_TRUE(UiSystem::isPointerOverUi(Vec2(640.f, 360.f)));
    seconds(2.0);
    // Two of the five seconds have passed, so 5 - 2 = 3 remain.
    EXPECT_EQ(countdown->getComponent<Text>()->text, "Reward in 3 s");

    Time::setTimeScale(0.0);  // the game's pause does not stop the advert
    // 2.0 s and 3.1 s make 5.1 s, just past the five-second advert.
    seconds(3.1);
    EXPECT_FALSE(service.showing());
    EXPECT_EQ(game.heard, (Lines{"start Rewarded_Android", "complete Rewarded_Android COMPLETED"}));
    // The advert's controls and its cover over the screen must go when it ends, or the game could
    // not be touched again.
    EXPECT_EQ(control("btn_AdSkip"), nullptr);
    EXPECT_FALSE(UiSystem::isPointerOverUi(Vec2(640.f, 360.f)));

    game.heard.clear();
    // The finished advert used up the load, so a second show without a new load is refused.
    service.show("Rewarded_Android", &game);
    rt.runFrames(1);
    EXPECT_EQ(game.heard, (Lines{"show failed Rewarded_Android NOT_READY no advert is loaded for Rewarded_Android"}));
}

TEST_F(OfflineAdverts, TheSkipButtonEndsTheAdvertAsSkipped) {
    ready();
    service.show("Rewarded_Android", &game);
    rt.runFrames(2);
    Node* skip = control("btn_AdSkip");
    ASSERT_NE(skip, nullptr);
    // The point comes from the button itself, so the test does not depend on the layout.
    const auto point = UiSystem::pressPoint(*skip);
    ASSERT_TRUE(point.has_value());
    // Press and release fall in separate frames, so the UI sees the finger go down on the button
    // before it comes up.
    Input::fingerDown(0, *point);
    rt.runFrames(1);
    Input::fingerUp(0, *point);
    rt.runFrames(2);
    EXPECT_FALSE(service.showing());
    EXPECT_EQ(game.heard, (Lines{"start Rewarded_Android", "complete Rewarded_Android SKIPPED"}));
}

TEST_F(OfflineAdverts, RequestsOutOfTurnFailWithTheReason) {
    // Nothing is initialised yet, so both requests fail, each with its own error code but the same
    // reason.
    service.load("Rewarded_Android", &game);
    service.show("Rewarded_Android", &game);
    rt.runFrames(1);
    EXPECT_EQ(game.heard, (Lines{"load failed Rewarded_Android INITIALIZE_FAILED the advert service is not initialised",
                                 "show failed Rewarded_Android NOT_INITIALIZED the advert service is not initialised"}));
    // Initialises for the first time in this test and drops the two failures from the record.
    ready();
    service.load("Rewarded_Android", &game);
    seconds(1.0);
    service.show("Rewarded_Android", &game);
    // The second show is requested before any frame runs, and still fails as already showing: the
    // requests are taken in order, and the first one starts the advert.
    service.show("Rewarded_Android", &game);
    rt.runFrames(1);
    EXPECT_EQ(game.heard, (Lines{"loaded Rewarded_Android", "start Rewarded_Android",
                                 "show failed Rewarded_Android ALREADY_SHOWING an advert is already showing"}));

    // The listener going away mid-advert is safe; the advert still ends.
    service.skip();
    // The advert just skipped used up its load, so another is needed before the next show.
    service.load("Rewarded_Android", &game);
    seconds(1.0);
    {
        // Lives only for this block, so it is destroyed while its advert is still running.
        Recorder brief;
        service.show("Rewarded_Android", &brief);
        rt.runFrames(1);
        EXPECT_EQ(brief.heard, (Lines{"start Rewarded_Android"}));
    }
    // Longer than the five-second advert, so it must have ended by itself with no listener left to
    // tell.
    seconds(6.0);
    EXPECT_FALSE(service.showing());
}

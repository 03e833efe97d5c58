// The rewarded-advert manager on the scriptable service: loading ahead, showing, the rewards of a
// completed advert, nothing for a skipped one, the loading panel however an advert ends, and the
// offers while no advert is loaded.
#include <gtest/gtest.h>

#include "ads/AdsInitializer.h"
#include "ads/RewardedAds.h"
#include "builder/trainBuilder.h"
#include "content/builder/BuilderStation.h"
#include "editor/ObjectSpawner.h"
#include "game/LayoutEditor.h"
#include "platform/ads/ScriptedAdvertService.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/core/Prefab.h"
#include "train/gpControl.h"
#include "train/unitContainer.h"

using namespace rc;

namespace {

// The scripted service is addressed by placement name, so this must equal the name the built
// manager asks for. The expected log lines below spell the same name out in full and change with
// it.
constexpr const char* kPlacement = "Rewarded_Android";

// The runtime is the first member, so it is already constructed when the initializers after it
// create nodes, and it is destroyed last. The manager is built without a layout editor or an
// object spawner; only the train builder and the controller are there to receive rewards.
struct AdsTest : ::testing::Test {
    Runtime rt;
    ScriptedAdvertService service;
    gpControl* gp = Node::create("gpControl")->addComponent<gpControl>();
    trainBuilder* tb = Node::create("trainBuilder")->addComponent<trainBuilder>();
    RewardedAds* ads = nullptr;
    int loadingHidden = 0;

    // The service is made current before the manager is built and the first frame runs, because
    // that frame must make the one initialize call. Completion is then answered by hand. Each test
    // therefore starts with one load asked for, nothing delivered and `ready` false.
    void SetUp() override {
        AdvertService::setCurrent(&service);
        ads = content::buildRewardedAds(*Node::create("Ads"), gp, nullptr, nullptr);
        // Counts the calls instead of hiding a panel, so a test can tell one call from none or
        // several.
        ads->hideLoading = [this] { ++loadingHidden; };
        rt.runFrames(1);
        ASSERT_EQ(service.initializeCalls, 1);
        service.completeInitialization();
    }
    // The current service is a plain pointer to a member of this fixture, so it is cleared before
    // that member is destroyed.
    void TearDown() override { AdvertService::setCurrent(nullptr); }

    // Needs a load that is still waiting for its answer. A failed ASSERT in a helper leaves only
    // the helper; the calling test records the failure and runs on.
    void loadOne() { ASSERT_TRUE(service.deliverLoaded(kPlacement)); }
    // Plays one advert from request to end. The type goes in before ShowAd, since it decides which
    // reward a completed advert pays.
    void watch(int type, AdShowCompletionState how) {
        ads->type = type;
        ads->ShowAd();
        ASSERT_TRUE(service.finishShow(kPlacement, how));
    }
};

TEST_F(AdsTest, LoadsAheadAndIsReadyOnlyOnceThePlacementHasLoaded) {
    // Capture starts after SetUp, so the message of the very first load request is not in it. The
    // "Loading Ad" line checked further down must come from a request made inside this test.
    LogCapture log;
    ASSERT_EQ(service.loads.size(), 1u) << "the first advert is asked for at the first frame";
    EXPECT_EQ(service.loads[0], kPlacement);
    EXPECT_FALSE(ads->ready);
    // A loaded message for another placement must leave the flag alone, otherwise an advert that
    // is not there would be offered.
    ads->onAdLoaded("Some_Other_Placement");
    EXPECT_FALSE(ads->ready);
    loadOne();
    EXPECT_TRUE(ads->ready);
    EXPECT_TRUE(log.contains("Ad Loaded: Rewarded_Android"));
    ads->ShowAd();
    EXPECT_FALSE(ads->ready) << "showing uses the advert up";
    service.failShow(kPlacement, AdShowError::VideoPlayerError, "broken");
    EXPECT_EQ(log.count("Error showing Ad Unit Rewarded_Android: VIDEO_PLAYER_ERROR - broken"), 1) << log.lines().back().text;
    // Asks for a fresh load that can then be refused; the refusal must be logged once and must not
    // set the flag.
    ads->LoadAd();
    service.failLoad(kPlacement, AdLoadError::NoFill, "nothing");
    EXPECT_TRUE(log.contains("Loading Ad: Rewarded_Android"));
    EXPECT_EQ(log.count("Error loading Ad Unit Rewarded_Android: NO_FILL - nothing"), 1);
    EXPECT_FALSE(ads->ready);
}

TEST_F(AdsTest, TwoCompletedPointAdvertsAddFortyAndASkippedOneNothing) {
    // Each completed points advert is worth 20: 5 becomes 25 and then 45, while the skipped and
    // the undetermined one leave the number as it stood.
    tb->unitBudget = 5;
    Node* broke = Node::create("pnl_MSG_NoMorePoints");
    tb->pnl_MSG_NoMorePoints = broke;
    Text* points = Node::create("txt_UnitBudget")->addComponent<Text>();
    tb->txt_UnitBudget = points;

    loadOne();
    watch(RewardedAds::kBuilderPoints, AdShowCompletionState::Skipped);
    EXPECT_EQ(tb->unitBudget, 5);
    EXPECT_EQ(service.pendingLoads(), 0) << "a skipped advert loads no new one";
    EXPECT_EQ(service.loads.size(), 1u);

    // The skipped advert queued nothing, so the next load has to be asked for here. After a
    // completed one the request is already pending and loadOne can answer it directly.
    ads->LoadAd();
    loadOne();
    watch(RewardedAds::kBuilderPoints, AdShowCompletionState::Completed);
    EXPECT_EQ(tb->unitBudget, 25);
    // The test never hid this panel, so finding it inactive shows that the reward closed it.
    EXPECT_FALSE(broke->activeSelf());
    EXPECT_EQ(points->text, "Points available: 25");
    ASSERT_EQ(service.pendingLoads(), 1) << "a completed advert loads the next";
    loadOne();
    watch(RewardedAds::kBuilderPoints, AdShowCompletionState::Completed);
    EXPECT_EQ(tb->unitBudget, 45);
    // An undetermined end is not the end of the advert either.
    loadOne();
    watch(RewardedAds::kBuilderPoints, AdShowCompletionState::Unknown);
    EXPECT_EQ(tb->unitBudget, 45);
}

TEST_F(AdsTest, TheLoadingPanelOfLimitAdvertsGoesHoweverTheAdvertEnds) {
    // `hidden` is the number of hideLoading calls expected. When `failToShow` is set the `end`
    // value is not used, because the show never gets as far as a completion state.
    struct Case {
        int type;
        AdShowCompletionState end;
        bool failToShow;
        int hidden;
    };
    const Case cases[] = {
        {RewardedAds::kTrackElements, AdShowCompletionState::Completed, false, 1},
        {RewardedAds::kTrackElements, AdShowCompletionState::Skipped, false, 1},
        {RewardedAds::kSceneryObjects, AdShowCompletionState::Unknown, false, 1},
        {RewardedAds::kSceneryObjects, AdShowCompletionState::Completed, true, 1},
        {RewardedAds::kBuilderPoints, AdShowCompletionState::Skipped, false, 0},
        {RewardedAds::kUnlockArea, AdShowCompletionState::Completed, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.failToShow ? " failing" : ""));
        // The counter belongs to the fixture and would otherwise carry over from one row to the
        // next.
        loadingHidden = 0;
        ads->type = c.type;
        ads->ShowAd();
        // Exactly one of the two answers ends the show: an error before it plays, or a completion
        // state after it.
        if (c.failToShow) service.failShow(kPlacement, AdShowError::NotReady, "none");
        else service.finishShow(kPlacement, c.end);
        EXPECT_EQ(loadingHidden, c.hidden);
    }
}

TEST_F(AdsTest, KindZeroOpensTheLockedAreaAndKindTwoWithoutAMenuGrantsNothingVisible) {
    Node* box = Node::create("lvlLockblocks");
    Node* unlocked = Node::create("pnl_Unlocked");
    // Hidden beforehand, so that seeing it active later can only be the work of the unlock reward.
    unlocked->setActive(false);
    gp->lbContainer = box;
    gp->pnl_Unlocked = unlocked;
    loadOne();
    // The weather kind runs first, while the panel is still hidden, to show that completing it
    // does not unlock the area as a side effect.
    watch(RewardedAds::kWeatherOption, AdShowCompletionState::Completed);
    EXPECT_FALSE(unlocked->activeSelf());
    loadOne();
    watch(RewardedAds::kUnlockArea, AdShowCompletionState::Completed);
    EXPECT_TRUE(unlocked->activeSelf());
    // The box is checked only after another frame, which leaves room for a removal that takes
    // effect at the end of a frame.
    rt.runFrames(1);
    EXPECT_FALSE(gp->lbContainer) << "the box is gone";
}

// Runs without the fixture because the manager needs a real layout editor and object spawner here.
// The same four offers are triggered twice, before and after a load is delivered, and every button
// and notice must swap over.
TEST(AdsOffers, WithNoAdvertLoadedEveryOfferShowsItsNotice) {
    Runtime rt;
    ScriptedAdvertService service;
    AdvertService::setCurrent(&service);
    gpControl* gp = Node::create("gpControl")->addComponent<gpControl>();
    ObjectSpawner* placer = Node::create("ObjectSpawner")->addComponent<ObjectSpawner>();
    placer->pnl_MapObjectLimit = Node::create("pnl_MapObjectLimit");
    placer->btn_ShowRV = Node::create("btn_ShowRVObjects");
    LayoutEditor* editor = Node::create("LayoutEditor")->addComponent<LayoutEditor>();
    editor->pnl_TrackSectionLimit = Node::create("pnl_TrackSectionLimit");
    editor->btn_ShowRV = Node::create("btn_ShowRV");
    trainBuilder* tb = content::buildTrainBuilderPanel(*Node::create("trainBuilder"), *Node::create("canvas"));
    content::buildRewardedAds(*Node::create("Ads"), gp, editor, placer);
    Node* locked = Node::create("pnl_Locked");
    Node* watch = Node::create("btn_showAd");
    Button* watchButton = watch->addComponent<Button>();
    Node* noAd = Node::create("txt_noAd");
    gp->pnl_Locked = locked;
    gp->btn_showAd = watch;
    gp->txt_noAd = noAd;
    UnitTemplate info;
    // The price has to be above the builder's starting points; an affordable unit would simply be
    // added and the no-points panel would not open.
    info.price = 10;
    tb->units = {Prefabs::add("ads_pricedUnit", [](Node* parent) { return Node::create("unit", parent); }, info)};
    // The same order as in the fixture: the frame starts the service, then initialization
    // completes. The load stays unanswered until the first round of offers has been checked.
    rt.runFrames(1);
    service.completeInitialization();

    // A snapshot by value, so the first round keeps its results when the second changes the same
    // nodes.
    struct Shown {
        bool builderOffer, builderNotice, lockedOffer, lockedNotice, trackOffer, sceneryOffer;
    };
    auto offers = [&] {
        tb->addTU(1, false);  // no points: the no-points panel
        gp->lockedContent();
        editor->TrackSectionLimitMSG();
        placer->MapObjectLimitMSG();
        // The locked-area button counts as an offer only if it is both visible and interactable;
        // hiding it or greying it out are equally good ways of withdrawing it.
        return Shown{tb->btnS1_AdAvail->activeSelf(), tb->btnS2_AdNotAvail->activeSelf(),
                     watch->activeSelf() && watchButton->interactable, noAd->activeSelf(),
                     editor->btn_ShowRV->activeSelf(), placer->btn_ShowRV->activeSelf()};
    };
    Shown none = offers();
    EXPECT_TRUE(tb->pnl_MSG_NoMorePoints->activeSelf());
    EXPECT_FALSE(none.builderOffer);
    EXPECT_TRUE(none.builderNotice);
    EXPECT_FALSE(none.lockedOffer);
    EXPECT_TRUE(none.lockedNotice);
    EXPECT_FALSE(none.trackOffer);
    EXPECT_FALSE(none.sceneryOffer);

    ASSERT_TRUE(service.deliverLoaded(kPlacement));
    Shown ready = offers();
    EXPECT_TRUE(ready.builderOffer);
    EXPECT_FALSE(ready.builderNotice);
    EXPECT_TRUE(ready.lockedOffer);
    EXPECT_FALSE(ready.lockedNotice);
    EXPECT_TRUE(ready.trackOffer);
    EXPECT_TRUE(ready.sceneryOffer);

    // The builder's advert button asks for a points advert and closes its panel.
    tb->showAdvert = [gp](int type) { gp->showRV(type); };
    tb->showRV();
    EXPECT_FALSE(tb->pnl_MSG_NoMorePoints->activeSelf());
    // One show proves that the request travelled from the builder through the controller to the
    // service, and did so once.
    ASSERT_EQ(service.shows.size(), 1u);
    EXPECT_EQ(RewardedAds::oo->type, RewardedAds::kBuilderPoints);
    // There is no TearDown here, and the service is a local that is about to go out of scope, so
    // the current pointer is cleared by hand.
    AdvertService::setCurrent(nullptr);
}

}  // namespace

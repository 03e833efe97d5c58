/*
 * Checks when the layout editor refuses to grow: SpawnNewTrackPeace creates nothing once the
 * element list has reached TEL or while cantPlaceTrack is set. The fixture fills the list with
 * bare elements, registers a template whose factory counts its runs and replaces the advert hooks
 * with lambdas. The tests then read the outcome from the counter, the panels and the recorded
 * advert types. No frame is run, so the effects must be there when the call returns.
 */
#include <gtest/gtest.h>

#include "game/LayoutEditor.h"
#include "game/_GM_Switch.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Text.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"

using namespace rc;

namespace {

// A layout of bare elements (the limit only counts them) and a template that counts its uses.
struct LimitFixture : ::testing::Test {
    // Declared first: members are built in order, so the runtime exists before the nodes below are
    // created and outlives them.
    Runtime rt;
    Node* editorNode = Node::create("TrackSpawner");
    LayoutEditor* ed = editorNode->addComponent<LayoutEditor>();
    _GM_Switch* modes = Node::create("modes")->addComponent<_GM_Switch>();
    Node* limitPanel = Node::create("pnl_TrackSectionLimit");
    Node* advertButton = Node::create("btn_ShowRV", limitPanel);
    Node* loadingPanel = Node::create("pnl_loading");
    int instantiated = 0;
    std::vector<int> advertsShown;
    bool advertReady = true;
    TrackConnector* freeEnd = nullptr;

    void SetUp() override {
        limitPanel->setActive(false);
        ed->pnl_TrackSectionLimit = limitPanel;
        ed->btn_ShowRV = advertButton;
        modes->pnl_loading = loadingPanel;
        modes->txt_loading = Node::create("txt_loading")->addComponent<Text>();
        loadingPanel->setActive(false);
        // The hook reads advertReady at each call, so a test can change the answer after SetUp.
        ed->adverts.ready = [this] { return advertReady; };
        ed->adverts.show = [this](int type) { advertsShown.push_back(type); };
        const Prefab* counting = Prefabs::add("test.countingElement", [this](Node* parent) {
            ++instantiated;
            Node* n = Node::create("element", parent);
            n->addComponent<TrackElement>();
            return n;
        });
        ed->trackElementPrefabs = {counting};
        freeEnd = Node::create("end")->addComponent<TrackConnector>();
    }
    void fill(int count) {
        for (int i = 0; i < count; ++i) ed->trackElementList.push_back(Node::create("e")->addComponent<TrackElement>());
    }
};

}  // namespace

TEST_F(LimitFixture, GrowingAtTheLimitShowsThePanelAndCreatesNothing) {
    ed->TEL = 30;
    fill(30);
    ed->SpawnNewTrackPeace(*freeEnd);
    EXPECT_EQ(instantiated, 0);
    EXPECT_TRUE(limitPanel->activeSelf());
    EXPECT_TRUE(advertButton->activeSelf()) << "an advert is ready and the layout is below 400 elements";

    // Hidden by hand, so the last check shows that the second call did not open it again.
    limitPanel->setActive(false);
    // 30 elements against a limit of 31: one more fits. With 30 against 30 the call was refused.
    ed->TEL = 31;
    ed->SpawnNewTrackPeace(*freeEnd);
    EXPECT_EQ(instantiated, 1);
    EXPECT_FALSE(limitPanel->activeSelf());
}

TEST_F(LimitFixture, AdvertIsOfferedOnlyWhenReadyAndBelowFourHundred) {
    struct Case {
        int elements;
        bool ready, offered;
    };
    for (const Case c : {Case{399, true, true}, Case{400, true, false}, Case{420, true, false}, Case{30, false, false}}) {
        ed->trackElementList.clear();
        fill(c.elements);
        // The limit equals the count, so every case is refused and differs in the advert button
        // alone.
        ed->TEL = c.elements;
        advertReady = c.ready;
        ed->SpawnNewTrackPeace(*freeEnd);
        EXPECT_TRUE(limitPanel->activeSelf());
        EXPECT_EQ(advertButton->activeSelf(), c.offered) << c.elements << " elements, ready " << c.ready;
    }
}

TEST_F(LimitFixture, AdvertButtonRequestsATrackRewardAndShowsTheLoadingPanel) {
    limitPanel->setActive(true);
    ed->ShowRV_TEL();
    EXPECT_EQ(advertsShown, std::vector<int>{LayoutEditor::kTrackLimitReward});
    EXPECT_TRUE(loadingPanel->activeSelf());
    EXPECT_EQ(modes->txt_loading->text, "Loading Advertisment...");
    EXPECT_FALSE(limitPanel->activeSelf());
}

TEST_F(LimitFixture, ConflictRefusesGrowingWithoutAMessage) {
    // The list is empty, 0 of 30, so the conflict flag is the one reason left for refusing.
    ed->TEL = 30;
    ed->cantPlaceTrack = true;
    ed->SpawnNewTrackPeace(*freeEnd);
    EXPECT_EQ(instantiated, 0);
    EXPECT_FALSE(limitPanel->activeSelf());
}

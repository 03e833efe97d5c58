#include <gtest/gtest.h>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "train/devices/turnTable.h"

using namespace rc;

namespace {

// A deck with four stops a quarter turn apart, turning at 30 degrees per second.
struct TurnTableFixture : ::testing::Test {
    Runtime rt;
    Node* root = Node::create("TurnTable");
    Node* deck = Node::create("table", root);
    turnTable* tt = nullptr;

    void SetUp() override {
        tt = root->addComponent<turnTable>();
        tt->table = deck;
        for (int i = 0; i < 4; ++i) {
            Node* stop = Node::create("stop" + std::to_string(i), root);
            stop->setRotation(math::angleAxis(90.f * static_cast<float>(i), math::up));
            tt->pos.push_back(stop);
        }
        tt->speed = 30.f;
    }
    float deckYaw() const { return math::yaw(deck->rotation()); }
};

}  // namespace

TEST_F(TurnTableFixture, StopIndexWrapsBothWays) {
    struct Case {
        int from, d, to;
    };
    for (const Case c : {Case{3, +1, 0}, Case{0, -1, 3}, Case{1, +1, 2}, Case{2, -1, 1}}) {
        tt->move = false;
        tt->curPos = c.from;
        tt->executeTurn(c.d);
        EXPECT_EQ(tt->curPos, c.to) << c.from << " + " << c.d;
        EXPECT_GT(std::fabs(glm::dot(tt->goal(), tt->pos[static_cast<std::size_t>(c.to)]->rotation())), 0.999999f);
    }
}

TEST_F(TurnTableFixture, PressWhileTurningIsIgnoredAndTheDeckStopsOnTheGoal) {
    tt->executeTurn(+1);
    rt.runFrames(3);
    tt->executeTurn(+1);
    tt->executeTurn(-1);
    EXPECT_EQ(tt->curPos, 1);
    // A quarter turn at 30 degrees per second takes about 3 s; it never overshoots the stop.
    float maxYaw = 0.f;
    ASSERT_TRUE(rt.runUntil(
        [&] {
            maxYaw = std::max(maxYaw, deckYaw() < 180.f ? deckYaw() : 0.f);
            return !tt->move;
        },
        30 * 10));
    EXPECT_NEAR(deckYaw(), 90.f, 0.2f);
    EXPECT_LT(maxYaw, 90.2f);
    tt->executeTurn(+1);
    EXPECT_EQ(tt->curPos, 2) << "accepted again once still";
}

TEST_F(TurnTableFixture, SetsOffInThePressedDirectionEvenWhenTheGoalIsTheOtherWay) {
    // From stop 0 the previous stop (3, at 270) is the short way round backwards: the deck first
    // sets off backwards as pressed, then turns the shorter way onto the stop.
    tt->executeTurn(-1);
    rt.runFrames(6);  // 0.2 s of the half-second starting stage
    const float yaw = deckYaw();
    EXPECT_GT(yaw, 180.f) << "turned backwards (negative yaw)";
    ASSERT_TRUE(rt.runUntil([&] { return !tt->move; }, 30 * 10));
    EXPECT_NEAR(deckYaw(), 270.f, 0.2f);
}

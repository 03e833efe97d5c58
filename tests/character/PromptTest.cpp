// A unit's prompt beside the car: its tap target shows while the character stands in the prompt's
// volume (never for an AI train in a route level), and tapping the target puts the character in
// the cab or out at the exit.
#include <gtest/gtest.h>

#include "character/CharacterFixture.h"
#include "character/playerTrigger.h"
#include "character/reposPlayer.h"

using namespace rc;
using namespace rc::testing;

namespace {

struct Prompt : ::testing::Test, CharacterWorld {
    Node* tap = nullptr;
    reposPlayer* target = nullptr;

    Prompt() {
        // The prompt's volume stands on the ground left of the car; the car's cab and exit points.
        Node* prompt = Node::create("promptCab", &car());
        prompt->setLocalPosition(Vec3(-3.f, 1.f, 0.f));
        BoxCollider* volume = prompt->addComponent<BoxCollider>();
        volume->size = Vec3(2.f, 2.f, 4.f);
        volume->isTrigger = true;
        tap = Node::create("promptCab_tap", &car());
        tap->setLocalPosition(Vec3(-3.f, 0.5f, 0.f));
        target = tap->addComponent<reposPlayer>();
        tap->setActive(false);
        prompt->addComponent<playerTrigger>()->tapObj = tap;
        unit->cabPos = Node::create("cabPos", &car());
        unit->cabPos->setLocalPosition(Vec3(0.f, kCarFloor + 0.7f, 4.f));
        unit->exitPos = Node::create("exitPos", &car());
        unit->exitPos->setLocalPosition(Vec3(2.5f, 0.1f, 4.f));
    }
    void SetUp() override { ASSERT_TRUE(player && gp->camScript); }
    void standAt(float x) {
        player->placeAt(car().position() + Vec3(x, 0.f, 0.f), math::identity());
        rt.runFrames(5);
    }
};

TEST_F(Prompt, ShowsItsTargetWhileThePlayerStandsInItExceptAnAITrainsInARouteLevel) {
    struct Case {
        const char* what;
        int lvlType;
        bool aiTrain;
        bool shows;
    } cases[] = {
        {"free play, the player's train", 0, false, true},
        {"free play, an AI train", 0, true, true},
        {"route level, the player's train", 2, false, true},
        {"route level, an AI train", 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gp->lvlType = c.lvlType;
        consist->aiTrain = c.aiTrain;
        standAt(-3.f);
        EXPECT_EQ(tap->activeSelf(), c.shows);
        standAt(-8.f);
        EXPECT_FALSE(tap->activeSelf()) << "hidden again once the player walks off";
    }
}

TEST_F(Prompt, TheTargetPutsThePlayerOnTheCabFloorOrOutAtTheExitAndHidesItself) {
    standAt(-3.f);
    ASSERT_TRUE(tap->activeSelf());
    target->enterCab();
    EXPECT_FALSE(tap->activeSelf());
    rt.runFrames(10);
    const Vec3 cab = unit->cabPos->position();
    EXPECT_NEAR(glm::length(Vec2(at().x - cab.x, at().z - cab.z)), 0.f, 0.05f);
    EXPECT_NEAR(at().y, car().position().y + kCarFloor, 0.1f) << "standing on the floor";
    EXPECT_EQ(player->rideCar.get(), unit);

    target->exit = true;
    target->enterCab();
    rt.runFrames(10);
    const Vec3 exit = unit->exitPos->position();
    EXPECT_NEAR(glm::length(Vec2(at().x - exit.x, at().z - exit.z)), 0.f, 0.05f);
    EXPECT_NEAR(at().y, 0.f, 0.1f) << "on the ground";
    EXPECT_FALSE(player->rideCar);
}

}  // namespace

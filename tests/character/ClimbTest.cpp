// Climbing at a climb spot (with and without its door), the climb panel's buttons, and sitting.
#include <gtest/gtest.h>

#include "character/CharacterFixture.h"
#include "character/Climb.h"
#include "character/DoorController.h"
#include "character/SitTrigger.h"
#include "train/trainDoorPart.h"

using namespace rc;
using namespace rc::testing;

namespace {

// Joins the test base to a full CharacterWorld. That base is built first and has already loaded
// its scene and run three frames, so the constructor below adds the spot, the door and the buttons
// to a running scene, around a car standing at x = 10.
struct Climbing : ::testing::Test, CharacterWorld {
    Climb* spot = nullptr;
    trainDoorPart* door = nullptr;
    Node* buttons[4] = {};  // close door, open door, climb up, climb down

    Climbing() {
        // A spot on the car's side: from the ground to its floor, through a hinged door.
        Node* at = Node::create("climbSpot", &car());
        // The 1.6 m box spans -2.8 to -1.2 across the car and 0 to 2 m in height. The deck's side
        // is at -1.5, so a character on the ground beside the car stands inside the volume.
        at->setLocalPosition(Vec3(-2.f, 1.f, 0.f));
        BoxCollider* volume = at->addComponent<BoxCollider>();
        volume->size = Vec3(1.6f, 2.f, 1.6f);
        volume->isTrigger = true;
        spot = at->addComponent<Climb>();
        Node* down = Node::create("posDown", at);
        // Hangs from the spot, so the two offsets add up to (-2.4, 0, 0) on the car, which is
        // ground level. The upper end hangs from the car itself, 5 cm above its floor.
        down->setLocalPosition(Vec3(-0.4f, -1.f, 0.f));
        Node* up = Node::create("posUp", &car());
        up->setLocalPosition(Vec3(0.f, kCarFloor + 0.05f, 0.f));
        spot->posDown = down;
        spot->posUp = up;
        Node* holder = Node::create("door", &car());
        Node* leaf = Node::create("leaf", holder);
        Node* shut = Node::create("posClosed", holder);
        Node* open = Node::create("posOpen", holder);
        open->setLocalRotation(math::angleAxis(100.f, math::up));
        door = holder->addComponent<trainDoorPart>();
        door->type = trainDoorPart::kHinged;
        door->door = leaf;
        door->posClosed = shut;
        door->posOpen = open;
        door->speed = 1.2f;
        spot->door = door;
        const char* names[4] = {"btn_CloseDoor", "btn_OpenDoor", "btn_ClimbUp", "btn_ClimbDown"};
        for (int i = 0; i < 4; ++i) buttons[i] = Node::create(names[i]);
        gp->btn_CloseDoor = buttons[0];
        gp->btn_OpenDoor = buttons[1];
        gp->btn_ClimbUp = buttons[2];
        gp->btn_ClimbDown = buttons[3];
    }
    void SetUp() override { ASSERT_TRUE(player && spot && gp->camScript); }
    // Walks the character to the spot, facing the car.
    void standAtSpot() {
        // 2.5 m left of the car's centre lies within the volume, and the 90 degree yaw turns the
        // character toward +x, where the car is. The frames afterwards let the trigger register
        // before a test reads player->climb.
        player->placeAt(car().position() + Vec3(-2.5f, 0.f, 0.f), math::angleAxis(90.f, math::up));
        rt.runFrames(5);
    }
    // One digit for each button in array order, 1 for active: "0100" is the open-door button
    // alone, "1010" is close door and climb up.
    std::string shown() const {
        std::string s;
        for (Node* b : buttons) s += b->activeSelf() ? '1' : '0';
        return s;
    }
};

TEST_F(Climbing, TheSpotOffersTheDoorFirstThenTheClimbOnceTheDoorStandsOpen) {
    standAtSpot();
    ASSERT_EQ(player->climb.get(), spot);
    EXPECT_TRUE(gp->climbUIOn);
    EXPECT_EQ(shown(), "0100");
    gp->OpenDoor();
    rt.runFrames(1);
    EXPECT_EQ(shown(), "0000");  // moving
    // A full swing at speed 1.2 takes about 0.83 s, so after 1.5 s the door has come to rest and
    // the panel offers buttons again.
    seconds(1.5);
    EXPECT_EQ(shown(), "1010");
    player->placeAt(Vec3(-30.f, 0.f, 0.f), math::identity());
    rt.runFrames(3);
    EXPECT_FALSE(player->climb);
    EXPECT_FALSE(gp->climbUIOn);
}

TEST_F(Climbing, AClimbTakesTwelveFramesWhateverTheFrameRate) {
    // The door gets 2 s, longer than its swing, so the count below holds the climb alone and no
    // waiting.
    door->open();
    seconds(2.0);
    for (double frame : {1.0 / 15.0, 1.0 / 30.0, 1.0 / 60.0, 1.0 / 144.0}) {
        SCOPED_TRACE(frame);
        standAtSpot();
        ASSERT_EQ(player->climb.get(), spot);
        player->StartClimb();  // between frames: it belongs to the frame just ended
        // Starts at one for the frame that StartClimb belongs to. Twelve frames last 0.8 s at 15
        // frames a second but 0.083 s at 144, so the climb counts frames and not time. The cap of
        // 40 turns a climb that does not end into a failure instead of a hang.
        int frames = 1;
        while (player->isClimbing && frames < 40) {
            rt.runFrames(1, frame);
            ++frames;
        }
        EXPECT_EQ(frames, 12);
        EXPECT_FALSE(player->RB->isKinematic);
        EXPECT_FALSE(player->climb);
        EXPECT_NEAR(math::distance(at(), spot->posUp->position()), 0.f, 0.1f);
        EXPECT_TRUE(door->isOpen);  // it was open before: it stays open
    }
}

TEST_F(Climbing, AClimbThroughAClosedDoorOpensItWaitsClimbsAndClosesIt) {
    standAtSpot();
    const Vec3 start = at();
    player->StartClimb();
    // isOpen is true as soon as the door is told to open, with the leaf still shut. The swing
    // itself shows in door->move, which the loop below relies on.
    EXPECT_TRUE(door->isOpen);
    EXPECT_TRUE(player->isClimbing);
    rt.runFrames(3);
    EXPECT_NEAR(math::distance(at(), start), 0.f, 0.05f);  // waiting for the door
    double waited = 0.0;
    // The three frames already run are not in this count, so the time since StartClimb is 0.1 s
    // longer than waited.
    while (player->isClimbing && waited < 5.0) {
        rt.runFrames(1);
        waited += 1.0 / 30.0;
        if (player->isClimbing && door->move) EXPECT_NEAR(math::distance(at(), start), 0.f, 0.05f);
    }
    EXPECT_FALSE(player->isClimbing);
    EXPECT_GT(waited, 0.8);  // the door swings for up to 1 / 1.2 s, looked at every 0.5 s
    // The climb found the door shut and so shuts it again; a door that was open beforehand is left
    // open.
    EXPECT_FALSE(door->isOpen);
    EXPECT_NEAR(math::distance(at(), spot->posUp->position()), 0.f, 0.1f);
    // The climb ends 5 cm above the floor. This second lets the character drop onto it and be
    // picked up as a rider.
    seconds(1.0);
    EXPECT_NEAR(at().y, kCarFloor, 0.05f);
    EXPECT_EQ(player->rideCar.get(), unit);
}

TEST_F(Climbing, ClimbingOntoAMovingCarKeepsItsSpeed) {
    door->open();
    seconds(2.0);
    driver->velocity = Vec3(0.f, 0.f, 3.f);
    // Five frames at 3 m/s carry the spot 0.5 m along, less than the volume's half length of 0.8
    // m, so the standing character is still inside it when the climb starts.
    standAtSpot();
    // The walker keeps pace beside the car until the spot is its own.
    player->StartClimb();
    while (player->isClimbing) rt.runFrames(1);
    spot->trainRB = unit->RB.get();
    // The car covers 9 m in this time, so a character that had not taken on its speed would miss
    // the 1.5 m limit by far.
    seconds(3.0);
    EXPECT_EQ(player->rideCar.get(), unit);
    EXPECT_NEAR(at().y, kCarFloor, 0.05f);
    EXPECT_LT(math::distance(Vec3(at().x, 0.f, at().z), Vec3(car().position().x, 0.f, car().position().z)), 1.5f);
}

TEST_F(Climbing, SittingDuringAClimbDoesNothingAndASecondSitStandsUp) {
    standAtSpot();
    player->StartClimb();
    player->Sit();
    EXPECT_FALSE(player->isSitting);
    EXPECT_FLOAT_EQ(player->bodyCollider->height, characterX::kStandingHeight);
    while (player->isClimbing) rt.runFrames(1);
    // Sit is a toggle. Sitting lowers the collider and the head together, and the second call has
    // to bring the head back to standing height.
    player->Sit();
    EXPECT_TRUE(player->isSitting);
    EXPECT_FLOAT_EQ(player->bodyCollider->height, characterX::kSeatedHeight);
    EXPECT_FLOAT_EQ(player->headPos->localPosition().y, characterX::kSeatedHead);
    player->Sit();
    EXPECT_FALSE(player->isSitting);
    EXPECT_FLOAT_EQ(player->headPos->localPosition().y, characterX::kStandingHeight);
}

TEST_F(Climbing, ASeatVolumeSeatsThePlayerWhileItStandsInIt) {
    Node* seat = Node::create("seat");
    seat->setPosition(Vec3(-20.f, 0.5f, 0.f));
    BoxCollider* volume = seat->addComponent<BoxCollider>();
    volume->size = Vec3(1.f, 1.f, 1.f);
    volume->isTrigger = true;
    seat->addComponent<SitTrigger>();  // height 0: the head at 1.2
    player->placeAt(Vec3(-20.f, 0.f, 0.f), math::identity());
    rt.runFrames(3);
    EXPECT_TRUE(player->isSitting);
    EXPECT_FLOAT_EQ(player->headPos->localPosition().y, SitTrigger::kDefaultHeight);
    player->placeAt(Vec3(-30.f, 0.f, 0.f), math::identity());
    rt.runFrames(3);
    EXPECT_FALSE(player->isSitting);
}

TEST_F(Climbing, AnAutomaticDoorStaysOpenUntilTheLastPersonLeaves) {
    Node* doorway = Node::create("doorway");
    doorway->setPosition(Vec3(-20.f, 1.f, 0.f));
    BoxCollider* volume = doorway->addComponent<BoxCollider>();
    volume->size = Vec3(2.f, 2.f, 2.f);
    volume->isTrigger = true;
    DoorController* automatic = doorway->addComponent<DoorController>();
    automatic->trainDoor = door;
    Node* npc = Node::create("npc");
    npc->setTag("NPC");
    npc->setPosition(Vec3(-40.f, 1.f, 0.f));
    // Kinematic, so gravity leaves the NPC where setPosition puts it.
    npc->addComponent<RigidBody>()->setKinematic(true);
    SphereCollider* npcBody = npc->addComponent<SphereCollider>();
    npcBody->isTrigger = true;
    rt.runFrames(2);
    npc->setPosition(Vec3(-20.f, 1.f, 0.f));
    // Both people are now inside the box, which spans x from -21 to -19, so the count reaches 2.
    player->placeAt(Vec3(-20.5f, 0.f, 0.f), math::identity());
    rt.runFrames(3);
    EXPECT_EQ(automatic->personCount, 2);
    EXPECT_TRUE(door->isOpen);
    // Going from 2 to 1 keeps the door open; it is the step from 1 to 0 at the end that closes it.
    npc->setPosition(Vec3(-40.f, 1.f, 0.f));
    rt.runFrames(3);
    EXPECT_EQ(automatic->personCount, 1);
    EXPECT_TRUE(door->isOpen);
    player->placeAt(Vec3(-30.f, 0.f, 0.f), math::identity());
    rt.runFrames(3);
    EXPECT_EQ(automatic->personCount, 0);
    EXPECT_FALSE(door->isOpen);
}

}  // namespace

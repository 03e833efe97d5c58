// Wheel colliders on a flat rail-layer mesh: drive, brake, lock, roll backward, against the
// figures a textbook gives for the same car.
#include <cmath>
#include <string>

#include "PhysicsFixture.h"
#include "platform/physics/WheelCollider.h"

using namespace rc;

namespace {

constexpr float kMass = 1000.f;       // kg, the car body
constexpr float kRadius = 0.4f;       // m
constexpr float kWheelMass = 20.f;    // kg
constexpr float kGravity = 9.81f;
constexpr float kSlideGrip = 0.6f;    // asymptote of the forward curve: a locked wheel slides at it
// A solid disc has half m r squared: 0.5 * 20 * 0.4 * 0.4 = 1.6 kg m^2.
const float kWheelInertia = 0.5f * kWheelMass * kRadius * kRadius;

// Each test starts with the car already resting on its springs, because SetUp simulates a second
// after building it. The car faces +z, with 400 m of ground ahead of it.
struct WheelTest : test::PhysicsFixture {
    Node* car = nullptr;
    RigidBody* rb = nullptr;
    std::vector<WheelCollider*> wheels;

    void SetUp() override {
        Node* ground = node("ground");
        ground->setLayer(Physics::layer("railCM"));
        auto mesh = std::make_shared<Mesh>();
        mesh->vertices = {{-50.f, 0.f, -100.f}, {50.f, 0.f, -100.f}, {50.f, 0.f, 400.f}, {-50.f, 0.f, 400.f}};
        // Both triangles are wound so that the cross product of their edges points up, along +y.
        mesh->triangles = {0, 2, 1, 0, 3, 2};
        ground->addComponent<MeshCollider>()->mesh = mesh;

        // The wheel nodes end up at 0.6 + 0.3 = 0.9 m, while travel plus radius reaches only 0.7 m
        // down, so the car first drops 0.2 m before its wheels touch.
        car = node("car", Vec3(0.f, 0.6f, 0.f));
        rb = body(car, kMass);
        Node* shell = node("shell", Vec3(0.f, 0.6f, 0.f), car);
        box(shell, Vec3(1.8f, 0.6f, 4.f));
        for (int i = 0; i < 4; ++i) {
            std::string name = "wheel";
            name += std::to_string(i);
            Node* w = node(name, Vec3(i % 2 ? 0.8f : -0.8f, 0.3f, i < 2 ? 1.5f : -1.5f), car);
            WheelCollider* wc = w->addComponent<WheelCollider>();
            wc->radius = kRadius;
            wc->mass = kWheelMass;
            wc->suspensionDistance = 0.3f;
            wc->suspensionSpring = {60000.f, 6000.f, 0.5f};
            wc->forwardFriction = {0.02f, 1.f, 0.1f, kSlideGrip, 1.f};
            wc->sidewaysFriction = {0.02f, 1.f, 0.1f, 0.8f, 1.f};
            wheels.push_back(wc);
        }
        seconds(1.0);  // settle on the springs
    }
    // Sets both torques on every wheel, so a zero releases whatever the previous call applied. The
    // values stay in force until the next call.
    void drive(float motor, float brake) {
        for (WheelCollider* w : wheels) {
            w->motorTorque = motor;
            w->brakeTorque = brake;
        }
    }
    float speed() const { return rb->velocity().z; }
    // Predicted acceleration for a torque per wheel: the four wheels' force on the body and the
    // wheels' spin inertia both take their share.
    static float predictedAcceleration(float torque) {
        // The spin inertia counts as extra mass I / r^2 per wheel, 1.6 / 0.16 = 10 kg. A torque of
        // 200 gives 2000 N on 1040 kg, about 1.92 m/s^2. This holds only while the tyres do not
        // slide.
        return 4.f * torque / kRadius / (kMass + 4.f * kWheelInertia / (kRadius * kRadius));
    }
};

TEST_F(WheelTest, SettlesOnItsSpringsWithTheWheelsOnTheGround) {
    for (WheelCollider* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_EQ(hit.collider->node().name(), "ground");
        EXPECT_NEAR(hit.force, kMass * kGravity / 4.f, 0.05f * kMass * kGravity / 4.f);
        Vec3 centre;
        Quat turn;
        w->getWorldPose(centre, turn);
        EXPECT_NEAR(centre.y, kRadius, 0.01f) << "the visual wheel stands on the ground";
    }
    // Static deflection of load / spring below the spring's rest point.
    const float rest = 0.3f * 0.5f, deflection = kMass * kGravity / 4.f / 60000.f;
    // The load of 2452.5 N compresses the spring by about 0.041 m. The final 0.3 is the wheel
    // node's height above the car's origin, which leaves the car at about 0.209 m.
    EXPECT_NEAR(car->position().y, kRadius + rest - deflection - 0.3f, 0.01f);
    EXPECT_LT(glm::length(rb->velocity()), 0.01f);
}

TEST_F(WheelTest, MotorTorqueAcceleratesAsTheTorquePredicts) {
    const float torque = 200.f;
    drive(torque, 0.f);
    // The first second is left out of the measurement so that the pitching and slip of the start
    // do not distort the average.
    seconds(1.0);
    const float v1 = speed();
    seconds(2.0);
    const float measured = (speed() - v1) / 2.f;
    EXPECT_NEAR(measured, predictedAcceleration(torque), 0.05f * predictedAcceleration(torque));
    // Rolling without slip: the rotation rate matches the ground speed.
    EXPECT_NEAR(wheels[0]->rpm(), speed() / (2.f * 3.14159265f * kRadius) * 60.f, 0.02f * wheels[0]->rpm());
}

TEST_F(WheelTest, BrakesToAStopInTheAnalyticDistance) {
    // A brake torque of 300 asks for 750 N a wheel, about 0.31 of its load and below the sliding
    // grip of 0.6, so the wheel keeps turning. 1e5 far exceeds the grip, so friction alone sets
    // the deceleration.
    struct Case {
        const char* name;
        float brake;
        float deceleration;  // m/s^2 expected
        bool locks;
    } cases[] = {
        {"rolling", 300.f, predictedAcceleration(300.f), false},
        {"locked", 1e5f, kSlideGrip * kGravity, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same car, so this also releases the brake left on by the previous
        // case.
        drive(400.f, 0.f);
        while (speed() < 10.f) steps(1);
        drive(0.f, c.brake);
        const float v0 = speed();
        bool lockedAll = true;
        float maxRpm = 0.f;
        const float start = car->position().z;
        for (int i = 0; i < 50 * 30 && std::fabs(speed()) > 0.01f; ++i) {
            steps(1);
            // The first three steps give the wheels time to lock, and below 1 m/s the slip is no
            // longer judged. One sample without contact or with slip above -0.5 is enough to clear
            // lockedAll.
            if (i > 2 && std::fabs(speed()) > 1.f) {
                maxRpm = std::max(maxRpm, std::fabs(wheels[0]->rpm()));
                WheelHit hit;
                if (!wheels[0]->getGroundHit(hit) || hit.forwardSlip > -0.5f) lockedAll = false;
            }
        }
        const float distance = car->position().z - start;
        // From 10 m/s this is about 17.3 m for the rolling case and 8.5 m for the locked one.
        const float analytic = v0 * v0 / (2.f * c.deceleration);
        EXPECT_NEAR(distance, analytic, 0.05f * analytic);
        EXPECT_EQ(lockedAll, c.locks) << "a locked wheel slides (slip near -1); a braked rolling one does not";
        if (c.locks) {
            EXPECT_EQ(maxRpm, 0.f);
        }
        seconds(0.5);
    }
}

TEST_F(WheelTest, RollingBackwardGivesNegativeRpm) {
    // The prediction is about -1.44 m/s^2, so after 2 s the car does roughly -2.9 m/s and the
    // wheels about -69 rpm, well past both limits.
    drive(-150.f, 0.f);
    seconds(2.0);
    EXPECT_LT(speed(), -1.f);
    for (WheelCollider* w : wheels) EXPECT_LT(w->rpm(), -10.f);
    drive(0.f, 0.f);
    seconds(0.5);
    EXPECT_LT(wheels[0]->rpm(), -10.f) << "still rolling backward when coasting";
}

TEST_F(WheelTest, ParkedWithBrakesOnItSleepsAndDrivingWakesIt) {
    // The motor torque is tiny but not zero, so the test also requires that such a remnant does
    // not keep the body awake.
    drive(0.000001f, 500.f);
    seconds(4.0);
    EXPECT_TRUE(rb->isSleeping());
    // A brake pulse shorter than a tenth of a second leaves it asleep...
    drive(0.000001f, 0.f);
    // Three steps at 50 a second release the brake for 0.06 s.
    steps(3);
    drive(0.000001f, 500.f);
    steps(2);
    EXPECT_TRUE(rb->isSleeping());
    // ...a drive wakes it.
    drive(300.f, 0.f);
    seconds(1.0);
    EXPECT_FALSE(rb->isSleeping());
    EXPECT_GT(speed(), 0.5f);
}

}  // namespace

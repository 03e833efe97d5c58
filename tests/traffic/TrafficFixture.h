#pragma once
// A small road scene for the traffic tests: a runtime with the car register and the frame-rate
// meter, and helpers that place waypoints, lanes and cars by hand.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "traffic/FPS.h"
#include "traffic/aiCarDriver.h"
#include "traffic/aiCarWaypoint.h"
#include "traffic/aiTrafficGeneral.h"
#include "traffic/aiTrafficPath.h"

namespace rc::test {

inline constexpr const char* kTestCar = "test_roadcar";
inline constexpr float kTestMaxSpeed = 10.f;

struct TrafficFixture {
    Runtime rt;
    aiTrafficGeneral* general = nullptr;
    FPS* fps = nullptr;

    TrafficFixture() {
        Log::setQuiet(true);
        Random::seed(7);
        Node* managers = Node::create("TrafficGeneral");
        general = managers->addComponent<aiTrafficGeneral>();
        fps = managers->addComponent<FPS>();
        Prefabs::add(kTestCar, [](Node* parent) {
            Node* car = Node::create("car", parent);
            aiCarDriver* driver = car->addComponent<aiCarDriver>();
            driver->maxSpeed = kTestMaxSpeed;
            driver->wpSwitchDistance = 3.f;
            return car;
        });
    }

    aiCarWaypoint* waypoint(Vec3 at, const std::string& name = "wp", Node* parent = nullptr) {
        Node* n = Node::create(name, parent);
        n->setPosition(at);
        return n->addComponent<aiCarWaypoint>();
    }

    // A lane through the given points; its first waypoint begins it.
    aiTrafficPath* lane(const std::vector<Vec3>& points) {
        Node* n = Node::create("lane");
        aiTrafficPath* path = n->addComponent<aiTrafficPath>();
        for (const Vec3 p : points) path->path.emplace_back(waypoint(p, "wp", n));
        path->path.front()->INp = true;
        path->path.front()->path = path;
        return path;
    }

    // A car registered the way a spawn point registers it, facing along `heading`.
    aiCarDriver* car(Vec3 at, Vec3 heading = Vec3(0.f, 0.f, 1.f), aiCarWaypoint* next = nullptr) {
        Node* n = instantiate(*Prefabs::find(kTestCar), at, math::lookRotation(heading));
        aiCarDriver* driver = n->getComponent<aiCarDriver>();
        driver->nextWP = next;
        if (next) next->addInbound(driver);
        general->allCars.emplace_back(driver);
        general->totalCars += 1;
        return driver;
    }

    void frames(int count, double dt = 1.0 / 30.0) { rt.runFrames(count, dt); }
    void seconds(double s, double dt = 1.0 / 30.0) { rt.runFrames(static_cast<int>(s / dt + 0.5), dt); }
};

}  // namespace rc::test

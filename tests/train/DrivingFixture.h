#pragma once
// A headless world with the yard's tracks and rolling stock: place consists, drive one, run.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "builder/trainSpawner.h"
#include "content/rollingstock/RollingStock.h"
#include "content/yard/Yard.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/RigidBody.h"
#include "train/Bogie.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

namespace rc::test {

struct DrivingFixture : ::testing::Test {
    Runtime rt;
    gpControl* gp = nullptr;
    std::set<int> tracks;  // x of the tracks built, metres
    std::map<int, Node*> trackRoots;  // by x
    bool graded = true;

    DrivingFixture() {
        content::registerRollingStock();
        gp = Node::create("gpControl")->addComponent<gpControl>();
        gp->clampMask = (1u << trainUnit::kContactLayer) | (1u << trainUnit::kSensorLayer) | (1u << trainUnit::kHookLayer);
        rt.runFrames(1);
    }

    // A consist of the named templates, its first unit centred at (x, z) on a track along +z there,
    // facing +z (or -z with `facingBack`); the others follow behind it.
    TrainPtr place(std::vector<const char*> names, float x, float z, std::vector<bool> bkw = {}, bool facingBack = false) {
        const int key = static_cast<int>(std::lround(x));
        if (tracks.insert(key).second)
            trackRoots[key] = content::buildYardTrack(("track" + std::to_string(x)).c_str(), x, -1200.f, 1200.f, graded);
        Node* at = Node::create("trainSpawner");
        const float slope = graded && z > content::yard::kGradeStartZ && z < content::yard::kGradeEndZ
                                ? content::yard::kGradeRise / (content::yard::kGradeEndZ - content::yard::kGradeStartZ)
                                : 0.f;
        const float climb = -std::atan(slope) * math::kRadToDeg * (facingBack ? -1.f : 1.f);
        at->setPose(Vec3(x, graded ? content::yard::railHeight(z) : 0.f, z), math::euler(climb, facingBack ? 180.f : 0.f, 0.f));
        trainSpawner* ts = at->addComponent<trainSpawner>();
        ts->builder = true;
        ts->pos = at;
        for (const char* n : names) ts->unitLibrary.push_back(Prefabs::find(n));
        bkw.resize(names.size(), false);
        ts->bkw = bkw;
        return ts->spawn();
    }
    // Lets the placed units come to rest on their suspension.
    void settle() { run(2.0); }
    void run(double seconds) { rt.runFrames(static_cast<int>(std::lround(seconds / Runtime::kFixedStep)), Runtime::kFixedStep); }
    // Takes over the consist from the front cab of its first engine and sets the controls.
    void drive(const TrainPtr& t, float throttle, float brake, float reverser) {
        for (const auto& u : t->units)
            if (u->isEngine) {
                gp->enterCab(u.get());
                break;
            }
        gp->rCab = 1;
        gp->tAxis = throttle;
        gp->bAxis = brake;
        gp->rAxis = reverser;
    }
    static float speedMph(const trainUnit& u) { return glm::length(u.RB->velocity()) * trainUnit::kMphPerMetrePerSecond; }
    // Every body of a unit: its own and its bogies'.
    static std::vector<RigidBody*> bodies(const trainUnit& u) {
        std::vector<RigidBody*> all{u.RB.get()};
        for (const auto& b : u.bogies) all.push_back(b->node().getComponent<RigidBody>());
        return all;
    }
    // Gives every body of the units a speed along `direction` (m/s).
    static void push(const std::vector<trainUnit*>& units, Vec3 direction, float speed) {
        for (trainUnit* u : units)
            for (RigidBody* rb : bodies(*u)) {
                rb->setVelocity(direction * speed);
                rb->wakeUp();
            }
    }
    static void push(const TrainPtr& t, Vec3 direction, float speed) {
        std::vector<trainUnit*> units;
        for (const auto& u : t->units) units.push_back(u.get());
        push(units, direction, speed);
    }
    // The rail heads of the track at x (wheels roll on them; without them no wheel touches ground).
    Node* rails(float x) { return trackRoots.at(static_cast<int>(std::lround(x)))->find("Mesh_Rail"); }
};

}  // namespace rc::test

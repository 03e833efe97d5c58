#pragma once
// A headless world with the yard's tracks and rolling stock: place consists, drive one, run.
#include <gtest/gtest.h>

#include <cmath>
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
#include "train/gpControl.h"
#include "train/trainUnit.h"

namespace rc::test {

struct DrivingFixture : ::testing::Test {
    Runtime rt;
    gpControl* gp = nullptr;
    std::set<int> tracks;  // x of the tracks built, metres
    bool graded = true;

    DrivingFixture() {
        content::registerRollingStock();
        gp = Node::create("gpControl")->addComponent<gpControl>();
        rt.runFrames(1);
    }

    // A consist of the named templates, its front at (x, z) on a track along +z there.
    TrainPtr place(std::vector<const char*> names, float x, float z, std::vector<bool> bkw = {}) {
        if (tracks.insert(static_cast<int>(std::lround(x))).second)
            content::buildYardTrack(("track" + std::to_string(x)).c_str(), x, -1200.f, 1200.f, graded);
        Node* at = Node::create("trainSpawner");
        const float slope = graded && z > content::yard::kGradeStartZ && z < content::yard::kGradeEndZ
                                ? content::yard::kGradeRise / (content::yard::kGradeEndZ - content::yard::kGradeStartZ)
                                : 0.f;
        at->setPose(Vec3(x, graded ? content::yard::railHeight(z) : 0.f, z),
                    math::euler(-std::atan(slope) * math::kRadToDeg, 0.f, 0.f));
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
};

}  // namespace rc::test

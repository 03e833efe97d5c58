/*
 * Builds the level's objects in code and wires their references by hand, then runs one frame so
 * that a test starts with components that have already run. Tests add consists, move them with
 * place, seat the player with drive, and let time pass with seconds. The controller gp ties these
 * together: it holds the list of trains and the player's engine that the other scripts look at.
 */
#pragma once
// A route level without track or physics: the gameplay controller in a route level, route control
// and the signal panel with their panels, and consists of bare units put where a test wants them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenario/routeControl.h"
#include "scenario/signal.h"
#include "scenario/signalUI.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

namespace rc::test {

struct RouteFixture : ::testing::Test {
    // First on purpose: members are initialised in order, so the runtime exists before character's
    // node is created.
    Runtime rt;
    Node* character = Node::create("character");
    gpControl* gp = nullptr;
    routeControl* route = nullptr;
    signalUI* panel = nullptr;
    Text* speedo = nullptr;
    Slider* brake = nullptr;
    Text* endText = nullptr;

    explicit RouteFixture(int levelType = 2) {
        gp = Node::create("gpControl")->addComponent<gpControl>();
        // Set before the first frame, so the level type is in place when the components run.
        gp->lvlType = levelType;
        speedo = Node::create("txt_Speedo")->addComponent<Text>();
        gp->txt_Speedo = speedo;
        brake = Node::create("sld_Brakes")->addComponent<Slider>();
        // The same 0 to 1 span as the brake axis, so a value of 1 is the brake fully on.
        brake->setRange(0.f, 1.f);
        gp->sld_Brakes = brake;
        gp->pnl_MSG = Node::create("pnl_MSG");
        // Starts hidden, so a test can take an active panel as the sign that a message was shown.
        gp->pnl_MSG->setActive(false);
        gp->txt_MSG = Node::create("txt_MSG", gp->pnl_MSG.get())->addComponent<Text>();

        route = Node::create("routeControl")->addComponent<routeControl>();
        route->pnl_End = Node::create("pnl_End");
        route->pnl_End->setActive(false);
        endText = Node::create("txt_msg", route->pnl_End.get())->addComponent<Text>();
        route->txt_msg = endText;

        Node* ui = Node::create("signalUI");
        panel = ui->addComponent<signalUI>();
        panel->pnl_nextSignal = Node::create("pnl_nextSignal", ui);
        panel->signalR = Node::create("signalR", panel->pnl_nextSignal.get());
        panel->signalY = Node::create("signalY", panel->pnl_nextSignal.get());
        panel->signalG = Node::create("signalG", panel->pnl_nextSignal.get());
        panel->txt_distToNextSignal = Node::create("txt_dist", panel->pnl_nextSignal.get())->addComponent<Text>();
        panel->pnl_quickMSG = Node::create("pnl_quickMSG", ui);
        panel->txt_quickMSG = Node::create("txt_quickMSG", panel->pnl_quickMSG.get())->addComponent<Text>();
        panel->pnl_nextSL = Node::create("pnl_nextSL", ui);
        panel->txt_nextSL = Node::create("txt_nextSL", panel->pnl_nextSL.get())->addComponent<Text>();
        panel->txt_distToNextSL = Node::create("txt_distSL", panel->pnl_nextSL.get())->addComponent<Text>();
        panel->pnl_currSL = Node::create("pnl_currSL", ui);
        panel->txt_currSL = Node::create("txt_currSL", panel->pnl_currSL.get())->addComponent<Text>();
        // Comes after all the wiring, so no component runs its first frame with a reference still
        // unset.
        rt.runFrames(1);
    }

    // A consist of bare units standing at the given points, front first.
    TrainPtr consist(const std::vector<Vec3>& at, bool engineFirst = true) {
        // Builds a container and a body for each point. Only the first unit can be an engine, and
        // with engineFirst false none is. An empty list still gives a train, but one without
        // units.
        TrainPtr t = train::create();
        for (std::size_t i = 0; i < at.size(); ++i) {
            Node* container = Node::create("unit" + std::to_string(i));
            Node* body = Node::create("body", container);
            // The body carries the unit and the position while the container stays where it was
            // made; place later moves the bodies as well.
            body->setPosition(at[i]);
            trainUnit* u = body->addComponent<trainUnit>();
            u->isEngine = engineFirst && i == 0;
            // Unit and train refer to each other: the unit gets its train here, and the train gets
            // the unit on the next line.
            u->unitsTrain = t;
            t->addUnit(u);
        }
        // The controller's list shares the train with the caller, so a test can still hold t after
        // the train has left the list.
        gp->trains.push_back(t);
        return t;
    }
    // Moves the units to new points, front first.
    static void place(const TrainPtr& t, const std::vector<Vec3>& at) {
        // Stops at the shorter of the two lists: spare points are ignored, and units without a
        // point stay where they are.
        for (std::size_t i = 0; i < at.size() && i < t->units.size(); ++i) t->units[i]->node().setPosition(at[i]);
    }
    // The player sits in the cab of the consist's first unit.
    void drive(const TrainPtr& t) {
        // Sets the controller's fields directly, with no boarding step, so the consist must have a
        // first unit.
        gp->plrTrain = t;
        gp->plrEngine = t->firstUnit();
        gp->lastPTE = t->firstUnit();
    }
    static Node* point(const std::string& name, Vec3 at) {
        Node* n = Node::create(name);
        n->setPosition(at);
        return n;
    }
    // A lineside signal with its three lamps dark; its local down axis faces trains coming from -z.
    static Node* lineside(const std::string& name, Vec3 at) {
        Node* n = Node::create(name);
        // A quarter turn about x takes local up (0, 1, 0) to (0, 0, 1), so local down points to
        // -z.
        n->setPose(at, math::angleAxis(90.f, Vec3(1.f, 0.f, 0.f)));
        rc::signal* s = n->addComponent<rc::signal>();
        for (const char* lamp : {"R", "Y", "G"}) {
            // The name is joined from "light" and the letter, and must match the names looked up
            // below.
            Node* l = Node::create(std::string("light") + lamp, n);
            l->setActive(false);
        }
        s->lightR = n->find("lightR");
        s->lightY = n->find("lightY");
        s->lightG = n->find("lightG");
        return n;
    }
    // The node must carry a signal, as those made by lineside do.
    static int aspectOf(const Node* n) { return n->getComponent<rc::signal>()->aspect(); }
    // Counts 30 frames to the second and rounds to the nearest: 1.2 seconds are 36 frames. Adding
    // 0.5 keeps a product that lands just under a whole number from losing a frame.
    void seconds(double s) { rt.runFrames(static_cast<int>(s * 30.0 + 0.5)); }
};

}  // namespace rc::test

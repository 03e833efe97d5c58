/*
 * Checks timers and coroutine routines against the frame clock: when they fire or resume, and what
 * stops them. Both belong to a component, so destroying its node ends them, and time that stands
 * still holds timers back. The tests advance a Runtime in frames of 1/30 s and compare the times,
 * frame numbers or counters that the callbacks leave behind.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"

using namespace rc;

namespace {
struct Host : Component {};
// Members are initialised in order of declaration, so rt must stay above host: creating the node
// needs a Runtime.
struct TimersTest : ::testing::Test {
    Runtime rt;
    Host* host = Node::create("host")->addComponent<Host>();
    static constexpr double kFrame = 1.0 / 30.0;
};
}  // namespace

TEST_F(TimersTest, RepeatingTimerKeepsItsPhaseOver1000Periods) {
    std::vector<double> calls;
    // 0.25 s is not a multiple of the frame: a timer that re-armed from the call would drift.
    host->every(0.1, 0.25, [&] { calls.push_back(rt.time()); });
    // The thousandth call is due at 0.1 + 999 * 0.25 = 249.85 s. That is 7495.5 frames, rounded up
    // to 7496, plus one to spare. The run ends at 249.9 s, before the next call at 250.1 s.
    rt.runFrames(static_cast<int>(std::ceil((0.1 + 999 * 0.25) * 30)) + 1, kFrame);
    ASSERT_EQ(calls.size(), 1000u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // Each due time is counted from the start and not from the call before. A quarter second
        // is 7.5 frames, so re-arming at the call would lose half a frame each period, about 16 s
        // by the end.
        const double due = 0.1 + 0.25 * static_cast<double>(i);
        EXPECT_GE(calls[i] + 1e-9, due);
        EXPECT_LT(calls[i], due + kFrame + 1e-9) << "call " << i << " late by more than a frame";
    }
}

TEST_F(TimersTest, OneShotFiresOnceAndCancelStopsIt) {
    int once = 0, cancelled = 0;
    host->after(0.05, [&] { ++once; });
    // A first delay of 0 makes this timer fire in the very first tick, so it has counted once when
    // it is cancelled.
    TimerId id = host->every(0.0, 0.1, [&] { ++cancelled; });
    rt.tick(kFrame);
    host->cancelTimer(id);
    rt.runFrames(30, kFrame);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(cancelled, 1);
}

TEST_F(TimersTest, TimersDieWithTheirOwnerAndStopWhilePaused) {
    int calls = 0;
    host->every(0.05, 0.1, [&] { ++calls; });
    rt.setTimeScale(0);
    rt.runFrames(30, kFrame);
    EXPECT_EQ(calls, 0);
    rt.setTimeScale(1);
    // Three frames are 0.1 s of running time, enough for the first call at 0.05 s. The 30 paused
    // frames before must not have counted toward it.
    rt.runFrames(3, kFrame);
    const int before = calls;
    EXPECT_GT(before, 0);
    destroy(&host->node());
    // host is gone after the first of these frames and must not be used again.
    rt.runFrames(30, kFrame);
    EXPECT_EQ(calls, before);
}

namespace {
// Walks through one wait of each kind and marks the label and frame number after each. The test
// uses the number of marks to see how far the routine has come.
struct Stepper : Component {
    std::vector<std::pair<std::string, std::uint64_t>> marks;  // (label, frame)
    bool flag = false;
    void mark(const char* what) { marks.emplace_back(what, Runtime::current().frameCount()); }
    Routine child() {
        mark("child-begin");
        co_await nextFrame();
        mark("child-end");
    }
    Routine run() {
        mark("begin");
        co_await nextFrame();
        mark("nextFrame");
        co_await seconds(0.5);
        mark("seconds");
        // The predicate reads a member through this, which works because the routine ends with its
        // component.
        co_await until([this] { return flag; });
        mark("until");
        co_await endOfFrame();
        mark("endOfFrame");
        co_await nextPhysicsStep();
        mark("physics");
        // Awaiting another routine runs it up to its first wait at once, and this one goes on in
        // the same frame in which the child ends.
        co_await child();
        mark("after-child");
    }
};
}  // namespace

TEST_F(TimersTest, RoutineResumesAtTheRightFrameForEachWaitKind) {
    Stepper* s = Node::create("s")->addComponent<Stepper>();
    std::vector<std::string> order;
    struct Probe : Component {
        std::vector<std::string>* order;
        Stepper* s;
        void onAfterFrame() override { order->push_back("after@" + std::to_string(s->marks.size())); }
    };
    rt.tick(kFrame);  // frame 1
    s->startRoutine(s->run());
    ASSERT_EQ(s->marks.size(), 1u);
    EXPECT_EQ(s->marks[0].second, 1u) << "a routine runs at once to its first wait";
    rt.tick(kFrame);  // frame 2
    EXPECT_EQ(s->marks.back(), std::make_pair(std::string("nextFrame"), std::uint64_t{2}));
    const double start = rt.time();
    // Half a second is 15 frames, so the limit of 100 only keeps a broken wait from looping
    // forever.
    rt.runUntil([&] { return s->marks.size() >= 3; }, 100, kFrame);
    EXPECT_GE(rt.time() + 1e-9, start + 0.5);
    EXPECT_LT(rt.time(), start + 0.5 + kFrame + 1e-9);
    rt.runFrames(5, kFrame);
    EXPECT_EQ(s->marks.size(), 3u) << "until waits while the predicate is false";
    s->flag = true;
    // The count grows when a frame begins, so this is the number of the frame run by the next
    // tick.
    const std::uint64_t flagFrame = rt.frameCount() + 1;
    rt.tick(kFrame);
    // until and endOfFrame resume in the same frame (the end of frame comes after the routine phase).
    ASSERT_GE(s->marks.size(), 5u);
    EXPECT_EQ(s->marks[3], std::make_pair(std::string("until"), flagFrame));
    EXPECT_EQ(s->marks[4], std::make_pair(std::string("endOfFrame"), flagFrame));
    const std::uint64_t stepsBefore = rt.physicsStepCount();
    // A frame of 1/30 s is longer than a 0.02 s step, so at least one step runs and the routine
    // moves on within this tick.
    rt.tick(kFrame);
    ASSERT_GE(s->marks.size(), 7u);
    EXPECT_EQ(s->marks[5].first, "physics");
    EXPECT_GT(rt.physicsStepCount(), stepsBefore);
    EXPECT_EQ(s->marks[6].first, "child-begin");
    rt.tick(kFrame);
    ASSERT_EQ(s->marks.size(), 9u);
    EXPECT_EQ(s->marks[7].first, "child-end");
    EXPECT_EQ(s->marks[8].first, "after-child");
}

TEST_F(TimersTest, RoutinesStopWithTheirComponentAndOnDeactivation) {
    struct Looper : Component {
        int ticks = 0;
        Routine loop() {
            for (;;) {
                ++ticks;
                co_await nextFrame();
            }
        }
    };
    Looper* a = Node::create("a")->addComponent<Looper>();
    Node* bNode = Node::create("b");
    Looper* b = bNode->addComponent<Looper>();
    a->startRoutine(a->loop());
    RoutineHandle hb = b->startRoutine(b->loop());
    rt.runFrames(3, kFrame);
    // One pass ran inside startRoutine and one in each of the three frames.
    EXPECT_EQ(a->ticks, 4);
    destroy(&a->node());
    bNode->setActive(false);
    // Deactivation stops the routine at once, without a tick. Destruction of the other node waits
    // for the end of the frame.
    EXPECT_FALSE(hb.running());
    const int bTicks = b->ticks;
    rt.runFrames(3, kFrame);
    // Only b is read here, since a was deleted along with its node.
    EXPECT_EQ(b->ticks, bTicks);
    LogCapture capture;
    EXPECT_FALSE(b->startRoutine(b->loop()).running()) << "inactive nodes start no routines";
}

TEST_F(TimersTest, AwaitingAStartedRoutineWaitsForItsEnd) {
    struct Pair : Component {
        int stage = 0;
        Routine worker() {
            co_await seconds(0.2);
            stage = 1;
        }
        Routine waiter(RoutineHandle h) {
            co_await h;
            // The -1 would give away a waiter that resumed before the worker had set stage to 1.
            stage = stage == 1 ? 2 : -1;
        }
    };
    Pair* p = Node::create("p")->addComponent<Pair>();
    RoutineHandle h = p->startRoutine(p->worker());
    p->startRoutine(p->waiter(h));
    // Four frames are 0.133 s, short of the worker's 0.2 s. Four more reach 0.267 s.
    rt.runFrames(4, kFrame);
    EXPECT_EQ(p->stage, 0);
    rt.runFrames(4, kFrame);
    EXPECT_EQ(p->stage, 2) << "the waiter resumes only after the worker ended";
}

TEST_F(TimersTest, RoutineThatDestroysItsOwnerEndsCleanly) {
    // The flags live outside the component, which is gone by the time they are read.
    struct SelfDestruct : Component {
        Routine run(bool& destroyed, bool& afterWait) {
            co_await nextFrame();
            // Control comes back here after the owner is gone, so from now on the routine may
            // touch only its reference parameters and no members. It still runs on to its next
            // wait and is never resumed from there.
            destroyNow(&node());
            destroyed = true;
            co_await nextFrame();
            afterWait = true;  // never reached
        }
    };
    bool destroyed = false, afterWait = false;
    SelfDestruct* s = Node::create("s")->addComponent<SelfDestruct>();
    s->startRoutine(s->run(destroyed, afterWait));
    rt.runFrames(3, kFrame);
    EXPECT_EQ(rt.findNode("s"), nullptr);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(afterWait) << "the routine went with its owner";
}

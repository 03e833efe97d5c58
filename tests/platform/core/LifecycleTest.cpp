/*
 * Exercises the runtime's node and component lifecycle: the order of hooks, deferred and immediate
 * destruction, weak references, fixed physics steps, scene switches, prefabs and app events. Most
 * tests attach a Recorder, whose hooks append "id.hook" strings to the fixture's log through the
 * global journal pointer, and then compare that log with the expected order. Hooks that run inside
 * a call such as addComponent or setActive show up at once, while the others need a tick, so the
 * tests often clear the log between the two stages.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"

using namespace rc;

namespace {

// Points at the running test's log, and is null outside a CoreTest. Recorder checks it before each
// write.
std::vector<std::string>* journal = nullptr;

// The id prefix tells several recorders apart in one shared log, so "t0.destroy" and "t2.frame"
// can be counted separately.
struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    void note(const std::string& what) {
        if (journal) journal->push_back(id + "." + what);
    }
    void onCreate() override { note("create"); }
    void onStart() override { note("start"); }
    void onFrame() override { note("frame"); }
    void onPhysicsStep() override { note("physics"); }
    void onAfterFrame() override { note("after"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

struct Quiet : Component {};  // overrides nothing

struct CoreTest : ::testing::Test {
    std::vector<std::string> log;
    // Declared after log, so it is destroyed before it. The destructor body has already cleared
    // journal by then, so recorders torn down with the runtime write nothing.
    Runtime rt;
    CoreTest() { journal = &log; }
    ~CoreTest() override { journal = nullptr; }
    static constexpr double kFrame = 1.0 / 30.0;
};

}  // namespace

TEST_F(CoreTest, FirstFrameRunsCreateStartPhysicsFrameAfterInOrder) {
    Node* n = Node::create("a");
    n->addComponent<Recorder>();
    // On an active node, addComponent runs create and enable before it returns; start waits for
    // the first tick.
    EXPECT_EQ(log, (std::vector<std::string>{"r.create", "r.enable"}));
    log.clear();
    rt.tick(kFrame);  // 1/30 s holds one 0.02 s step
    EXPECT_EQ(log, (std::vector<std::string>{"r.start", "r.physics", "r.frame", "r.after"}));
}

TEST_F(CoreTest, ComponentCreatedDuringAFrameStartsInTheNext) {
    struct Spawner : Component {
        bool spawned = false;
        void onFrame() override {
            // Without this guard a further Recorder would be added in each later frame, and the
            // second tick would log more than the one late component.
            if (spawned) return;
            spawned = true;
            node().addComponent<Recorder>("late");
        }
    };
    Node::create("s")->addComponent<Spawner>();
    rt.tick(kFrame);
    // The new component gets create and enable inside the spawner's onFrame, but no start, frame
    // or after in that same tick.
    EXPECT_EQ(log, (std::vector<std::string>{"late.create", "late.enable"}));
    log.clear();
    rt.tick(kFrame);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "late.start");
}

TEST_F(CoreTest, OnlyOverridingComponentsJoinTheFrameList) {
    Node* n = Node::create("a");
    for (int i = 0; i < 5; ++i) n->addComponent<Quiet>();
    n->addComponent<Recorder>();
    rt.tick(kFrame);
    EXPECT_EQ(rt.frameListSize(), 1u);
    EXPECT_EQ(hookMaskOf<Quiet>(), 0u);
    // The mask holds just the per-frame hooks. Recorder also overrides create, start, enable,
    // disable and destroy, and none of those appear in it.
    EXPECT_EQ(hookMaskOf<Recorder>(), HookFrame | HookPhysicsStep | HookAfterFrame);
}

TEST_F(CoreTest, InactiveNodesGetNoHooksUntilActivated) {
    Node* parent = Node::create("p");
    parent->setActive(false);
    Node* child = Node::create("c", parent);
    child->addComponent<Recorder>();
    rt.runFrames(3, kFrame);
    EXPECT_TRUE(log.empty());
    parent->setActive(true);
    // Creation was held back while the parent was inactive, and setActive itself delivers both
    // hooks, with no tick in between.
    EXPECT_EQ(log, (std::vector<std::string>{"r.create", "r.enable"}));
    parent->setActive(false);
    EXPECT_EQ(log.back(), "r.disable");
}

TEST_F(CoreTest, DestroyStopsHooksAtOnceAndRefReadsEmptyAfterTheFrame) {
    struct Killer : Component {
        Ref<Node> victim;
        bool sawAliveAfterDestroy = false;
        void onFrame() override {
            if (Node* v = victim.get()) {
                destroy(v);
                // Read straight after destroy, while the frame is still running, to show that the
                // reference does not empty at the call.
                sawAliveAfterDestroy = victim.get() != nullptr;
            }
        }
    };
    Node* victim = Node::create("victim");
    Recorder* rec = victim->addComponent<Recorder>();
    Ref<Recorder> recRef(rec);
    Killer* k = Node::create("killer")->addComponent<Killer>();
    k->victim = victim;
    rt.tick(kFrame);  // victim started; killer (started same frame) destroys it in its frame
    EXPECT_TRUE(k->sawAliveAfterDestroy) << "destruction takes effect at the end of the frame";
    EXPECT_TRUE(k->victim.empty());
    EXPECT_TRUE(recRef.empty());
    // Drops what the victim logged in its last frame, so an entry after the next tick could only
    // come from a hook on a destroyed component.
    log.clear();
    rt.tick(kFrame);
    EXPECT_TRUE(log.empty());
}

TEST_F(CoreTest, DestroyNowIsImmediateAndSafeDuringIteration) {
    struct Sweeper : Component {
        std::vector<Ref<Node>> targets;
        void onFrame() override {
            for (auto& t : targets)
                if (Node* n = t.get()) destroyNow(n);
        }
    };
    // The sweeper must be created before its targets: its onFrame then runs first and removes
    // components that are still waiting for their turn in the same pass.
    Sweeper* s = Node::create("sweeper")->addComponent<Sweeper>();
    std::vector<Ref<Recorder>> recs;
    for (int i = 0; i < 3; ++i) {
        const std::string name = std::string("t").append(std::to_string(i));
        Node* n = Node::create(name);
        recs.emplace_back(n->addComponent<Recorder>(name));
        s->targets.emplace_back(n);
    }
    rt.tick(kFrame);
    for (auto& r : recs) EXPECT_TRUE(r.empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "t0.destroy"), 1);
    // Targets listed after the sweeper were destroyed before their own onFrame of this frame.
    EXPECT_EQ(std::count(log.begin(), log.end(), "t2.frame"), 0);
}

TEST_F(CoreTest, RefToAReusedSlotStaysEmpty) {
    Node* a = Node::create("a");
    Ref<Node> ref(a);
    destroyNow(a);
    Node* b = Node::create("b");  // likely takes the freed slot
    // Holds whether or not b took the old slot: a reference is tied to the node it was made from,
    // not to the place that node occupied.
    EXPECT_TRUE(ref.empty());
    EXPECT_EQ(Ref<Node>(b).get(), b);
}

TEST_F(CoreTest, DestroyingAParentDestroysChildrenAndTheirComponents) {
    Node* p = Node::create("p");
    Node* c = Node::create("c", p);
    Ref<Recorder> r(c->addComponent<Recorder>());
    destroy(p);
    // destroy only schedules the removal, so the tick is needed before the child's reference
    // empties and its name can no longer be found.
    rt.tick(kFrame);
    EXPECT_TRUE(r.empty());
    EXPECT_NE(std::find(log.begin(), log.end(), "r.destroy"), log.end());
    EXPECT_EQ(rt.findNode("c"), nullptr);
}

TEST_F(CoreTest, PhysicsStepsFollowTheAccumulatorWithACap) {
    struct Counter : Component {
        int steps = 0;
        void onPhysicsStep() override { ++steps; }
    };
    Counter* c = Node::create("c")->addComponent<Counter>();
    rt.runFrames(30, kFrame);  // one second
    // 30 frames of 1/30 s make 1 s, and 1 s / 0.02 s = 50 steps. A single frame holds 1.67 steps,
    // so the remainder has to carry over from frame to frame.
    EXPECT_EQ(c->steps, 50);
    c->steps = 0;
    // 0.25 s would hold 12 whole steps of 0.02 s.
    rt.tick(0.25);  // a stall: capped at 8 steps, the rest dropped
    EXPECT_EQ(c->steps, 8);
    c->steps = 0;
    rt.setTimeScale(0);
    rt.runFrames(10, kFrame);
    EXPECT_EQ(c->steps, 0) << "paused time runs no physics";
}

TEST_F(CoreTest, TimeScaleScalesTimeButNotUnscaledTime) {
    rt.setTimeScale(0.5);
    rt.runFrames(30, kFrame);
    // 30 frames x 1/30 s x 0.5 = 0.5 s of scaled time, against 1 s unscaled.
    EXPECT_NEAR(rt.time(), 0.5, 1e-9);
    EXPECT_NEAR(rt.unscaledTime(), 1.0, 1e-9);
}

TEST_F(CoreTest, SceneSwitchKeepsSurvivorsAndBuildsTheNewScene) {
    rt.registerScene("one", [] { Node::create("inOne"); });
    rt.registerScene("two", [] { Node::create("inTwo")->addComponent<Recorder>("two"); });
    rt.loadSceneNow("one");
    Node* keeper = Node::create("keeper");
    keeper->setSurvivesSceneLoad(true);
    // A reference taken before the switch shows that the same component lives on, rather than a
    // rebuilt copy.
    Ref<Recorder> keptRec(keeper->addComponent<Recorder>("kept"));
    SceneManager::load("two");
    EXPECT_NE(rt.findNode("inOne"), nullptr) << "the switch waits for the end of the frame";
    rt.tick(kFrame);
    EXPECT_EQ(rt.activeScene(), "two");
    EXPECT_EQ(rt.findNode("inOne"), nullptr);
    EXPECT_NE(rt.findNode("inTwo"), nullptr);
    EXPECT_FALSE(keptRec.empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "kept.destroy"), 0);
    // Must exist before the load call. An unregistered name is reported by the call itself, as no
    // tick follows.
    LogCapture capture;
    SceneManager::load("nowhere");
    EXPECT_TRUE(capture.contains("nowhere"));
}

namespace {
struct Manager : Component {
    static inline Manager* instance = nullptr;
    void onCreate() override { instance = this; }
    // The check matters when a second Manager has taken over instance: destroying the older one
    // must not clear the newer one's pointer.
    void onDestroy() override { if (instance == this) instance = nullptr; }
};
}  // namespace

TEST_F(CoreTest, SingletonRegistersAtCreationAndClearsOnDestroy) {
    Node* n = Node::create("mgr");
    n->addComponent<Manager>();
    EXPECT_NE(Manager::instance, nullptr);
    destroy(n);
    rt.tick(kFrame);
    EXPECT_EQ(Manager::instance, nullptr);
}

TEST_F(CoreTest, PrefabBuildsTheTreeBeforeAnyOnCreateAndCarriesItsDescriptor) {
    struct Desc { int price; };
    struct Wired : Component {
        Ref<Node> partner;
        bool partnerWiredAtCreate = false;
        // Reads partner at creation time. The builder sets it only after addComponent, so this is
        // true only if instantiate holds onCreate back until the whole tree is built.
        void onCreate() override { partnerWiredAtCreate = !partner.empty(); }
    };
    const Prefab* p = Prefabs::add("wired", [](Node* parent) {
        Node* root = Node::create("wired", parent);
        Node* other = Node::create("other", root);
        Wired* w = root->addComponent<Wired>();
        w->partner = other;  // set after addComponent, as a factory does
        return root;
    }, Desc{7});
    ASSERT_EQ(Prefabs::find("wired"), p);
    EXPECT_EQ(p->descriptor<Desc>()->price, 7);
    Node* n = instantiate(*p, Vec3(1, 2, 3), math::euler(0, 90, 0));
    EXPECT_TRUE(n->getComponent<Wired>()->partnerWiredAtCreate);
    EXPECT_NEAR(n->position().y, 2.f, 1e-6);
    // Registered again (a scene that registers its templates once more): the pointer held from
    // before is the same prefab and builds the new version.
    const Prefab* again = Prefabs::add("wired", [](Node* parent) { return Node::create("wired2", parent); }, Desc{9});
    EXPECT_EQ(again, p);
    EXPECT_EQ(p->descriptor<Desc>()->price, 9);
    EXPECT_EQ(instantiate(*p)->name(), "wired2");
}

TEST_F(CoreTest, AppPauseAndQuitReachOnlyOverridingActiveComponents) {
    struct Pausable : Component {
        std::vector<bool> seen;
        int quits = 0;
        void onAppPause(bool p) override { seen.push_back(p); }
        void onAppQuit() override { ++quits; }
    };
    Pausable* a = Node::create("a")->addComponent<Pausable>();
    Node* off = Node::create("off");
    Pausable* b = off->addComponent<Pausable>();
    // Switched off only after the component was created, so inactivity alone is what keeps the
    // pause calls from b.
    off->setActive(false);
    rt.notifyAppPause(true);
    rt.notifyAppPause(false);
    rt.notifyAppQuit();
    EXPECT_EQ(a->seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(a->quits, 1);
    EXPECT_TRUE(b->seen.empty());
}

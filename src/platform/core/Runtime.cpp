/*
 * Drives the scene: tick() advances the clocks, runs fixed physics steps, then frame hooks,
 * timers, routines and rendering, and finally frees what was destroyed and switches scenes.
 * Components pass through onCreate, onEnable and a queued onStart before they join the per-frame
 * hook lists. Those lists hold raw pointers, so a component has to leave them before its memory
 * goes. Work that can grow while it runs, such as starts, timers and routines, is walked by index,
 * by id or over a copy.
 */
#include "platform/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Log.h"

namespace rc {
namespace {
Runtime* currentRuntime = nullptr;

template <class List>
void compact(List& list) {
    // Erasing shifts the entries, so this must not run while a hook list is being walked;
    // forgetComponent nulls entries for that case.
    std::erase_if(list, [](Component* c) { return c == nullptr || c->destroyed(); });
}
}  // namespace

// Runtimes nest like a stack: each remembers the one before it and restores it on destruction, so
// they must be destroyed in reverse order of creation.
Runtime::Runtime() : previous_(currentRuntime) { currentRuntime = this; }

Runtime::~Runtime() {
    // Routine frames may refer to their components: end them first.
    for (auto& t : tasks_) {
        t->stopped = true;
        t->destroyFrames();
    }
    tasks_.clear();
    // All roots are marked before the first hook runs, and all hooks run before roots_ is cleared,
    // so an onDestroy can still reach nodes in other trees. currentRuntime stays set until the end
    // so that those hooks can call Runtime::current().
    for (auto& r : roots_) r->markDestroyed();
    for (auto& r : roots_) callDestroyHooks(r.get());
    frameList_.clear();
    physicsList_.clear();
    afterList_.clear();
    pauseList_.clear();
    quitList_.clear();
    timers_.clear();
    roots_.clear();
    currentRuntime = previous_;
}

Runtime& Runtime::current() {
    assert(currentRuntime && "no Runtime exists: create one first (tests: a Runtime member in the fixture)");
    return *currentRuntime;
}

Runtime* Runtime::currentOrNull() { return currentRuntime; }

// ---------------------------------------------------------------- frame loop

void Runtime::tick(double realDelta) {
    // Negative deltas count as zero, and a long stall is cut to kMaxFrameDelta.
    unscaledDeltaTime_ = std::clamp(realDelta, 0.0, kMaxFrameDelta);
    unscaledTime_ += unscaledDeltaTime_;
    // With a time scale of 0, physics steps and seconds() waits stand still, while onFrame and
    // nextFrame() carry on because frame_ still advances.
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    ++frame_;
    inFrame_ = true;

    runSystems(SystemPhase::Input);

    accumulator_ += deltaTime_;
    int steps = 0;
    // The tolerance keeps rounding in the accumulated sum from delaying a step that is due.
    while (accumulator_ + 1e-9 >= kFixedStep && steps < kMaxStepsPerFrame) {
        // Starting before each step lets a new component get onStart before its first
        // onPhysicsStep, within this same step.
        runPendingStarts();
        inPhysicsStep_ = true;
        fixedTime_ += kFixedStep;
        for (std::size_t i = 0; i < physicsList_.size(); ++i) {
            Component* c = physicsList_[i];
            // An entry turns null when an earlier hook in this loop calls destroyNow on its
            // component.
            if (c && !c->destroyed_ && c->enabled_ && c->node_->activeInHierarchy_) c->onPhysicsStep();
        }
        runSystems(SystemPhase::PhysicsStep);
        inPhysicsStep_ = false;
        ++physicsSteps_;
        resumeWaiting(WaitKind::PhysicsStep);
        accumulator_ -= kFixedStep;
        ++steps;
    }
    // A frame too long for the step cap drops the rest instead of spiralling into longer frames.
    if (accumulator_ >= kFixedStep) accumulator_ = std::fmod(accumulator_, kFixedStep);
    // The tolerance above can leave a tiny negative rest: a sum 5e-10 short of a step still runs
    // it and ends at -5e-10.
    if (accumulator_ < 0) accumulator_ = 0;

    runPendingStarts();
    for (std::size_t i = 0; i < frameList_.size(); ++i) {
        Component* c = frameList_[i];
        if (c && !c->destroyed_ && c->enabled_ && c->node_->activeInHierarchy_) c->onFrame();
    }
    runTimers();
    resumeWaiting(WaitKind::NextFrame);
    for (std::size_t i = 0; i < afterList_.size(); ++i) {
        Component* c = afterList_[i];
        if (c && !c->destroyed_ && c->enabled_ && c->node_->activeInHierarchy_) c->onAfterFrame();
    }
    runSystems(SystemPhase::Render);
    resumeWaiting(WaitKind::EndOfFrame);
    runSystems(SystemPhase::EndOfFrame);
    // Objects passed to destroy() keep their memory until here, so hooks, rendering and
    // end-of-frame routines of this tick can still hold pointers to them.
    runDestruction();
    inFrame_ = false;
    if (!pendingScene_.empty()) switchScene();

    // Ended tasks are dropped only here, when no pass over the routines is under way.
    std::erase_if(tasks_, [](const std::shared_ptr<RoutineTask>& t) { return t->finished || t->stopped; });

    ++fpsFrames_;
    if (unscaledTime_ - fpsWindowStart_ >= 1.0) {
        // Averages over the real length of the window: 61 frames in 1.02 s give about 59.8.
        fps_ = fpsFrames_ / (unscaledTime_ - fpsWindowStart_);
        fpsFrames_ = 0;
        fpsWindowStart_ = unscaledTime_;
    }
}

void Runtime::runFrames(int count, double realDelta) {
    for (int i = 0; i < count; ++i) tick(realDelta);
}

// The predicate is tested before each tick and once after the last, so maxFrames = 3 means up to
// three ticks and four tests.
bool Runtime::runUntil(const std::function<bool()>& predicate, int maxFrames, double realDelta) {
    for (int i = 0; i < maxFrames; ++i) {
        if (predicate()) return true;
        tick(realDelta);
    }
    return predicate();
}

Runtime::SystemId Runtime::addSystem(SystemPhase phase, std::function<void()> fn, int order) {
    const SystemId id = nextSystemId_++;
    systems_.push_back({id, phase, order, std::move(fn)});
    // The stable sort keeps systems with equal phase and order in the sequence they were added.
    std::stable_sort(systems_.begin(), systems_.end(), [](const System& a, const System& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    return id;
}

void Runtime::removeSystem(SystemId id) {
    std::erase_if(systems_, [id](const System& s) { return s.id == id; });
}

void Runtime::runSystems(SystemPhase phase) {
    // Copy: a system may add or remove systems.
    std::vector<std::function<void()>> due;
    // Changes made by a system take effect from the next call: one removed during this pass still
    // runs, and one added waits.
    for (const System& s : systems_)
        if (s.phase == phase) due.push_back(s.fn);
    for (auto& fn : due) fn();
}

// ---------------------------------------------------------------- lifecycle

void Runtime::adoptRoot(std::unique_ptr<Node> node) {
    node->parent_ = nullptr;
    roots_.push_back(std::move(node));
}

// Hands ownership to the caller; ignoring the result frees the node and its subtree. Returns null
// when the node is not a root.
std::unique_ptr<Node> Runtime::releaseRoot(Node* node) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == node) {
            std::unique_ptr<Node> owned = std::move(*it);
            roots_.erase(it);
            return owned;
        }
    return nullptr;
}

void Runtime::componentAttached(Component* c) {
    // Pause and quit hooks are listed on attachment, unlike the frame hooks, which wait for
    // onStart; hence the created_ test in the notify methods.
    if (c->hooks_ & HookAppPause) pauseList_.push_back(c);
    if (c->hooks_ & HookAppQuit) quitList_.push_back(c);
}

void Runtime::createComponent(Component* c) {
    if (c->created_ || c->destroyed_) return;
    // Inside a batch the component is only queued, once, so that its onCreate finds the finished
    // tree.
    if (creationBatchDepth_ > 0) {
        if (std::find(pendingCreation_.begin(), pendingCreation_.end(), c) == pendingCreation_.end())
            pendingCreation_.push_back(c);
        return;
    }
    c->created_ = true;
    c->onCreate();
    if (!c->destroyed_ && c->isActiveAndEnabled()) activate(c);
}

void Runtime::beginCreationBatch() { ++creationBatchDepth_; }

void Runtime::endCreationBatch() {
    assert(creationBatchDepth_ > 0);
    if (--creationBatchDepth_ > 0) return;
    // onCreate may add more components; they are created in the same pass.
    for (std::size_t i = 0; i < pendingCreation_.size(); ++i) {
        Component* c = pendingCreation_[i];
        if (c->destroyed_ || c->created_ || !c->node_->activeInHierarchy_) continue;
        // Set before the call, because an onCreate that instantiates a prefab ends a nested batch,
        // which walks this same list and must not create the component twice.
        c->created_ = true;
        c->onCreate();
        if (!c->destroyed_ && c->isActiveAndEnabled()) activate(c);
    }
    pendingCreation_.clear();
}

void Runtime::activate(Component* c) {
    if (!c->created_ || c->enabledCalled_ || c->destroyed_) return;
    // The flag pairs the hooks: onDisable runs only after an onEnable, and neither repeats while
    // the state is unchanged.
    c->enabledCalled_ = true;
    c->onEnable();
    // onStart is queued once in a component's life; enabling it again after that calls only
    // onEnable.
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        pendingStarts_.push_back(Ref<Component>(c));
    }
}

void Runtime::deactivate(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    c->onDisable();
}

void Runtime::runPendingStarts() {
    if (pendingStarts_.empty()) return;
    std::vector<Ref<Component>> starting;
    // Components activated by an onStart land in the emptied queue and start at the next call, not
    // in this loop.
    starting.swap(pendingStarts_);
    for (const Ref<Component>& ref : starting) {
        Component* c = ref.get();
        if (!c || c->destroyed_) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again when it is enabled
        c->started_ = true;
        c->onStart();
        if (c->destroyed_) continue;
        // Joining the list only after onStart guarantees that no frame hook comes before it.
        if (c->hooks_ & HookFrame) frameList_.push_back(c);
        if (c->hooks_ & HookPhysicsStep) physicsList_.push_back(c);
        if (c->hooks_ & HookAfterFrame) afterList_.push_back(c);
    }
}

void Runtime::notifyAppPause(bool paused) {
    for (std::size_t i = 0; i < pauseList_.size(); ++i) {
        Component* c = pauseList_[i];
        if (c && c->created_ && c->isActiveAndEnabled()) c->onAppPause(paused);
    }
}

void Runtime::notifyAppQuit() {
    for (std::size_t i = 0; i < quitList_.size(); ++i) {
        Component* c = quitList_[i];
        if (c && c->created_ && c->isActiveAndEnabled()) c->onAppQuit();
    }
}

// ---------------------------------------------------------------- destruction

void Runtime::destroy(Node* node) {
    if (!node || node->destroyed_) return;
    node->markDestroyed();
    destroyNodes_.push_back(Ref<Node>(node));
}

void Runtime::destroy(Component* c) {
    if (!c || c->destroyed_) return;
    c->destroyed_ = true;
    // Routines and timers end at once, while onDisable, onDestroy and the release of memory wait
    // for runDestruction.
    stopRoutinesOf(c);
    cancelTimersOf(c);
    // Queued as a Ref because the component may be freed earlier, with its node or by destroyNow;
    // the entry then reads empty.
    destroyComponents_.push_back(Ref<Component>(c));
}

// Accepts a node already queued by destroy(): it is freed now, and its queued Ref reads empty
// later.
void Runtime::destroyNow(Node* node) {
    if (!node) return;
    node->markDestroyed();
    destroyNodeImmediately(node);
}

void Runtime::destroyNow(Component* c) {
    if (!c) return;
    if (!c->destroyed_) {
        c->destroyed_ = true;
        stopRoutinesOf(c);
        cancelTimersOf(c);
    }
    destroyComponentImmediately(c);
}

// Runs a node's own components before its children's, with onDisable ahead of onDestroy. Each flag
// is cleared before its hook, so a second walk over the same subtree calls nothing twice, and a
// component that never got onCreate gets no onDestroy.
void Runtime::callDestroyHooks(Node* node) {
    for (std::size_t i = 0; i < node->components_.size(); ++i) {
        Component* c = node->components_[i].get();
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
        if (c->created_) {
            c->created_ = false;  // onDestroy once
            c->onDestroy();
        }
    }
    for (std::size_t i = 0; i < node->children_.size(); ++i) callDestroyHooks(node->children_[i].get());
}

void Runtime::forgetComponent(Component* c) {
    // Null rather than erase: a hook list may be mid-iteration.
    for (auto* list : {&frameList_, &physicsList_, &afterList_, &pauseList_, &quitList_})
        for (Component*& entry : *list)
            if (entry == c) entry = nullptr;
    std::erase(pendingCreation_, c);
}

static void forgetSubtree(Node* node, const std::function<void(Component*)>& forget) {
    for (auto& c : node->components()) forget(c.get());
    for (auto& ch : node->children()) forgetSubtree(ch.get(), forget);
}

void Runtime::destroyNodeImmediately(Node* node) {
    // The hooks of the whole subtree run before anything in it is freed, so they can still use
    // siblings and children.
    callDestroyHooks(node);
    forgetSubtree(node, [this](Component* c) { forgetComponent(c); });
    if (Node* parent = node->parent_) {
        auto& siblings = parent->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [node](const auto& p) { return p.get() == node; });
        if (it != siblings.end()) {
            // Moving the node out first lets the erase finish before the destructor runs at the
            // end of this block.
            std::unique_ptr<Node> owned = std::move(*it);
            siblings.erase(it);
        }
    } else {
        releaseRoot(node);
    }
}

void Runtime::destroyComponentImmediately(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisable();
    }
    if (c->created_) {
        c->created_ = false;
        c->onDestroy();
    }
    // Comes after the hooks and before the release, so no list keeps a pointer to freed memory.
    forgetComponent(c);
    auto& list = c->node_->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
    }
}

void Runtime::runDestruction() {
    // onDestroy may destroy more; a few rounds settle any sane chain.
    for (int round = 0; round < 16 && (!destroyNodes_.empty() || !destroyComponents_.empty()); ++round) {
        std::vector<Ref<Node>> nodes;
        std::vector<Ref<Component>> comps;
        // The swap sends anything destroyed by a hook to a later round: if A's onDestroy destroys
        // B, B goes in the next round of the same call. What is left after 16 rounds stays queued
        // for the next call.
        nodes.swap(destroyNodes_);
        comps.swap(destroyComponents_);
        // One pass over the hook lists instead of one search per destroyed component.
        compact(frameList_);
        compact(physicsList_);
        compact(afterList_);
        compact(pauseList_);
        compact(quitList_);
        std::erase_if(pendingCreation_, [](Component* c) { return c->destroyed(); });
        for (const Ref<Node>& ref : nodes) {
            Node* n = ref.get();
            if (!n) continue;
            // Hooks of all queued nodes run before any node is freed, so nodes dying in the same
            // round can still see each other.
            callDestroyHooks(n);
        }
        for (const Ref<Component>& ref : comps) {
            Component* c = ref.get();
            // If the component's node died in this round too, the hooks have already run and
            // cleared their flags, so this only frees it.
            if (c) destroyComponentImmediately(c);
        }
        for (const Ref<Node>& ref : nodes) {
            Node* n = ref.get();
            if (!n) continue;  // inside a subtree already freed
            forgetSubtree(n, [](Component*) {});
            if (Node* parent = n->parent_) {
                auto& siblings = parent->children_;
                auto it = std::find_if(siblings.begin(), siblings.end(), [n](const auto& p) { return p.get() == n; });
                if (it != siblings.end()) {
                    std::unique_ptr<Node> owned = std::move(*it);
                    siblings.erase(it);
                }
            } else {
                releaseRoot(n);
            }
        }
    }
    // Hooks added during onDestroy of this pass may have been nulled: compact once more.
    compact(frameList_);
    compact(physicsList_);
    compact(afterList_);
}

// ---------------------------------------------------------------- find

static Node* findIn(Node* n, std::string_view name, bool byTag) {
    // An inactive or destroyed node hides its whole subtree from the search.
    if (n->destroyed() || !n->activeInHierarchy()) return nullptr;
    if (byTag ? n->tag() == name : n->name() == name) return n;
    for (auto& c : n->children())
        if (Node* f = findIn(c.get(), name, byTag)) return f;
    return nullptr;
}

Node* Runtime::findNode(std::string_view name) const {
    for (auto& r : roots_)
        if (Node* f = findIn(r.get(), name, false)) return f;
    return nullptr;
}

Node* Runtime::findWithTag(std::string_view tag) const {
    for (auto& r : roots_)
        if (Node* f = findIn(r.get(), tag, true)) return f;
    return nullptr;
}

// Collects in depth-first order, parents before children, with the same pruning as findIn.
static void collectTag(Node* n, std::string_view tag, std::vector<Node*>& out) {
    if (n->destroyed() || !n->activeInHierarchy()) return;
    if (n->tag() == tag) out.push_back(n);
    for (auto& c : n->children()) collectTag(c.get(), tag, out);
}

std::vector<Node*> Runtime::findAllWithTag(std::string_view tag) const {
    std::vector<Node*> out;
    for (auto& r : roots_) collectTag(r.get(), tag, out);
    return out;
}

// ---------------------------------------------------------------- timers

TimerId Runtime::addTimer(Component* owner, double delay, double period, std::function<void()> fn) {
    const TimerId id = nextTimerId_++;
    timers_.push_back({id, owner, Ref<Component>(owner), time_ + std::max(0.0, delay), period, std::move(fn)});
    return id;
}

void Runtime::cancelTimer(TimerId id) {
    // Only marks the timer, because a callback may cancel while runTimers is working through the
    // list; the entry is erased at the end of that run.
    for (Timer& t : timers_)
        if (t.id == id) t.cancelled = true;
}

void Runtime::cancelTimersOf(Component* owner) {
    for (Timer& t : timers_)
        if (t.owner == owner) t.cancelled = true;
}

bool Runtime::hasTimersOf(const Component* owner) const {
    return std::any_of(timers_.begin(), timers_.end(), [owner](const Timer& t) { return t.owner == owner && !t.cancelled; });
}

void Runtime::runTimers() {
    // Each round fires every due timer once, earliest first, so a long frame replays missed calls of
    // repeating timers in order and every timer keeps its phase.
    for (int round = 0; round < 1000; ++round) {
        std::vector<std::pair<double, TimerId>> due;
        for (const Timer& t : timers_)
            if (!t.cancelled && t.due <= time_ + 1e-9) due.emplace_back(t.due, t.id);
        if (due.empty()) break;
        // Timers due at the same moment fire in the order they were added, since ids grow.
        std::sort(due.begin(), due.end());
        for (const auto& [when, id] : due) {
            // Looked up again by id, as an earlier callback may have moved the vector's storage or
            // cancelled this timer.
            auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
            if (it == timers_.end() || it->cancelled) continue;
            Component* owner = it->ownerRef.get();
            if (!owner || owner->destroyed_) { it->cancelled = true; continue; }
            std::function<void()> fn = it->fn;  // the callback may add timers (reallocation)
            // The next due time is set before the callback runs. For period 0 it lands just past
            // the present, outside the 1e-9 tolerance: due 2.0 at time 2.3 becomes 2.300001, so
            // the timer cannot fire again in this tick.
            if (it->period < 0) it->cancelled = true;
            else it->due += it->period > 0 ? it->period : (time_ - it->due) + 1e-6;
            fn();
        }
    }
    std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

// ---------------------------------------------------------------- routines

void Runtime::scheduleRoutine(RoutineTask* task) {
    task->waiting = true;
    task->epoch = waitEpoch_;
}

std::shared_ptr<RoutineTask> Runtime::sharedTask(RoutineTask* task) const {
    for (auto& t : tasks_)
        if (t.get() == task) return t;
    return nullptr;
}

void Runtime::resumeTask(const std::shared_ptr<RoutineTask>& task) {
    if (task->finished || task->stopped || !task->leaf) return;
    task->waiting = false;
    // While this is set, stop() and stopRoutinesOf only mark the task, since its frames are
    // executing; they are freed below once resume() has returned.
    task->running = true;
    task->leaf.resume();
    task->running = false;
    if (task->finished || task->stopped) {
        task->destroyFrames();
        if (Component* owner = task->owner)
            std::erase_if(owner->routines_, [&](const auto& t) { return t.get() == task.get(); });
    }
}

void Runtime::resumeWaiting(WaitKind phase) {
    // A routine that suspends during this pass gets the raised number and is skipped: if the pass
    // takes 7, a new wait is stamped 8 and has to wait for a later pass.
    const std::uint64_t epoch = waitEpoch_++;
    // Snapshot: resumed routines may start new ones.
    std::vector<std::shared_ptr<RoutineTask>> snapshot = tasks_;
    for (auto& t : snapshot) {
        if (!t->waiting || t->finished || t->stopped || t->running || t->epoch > epoch) continue;
        bool ready = false;
        // Seconds and Until have no pass of their own and are checked in the NextFrame pass, once
        // per tick. A nextFrame() awaited in onFrame of frame 10 meets that pass in the same tick,
        // and the frame comparison holds it until frame 11.
        switch (t->kind) {
            case WaitKind::PhysicsStep: ready = phase == WaitKind::PhysicsStep; break;
            case WaitKind::EndOfFrame: ready = phase == WaitKind::EndOfFrame; break;
            case WaitKind::NextFrame: ready = phase == WaitKind::NextFrame && frame_ > t->resumeAfterFrame; break;
            case WaitKind::Seconds: ready = phase == WaitKind::NextFrame && time_ + 1e-9 >= t->dueTime; break;
            case WaitKind::Until: ready = phase == WaitKind::NextFrame && (!t->predicate || t->predicate()); break;
        }
        if (ready) resumeTask(t);
    }
}

void Runtime::stopRoutinesOf(Component* c) {
    if (c->routines_.empty()) return;
    std::vector<std::shared_ptr<RoutineTask>> list;
    // Emptied first, because destroying a frame runs the destructors of its locals, which may
    // touch the component's routines.
    list.swap(c->routines_);
    for (auto& t : list) {
        t->stopped = true;
        // Keeps resumeTask from reaching into a component that may be freed before the routine
        // suspends.
        t->owner = nullptr;
        if (!t->running) t->destroyFrames();
        // A routine that stops its own owner ends when it next suspends (resumeTask sees `stopped`).
    }
}

// ---------------------------------------------------------------- scenes

void Runtime::registerScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

bool Runtime::hasScene(const std::string& name) const { return scenes_.count(name) > 0; }

void Runtime::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        Log::error("scene '" + name + "' is not registered");
        return;
    }
    // The switch happens at the end of a tick; of several requests the last one wins, and an
    // unknown name leaves an earlier request in place.
    pendingScene_ = name;
}

// Unlike loadScene, this frees the leaving nodes and builds the new scene before it returns.
void Runtime::loadSceneNow(const std::string& name) {
    if (!hasScene(name)) {
        Log::error("scene '" + name + "' is not registered");
        return;
    }
    pendingScene_ = name;
    switchScene();
}

void Runtime::switchScene() {
    const std::string name = pendingScene_;
    // Cleared before any hook or builder runs, so a loadScene call made by one of them stays
    // pending for the end of a later tick.
    pendingScene_.clear();
    std::vector<Node*> leaving;
    for (auto& r : roots_)
        if (!r->survivesSceneLoad()) leaving.push_back(r.get());
    for (Node* n : leaving) destroy(n);
    // The old scene is torn down before activeScene_ changes, so its onDestroy hooks still run
    // under the old name.
    runDestruction();
    activeScene_ = name;
    // Holds back onCreate until the builder has returned, so components can find any node of the
    // new scene.
    CreationBatch batch;
    scenes_[name]();
}

}  // namespace rc

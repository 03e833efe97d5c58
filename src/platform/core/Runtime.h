#pragma once
// Runtime: the frame loop and everything it schedules (hooks, timers, routines, destruction, scene
// switches). One runtime is current at a time; game code reaches it through the static helpers
// (Time, SceneManager, destroy) rather than holding it.
//
// Frame order:
//   input systems
//   physics steps: while the accumulator of scaled time holds a fixed step (0.02 s), at most 8 a frame:
//       pending onStart, onPhysicsStep of all, physics systems (world step, then its contact and
//       trigger events), routines waiting for the physics step
//   pending onStart
//   onFrame
//   timers due
//   routines due (next frame, seconds, until)
//   onAfterFrame
//   render systems
//   routines waiting for the end of the frame
//   destruction of what was destroyed this frame
//   a requested scene switch
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Node.h"

namespace rc {

enum class SystemPhase { Input, PhysicsStep, Render, EndOfFrame };

class Runtime {
public:
    static constexpr double kFixedStep = 0.02;  // seconds
    static constexpr int kMaxStepsPerFrame = 8;
    static constexpr double kMaxFrameDelta = 0.25;  // seconds of real time taken from one frame

    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();
    static Runtime* currentOrNull();

    // Runs one frame that took `realDelta` seconds of real time.
    void tick(double realDelta);
    // Runs `count` frames of `realDelta` each (headless runs and tests).
    void runFrames(int count, double realDelta = 1.0 / 30.0);
    // Runs frames until the predicate holds or maxFrames passed; returns whether it held.
    bool runUntil(const std::function<bool()>& predicate, int maxFrames, double realDelta = 1.0 / 30.0);

    // ---- platform systems (physics world, input, renderer) hook into phases of the frame.
    using SystemId = std::uint64_t;
    SystemId addSystem(SystemPhase phase, std::function<void()> fn, int order = 0);
    void removeSystem(SystemId id);

    // ---- time (seconds)
    double time() const { return inPhysicsStep_ ? fixedTime_ : time_; }
    double deltaTime() const { return inPhysicsStep_ ? kFixedStep : deltaTime_; }
    double fixedTime() const { return fixedTime_; }
    double unscaledTime() const { return unscaledTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    std::uint64_t frameCount() const { return frame_; }
    std::uint64_t physicsStepCount() const { return physicsSteps_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }
    // Frames per second over the last second of real time.
    double fps() const { return fps_; }

    // ---- objects
    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
    void destroy(Node* node);
    void destroy(Component* component);
    void destroyNow(Node* node);
    void destroyNow(Component* component);
    // First active node with this name anywhere in the scene (depth first).
    Node* findNode(std::string_view name) const;
    Node* findWithTag(std::string_view tag) const;
    std::vector<Node*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (const auto& r : roots_)
            if (!r->destroyed() && (includeInactive || r->activeInHierarchy()))
                if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& r : roots_)
            if (!r->destroyed() && (includeInactive || r->activeInHierarchy())) r->getComponentsInChildren(out, includeInactive);
        return out;
    }

    // ---- scenes
    using SceneBuilder = std::function<void()>;
    void registerScene(const std::string& name, SceneBuilder builder);
    bool hasScene(const std::string& name) const;
    std::vector<std::string> sceneNames() const {  // registered scenes, in name order
        std::vector<std::string> names;
        for (const auto& entry : scenes_) names.push_back(entry.first);
        return names;
    }
    // Switches at the end of the frame: every root not marked to survive is destroyed, then the
    // scene's builder runs. Unknown names are logged and ignored.
    void loadScene(const std::string& name);
    // Switches at once (between frames only: tests and the app's boot).
    void loadSceneNow(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }
    const std::string& pendingScene() const { return pendingScene_; }

    // ---- app notifications
    void notifyAppPause(bool paused);
    void notifyAppQuit();

    // ---- creation batches: onCreate of components added inside a batch runs when the outermost
    // batch ends, in tree order.
    void beginCreationBatch();
    void endCreationBatch();

    // Number of components in each hook list (for tests and statistics).
    std::size_t frameListSize() const { return frameList_.size(); }

private:
    friend class Node;
    friend class Component;
    friend struct Wait;
    friend class RoutineHandle;
    friend struct RoutineTask;

    struct Timer {
        TimerId id;
        Component* owner;
        Ref<Component> ownerRef;
        double due;
        double period;  // < 0: one shot
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct System {
        SystemId id;
        SystemPhase phase;
        int order;
        std::function<void()> fn;
    };

    // Called by Node/Component.
    void adoptRoot(std::unique_ptr<Node> node);
    std::unique_ptr<Node> releaseRoot(Node* node);
    void componentAttached(Component* c);
    void activate(Component* c);    // became active and enabled
    void deactivate(Component* c);  // no longer active and enabled
    void createComponent(Component* c);
    void flushCreation(Node* node);
    TimerId addTimer(Component* owner, double delay, double period, std::function<void()> fn);
    void cancelTimer(TimerId id);
    void cancelTimersOf(Component* owner);
    bool hasTimersOf(const Component* owner) const;
    void scheduleRoutine(RoutineTask* task);
    void resumeTask(const std::shared_ptr<RoutineTask>& task);
    std::shared_ptr<RoutineTask> sharedTask(RoutineTask* task) const;
    void stopRoutinesOf(Component* c);

    void runSystems(SystemPhase phase);
    void runPendingStarts();
    void runTimers();
    void resumeWaiting(WaitKind kind);
    void runDestruction();
    void destroyNodeImmediately(Node* node);
    void destroyComponentImmediately(Component* c);
    void forgetComponent(Component* c);
    void callDestroyHooks(Node* node);
    void switchScene();

    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Component*> frameList_, physicsList_, afterList_, pauseList_, quitList_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Component*> pendingCreation_;
    int creationBatchDepth_ = 0;
    std::vector<Ref<Node>> destroyNodes_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<Timer> timers_;
    TimerId nextTimerId_ = 1;
    std::vector<System> systems_;
    SystemId nextSystemId_ = 1;
    std::vector<std::shared_ptr<RoutineTask>> tasks_;
    std::map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingScene_;

    double time_ = 0, deltaTime_ = 0, fixedTime_ = 0, unscaledTime_ = 0, unscaledDeltaTime_ = 0;
    double timeScale_ = 1.0, accumulator_ = 0;
    std::uint64_t frame_ = 0, physicsSteps_ = 0, waitEpoch_ = 1;
    bool inPhysicsStep_ = false;
    bool inFrame_ = false;
    double fps_ = 0, fpsWindowStart_ = 0;
    int fpsFrames_ = 0;
    Runtime* previous_ = nullptr;
};

// Static facades over the current runtime.
struct Time {
    static double time() { return Runtime::current().time(); }
    static double deltaTime() { return Runtime::current().deltaTime(); }
    static double fixedDeltaTime() { return Runtime::kFixedStep; }
    static double unscaledTime() { return Runtime::current().unscaledTime(); }
    static double unscaledDeltaTime() { return Runtime::current().unscaledDeltaTime(); }
    static double timeScale() { return Runtime::current().timeScale(); }
    static void setTimeScale(double s) { Runtime::current().setTimeScale(s); }
    static std::uint64_t frameCount() { return Runtime::current().frameCount(); }
};

struct SceneManager {
    static void load(const std::string& name) { Runtime::current().loadScene(name); }
    static const std::string& activeScene() { return Runtime::current().activeScene(); }
};

inline void destroy(Node* node) { Runtime::current().destroy(node); }
inline void destroy(Component* c) { Runtime::current().destroy(c); }
inline void destroyNow(Node* node) { Runtime::current().destroyNow(node); }
inline void destroyNow(Component* c) { Runtime::current().destroyNow(c); }

// Scope that batches onCreate calls (prefab instantiation, scene builders).
class CreationBatch {
public:
    CreationBatch() { Runtime::current().beginCreationBatch(); }
    ~CreationBatch() { Runtime::current().endCreationBatch(); }
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;
};

}  // namespace rc

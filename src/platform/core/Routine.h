#pragma once
// Routines: C++20 coroutines owned by a component, resumed by the frame loop.
//
//   Routine Spawn() {
//       co_await seconds(0.5);            // scaled time
//       co_await nextFrame();
//       co_await until([&] { return ready; });
//       co_await endOfFrame();            // after rendering, once destruction has not yet run
//       co_await nextPhysicsStep();       // after the next fixed step and its events
//       co_await BuildPart();             // runs another routine to its end
//   }
//   startRoutine(Spawn());
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace rc {

class Component;
struct RoutineTask;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine runs it as part of the awaiting one and continues when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() noexcept {}

    Handle release() { Handle h = handle_; handle_ = {}; return h; }

private:
    Handle handle_;
};

enum class WaitKind { NextFrame, Seconds, EndOfFrame, PhysicsStep, Until };

// The awaitable behind nextFrame(), seconds(), endOfFrame(), nextPhysicsStep() and until().
struct Wait {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> predicate;
    bool await_ready() const;
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline Wait nextFrame() { return {WaitKind::NextFrame, 0.0, {}}; }
inline Wait seconds(double s) { return {WaitKind::Seconds, s, {}}; }
inline Wait endOfFrame() { return {WaitKind::EndOfFrame, 0.0, {}}; }
inline Wait nextPhysicsStep() { return {WaitKind::PhysicsStep, 0.0, {}}; }
inline Wait until(std::function<bool()> predicate) { return {WaitKind::Until, 0.0, std::move(predicate)}; }

// Handle of a started routine. Awaiting it waits until that routine has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> task) : task_(std::move(task)) {}
    bool running() const;
    void stop();
    Wait operator co_await() const;

private:
    std::weak_ptr<RoutineTask> task_;
};

// Internal: one started routine (its outermost coroutine and the one suspended deepest inside it).
struct RoutineTask {
    Component* owner = nullptr;
    std::coroutine_handle<> root;
    std::coroutine_handle<> leaf;
    bool finished = false;
    bool stopped = false;
    bool running = false;
    bool waiting = false;
    std::uint64_t epoch = 0;  // scheduler pass in which it suspended
    // Wait state while suspended.
    WaitKind kind = WaitKind::NextFrame;
    double dueTime = 0.0;
    std::uint64_t resumeAfterFrame = 0;
    std::function<bool()> predicate;

    ~RoutineTask();
    void destroyFrames();
};

}  // namespace rc

/*
 * Links coroutines to the frame loop: awaiting a Routine jumps straight into the child, and its
 * final awaiter jumps back to the parent. RoutineTask::leaf follows the innermost suspended
 * coroutine, which is the one Runtime resumes.
 */
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace rc {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    RoutineTask* task = parent.promise().task;
    handle_.promise().task = task;
    handle_.promise().continuation = parent;
    if (task) task->leaf = handle_;
    return handle_;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    RoutineTask* task = p.task;
    // A stopped task never returns to its parent; control falls back to resumeTask, which frees
    // the frames.
    if (p.continuation && task && !task->stopped) {
        task->leaf = p.continuation;
        return p.continuation;
    }
    if (task) task->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::error("routine stopped by an exception");
    }
    // An exception in a nested routine ends the whole task, not just the child.
    if (task) task->stopped = true;
}

bool Wait::await_ready() const { return kind == WaitKind::Until && predicate && predicate(); }

void Wait::await_suspend(Routine::Handle h) {
    RoutineTask* task = h.promise().task;
    if (!task) return;
    Runtime& rt = Runtime::current();
    task->leaf = h;
    task->kind = kind;
    task->predicate = predicate;
    task->dueTime = rt.time_ + seconds;
    task->resumeAfterFrame = rt.frame_;
    rt.scheduleRoutine(task);
}

bool RoutineHandle::running() const {
    auto t = task_.lock();
    return t && !t->finished && !t->stopped;
}

void RoutineHandle::stop() {
    auto t = task_.lock();
    if (!t || t->finished || t->stopped) return;
    t->stopped = true;
    // A running coroutine cannot be destroyed from within, so resumeTask frees it after it
    // suspends.
    if (!t->running) t->destroyFrames();
}

Wait RoutineHandle::operator co_await() const {
    std::weak_ptr<RoutineTask> weak = task_;
    return until([weak] {
        auto t = weak.lock();
        return !t || t->finished || t->stopped;
    });
}

RoutineTask::~RoutineTask() { destroyFrames(); }

void RoutineTask::destroyFrames() {
    if (root) {
        auto r = root;
        // Cleared first, so a destructor in the frame that calls back here finds nothing to do.
        // Destroying the root also frees the awaited routines held in its frame.
        root = {};
        leaf = {};
        r.destroy();
    }
}

}  // namespace rc

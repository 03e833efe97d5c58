/*
 * Passes a component's requests on to the current Runtime, which keeps the timers and resumes the
 * routines, with the component itself as the owner key. Routine tasks are listed in both places,
 * and the enabled flag takes effect only while the node is active.
 */
#include "platform/core/Component.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"

namespace rc {

Component::~Component() {
    if (!routines_.empty())
        if (Runtime* rt = Runtime::currentOrNull()) rt->stopRoutinesOf(this);
}

// On an inactive node only the flag changes; Node::refreshActive reads it when the node becomes
// active.
void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (destroyed_ || !node_->activeInHierarchy()) return;
    if (enabled) Runtime::current().activate(this);
    else Runtime::current().deactivate(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && node_->activeInHierarchy(); }

const std::string& Component::name() const { return node_->name(); }

TimerId Component::every(double firstDelay, double period, std::function<void()> fn) {
    // A one-shot timer is passed with period -1, so a negative period is raised to 0 to stay a
    // repeating one.
    return Runtime::current().addTimer(this, firstDelay, period < 0 ? 0 : period, std::move(fn));
}

TimerId Component::after(double delay, std::function<void()> fn) {
    return Runtime::current().addTimer(this, delay, -1.0, std::move(fn));
}

void Component::cancelTimer(TimerId id) { Runtime::current().cancelTimer(id); }
void Component::cancelTimers() { Runtime::current().cancelTimersOf(this); }
bool Component::hasTimers() const { return Runtime::current().hasTimersOf(this); }

RoutineHandle Component::startRoutine(Routine routine) {
    if (destroyed_ || !node_->activeInHierarchy()) {
        Log::warning("routine not started: '" + node_->name() + "' is inactive or destroyed");
        return {};
    }
    auto task = std::make_shared<RoutineTask>();
    task->owner = this;
    // The task takes over the coroutine handle from the Routine.
    Routine::Handle h = routine.release();
    if (!h) return {};
    h.promise().task = task.get();
    task->root = h;
    task->leaf = h;
    routines_.push_back(task);
    Runtime& rt = Runtime::current();
    // Both lists hold the task before its first run, since the body may itself start or stop
    // routines.
    rt.tasks_.push_back(task);
    rt.resumeTask(task);
    return RoutineHandle(task);
}

void Component::stopRoutines() { Runtime::current().stopRoutinesOf(this); }

}  // namespace rc

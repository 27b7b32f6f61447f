#pragma once
// TimedTaskList: the running timed tasks of a scene, in the order they were
// added, advanced once per fixed step. The engine owns one per scene.
#include <memory>
#include <vector>

#include "utils/TimedTask.h"

namespace velmora {

class TimedTaskList {
public:
    using TaskPtr = std::shared_ptr<TimedTask>;

    void add(TaskPtr task);
    // Removes the first occurrence; whether it was there. During the step
    // walk the task is marked done instead and leaves the list as the walk
    // ends, so the walk's place in the list never moves under it.
    bool remove(const TimedTask& task);
    // Removes every task bound to the actor (the actor is recycled or
    // removed); during the walk as remove does.
    void removeTasksOf(const Object& actor);
    void clear() { tasks_.clear(); }
    std::size_t size() const noexcept { return tasks_.size(); }
    const std::vector<TaskPtr>& tasks() const noexcept { return tasks_; }

    // The step walk: each task that is not done gets update(elapsed); a task
    // that is done is removed at once, keeping the order of the others. The
    // length is read again before every task, so tasks added by a called
    // function are visited in the same step.
    void update(int elapsed, const TimedTaskHost& host);

    // A task calling f once after `delay` ms (truncated toward zero), bound
    // to the actor when one is given; added to the list and returned.
    TaskPtr runLater(double delay, TimedTask::Function f, Object* actor = nullptr);
    // The same, calling f every `interval` ms.
    TaskPtr runPeriodically(double interval, TimedTask::Function f, Object* actor = nullptr);

    // Milliseconds as an Int: truncated toward zero, NaN 0, clamped to the Int range.
    static int toMilliseconds(double ms);

private:
    std::vector<TaskPtr> tasks_;
    int walking_ = 0;  // > 0 while update walks the list
};

}  // namespace velmora

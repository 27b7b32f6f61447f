#pragma once
// TimedTaskList: the running timed tasks of a scene, in the order they were
// added, advanced once per fixed step. The engine owns one per scene.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "utils/TimedTask.h"

namespace velmora {

class TimedTaskList {
public:
    using TaskPtr = std::shared_ptr<TimedTask>;
    // How many tasks deep a chain made within one step runs in that step (see update).
    static constexpr int MAX_CHAIN_DEPTH = 5;

    void add(TaskPtr task);
    // Removes the first occurrence; whether it was there. During the step
    // walk as outside it: the walk keeps its place, so the task after it is
    // not skipped, and a task removed and added back runs on.
    bool remove(const TimedTask& task);
    // Removes every task bound to the actor (the actor is recycled or
    // removed); they have ended for good and read done.
    void removeTasksOf(const Object& actor);
    void clear();
    std::size_t size() const noexcept { return tasks_.size(); }
    const std::vector<TaskPtr>& tasks() const noexcept { return tasks_; }

    // The step walk: each task that is not done gets update(elapsed); a task
    // that is done is removed at once, keeping the order of the others. The
    // length is read again before every task, so tasks added by a called
    // function are visited in the same step. A task is updated at most once
    // per step, and a chain of tasks made one by another within the step
    // runs MAX_CHAIN_DEPTH tasks deep in it; a deeper one's call waits for
    // the next step.
    void update(int elapsed, const TimedTaskHost& host);

    // A task calling f once after `delay` ms (truncated toward zero), bound
    // to the actor when one is given; added to the list and returned. A delay
    // that is no number, or whose whole milliseconds an Int does not hold, is
    // refused with a trace: no task is made (null).
    TaskPtr runLater(double delay, TimedTask::Function f, Object* actor = nullptr);
    // The same, calling f every `interval` ms.
    TaskPtr runPeriodically(double interval, TimedTask::Function f, Object* actor = nullptr);

    // Milliseconds as an Int, truncated toward zero; nullopt (untraced) for
    // a value that is no number or beyond the Int range once truncated.
    static std::optional<int> toMilliseconds(double ms);

private:
    // A step walk under way: the index of the task it stands on, and whether
    // that task was taken out (the next one then stands at the index).
    struct Walk {
        std::size_t index = 0;
        bool currentGone = false;
        std::uint64_t serial = 0;
        TimedTask* current = nullptr;  // the task being updated (its function may add tasks)
    };
    static bool mayUpdate(const TimedTask& task, int elapsed, std::uint64_t walk);
    // Erases one entry and keeps every walk under way in its place.
    void eraseAt(std::size_t index);

    std::vector<TaskPtr> tasks_;
    std::vector<Walk*> walks_;  // innermost last (a task's function may run a step)
};

}  // namespace velmora

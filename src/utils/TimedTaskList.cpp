#include "utils/TimedTaskList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

void TimedTaskList::add(TaskPtr task) {
    if (task) tasks_.push_back(std::move(task));
}

bool TimedTaskList::remove(const TimedTask& task) {
    auto it = std::find_if(tasks_.begin(), tasks_.end(), [&](const TaskPtr& t) { return t.get() == &task; });
    if (it == tasks_.end()) return false;
    if (walking_ > 0)
        (*it)->done = true;
    else
        tasks_.erase(it);
    return true;
}

void TimedTaskList::removeTasksOf(const Object& actor) {
    auto bound = [&](const TaskPtr& t) { return t->hasActor() && t->actor() == &actor; };
    if (walking_ == 0) {
        std::erase_if(tasks_, bound);
        return;
    }
    for (const TaskPtr& t : tasks_)
        if (bound(t)) t->done = true;
}

void TimedTaskList::update(int elapsed, const TimedTaskHost& host) {
    // Removals asked for by the tasks' functions only mark tasks done while
    // the walk runs (erasing them would shift the tasks after them past the
    // walk's index, and a due one would wait a step).
    struct Walk {
        int& depth;
        std::vector<TaskPtr>& tasks;
        ~Walk() {
            if (--depth == 0) std::erase_if(tasks, [](const TaskPtr& t) { return t->done; });
        }
    } walk{++walking_, tasks_};
    std::size_t i = 0;
    while (i < tasks_.size()) {
        TaskPtr task = tasks_[i];  // stays alive even if its function clears the list
        if (!task->done) task->update(elapsed, host);
        if (task->done) {
            // Still at i unless a function cleared the list.
            if (i < tasks_.size() && tasks_[i] == task)
                tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

int TimedTaskList::toMilliseconds(double ms) {
    if (std::isnan(ms)) return 0;
    if (ms >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (ms <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(ms);
}

TimedTaskList::TaskPtr TimedTaskList::runLater(double delay, TimedTask::Function f, Object* actor) {
    auto task = std::make_shared<TimedTask>(std::move(f), toMilliseconds(delay), false, actor);
    add(task);
    return task;
}

TimedTaskList::TaskPtr TimedTaskList::runPeriodically(double interval, TimedTask::Function f, Object* actor) {
    auto task = std::make_shared<TimedTask>(std::move(f), toMilliseconds(interval), true, actor);
    add(task);
    return task;
}

}  // namespace velmora

#include "utils/TimedTaskList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

void TimedTaskList::add(TaskPtr task) {
    if (task) tasks_.push_back(std::move(task));
}

void TimedTaskList::eraseAt(std::size_t index) {
    tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(index));
    // Every walk under way keeps its place: a task before it moves it back
    // by one; the task it stands on leaves it standing on the next one.
    for (Walk* w : walks_) {
        if (index < w->index)
            --w->index;
        else if (index == w->index)
            w->currentGone = true;
    }
}

bool TimedTaskList::remove(const TimedTask& task) {
    auto it = std::find_if(tasks_.begin(), tasks_.end(), [&](const TaskPtr& t) { return t.get() == &task; });
    if (it == tasks_.end()) return false;
    eraseAt(static_cast<std::size_t>(it - tasks_.begin()));
    return true;
}

void TimedTaskList::removeTasksOf(const Object& actor) {
    // Ended for good: they read done, so a behaviour that starts its task
    // again when it is done does so, whenever the actor went.
    for (std::size_t i = tasks_.size(); i-- > 0;) {
        const TaskPtr& t = tasks_[i];
        if (t->hasActor() && t->actor() == &actor) {
            t->done = true;
            eraseAt(i);
        }
    }
}

void TimedTaskList::clear() {
    tasks_.clear();
    for (Walk* w : walks_) {
        w->index = 0;
        w->currentGone = true;
    }
}

void TimedTaskList::update(int elapsed, const TimedTaskHost& host) {
    // Removals made by the tasks' functions take the task out at once; the
    // walk's place is kept by eraseAt, so no task is skipped and a task taken
    // out and added back runs again.
    Walk walk;
    walks_.push_back(&walk);
    struct Leave {
        std::vector<Walk*>& walks;
        ~Leave() { walks.pop_back(); }
    } leave{walks_};
    while (walk.index < tasks_.size()) {
        walk.currentGone = false;
        TaskPtr task = tasks_[walk.index];  // stays alive even if its function clears the list
        if (!task->done) task->update(elapsed, host);
        if (walk.currentGone) continue;  // its function took it out: the next one stands here
        if (task->done)
            eraseAt(walk.index);
        else
            ++walk.index;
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

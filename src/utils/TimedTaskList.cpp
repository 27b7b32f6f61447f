#include "utils/TimedTaskList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {
namespace {

// Every step walk gets a number of its own, rising, never reused in the
// process: a task's marks of one walk never count in another, of this list
// or of any other, and a walk begun inside another has a larger number.
std::uint64_t nextWalkSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

}  // namespace

void TimedTaskList::add(TaskPtr task) {
    if (!task) return;
    // Added by a task's function during a step: unless it was listed when the
    // step began, the task remembers the code that its chain of calls ran in
    // this step (the calling task's own chain and its function).
    if (!walks_.empty()) {
        const Walk& w = *walks_.back();
        if (w.current && task->listedAtWalk_ < w.serial) {
            std::vector<TimedTask::Code> from;
            if (w.current->chainWalk_ >= w.serial) from = w.current->chain_;
            from.push_back(w.currentCode);
            if (task->chainWalk_ < w.serial) task->chain_.clear();
            task->chainWalk_ = w.serial;
            for (const TimedTask::Code& c : from)
                if (std::find(task->chain_.begin(), task->chain_.end(), c) == task->chain_.end())
                    task->chain_.push_back(c);
        }
    }
    tasks_.push_back(std::move(task));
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

bool TimedTaskList::mayUpdate(const TimedTask& task, int elapsed, std::uint64_t walk) {
    // Once per step: a task taken out and added back during the step (by its
    // own function too) is not updated again, so a periodic task that
    // restarts itself keeps its period.
    if (task.updatedInWalk_ >= walk) return false;
    // A task added during the step by a chain of calls that already ran its
    // code is updated in this step only as far as that does not call it.
    if (task.chainWalk_ >= walk && static_cast<long long>(task.timer) - elapsed <= 0) {
        const TimedTask::Code code = TimedTask::codeOf(task.toExecute);
        if (std::find(task.chain_.begin(), task.chain_.end(), code) != task.chain_.end()) return false;
    }
    return true;
}

void TimedTaskList::update(int elapsed, const TimedTaskHost& host) {
    // Removals made by the tasks' functions take the task out at once; the
    // walk's place is kept by eraseAt, so no task is skipped and a task taken
    // out and added back is still visited.
    //
    // Tasks added during the step are visited in the same step, and their
    // first update takes the step off their timer; but a function runs at
    // most once per step whatever chain of tasks it starts. Taken to the
    // letter, those two rules make a function that says "again next step"
    // (runLater(0 or 10) of itself) run again and again inside one step, and
    // the step never ends; a periodic task that takes itself out and adds
    // itself back would be updated twice a step and run at half its period.
    // So: each task is updated at most once per step, and a task added
    // during the step whose code its adding chain already ran in this step
    // gets its first update in this step only if that update does not call
    // it (otherwise the update waits for the next step). Every other task
    // added during the step is first updated, and called, in the same step.
    Walk walk;
    walk.serial = nextWalkSerial();
    for (const TaskPtr& t : tasks_) t->listedAtWalk_ = walk.serial;
    walks_.push_back(&walk);
    struct Leave {
        std::vector<Walk*>& walks;
        ~Leave() { walks.pop_back(); }
    } leave{walks_};
    while (walk.index < tasks_.size()) {
        walk.currentGone = false;
        TaskPtr task = tasks_[walk.index];  // stays alive even if its function clears the list
        if (!task->done && mayUpdate(*task, elapsed, walk.serial)) {
            task->updatedInWalk_ = walk.serial;
            walk.current = task.get();
            walk.currentCode = TimedTask::codeOf(task->toExecute);
            task->update(elapsed, host);
            walk.current = nullptr;
        }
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

#include "utils/TimedTaskList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/Trace.h"
#include "utils/Value.h"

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
    // step began, the task is one deeper than the task that added it (0 for
    // a task listed then), the deepest when several chains add it.
    if (!walks_.empty()) {
        const Walk& w = *walks_.back();
        if (w.current && task->listedAtWalk_ < w.serial) {
            const int depth = (w.current->chainWalk_ >= w.serial ? w.current->chainDepth_ : 0) + 1;
            if (task->chainWalk_ < w.serial || task->chainDepth_ < depth) task->chainDepth_ = depth;
            task->chainWalk_ = w.serial;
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
    // A task made in this step by a chain deeper than the limit: updated in
    // this step only as far as that does not call it.
    if (task.chainWalk_ >= walk && task.chainDepth_ > MAX_CHAIN_DEPTH &&
        static_cast<long long>(task.timer) - elapsed <= 0)
        return false;
    return true;
}

void TimedTaskList::update(int elapsed, const TimedTaskHost& host) {
    // Removals made by the tasks' functions take the task out at once; the
    // walk's place is kept by eraseAt, so no task is skipped and a task taken
    // out and added back is still visited.
    //
    // Tasks added during the step are visited in the same step, and their
    // first update takes the step off their timer. Taken to the letter, that
    // makes a function that says "again next step" (runLater(0 or 10) of
    // itself), or two functions that schedule each other, run again and
    // again inside one step, and the step never ends. The departure, as web
    // timers clamp only deeply nested timeouts: a task made by a task
    // running in this step is one deeper than its maker (a task listed when
    // the step began is at depth 0); down to MAX_CHAIN_DEPTH it is first
    // updated, and called, in this step, whatever its function; deeper, its
    // first update in this step is made only if it does not call it, and the
    // call waits for the next step, where the chain starts again at depth 0.
    // So every chain of up to MAX_CHAIN_DEPTH + 1 calls runs in its step
    // (telling functions apart is not needed, nor possible for lambdas of
    // one helper or std::bind), and no chain holds the step: a task that
    // makes itself again runs MAX_CHAIN_DEPTH + 1 times a step. Apart from
    // chains, each task is updated at most once per step, so a periodic
    // task that takes itself out and adds itself back keeps its period.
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

std::optional<int> TimedTaskList::toMilliseconds(double ms) {
    // -2147483648.9 is the Int -2147483648: the bounds are tested on the
    // whole value, which NaN and the infinities do not have.
    if (!std::isfinite(ms)) return std::nullopt;
    const double whole = std::trunc(ms);
    if (whole < static_cast<double>(std::numeric_limits<int>::min()) ||
        whole > static_cast<double>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(whole);
}

namespace {

// NaN ran a task at once (as 0) and at every step when periodic, -inf at
// once, 1e300 after 24 days: a time that is no Int of milliseconds makes no task.
std::optional<int> milliseconds(double ms, const char* operation, const char* what) {
    auto whole = TimedTaskList::toMilliseconds(ms);
    if (!whole)
        platform::trace(std::string(operation) + " refused: " + what + " " + Value::formatFloat(ms) +
                        " ms is not a number of milliseconds an Int holds (-2147483648 to 2147483647)");
    return whole;
}

}  // namespace

TimedTaskList::TaskPtr TimedTaskList::runLater(double delay, TimedTask::Function f, Object* actor) {
    auto ms = milliseconds(delay, "runLater", "the delay");
    if (!ms) return nullptr;
    auto task = std::make_shared<TimedTask>(std::move(f), *ms, false, actor);
    add(task);
    return task;
}

TimedTaskList::TaskPtr TimedTaskList::runPeriodically(double interval, TimedTask::Function f, Object* actor) {
    auto ms = milliseconds(interval, "runPeriodically", "the interval");
    if (!ms) return nullptr;
    auto task = std::make_shared<TimedTask>(std::move(f), *ms, true, actor);
    add(task);
    return task;
}

}  // namespace velmora

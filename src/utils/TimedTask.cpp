#include "utils/TimedTask.h"

#include <limits>

#include "platform/Trace.h"
#include "utils/TextError.h"

namespace velmora {
namespace {

// An interval shorter than the step keeps adding its overshoot; the bound
// keeps a task that runs for weeks (or a huge delay) from overflowing.
int clampToInt(long long v) {
    constexpr long long lo = std::numeric_limits<int>::min() / 2;
    constexpr long long hi = std::numeric_limits<int>::max();
    return static_cast<int>(v < lo ? lo : (v > hi ? hi : v));
}

// Stands in toExecute while it runs, so that the function may replace
// itself without destroying the function being run.
void runningPlaceholder(TimedTask&) {}

}  // namespace

TimedTask::TimedTask(Function f, int intervalMs, bool repeat, Object* owner)
    : toExecute(std::move(f)), interval(intervalMs), repeats(repeat), timer(intervalMs), hasActor_(owner != nullptr) {
    if (owner) actor_ = owner->ref();
}

void TimedTask::update(int elapsed, const TimedTaskHost& host) {
    if (hasActor_) {
        Object* a = actor_.get();
        if (!a || !host.isActorAlive(*a)) {
            done = true;
            return;
        }
        if (host.isActorPaused(*a)) return;
    } else if (host.isPaused()) {
        return;
    }
    timer = clampToInt(static_cast<long long>(timer) - elapsed);
    if (timer > 0) return;
    Function running = std::move(toExecute);
    toExecute = &runningPlaceholder;
    auto restore = [&] {
        auto* still = toExecute.target<void (*)(TimedTask&)>();
        if (still && *still == &runningPlaceholder) toExecute = std::move(running);
    };
    try {
        if (!running) throw TextError("Null Function Pointer");
        running(*this);
    } catch (const TextError& e) {
        restore();
        // A failing task would fail again at every step: it ends here.
        platform::trace(e.text());
        done = true;
        return;
    } catch (...) {
        restore();
        throw;
    }
    restore();
    // A task that ended during its own call stays ended: its function set
    // done, or the walk ended it when the function recycled or removed the
    // task's actor. Writing "not repeats" over that would leave a task that
    // has left the list for good reading not done, and a repeating one would
    // run on at every step after its function asked it to stop.
    if (done) return;
    done = !repeats;
    // The overshoot carries over, so a periodic task does not drift.
    if (repeats) timer = clampToInt(static_cast<long long>(timer) + interval);
}

}  // namespace velmora

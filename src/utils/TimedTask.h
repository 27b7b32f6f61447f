#pragma once
// TimedTask: a function called once after a delay, or repeatedly at an
// interval, in engine time (integer milliseconds advanced by fixed steps),
// optionally bound to an actor: it waits while the actor is paused and ends
// when the actor dies (or is destroyed: the actor is held by a weak reference).
//
// A TextError raised by the function is written to the trace log and ends
// the task (it is not called again). The function may replace toExecute
// while it runs. The task must stay alive while its function runs (the
// engine's list holds it by shared pointer). Other exceptions propagate and leave
// the task as it was before the call ended.
#include <cstdint>
#include <functional>

#include "utils/Object.h"
#include "utils/TimedTaskHost.h"

namespace velmora {

class TimedTask : public Object {
public:
    using Function = std::function<void(TimedTask&)>;

    // actor may be null (a task of the scene).
    TimedTask(Function toExecute, int interval, bool repeats, Object* actor);

    Function toExecute;
    int interval;  // the delay, and the period of a repeating task (ms)
    bool repeats;  // set false: the task ends after its next call
    int timer;     // ms left until the next call
    bool done = false;  // set true (by its own function too): ended, removed without another call
    double actorCreateTime = 0;

    // The bound actor, or nullptr (none, or gone).
    Object* actor() const { return actor_.get(); }
    bool hasActor() const { return hasActor_; }

    // One step of `elapsed` ms.
    void update(int elapsed, const TimedTaskHost& host);

private:
    friend class TimedTaskList;

    ObjectRef actor_;
    bool hasActor_;
    // The list's step walk keeps its bookkeeping here (TimedTaskList::update):
    // the walk that found the task listed when it began, the walk that
    // updated it, and, for a task added during a walk by a task's function,
    // that walk and how many tasks deep in it the chain that made it runs.
    std::uint64_t listedAtWalk_ = 0;
    std::uint64_t updatedInWalk_ = 0;
    std::uint64_t chainWalk_ = 0;
    int chainDepth_ = 0;
};

}  // namespace velmora

#include "utils/TimedTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Trace.h"
#include "utils/TextError.h"
#include "utils/TimedTaskList.h"

namespace velmora {
namespace {

struct FakeActor : Object {
    bool alive = true;
    bool paused = false;
};

struct FakeHost : TimedTaskHost {
    bool paused = false;
    bool isPaused() const override { return paused; }
    bool isActorAlive(Object& a) const override { return dynamic_cast<FakeActor&>(a).alive; }
    bool isActorPaused(Object& a) const override { return dynamic_cast<FakeActor&>(a).paused; }
};

class TimedTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = platform::setTraceOutput(
            [this](std::string_view m, const platform::SourcePos&) { traced.emplace_back(m); });
    }
    void TearDown() override { platform::setTraceOutput(previous_); }
    // Runs `steps` engine steps of 10 ms.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            ++step;
            list.update(10, host);
        }
    }
    FakeHost host;
    TimedTaskList list;
    int step = 0;
    std::vector<std::string> traced;

private:
    platform::TraceOutput previous_;
};

TEST_F(TimedTaskTest, CallsHappenAtTheRightUpdates) {
    struct Case {
        const char* name;
        bool periodic;
        double ms;
        std::vector<int> calls;  // the updates (1-based) at which the function runs, over 10 updates
    } cases[] = {
        {"later 25: third update", false, 25, {3}},
        {"later 0: first update", false, 0, {1}},
        {"later 99.9 is 99 ms", false, 99.9, {10}},
        {"later 100", false, 100, {10}},
        {"every 10", true, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"every 15: overshoot carries over", true, 15, {2, 3, 5, 6, 8, 9}},
        {"every 5: at most once per step", true, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"every 30", true, 30, {3, 6, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        step = 0;
        std::vector<int> calls;
        auto f = [&](TimedTask&) { calls.push_back(step); };
        auto task = c.periodic ? list.runPeriodically(c.ms, f) : list.runLater(c.ms, f);
        EXPECT_EQ(task->interval, static_cast<int>(c.ms));
        steps(10);
        EXPECT_EQ(calls, c.calls);
        // A one-shot task leaves the list in the step it ran.
        EXPECT_EQ(list.size(), c.periodic ? 1u : 0u);
    }
}

TEST_F(TimedTaskTest, PausedEngineHoldsSceneTasksButNotActorTasks) {
    FakeActor running, pausedActor;
    pausedActor.paused = true;
    std::string log;
    auto scene = list.runLater(25, [&](TimedTask&) { log += "scene "; });
    auto bound = list.runLater(25, [&](TimedTask&) { log += "actor "; }, &running);
    auto held = list.runLater(25, [&](TimedTask&) { log += "paused-actor "; }, &pausedActor);
    host.paused = true;
    steps(5);
    EXPECT_EQ(log, "actor ");
    EXPECT_EQ(scene->timer, 25);  // kept its remaining time
    EXPECT_EQ(held->timer, 25);
    host.paused = false;
    steps(3);
    EXPECT_EQ(log, "actor scene ");
    pausedActor.paused = false;
    steps(3);
    EXPECT_EQ(log, "actor scene paused-actor ");
    EXPECT_EQ(list.size(), 0u);
}

TEST_F(TimedTaskTest, TaskOfADeadOrDestroyedActorNeverRuns) {
    auto recycled = std::make_unique<FakeActor>();
    auto destroyed = std::make_unique<FakeActor>();
    int calls = 0;
    list.runLater(20, [&](TimedTask&) { ++calls; }, recycled.get());
    list.runPeriodically(10, [&](TimedTask&) { ++calls; }, destroyed.get());
    recycled->alive = false;
    destroyed.reset();
    steps(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(list.size(), 0u);  // both removed at the next step
}

TEST_F(TimedTaskTest, TextErrorIsTracedAndEndsTheTask) {
    int bad = 0, good = 0;
    list.runPeriodically(10, [&](TimedTask&) {
        ++bad;
        throw TextError("task failed");
    });
    list.runPeriodically(10, [&](TimedTask&) { ++good; });
    steps(3);
    EXPECT_EQ(bad, 1);  // ended, not failing again at every step
    EXPECT_EQ(good, 3);  // the walk went on in the same step
    EXPECT_EQ(traced, std::vector<std::string>{"task failed"});
    EXPECT_EQ(list.size(), 1u);

    // Any other error propagates and leaves the task waiting to be called again.
    list.clear();
    auto fatal = list.runLater(10, [](TimedTask&) { throw std::runtime_error("fatal"); });
    EXPECT_THROW(steps(1), std::runtime_error);
    EXPECT_FALSE(fatal->done);
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(TimedTaskTest, WalkVisitsTasksAddedDuringTheStepAndHonoursFlags) {
    std::string log;
    list.runLater(10, [&](TimedTask&) {
        log += "a ";
        list.runLater(0, [&](TimedTask&) { log += "added "; });  // first updated in the same step
    });
    auto stopped = list.runPeriodically(10, [&](TimedTask& t) {
        log += "b ";
        t.repeats = false;  // ends after this call
    });
    auto cancelled = list.runLater(10, [&](TimedTask&) { log += "never "; });
    cancelled->done = true;
    steps(2);
    EXPECT_EQ(log, "a b added ");
    EXPECT_EQ(list.size(), 0u);

    // removeTask removes the first occurrence only; removeTasksOf every task of the actor.
    FakeActor actor;
    auto twice = std::make_shared<TimedTask>([](TimedTask&) {}, 10, false, nullptr);
    list.add(twice);
    list.runLater(50, [](TimedTask&) {}, &actor);
    list.add(twice);
    list.runPeriodically(50, [](TimedTask&) {}, &actor);
    EXPECT_TRUE(list.remove(*twice));
    EXPECT_EQ(list.size(), 3u);
    list.removeTasksOf(actor);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.tasks()[0], twice);
}

TEST_F(TimedTaskTest, FunctionMayReplaceItselfWhileRunning) {
    std::vector<std::string> log;
    std::string big(100, 'y');
    list.runPeriodically(10, [&, big](TimedTask& t) {
        t.toExecute = [&](TimedTask&) { log.push_back("second"); };
        log.push_back(std::string("first ") + std::to_string(big.size()));  // the running function is intact
    });
    steps(3);
    EXPECT_EQ(log, (std::vector<std::string>{"first 100", "second", "second"}));
}

// Every entry that makes a task from a number of milliseconds: a time that
// is no number or no Int once truncated is refused with a trace and makes
// no task (NaN ran at once, and at every step when periodic; -inf at once;
// 1e300 waited 24 days); a time an Int holds, its bounds included, is kept
// exactly and runs without overflow.
TEST_F(TimedTaskTest, TimesThatAreNoIntOfMillisecondsMakeNoTaskAndIntBoundsAreKept) {
    constexpr double INT_MAX_MS = 2147483647.0, INT_MIN_MS = -2147483648.0;
    struct Row {
        const char* name;
        double ms;
        bool taken;
        int interval;  // when taken
    };
    const Row rows[] = {
        {"NaN", std::nan(""), false, 0},
        {"+inf", std::numeric_limits<double>::infinity(), false, 0},
        {"-inf", -std::numeric_limits<double>::infinity(), false, 0},
        {"1e300", 1e300, false, 0},
        {"-1e300", -1e300, false, 0},
        {"3e9", 3e9, false, 0},
        {"largest float", std::numeric_limits<float>::max(), false, 0},
        {"2147483648", INT_MAX_MS + 1, false, 0},
        {"-2147483649", INT_MIN_MS - 1, false, 0},
        {"2147483647", INT_MAX_MS, true, 2147483647},
        {"2147483647.9", INT_MAX_MS + 0.9, true, 2147483647},
        {"-2147483648", INT_MIN_MS, true, -2147483647 - 1},
        {"-2147483648.9", INT_MIN_MS - 0.9, true, -2147483647 - 1},
        {"-0.0", -0.0, true, 0},
        {"0", 0.0, true, 0},
        {"99.9", 99.9, true, 99},
        {"-7.9", -7.9, true, -7},
    };
    for (bool periodic : {false, true}) {
        for (const Row& r : rows) {
            const std::string row = std::string(periodic ? "runPeriodically " : "runLater ") + r.name;
            TimedTaskList tasks;
            auto standing = tasks.runLater(50, [](TimedTask&) {});  // a task already waiting
            const std::vector<TimedTaskList::TaskPtr> before = tasks.tasks();
            const int standingTimer = standing->timer;
            int calls = 0;
            traced.clear();
            auto made = periodic ? tasks.runPeriodically(r.ms, [&](TimedTask&) { ++calls; })
                                 : tasks.runLater(r.ms, [&](TimedTask&) { ++calls; });
            if (!r.taken) {
                EXPECT_EQ(made, nullptr) << row;
                EXPECT_EQ(tasks.tasks(), before) << row << ": a refused call changed the list";
                EXPECT_EQ(standing->timer, standingTimer) << row;
                ASSERT_EQ(traced.size(), 1u) << row;
                EXPECT_NE(traced[0].find(periodic ? "runPeriodically refused" : "runLater refused"), std::string::npos)
                    << row << ": " << traced[0];
                for (int i = 0; i < 3; ++i) tasks.update(10, host);
                EXPECT_EQ(calls, 0) << row;
                continue;
            }
            ASSERT_NE(made, nullptr) << row;
            EXPECT_TRUE(traced.empty()) << row;
            EXPECT_EQ(tasks.size(), 2u) << row;
            EXPECT_EQ(made->interval, r.interval) << row;
            EXPECT_EQ(made->timer, r.interval) << row;
            EXPECT_EQ(made->repeats, periodic) << row;
            // Three steps: a time of at most 10 ms is called at the first,
            // a periodic one at every step; the longest never, and no timer overflows.
            for (int i = 0; i < 3; ++i) tasks.update(10, host);
            const int expected = r.interval > 10 ? (r.interval <= 30 ? 1 : 0) : (periodic ? 3 : 1);
            EXPECT_EQ(calls, expected) << row;
            if (r.interval == 2147483647) {
                EXPECT_EQ(made->timer, 2147483647 - 30) << row;
            }
        }
    }
}

TEST_F(TimedTaskTest, TasksRemovedByAnEarlierTaskOfTheStepLeaveNoDueTaskBehind) {
    // The actor's tasks stand before the task that retires the actor, once
    // one of them, once two side by side; a due task and a task added during
    // the step come after. Each of those runs in this step.
    for (int bound : {1, 2}) {
        SCOPED_TRACE(bound);
        TimedTaskList tasks;
        FakeActor actor;
        std::vector<std::string> ran;
        std::vector<TimedTaskList::TaskPtr> ofActor;
        for (int i = 0; i < bound; ++i)
            ofActor.push_back(tasks.runLater(1000, [&](TimedTask&) { ran.push_back("actor"); }, &actor));
        tasks.runLater(0, [&](TimedTask&) {
            ran.push_back("retire");
            tasks.removeTasksOf(actor);
            tasks.runLater(0, [&](TimedTask&) { ran.push_back("added"); });
        });
        auto removed = tasks.runLater(0, [&](TimedTask&) { ran.push_back("removed"); });
        tasks.runLater(0, [&](TimedTask&) {
            ran.push_back("due");
            tasks.remove(*removed);  // already ran: nothing else moves
        });
        tasks.update(10, host);
        EXPECT_EQ(ran, (std::vector<std::string>{"retire", "removed", "due", "added"}));
        EXPECT_EQ(tasks.size(), 0u);
        for (auto& t : ofActor) EXPECT_TRUE(t->done);
    }
    // A removal that goes ahead of the walk leaves the removed task uncalled.
    TimedTaskList tasks;
    std::vector<std::string> ran;
    TimedTaskList::TaskPtr later;
    tasks.runLater(0, [&](TimedTask&) {
        ran.push_back("first");
        EXPECT_TRUE(tasks.remove(*later));
    });
    later = tasks.runLater(0, [&](TimedTask&) { ran.push_back("later"); });
    tasks.runLater(0, [&](TimedTask&) { ran.push_back("last"); });
    tasks.update(10, host);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(tasks.size(), 0u);
}

TEST_F(TimedTaskTest, RemoveInsideTheWalkTakesTheFirstOccurrenceAndAddBackRuns) {
    // Listed twice: removing it from an earlier task of the step leaves the
    // other entry, which still runs in this step.
    std::vector<std::string> ran;
    auto twice = std::make_shared<TimedTask>([&](TimedTask&) { ran.push_back("twice"); }, 10, true, nullptr);
    list.runLater(0, [&](TimedTask&) { EXPECT_TRUE(list.remove(*twice)); });
    list.add(twice);
    list.add(twice);
    steps(1);
    EXPECT_EQ(ran, std::vector<std::string>{"twice"});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.tasks()[0], twice);

    // A task that restarts itself (removed and added back by its own function)
    // and one that an earlier task removes and adds back both go on running.
    list.clear();
    ran.clear();
    TimedTaskList::TaskPtr self, other;
    self = list.runPeriodically(20, [&](TimedTask& t) {
        ran.push_back("self");
        EXPECT_TRUE(list.remove(t));
        list.add(self);
    });
    list.runLater(0, [&](TimedTask&) {
        EXPECT_TRUE(list.remove(*other));
        list.add(other);
    });
    other = list.runPeriodically(20, [&](TimedTask&) { ran.push_back("other"); });
    steps(4);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(self->done);
    EXPECT_FALSE(other->done);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "self"), 2);  // every 20 ms: restarting keeps the period
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "other"), 2);  // visited once a step

    // A task that removes itself without adding back does not make the walk
    // skip the task after it.
    list.clear();
    ran.clear();
    list.runPeriodically(10, [&](TimedTask& t) {
        ran.push_back("leaves");
        list.remove(t);
    });
    list.runLater(0, [&](TimedTask&) { ran.push_back("next"); });
    steps(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"leaves", "next"}));
    EXPECT_EQ(list.size(), 0u);
}

TEST_F(TimedTaskTest, TasksOfARetiredActorReadDoneAlsoBetweenSteps) {
    // A behaviour that reschedules `if (task.done)` must see its task ended.
    FakeActor actor;
    auto later = list.runLater(1000, [](TimedTask&) {}, &actor);
    auto periodic = list.runPeriodically(10, [](TimedTask&) {}, &actor);
    auto scene = list.runLater(1000, [](TimedTask&) {});
    steps(1);
    list.removeTasksOf(actor);
    EXPECT_TRUE(later->done);
    EXPECT_TRUE(periodic->done);
    EXPECT_FALSE(scene->done);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.tasks()[0], scene);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Task chains: a function that schedules itself again (with runLater or by
// taking its periodic task out and adding it back), chains of different
// functions, and tasks added by other tasks. The calls of each step are
// counted per function. A cap in the functions ends a runaway chain, so a
// walk that would never end fails here instead of hanging. A chain made
// within a step runs MAX_CHAIN_DEPTH + 1 calls deep in it (6).
TEST_F(TimedTaskTest, ChainsEndTheirStepAndPeriodicTasksKeepTheirPeriods) {
    constexpr int cap = 1000;
    struct Run {
        TimedTaskList* list = nullptr;
        int total = 0;
        std::vector<std::shared_ptr<void>> keep;  // what the chains' functions point to
        std::vector<std::map<std::string, int>> perStep;  // calls of each function, per step
        bool count(const std::string& name) {
            ++perStep.back()[name];
            return ++total < cap;  // false: a runaway chain, stop scheduling
        }
    };
    struct Case {
        const char* name;
        std::function<void(Run&)> start;
        int steps;
        std::map<std::string, std::vector<int>> calls;  // per function: its calls in each step
    };
    // f schedules itself again with runLater(d) each time it runs.
    auto selfChain = [](int d) {
        return [d](Run& r) {
            auto f = std::make_shared<TimedTask::Function>();
            r.keep.push_back(f);
            *f = [&r, fp = f.get(), d](TimedTask&) {
                if (r.count("f")) r.list->runLater(d, *fp);
            };
            r.list->runLater(0, *f);
        };
    };
    // A periodic task that takes itself out of the list and adds itself back.
    auto readded = [](int period) {
        return [period](Run& r) {
            auto self = std::make_shared<TimedTaskList::TaskPtr>();
            r.keep.push_back(self);
            *self = r.list->runPeriodically(period, [&r, sp = self.get()](TimedTask& t) {
                if (!r.count("p")) return;
                r.list->remove(t);
                r.list->add(*sp);
            });
        };
    };
    Case cases[] = {
        {"later 0 from its own function: as deep as a chain runs, each step", selfChain(0), 4, {{"f", {6, 6, 6, 6}}}},
        {"later 10 from its own function: as deep as a chain runs, each step", selfChain(10), 4, {{"f", {6, 6, 6, 6}}}},
        {"later 20 from its own function: first update in the same step", selfChain(20), 4, {{"f", {1, 1, 1, 1}}}},
        {"later 30 from its own function", selfChain(30), 5, {{"f", {1, 0, 1, 0, 1}}}},
        {"periodic 20 re-added by its function keeps its period", readded(20), 6, {{"p", {0, 1, 0, 1, 0, 1}}}},
        {"periodic 10 re-added by its function", readded(10), 4, {{"p", {1, 1, 1, 1}}}},
        {"periodic 30 re-added by its function", readded(30), 6, {{"p", {0, 0, 1, 0, 0, 1}}}},
        {"periodic 0 re-added by its function", readded(0), 3, {{"p", {1, 1, 1}}}},
        {"a chain of different functions runs in the same step",
         [](Run& r) {
             r.list->runLater(0, [&r](TimedTask&) {
                 r.count("a");
                 r.list->runLater(0, [&r](TimedTask&) {
                     r.count("b");
                     r.list->runLater(10, [&r](TimedTask&) { r.count("c"); });
                 });
             });
         },
         2, {{"a", {1, 0}}, {"b", {1, 0}}, {"c", {1, 0}}}},
        {"two functions scheduling each other: six calls a step",
         [](Run& r) {
             auto a = std::make_shared<TimedTask::Function>();
             auto b = std::make_shared<TimedTask::Function>();
             r.keep.push_back(a);
             r.keep.push_back(b);
             *a = [&r, bp = b.get()](TimedTask&) {
                 if (r.count("a")) r.list->runLater(0, *bp);
             };
             *b = [&r, ap = a.get()](TimedTask&) {
                 if (r.count("b")) r.list->runLater(0, *ap);
             };
             r.list->runLater(0, *a);
         },
         3, {{"a", {3, 3, 3}}, {"b", {3, 3, 3}}}},
        {"a periodic task adding a task of another function: it runs in the same step",
         [](Run& r) {
             r.list->runPeriodically(10, [&r](TimedTask&) {
                 r.count("g");
                 r.list->runLater(0, [&r](TimedTask&) { r.count("h"); });
             });
         },
         3, {{"g", {1, 1, 1}}, {"h", {1, 1, 1}}}},
        {"tasks of one function made side by side all run",
         [](Run& r) {
             for (int i = 0; i < 3; ++i) r.list->runLater(0, [&r](TimedTask&) { r.count("same"); });
         },
         2, {{"same", {3, 0}}}},
        {"a function adding two of itself: the step ends, each chain six deep",
         [](Run& r) {
             auto f = std::make_shared<TimedTask::Function>();
             r.keep.push_back(f);
             *f = [&r, fp = f.get()](TimedTask&) {
                 if (!r.count("f")) return;
                 r.list->runLater(0, *fp);
                 r.list->runLater(0, *fp);
             };
             r.list->runLater(0, *f);
         },
         1, {{"f", {1 + 2 + 4 + 8 + 16 + 32}}}},
        {"a task re-adding an older periodic task of its own function",
         [](Run& r) {
             auto other = std::make_shared<TimedTaskList::TaskPtr>();
             r.keep.push_back(other);
             auto f = std::make_shared<TimedTask::Function>();
             *f = [&r, op = other.get()](TimedTask& t) {
                 if (!r.count("f") || &t == op->get()) return;
                 r.list->remove(**op);
                 r.list->add(*op);
             };
             r.list->runPeriodically(10, *f);
             *other = r.list->runPeriodically(10, *f);
         },
         3, {{"f", {2, 2, 2}}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimedTaskList tasks;
        Run r;
        r.list = &tasks;
        c.start(r);
        for (int i = 0; i < c.steps; ++i) {
            r.perStep.emplace_back();
            tasks.update(10, host);
        }
        for (const auto& [name, expected] : c.calls) {
            std::vector<int> got;
            for (auto& s : r.perStep) got.push_back(s[name]);
            EXPECT_EQ(got, expected) << name;
        }
        tasks.clear();
    }
}


// A chain: each call counted per step under its name, with a cap on all the
// calls so that a walk that would never end fails instead of hanging.
struct ChainRun {
    TimedTaskList* list = nullptr;
    int total = 0;
    std::vector<std::map<std::string, int>> perStep;
    bool count(const std::string& name) {
        ++perStep.back()[name];
        return ++total < 1000;
    }
};
ChainRun* chainRun = nullptr;  // what the plain functions below reach

// Plain functions, noexcept as much code is: each its own code.
void plainC(TimedTask&) noexcept { chainRun->count("c"); }
void plainB(TimedTask&) noexcept {
    if (chainRun->count("b")) chainRun->list->runLater(0, &plainC);
}
void plainA(TimedTask&) noexcept {
    if (chainRun->count("a")) chainRun->list->runLater(10, &plainB);
}
void plainSelf(TimedTask&) noexcept {
    if (chainRun->count("self")) chainRun->list->runLater(0, &plainSelf);
}
// What one helper wraps or std::bind binds: different functions of one signature.
void boundStep(ChainRun* r, const char* name, const char* next) {
    if (r->count(name) && next) r->list->runLater(0, std::bind(&boundStep, r, next, static_cast<const char*>(nullptr)));
}
void wrappedC(ChainRun& r) { r.count("c"); }
void wrappedB(ChainRun& r);
void wrappedA(ChainRun& r);
TimedTask::Function wrap(void (*f)(ChainRun&)) {
    return [f](TimedTask&) { f(*chainRun); };
}
void wrappedB(ChainRun& r) {
    if (r.count("b")) r.list->runLater(0, wrap(&wrappedC));
}
void wrappedA(ChainRun& r) {
    if (r.count("a")) r.list->runLater(0, wrap(&wrappedB));
}
// A chain of `length` levels made by one helper, each level its own name.
TimedTask::Function level(int at, int length) {
    return [at, length](TimedTask&) {
        if (chainRun->count("level " + std::to_string(at)) && at + 1 < length)
            chainRun->list->runLater(0, level(at + 1, length));
    };
}

// A task made by a task running in this step runs in this step, whatever
// its function (a plain noexcept function, one wrapped by a helper lambda or
// bound with std::bind: different functions of one type), down to a depth of
// MAX_CHAIN_DEPTH tasks made one by another in the step; deeper, it waits
// for the next step, so that no chain holds the step, a task that makes
// itself again included.
TEST_F(TimedTaskTest, ChainsOfDifferentFunctionsRunInTheirStepDownToTheDepthLimit) {
    constexpr int limit = TimedTaskList::MAX_CHAIN_DEPTH;
    // The calls of the step of a chain as deep as the limit allows, then the next.
    // Levels [from, to) each called once, in step `in` of `steps`.
    auto levels = [](int from, int to, int in, int steps, std::map<std::string, std::vector<int>> calls = {}) {
        for (int i = from; i < to; ++i) {
            std::vector<int> v(static_cast<std::size_t>(steps), 0);
            v[static_cast<std::size_t>(in)] = 1;
            calls["level " + std::to_string(i)] = v;
        }
        return calls;
    };
    struct Case {
        const char* name;
        std::function<void(ChainRun&)> start;
        int steps;
        std::map<std::string, std::vector<int>> calls;
    };
    const auto deep = levels(2 * (limit + 1), 2 * (limit + 1) + 1, 2, 3,
                             levels(limit + 1, 2 * (limit + 1), 1, 3, levels(0, limit + 1, 0, 3)));
    Case cases[] = {
        {"noexcept plain functions", [](ChainRun& r) { r.list->runLater(0, &plainA); }, 2,
         {{"a", {1, 0}}, {"b", {1, 0}}, {"c", {1, 0}}}},
        {"different functions wrapped by one helper lambda", [](ChainRun& r) { r.list->runLater(0, wrap(&wrappedA)); },
         2, {{"a", {1, 0}}, {"b", {1, 0}}, {"c", {1, 0}}}},
        {"different functions bound with std::bind to one signature",
         [](ChainRun& r) {
             r.list->runLater(0, [&r](TimedTask&) {
                 if (r.count("a")) r.list->runLater(0, std::bind(&boundStep, &r, "b", "c"));
             });
         },
         2, {{"a", {1, 0}}, {"b", {1, 0}}, {"c", {1, 0}}}},
        {"a chain below the depth limit", [](ChainRun& r) { r.list->runLater(0, level(0, limit)); }, 2,
         levels(0, limit, 0, 2)},
        {"a chain at the depth limit", [](ChainRun& r) { r.list->runLater(0, level(0, limit + 1)); }, 2,
         levels(0, limit + 1, 0, 2)},
        {"a chain beyond the depth limit goes on in the next steps",
         [](ChainRun& r) { r.list->runLater(0, level(0, 2 * (limit + 1) + 1)); }, 3, deep},
        {"a plain function making itself again: the step ends",
         [](ChainRun& r) { r.list->runLater(0, &plainSelf); }, 3,
         {{"self", {limit + 1, limit + 1, limit + 1}}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimedTaskList tasks;
        ChainRun r;
        r.list = &tasks;
        chainRun = &r;
        c.start(r);
        for (int i = 0; i < c.steps; ++i) {
            r.perStep.emplace_back();
            tasks.update(10, host);
        }
        EXPECT_LT(r.total, 1000) << "a chain held the step";
        for (const auto& [name, expected] : c.calls) {
            std::vector<int> got;
            for (auto& st : r.perStep) got.push_back(st.count(name) ? st.at(name) : 0);
            EXPECT_EQ(got, expected) << name;
        }
        tasks.clear();
        chainRun = nullptr;
    }
}

}  // namespace
}  // namespace velmora

/*
 * Drives the tween manager by hand: a test starts tweens, passes milliseconds to
 * TweenManager::update in place of a real clock, then checks values, flags, callback order and
 * list membership. The manager keeps its lists in static state that outlives a test, so the
 * fixture resets it before and after each one. Tweens are mostly locals of the test body that the
 * manager refers to by address, which is why several tests look at cancelling, destroying or
 * restarting them in mid-run. Trace messages are captured in the fixture, so errors swallowed by
 * the manager can still be checked.
 */
#include "utils/motion/TweenManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Trace.h"
#include "utils/TextError.h"
#include "utils/motion/Easing.h"
#include "utils/motion/TweenFloat.h"
#include "utils/motion/TweenFloat2.h"
#include "utils/motion/TweenTimer.h"

namespace velmora {
namespace {

class TweenManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TweenManager::resetStatics();
        // The handler captures this, so it must not stay installed beyond the fixture's life. The
        // message arrives as a view and is copied into a string, because the viewed text need not
        // outlive the call.
        previous_ = platform::setTraceOutput([this](std::string_view m, const platform::SourcePos&) {
            traced.emplace_back(m);
        });
    }
    void TearDown() override {
        // Puts the earlier handler back before the fixture, and with it the captured this, goes
        // away.
        platform::setTraceOutput(previous_);
        TweenManager::resetStatics();
    }
    // Compares addresses, not values, so two tweens in the same state are still told apart.
    static bool isActive(const TweenObject& t) {
        const auto& a = TweenManager::activeObjects();
        return std::find(a.begin(), a.end(), &t) != a.end();
    }
    std::vector<std::string> traced;

private:
    platform::TraceOutput previous_;
};

TEST_F(TweenManagerTest, LinearTweenStepsAndCompletesAfterItsLastUpdate) {
    TweenFloat t;
    std::string log;
    // Attaching callbacks after tween() works here because a positive duration leaves the first
    // update to a later manager step. Logging active inside the completion shows that the flag is
    // already cleared when that callback runs.
    t.tween(0, 100, Easing::linear, 100)
        .doOnUpdate([&] { log += std::string("u") + std::to_string(static_cast<int>(t.value)) + " "; })
        .doOnComplete([&] { log += std::string("complete(active=") + std::to_string(t.active) + ") "; });
    EXPECT_EQ(t.value, 0.0);
    std::string expected;
    for (int step = 1; step <= 10; ++step) {
        SCOPED_TRACE(step);
        TweenManager::update(10);
        EXPECT_EQ(t.value, step * 10.0);
        EXPECT_TRUE(t.updated);
        expected += std::string("u") + std::to_string(step * 10) + " ";
    }
    expected += "complete(active=0) ";
    EXPECT_EQ(log, expected);  // the last update runs before the completion, once
    EXPECT_TRUE(t.finished);
    EXPECT_FALSE(isActive(t));
    TweenManager::update(10);  // eleventh step: not stepped, updated cleared
    EXPECT_FALSE(t.updated);
    EXPECT_EQ(t.value, 100.0);
    EXPECT_EQ(log, expected);
}

TEST_F(TweenManagerTest, StepsPastTheEndStopAtTheDuration) {
    TweenFloat t;
    int completed = 0;
    t.tween(5, 15, Easing::quadIn, 25).doOnComplete([&] { ++completed; });
    // The step overshoots, 30 against a duration of 25, so time is held at 25 and the value lands
    // exactly on the end value.
    TweenManager::update(30);
    EXPECT_EQ(t.time, 25);
    EXPECT_EQ(t.value, 15.0);
    EXPECT_EQ(completed, 1);

    // A negative duration completes at the first step with the end value.
    TweenFloat neg;
    neg.tween(1, 2, nullptr, -5);
    TweenManager::update(10);
    EXPECT_TRUE(neg.finished);
    EXPECT_EQ(neg.value, 2.0);
}

TEST_F(TweenManagerTest, ZeroDurationCompletesInsideTheCall) {
    TweenFloat t;
    std::string log;
    t.doOnUpdate([&] { log += "u"; }).doOnComplete([&] { log += "c"; });  // set before: they run
    t.tween(3, 9, Easing::backOut, 0);
    EXPECT_EQ(t.value, 9.0);
    // A zero duration is stored as 1, although the tween has already completed by the time the
    // call returns.
    EXPECT_EQ(t.duration, 1);
    EXPECT_EQ(log, "uc");
    EXPECT_FALSE(isActive(t));

    TweenFloat chained;
    bool ran = false;
    chained.tween(0, 1, nullptr, 0).doOnComplete([&] { ran = true; });  // set after: never runs
    for (int i = 0; i < 3; ++i) TweenManager::update(10);
    EXPECT_FALSE(ran);
    EXPECT_EQ(chained.value, 1.0);

    auto timer = TweenManager::timer(0);
    EXPECT_TRUE(timer->finished);
}

TEST_F(TweenManagerTest, CancelFinishRestartPause) {
    TweenFloat t;
    int updates = 0, completes = 0;
    // A null easing gives linear progress: after 30 of 100 ms the value is 30.0.
    t.tween(0, 100, nullptr, 100).doOnUpdate([&] { ++updates; }).doOnComplete([&] { ++completes; });
    TweenManager::update(30);
    // Cancel: no callback, value stays, inactive; again does nothing.
    TweenManager::cancel(t);
    EXPECT_FALSE(t.active);
    EXPECT_EQ(t.value, 30.0);
    TweenManager::cancel(t);
    TweenManager::update(10);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(completes, 0);

    // Restart after cancel, and restart while running: from time 0, in the list once.
    t.tween(0, 10, nullptr, 100);
    TweenManager::update(50);
    // The tween is at time 50 when it is started again. Time goes back to 0 and the new range
    // applies, so the next 10 ms give 100 + 100 * 0.1 = 110.
    t.tween(100, 200, nullptr, 100);
    EXPECT_EQ(TweenManager::activeObjects().size(), 1u);
    TweenManager::update(10);
    EXPECT_EQ(t.time, 10);
    EXPECT_EQ(t.value, 110.0);

    // Pause keeps time and value; resume goes on from there.
    t.paused = true;
    TweenManager::update(10);
    EXPECT_EQ(t.time, 10);
    EXPECT_EQ(t.value, 110.0);
    t.paused = false;
    TweenManager::update(10);
    EXPECT_EQ(t.value, 120.0);

    // Finish: the end value with both callbacks, out of the list.
    updates = completes = 0;
    TweenManager::finish(t);
    EXPECT_EQ(t.value, 200.0);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(isActive(t));
    TweenManager::finish(t);  // not running: nothing
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenManagerTest, TweensFinishingTogetherAndTwoValues) {
    TweenFloat a, b, c;
    TweenFloat2 xy;
    a.tween(0, 1, nullptr, 20);
    b.tween(0, 1, nullptr, 20);
    c.tween(0, 1, nullptr, 40);
    xy.tween(0, 10, 100, 50, Easing::quadIn, 20);  // first pair, then second
    TweenManager::update(10);
    // Halfway through, quadIn yields 0.5 * 0.5 = 0.25, so the first value is 10 * 0.25 = 2.5 and
    // the second is 100 - 50 * 0.25 = 87.5.
    EXPECT_EQ(xy.value1, 2.5);
    EXPECT_EQ(xy.value2, 87.5);
    TweenManager::update(10);
    EXPECT_TRUE(a.finished && b.finished && xy.finished);
    // Three tweens leave the list within one step while c, started between them, stays. Its value
    // of 0.5 shows that the removals around it neither skipped it nor stepped it twice.
    ASSERT_EQ(TweenManager::activeObjects().size(), 1u);
    EXPECT_EQ(TweenManager::activeObjects()[0], &c);
    EXPECT_EQ(c.value, 0.5);
    EXPECT_EQ(xy.value1, 10.0);
    EXPECT_EQ(xy.value2, 50.0);
}

TEST_F(TweenManagerTest, TimerCompletesAtItsStepAndIsKeptAliveByTheManager) {
    int firedAt = 0;
    int step = 0;
    {
        auto timer = TweenManager::timer(500);
        timer->doOnComplete([&] { firedAt = step; });
    }  // the caller dropped it
    // 500 ms in steps of 10 end at step 50; the ten further steps would expose a late or repeated
    // firing.
    while (step < 60) {
        ++step;
        TweenManager::update(10);
    }
    EXPECT_EQ(firedAt, 50);
    EXPECT_TRUE(TweenManager::activeObjects().empty());
}

TEST_F(TweenManagerTest, TextErrorInACallbackIsTracedAndEndsOnlyThatTween) {
    TweenFloat failing, finishingBadly, healthy;
    int failingUpdates = 0, healthyUpdates = 0;
    bool completedAfterBadUpdate = false;
    failing.tween(0, 1, nullptr, 100).doOnUpdate([&] {
        ++failingUpdates;
        throw TextError("update failed");
    });
    finishingBadly.tween(0, 1, nullptr, 10)
        .doOnUpdate([&] { throw TextError("last update failed"); })
        .doOnComplete([&] { completedAfterBadUpdate = true; });
    healthy.tween(0, 1, nullptr, 100).doOnUpdate([&] { ++healthyUpdates; });
    for (int i = 0; i < 5; ++i) TweenManager::update(10);
    EXPECT_EQ(failingUpdates, 1);  // ended, not failing again at every step
    EXPECT_FALSE(failing.active);
    EXPECT_FALSE(isActive(failing));
    EXPECT_TRUE(finishingBadly.finished);
    EXPECT_TRUE(completedAfterBadUpdate);  // the last step's other callback still ran
    EXPECT_EQ(healthyUpdates, 5);
    // The walk runs from the last started to the first.
    EXPECT_EQ(traced, (std::vector<std::string>{"last update failed", "update failed"}));

    // Other errors propagate to the engine's step.
    TweenFloat fatal;
    fatal.tween(0, 1, nullptr, 100).doOnUpdate([] { throw std::runtime_error("fatal"); });
    EXPECT_THROW(TweenManager::update(10), std::runtime_error);
}

TEST_F(TweenManagerTest, RestartFromItsOwnCompletionKeepsOneEntry) {
    TweenFloat loop;
    int rounds = 0;
    loop.doOnComplete([&] {
        // Restarts after the first and second completion only; the third raises rounds to 3 and
        // lets the tween end.
        if (++rounds < 3) loop.tween(0, 100, nullptr, 40);
    });
    loop.tween(0, 100, nullptr, 40);
    std::vector<int> times;
    for (int i = 0; i < 12; ++i) {
        TweenManager::update(10);
        times.push_back(loop.time);
        EXPECT_LE(TweenManager::activeObjects().size(), 1u);
    }
    // One step of 10 ms per manager step, three rounds of 40 ms.
    EXPECT_EQ(times, (std::vector<int>{10, 20, 30, 0, 10, 20, 30, 0, 10, 20, 30, 40}));
    EXPECT_EQ(rounds, 3);
    EXPECT_TRUE(TweenManager::activeObjects().empty());
}

TEST_F(TweenManagerTest, CallbacksMayReplaceOrClearThemselvesWhileRunning) {
    TweenFloat t;
    std::vector<std::string> log;
    std::string big(100, 'x');  // captures too large to be stored inside the function object
    t.doOnComplete([&, big] {
        log.push_back(std::string("first ") + std::to_string(big.size()));
        t.tween(0, 1, nullptr, 10).doOnComplete([&, big] {
            log.push_back(std::string("second ") + std::to_string(big.size()));
            // Clearing the member must not destroy the closure being executed, since the next line
            // still reads its own copy of big.
            t.onComplete = nullptr;  // clears itself
            log.push_back(std::string("cleared ") + std::to_string(big.size()));
            t.tween(0, 1, nullptr, 10);
        });
        log.push_back(std::string("replaced ") + std::to_string(big.size()));  // the running function is intact
    });
    t.tween(0, 1, nullptr, 10);
    for (int i = 0; i < 4; ++i) TweenManager::update(10);
    EXPECT_EQ(log, (std::vector<std::string>{"first 100", "replaced 100", "second 100", "cleared 100"}));
    EXPECT_FALSE(static_cast<bool>(t.onComplete));

    // A callback that finishes its own tween does not run itself again.
    TweenFloat f;
    int updates = 0;
    f.tween(0, 10, nullptr, 100).doOnUpdate([&] {
        ++updates;
        // finish() would normally run the update callback, as the cancel test shows, so without a
        // guard this would recurse.
        TweenManager::finish(f);
    });
    TweenManager::update(10);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(f.value, 10.0);
    EXPECT_TRUE(f.finished);
    EXPECT_TRUE(static_cast<bool>(f.onUpdate));

    // Durations at the Int limit do not overflow.
    TweenFloat longest;
    longest.tween(0, 1, nullptr, 2147483647);
    // Adding 10 here would give 2147483650, past the 32-bit maximum of 2147483647, so the end has
    // to be detected without overflowing that sum.
    longest.time = 2147483640;
    TweenManager::update(10);
    EXPECT_TRUE(longest.finished);
}

TEST_F(TweenManagerTest, OwnersMayDestroyTheirTweensAtAnyTime) {
    auto gone = std::make_unique<TweenFloat>();
    auto selfDestroying = std::make_unique<TweenFloat>();
    TweenFloat survivor;
    gone->tween(0, 1, nullptr, 100);
    // The tween, and the callback stored in it, are destroyed while that callback runs, so the
    // manager must not touch the object once it returns.
    selfDestroying->tween(0, 1, nullptr, 100).doOnUpdate([&] { selfDestroying.reset(); });
    survivor.tween(0, 1, nullptr, 100);
    gone.reset();
    TweenManager::update(10);
    EXPECT_EQ(selfDestroying, nullptr);
    EXPECT_EQ(survivor.time, 10);
    ASSERT_EQ(TweenManager::activeObjects().size(), 1u);

    auto finishedThenGone = std::make_unique<TweenFloat>();
    finishedThenGone->tween(0, 1, nullptr, 10);
    TweenManager::update(10);
    // A finished tween is still listed after the step that ended it, so its destruction has to
    // remove it from this list as well, or a dangling pointer would remain.
    EXPECT_EQ(TweenManager::finishedObjects().size(), 1u);
    finishedThenGone.reset();
    EXPECT_TRUE(TweenManager::finishedObjects().empty());
    TweenManager::update(10);
}

TEST_F(TweenManagerTest, ResetDropsRunningTweensWithoutCallbacks) {
    TweenFloat t;
    bool called = false;
    t.tween(0, 1, nullptr, 20).doOnComplete([&] { called = true; });
    TweenManager::resetStatics();
    TweenManager::update(50);
    EXPECT_FALSE(called);
    EXPECT_FALSE(t.active);
    // No callback is attached again: the one set before the reset is still in the tween and runs
    // when this start completes.
    t.tween(0, 1, nullptr, 20);  // can be started again
    TweenManager::update(20);
    EXPECT_TRUE(called);
}

}  // namespace
}  // namespace velmora

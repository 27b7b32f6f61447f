/*
 * Drives the script API against a bare engine, without frames, and checks what lands in the
 * engine's and the actors' lists. The first fixture points the static Script::engine at its own
 * engine, so calls on a script end in lists the test can read. The second needs no engine: it
 * steps TweenManager by hand and reads the tweened fields back. Both work on static state, so each
 * resets what it used after a test, or the next test would start with leftovers.
 */
#include "behavior/Script.h"

#include <box2d/b2_math.h>
#include <gtest/gtest.h>

#include <limits>

#include "behavior/BehaviorTestClasses.h"
#include "support/TraceRecorder.h"
#include "utils/TimedTask.h"
#include "utils/motion/TweenManager.h"

namespace velmora {
namespace {

using testing::BareEngine;
using testing::TraceRecorder;

// gtest builds a new fixture for each test, so listeners and tasks left in the engine do not carry
// over. TearDown runs while the engine member still exists, so Script::engine is cleared before
// its target is destroyed.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::registerTestClasses();
        Script::engine = &engine;
    }
    void TearDown() override { Script::resetStatics(); }
    BareEngine engine;
};

TEST_F(ScriptTest, NamesAndDefaults) {
    testing::Sheet sheet;
    EXPECT_EQ(sheet.toInternalName("Alone"), "_Alone");
    EXPECT_EQ(sheet.toInternalName("Speed"), "_Speed");  // the class record's display name
    // A name the sheet has no field for comes back unchanged, without the underscore.
    EXPECT_EQ(sheet.toInternalName("Other"), "Other");
    // A plain scene script has no such field either, so even "Alone" stays as it is.
    SceneScript bare;
    EXPECT_EQ(bare.toInternalName("Alone"), "Alone");

    // The default depends on the type alone: a number of either kind gives 0.0, and null and a
    // list both give null.
    struct Row {
        Value in, out;
    } rows[] = {{Value(true), Value(false)}, {Value(2.5), Value(0.0)}, {Value(3), Value(0.0)},
                {Value("x"), Value("")},     {Value(), Value()},        {Value::list(), Value()}};
    for (const Row& r : rows) {
        EXPECT_EQ(Script::getDefaultValue(r.in), r.out) << r.in.toString();
        // The type is compared apart from the value: the default of the Int 3 must have the type
        // of 0.0.
        EXPECT_EQ(Script::getDefaultValue(r.in).type(), r.out.type()) << r.in.toString();
    }
}

// A full game reload starts the class-level values afresh, the gravity
// vector handed out without a world included.
TEST_F(ScriptTest, ResetStaticsStartsTheClassValuesAfresh) {
    // Each static first gets a value other than its default, so the checks below cannot pass on
    // untouched fields.
    SceneScript owner;
    Script::lastCreatedActor = owner.ref();
    Script::mpx = 1;
    Script::mpy = 2;
    Script::mrx = 3;
    Script::mry = 4;
    Script::imageApiAutoscale = false;
    Script::dummyVec.Set(5, 98);
    Script::resetStatics();
    EXPECT_EQ(Script::engine, nullptr);
    EXPECT_FALSE(Script::lastCreatedActor);
    EXPECT_EQ(Script::mpx + Script::mpy + Script::mrx + Script::mry, 0);
    EXPECT_TRUE(Script::imageApiAutoscale);
    EXPECT_EQ(Script::dummyVec.x, 0);
    EXPECT_EQ(Script::dummyVec.y, 0);
}

TEST_F(ScriptTest, PropertyChangedWalk) {
    SceneScript s;
    std::string calls;
    s.propertyChanged("a", Value(1));  // nothing registered: no effect
    // A listener for a pair stands in the lists of both names and is recorded in equalityPairs;
    // the handle finds it in either list.
    auto h1 = s.addPropertyChangeListener("a", "b", [&](const Value&, Script::PropertyList& l) {
        calls += '1';
        l.remove(l.current());  // leaves "a" and, as a pair member, "b" too
    });
    s.addPropertyChangeListener("a", "", [&](const Value& v, Script::PropertyList& l) {
        calls += '2';
        // The list grows during its own walk. The value test keeps a later change to another value
        // from adding more.
        if (v == Value(1)) l.add([&](const Value&, Script::PropertyList&) { calls += '3'; });
    });
    s.addPropertyChangeListener("a", "", [&](const Value&, Script::PropertyList&) {
        calls += 'E';
        throw TextError("listener failed");
    });
    TraceRecorder trace;
    // Walk of "a": the first listener logs 1 and removes itself, the second logs 2 and appends
    // one, the third logs E and throws, then the appended one logs 3.
    s.propertyChanged("a", Value(1));
    EXPECT_EQ(calls, "12E3");  // no skip after the self-removal, appended one runs, error contained
    EXPECT_EQ(trace.texts(), std::vector<std::string>{"listener failed"});
    EXPECT_FALSE(s.propertyChangeListeners["b"]->contains(h1));
    EXPECT_TRUE(s.equalityPairs.empty());
    calls.clear();
    // The pair listener was the only one on "b", so this change has no one left to call.
    s.propertyChanged("b", Value(2));
    EXPECT_EQ(calls, "");
}

// P listens to ("a", "b") and removes itself on "a"; M, later in "a"'s list,
// changes "b" during the same walk: P has left "b" already.
TEST_F(ScriptTest, SelfRemovedPairMemberLeavesTheOtherListAtOnce) {
    SceneScript s;
    std::string calls;
    s.addPropertyChangeListener("a", "b", [&](const Value&, Script::PropertyList& l) {
        calls += 'P';
        l.remove(l.current());
    });
    s.addPropertyChangeListener("a", "", [&](const Value&, Script::PropertyList&) {
        calls += 'M';
        // A nested walk of another property, started while the walk of "a" is still on. Were P
        // still in "b", the log would read "PMP".
        s.propertyChanged("b", Value(2));
    });
    s.propertyChanged("a", Value(1));
    EXPECT_EQ(calls, "PM");
    EXPECT_TRUE(s.equalityPairs.empty());
    EXPECT_TRUE(s.propertyChangeListeners["b"]->empty());
}

TEST_F(ScriptTest, NoWalkBeforeTheFirstRegistration) {
    SceneScript s;
    int calls = 0;
    // The list is filled by hand, past addPropertyChangeListener. propertyChanged depends on a
    // registration having been made through the script, not on what the map holds.
    s.propertyChangeListeners["a"] = std::make_shared<Script::PropertyList>();
    s.propertyChangeListeners["a"]->add([&](const Value&, Script::PropertyList&) { ++calls; });
    s.propertyChanged("a", Value(1));
    EXPECT_EQ(calls, 0);
}

TEST_F(ScriptTest, RegistrationsGoToTheirListsAndLeaveWithTheActor) {
    ActorBase me, other;
    ActorScript mine(&me);
    SceneScript scene;
    // Takes any arguments, so one lambda fits listener lists of different signatures. It returns
    // nothing, which is why the ad listener below has its own.
    auto noop = [](auto&&...) {};

    mine.addWhenUpdatedListener(nullptr, noop);   // the own actor
    scene.addWhenUpdatedListener(nullptr, noop);  // the engine
    mine.addWhenKilledListener(&other, noop);
    mine.addMousePressedListener(noop);
    mine.addKeyStateListener("left", noop);
    // The two numbers are the keys of the nested table: collisionListeners[3] first, then 1000004
    // inside it.
    mine.addSceneCollisionListener(3, 1000004, noop);
    mine.addActorPositionListener(&other, noop);
    mine.addActorPositionListener(&other, noop);
    mine.addMobileAdListener(2, [](Args) { return Value(); });

    // A null actor means the script's own target, so two equal calls went to two places: one entry
    // on the actor, one on the engine.
    EXPECT_EQ(me.whenUpdatedListeners.size(), 1u);
    EXPECT_EQ(engine.whenUpdatedListeners.size(), 1u);
    EXPECT_EQ(other.whenKilledListeners.size(), 1u);
    EXPECT_EQ(engine.whenMousePressedListeners.size(), 1u);
    EXPECT_TRUE(engine.hasKeyPressedListeners);
    ASSERT_TRUE(engine.whenKeyPressedListeners.find("left"));
    ASSERT_TRUE(engine.collisionListeners[3].find(1000004));
    EXPECT_EQ(me.collisionListenerCount, 1);
    // The count goes up with each registration, also for the same actor and listener.
    EXPECT_EQ(other.positionListenerCount, 2);
    ASSERT_EQ(engine.nativeListeners.size(), 1u);
    EXPECT_EQ(engine.nativeListeners[0]->metaType, NativeListener::TYPE_ADS);

    // One call has to reach the actor's own lists, those of the other actor and those of the
    // engine, since the actor keeps a record of what its scripts registered.
    me.removeAllListeners();  // killed or recycled
    EXPECT_EQ(me.whenUpdatedListeners.size(), 0u);
    EXPECT_EQ(engine.whenUpdatedListeners.size(), 1u);  // the scene behaviour's stays
    EXPECT_EQ(other.whenKilledListeners.size(), 0u);
    EXPECT_EQ(other.positionListeners.size(), 0u);
    EXPECT_EQ(engine.whenMousePressedListeners.size(), 0u);
    // The list under the key stays in the table and is only emptied, so find still returns a
    // pointer here.
    EXPECT_TRUE(engine.whenKeyPressedListeners.find("left")->empty());
    EXPECT_TRUE(engine.collisionListeners[3].find(1000004)->empty());
    EXPECT_TRUE(engine.nativeListeners.empty());
}

TEST_F(ScriptTest, RecordsOutliveTheListsTheyPointAt) {
    ActorBase me;
    ActorScript mine(&me);
    {
        // Dies at the end of this block, while the record of the listener on it lives on in the
        // first actor.
        ActorBase gone;
        mine.addWhenKilledListener(&gone, [](ListenerList<>&) {});
        mine.addKeyStateListener("jump", [](bool, bool, ListenerList<bool, bool>&) {});
        engine.resetListeners();  // a new scene drops the tables
    }
    me.removeAllListeners();  // must not touch the dead actor or the dropped table
    // The records are gone as well, though neither list was there to be removed from.
    EXPECT_EQ(me.registeredListenerCount(), 0u);
}

TEST_F(ScriptTest, NullTargetsAreRefused) {
    class Named : public SceneScript {};
    Named s;
    TraceRecorder trace;
    // A refused registration returns a null handle and traces one line, in which the class is
    // called Script although the caller is a derived one.
    EXPECT_EQ(s.addWhenCreatedListener(nullptr, [](ListenerList<>&) {}), nullptr);
    EXPECT_EQ(s.addActorEntersRegionListener(nullptr, [](ActorBase*, ListenerList<ActorBase*>&) {}), nullptr);
    EXPECT_EQ(trace.texts(), (std::vector<std::string>{"Error in Script: Cannot add listener function to null actor.",
                                                       "Error in Script: Cannot add listener function to null region."}));
}

TEST_F(ScriptTest, SceneMessagesGoThroughTheEngine) {
    auto b = testing::makeBehavior(&engine, &engine, "Five", "tests.AnswersFive");
    engine.behaviors.add(b);
    b->initScript();
    SceneScript s;
    // sayToScene addresses one behaviour by name, shoutToScene names none; with a single behaviour
    // in the engine both bring back its answer.
    EXPECT_EQ(s.sayToScene("Five", "ask"), Value(5));
    EXPECT_EQ(s.shoutToScene("ask"), Value(5));
    EXPECT_TRUE(s.sceneHasBehavior("Five"));
    s.disableBehaviorForScene("Five");
    EXPECT_FALSE(s.isBehaviorEnabledForScene("Five"));
    s.enableBehaviorForScene("Five");
    EXPECT_TRUE(s.isBehaviorEnabledForScene("Five"));
    // Here the script switches off its own behaviour, which must show in the engine's list under
    // the same name.
    b->script->disableThisBehavior();
    EXPECT_FALSE(engine.behaviors.isBehaviorEnabled("Five"));
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The script API's timed tasks go to the engine's list on its rule: a time
// that is no Int of milliseconds is refused (traced, no task), a valid one
// is kept exactly.
TEST_F(ScriptTest, TimedTasksOfATimeThatIsNoIntOfMillisecondsAreRefused) {
    TraceRecorder trace;
    for (bool periodic : {false, true}) {
        // No number, no finite number, and a number above the largest Int, 2147483647.
        for (double ms : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(), 3e9}) {
            const std::size_t tasks = engine.tasks.size();
            trace.clear();
            auto made = periodic ? Script::runPeriodically(ms, [](TimedTask&) {}) : Script::runLater(ms, [](TimedTask&) {});
            EXPECT_EQ(made, nullptr) << ms;
            EXPECT_EQ(engine.tasks.size(), tasks) << ms;
            // The trace was cleared for this value, so this counts exactly one line per refused
            // call.
            EXPECT_EQ(trace.lines.size(), 1u) << ms;
        }
        // Both ends of the Int range are accepted: the smallest by the periodic task, the largest
        // by the one that runs once.
        auto kept = periodic ? Script::runPeriodically(-2147483648.0, [](TimedTask&) {})
                             : Script::runLater(2147483647.0, [](TimedTask&) {});
        ASSERT_NE(kept, nullptr);
        // Written as a subtraction because 2147483648 does not fit an int, so a minus sign before
        // it would give a wider type.
        EXPECT_EQ(kept->interval, periodic ? -2147483647 - 1 : 2147483647);
    }
}

// The tweens live in a static manager that scripts share, so it is reset after each test.
// Script::engine is not set here.
class ScriptTweenTest : public ::testing::Test {
protected:
    void SetUp() override { testing::registerTestClasses(); }
    void TearDown() override { TweenManager::resetStatics(); }
    // Moves the tweens on by n steps of 10 ms; no real time passes.
    static void steps(int n) {
        for (int i = 0; i < n; ++i) TweenManager::update(10);
    }
};

TEST_F(ScriptTweenTest, AnAttributeTweenWritesTheFieldByNameAndIsReused) {
    testing::Sheet sheet;
    sheet._Speed = 10;
    sheet.tweenNumber("_Speed", 20, 0.1);  // 100 ms, linear
    // 50 of the 100 ms: 10 + (20 - 10) * 0.5 = 15.
    steps(5);
    EXPECT_DOUBLE_EQ(sheet._Speed, 15);
    ASSERT_EQ(sheet.attributeTweens.size(), 1u);
    auto* first = sheet.attributeTweens["_Speed"].get();
    // A second tween of the attribute restarts the same tween from the current value.
    sheet.tweenNumber("_Speed", 5, 0.1);
    EXPECT_EQ(sheet.attributeTweens["_Speed"].get(), first);
    steps(10);
    EXPECT_DOUBLE_EQ(sheet._Speed, 5);

    // A null field starts from 0; a zero duration lands at once.
    sheet._Target = Value();
    // No step follows before the check, so the value must be written within the call.
    sheet.tweenNumber("_Target", 3, 0);
    EXPECT_EQ(sheet._Target, Value(3.0));

    // Durations and targets a script got wrong never reach the tween.
    TraceRecorder trace;
    sheet._Speed = 1;
    sheet.tweenNumber("_Speed", 2, std::numeric_limits<double>::quiet_NaN());
    sheet.tweenNumber("_Speed", std::numeric_limits<double>::infinity(), 1);
    steps(10);
    EXPECT_DOUBLE_EQ(sheet._Speed, 1);
    // One line for the NaN duration and one for the infinite target; the field kept its 1.
    EXPECT_EQ(trace.texts().size(), 2u);
    sheet.tweenNumber("_Speed", 2, 1e300);  // clamped to the longest tween: it runs, slowly
    // After 0.1 s the field has moved by less than a thousandth of the way from 1 to 2, so the
    // clamped tween lasts more than 100 s.
    steps(10);
    EXPECT_GT(sheet._Speed, 1);
    EXPECT_LT(sheet._Speed, 1.001);
}

TEST_F(ScriptTweenTest, ANegativeDurationReachesItsTargetAtTheNextStep) {
    // seconds -> the field when the call returns, then after one step
    struct Case {
        double seconds;
        double atOnce, afterStep;
    };
    // -0.0004 s is less than one millisecond and counts as zero, so it lands within the call. The
    // larger negative times land one step later. The 20 ms case is the normal one: halfway from 7
    // to 5 after 10 ms.
    const Case cases[] = {{-1, 7, 5}, {-0.0004, 5, 5}, {-1e300, 7, 5}, {0.02, 7, 6}};
    for (const Case& c : cases) {
        testing::Sheet sheet;
        sheet._Speed = 7;
        sheet.tweenNumber("_Speed", 5, c.seconds);
        EXPECT_DOUBLE_EQ(sheet._Speed, c.atOnce) << c.seconds;
        steps(1);
        EXPECT_DOUBLE_EQ(sheet._Speed, c.afterStep) << c.seconds;
    }
}

TEST_F(ScriptTweenTest, PauseAbortAndAScriptThatGoesFirst) {
    testing::Sheet sheet;
    sheet._Speed = 0;
    sheet.tweenNumber("_Speed", 100, 1);
    // 100 ms of a 1 s tween to 100 gives 10.
    steps(10);
    EXPECT_DOUBLE_EQ(sheet._Speed, 10);
    sheet.pauseTweens();
    steps(10);
    EXPECT_DOUBLE_EQ(sheet._Speed, 10);
    sheet.unpauseTweens();
    steps(10);
    // The 100 ms spent paused are not caught up: the tween goes on from 10 and reaches 20.
    EXPECT_DOUBLE_EQ(sheet._Speed, 20);
    sheet.abortTweenNumber("_Speed");
    sheet.abortTweenNumber("_Other");  // no tween of that name: nothing
    steps(10);
    // Aborting leaves the field where the tween had brought it, neither at the start nor at the
    // target.
    EXPECT_DOUBLE_EQ(sheet._Speed, 20);

    {
        testing::Sheet gone;
        gone.tweenNumber("_Speed", 50, 1);
    }
    steps(10);  // the destroyed script's tween left the manager with it
    // Also shows that the aborted tween of the first sheet is no longer active.
    EXPECT_TRUE(TweenManager::activeObjects().empty());
}

TEST_F(ScriptTweenTest, ATweenOfAMissingFieldEndsWithATrace) {
    TraceRecorder trace;
    testing::Sheet sheet;
    sheet.tweenNumber("_Nothing", 10, 0.05);
    // 100 ms, twice the tween's length, so it is past its end when the manager is checked.
    steps(10);
    bool traced = false;
    for (const auto& text : trace.texts()) traced = traced || text.find("Invalid field:_Nothing") != std::string::npos;
    EXPECT_TRUE(traced) << "the refused write is traced";
    EXPECT_TRUE(TweenManager::activeObjects().empty());
}

}  // namespace
}  // namespace velmora

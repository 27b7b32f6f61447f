/*
 * Checks how a BehaviorManager passes messages to its behaviours and reads and writes their
 * attributes. A shout through call reaches the enabled behaviours in turn and keeps the last
 * result, while call2 addresses one behaviour by name; deliver is the single step that tells a
 * missing result from a null one. The fixture adds behaviours of small scripted classes to one
 * manager and starts them, so each test sets up its receivers by class name. Other tests cover
 * enabling, disabling, changes during a shout and a destroyed manager.
 */
#include "behavior/BehaviorManager.h"

#include <gtest/gtest.h>

#include "behavior/BehaviorTestClasses.h"
#include "support/TraceRecorder.h"

namespace velmora {
namespace {

using testing::BareEngine;
using testing::Responder;
using testing::TraceRecorder;

class BehaviorManagerTest : public ::testing::Test {
protected:
    // Adds and starts a behaviour of the class under the name.
    Behavior& add(const std::string& name, const std::string& cls, bool enabled = true) {
        // The manager gets the behaviour before its script starts. For a disabled one,
        // initScript(true) creates the script but leaves out init, which then waits for
        // enableBehavior.
        auto b = testing::makeBehavior(&engine, &engine, name, cls, {}, "scene", enabled);
        manager.add(b);
        b->initScript(!enabled);
        // The reference outlives the local pointer because the manager holds the behaviour too. It
        // must not be used after manager.reset().
        return *b;
    }
    // Only for classes derived from Responder. For any other script the cast gives null, which
    // must not be dereferenced.
    static Responder& script(Behavior& b) { return *dynamic_cast<Responder*>(b.script.get()); }

    // Declared before the manager so that it is destroyed after it: the behaviours were made with
    // a pointer to this engine.
    BareEngine engine;
    BehaviorManager manager;
};

// In the first case AnswersFive gives 5, Silent gives nothing and AnswersArg returns its argument,
// so the shout ends with "x". Only a real result replaces an earlier one, and a null that a method
// returns counts as real.
TEST_F(BehaviorManagerTest, ShoutReturnsTheLastResult) {
    struct Case {
        const char* name;
        std::vector<const char*> classes;
        Value expected;
    } cases[] = {
        {"first and third answer: the third's", {"tests.AnswersFive", "tests.Silent", "tests.AnswersArg"}, Value("x")},
        {"only the first answers: the first's", {"tests.AnswersFive", "tests.Silent", "tests.Silent"}, Value(5)},
        {"a later null result replaces an earlier one", {"tests.AnswersFive", "tests.AnswersNull"}, Value()},
        {"a later missing method does not", {"tests.AnswersFive", "tests.Silent"}, Value(5)},
        {"a text error is no result", {"tests.AnswersFive", "tests.AnswersError"}, Value(5)},
        {"nobody has it", {"tests.Silent"}, Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the receivers of the previous case, which would otherwise still answer.
        manager.reset();
        for (std::size_t i = 0; i < c.classes.size(); ++i) add("b" + std::to_string(i), c.classes[i]);
        EXPECT_EQ(manager.call("ask", {Value("x")}), c.expected);
    }
}

TEST_F(BehaviorManagerTest, NoResultIsToldApartFromANullResult) {
    Behavior& silent = add("s", "tests.Silent");
    Behavior& nul = add("n", "tests.AnswersNull");
    Behavior& err = add("e", "tests.AnswersError");
    EXPECT_EQ(BehaviorManager::deliver(silent, "ask", {}), std::nullopt);
    // An optional that holds a null Value means that the method ran and returned null. An empty
    // optional means no result at all, which leaves an earlier answer in a shout untouched.
    EXPECT_EQ(BehaviorManager::deliver(nul, "ask", {}), std::optional<Value>(Value()));
    EXPECT_EQ(BehaviorManager::deliver(err, "ask", {}), std::nullopt);
    // Missing methods and text errors end in forwardMessage.
    EXPECT_EQ(script(silent).forwarded, std::vector<std::string>{"ask"});
    EXPECT_TRUE(script(nul).forwarded.empty());
    EXPECT_EQ(script(err).forwarded, std::vector<std::string>{"ask"});
}

// A disabled behaviour is skipped before delivery, so even forwardMessage stays silent. It still
// belongs to the manager and can be found by name.
TEST_F(BehaviorManagerTest, DisabledBehavioursHearNothing) {
    Behavior& a = add("a", "tests.Silent");
    Behavior& b = add("b", "tests.AnswersFive");
    manager.disableBehavior("a");
    manager.disableBehavior("b");
    EXPECT_TRUE(manager.call("ask").isNull());
    EXPECT_TRUE(manager.call2("a", "ask").isNull());
    EXPECT_TRUE(script(a).forwarded.empty());
    EXPECT_TRUE(script(b).forwarded.empty());
    EXPECT_TRUE(manager.hasBehavior("a"));
    EXPECT_FALSE(manager.isBehaviorEnabled("a"));
    EXPECT_FALSE(manager.isBehaviorEnabled("missing"));
}

TEST_F(BehaviorManagerTest, EnablingRunsInitOnce) {
    // Added disabled, so its script exists with init not yet run. The first enableBehavior runs
    // init and the second finds it already done.
    Behavior& late = add("late", "tests.AnswersFive", false);
    EXPECT_EQ(script(late).inits, 0);
    EXPECT_TRUE(manager.call2("late", "ask").isNull());
    manager.enableBehavior("late");
    manager.enableBehavior("late");
    EXPECT_EQ(script(late).inits, 1);
    EXPECT_EQ(manager.call2("late", "ask"), Value(5));

    Behavior& early = add("early", "tests.Silent");
    manager.disableBehavior("early");
    manager.enableBehavior("early");
    EXPECT_EQ(script(early).inits, 1);  // already started: not again
}

TEST_F(BehaviorManagerTest, SameNameAndAddedDuringAShout) {
    Behavior& first = add("twin", "tests.AnswersArg");
    Behavior& second = add("twin", "tests.AnswersFive");
    // The first twin returns its argument, 1, and the second returns 5. The shout keeps the later
    // result.
    EXPECT_EQ(manager.call("ask", {Value(1)}), Value(5));  // both reached, the last answers
    EXPECT_EQ(manager.call2("twin", "ask", {Value(1)}), Value(5));  // only the later one
    (void)first;
    (void)second;

    // A receiver that attaches another behaviour while the shout runs.
    class Spawner : public Responder {
    public:
        // The class registry creates the script, so these pointers cannot be passed in a
        // constructor. The test sets them before the first shout, because spawn uses both.
        BehaviorManager* m = nullptr;
        Engine* e = nullptr;
        int calls = 0;
        Value spawn() {
            ++calls;
            auto b = testing::makeBehavior(e, e, "child", "tests.AnswersArg");
            m->add(b);
            b->initScript();
            return Value("spawned");
        }
    };
    // Static, so the class is registered once per run. The lambda binds the message "ask" to spawn
    // and ignores the arguments.
    static const ClassRecord& r = ClassInfo<Spawner>("tests.Spawner")
                                      .base(Responder::record())
                                      .rawMethod("ask", [](Spawner& s, Args) { return s.spawn(); })
                                      .registerClass();
    (void)r;
    manager.reset();
    Behavior& sp = add("spawner", "tests.Spawner");
    auto& spawner = *dynamic_cast<Spawner*>(sp.script.get());
    spawner.m = &manager;
    spawner.e = &engine;
    EXPECT_EQ(manager.call("ask", {Value("late")}), Value("spawned"));  // the child missed this shout
    // This shout spawns a second child, which misses it in turn. The answer "late" comes from the
    // first child, which now stands after the spawner.
    EXPECT_EQ(manager.call("ask", {Value("late")}), Value("late"));     // and hears the next
}

TEST_F(BehaviorManagerTest, AttributesByDisplayNameBothWays) {
    Behavior& b = add("Sheet", "tests.Sheet");
    auto& sheet = *dynamic_cast<testing::Sheet*>(b.script.get());
    std::vector<std::string> heard;
    sheet.addPropertyChangeListener("_Alone", "", [&](const Value& v, Script::PropertyList&) {
        heard.push_back("_Alone=" + v.toString());
    });
    // Listeners are registered under the field name, while the writes below also use display
    // names. Each write must reach the field's listener whichever name was used.
    sheet.addPropertyChangeListener("_Speed", "", [&](const Value& v, Script::PropertyList&) {
        heard.push_back("_Speed=" + v.toString());
    });

    manager.setAttribute("Sheet", "Alone", Value(3));   // name map
    manager.setAttribute("Sheet", "_Alone", Value(4));  // field name
    manager.setAttribute("Sheet", "Speed", Value(2.5)); // display name of the class record
    EXPECT_EQ(manager.getAttribute("Sheet", "Alone"), Value(4));
    EXPECT_EQ(manager.getAttribute("Sheet", "_Alone"), Value(4));
    EXPECT_EQ(manager.getAttribute("Sheet", "Speed"), Value(2.5));
    EXPECT_EQ(heard, (std::vector<std::string>{"_Alone=3", "_Alone=4", "_Speed=2.5"}));

    // Reading an unknown attribute gives null, while writing one throws a TextError with the name
    // as the caller gave it.
    EXPECT_TRUE(manager.getAttribute("Sheet", "Nothing").isNull());
    try {
        manager.setAttribute("Sheet", "Nothing", Value(1));
        ADD_FAILURE() << "writing an undeclared field must fail";
    } catch (const TextError& e) {
        EXPECT_STREQ(e.text(), "Invalid field:Nothing");
    }

    TraceRecorder trace;
    EXPECT_TRUE(manager.getAttribute("Ghost", "x").isNull());
    manager.setAttribute("Ghost", "x", Value(1));
    // One warning for the read and one for the write. Neither throws, unlike a write to an unknown
    // field of a behaviour that exists.
    EXPECT_EQ(trace.texts(), (std::vector<std::string>{"Warning: Behavior does not exist - Ghost",
                                                       "Warning: Behavior does not exist - Ghost"}));
}

TEST_F(BehaviorManagerTest, DestroyedManagerAnswersNothing) {
    add("a", "tests.AnswersFive");
    manager.destroy();
    EXPECT_TRUE(manager.call("ask").isNull());
    EXPECT_TRUE(manager.call2("a", "ask").isNull());
    EXPECT_FALSE(manager.hasBehavior("a"));
    // There is nothing to compare here: on a destroyed manager these calls must simply return.
    manager.enableBehavior("a");
    manager.disableBehavior("a");
}

}  // namespace
}  // namespace velmora

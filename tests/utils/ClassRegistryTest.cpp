/*
 * Registers a small base class and its subclass with ClassInfo, then reads, writes, calls and
 * creates them by name through ClassRecord and ClassRegistry. The two records are built at first
 * use by walkerRecord and runnerRecord and stay registered afterwards, so the tests share them and
 * each asks for the ones it needs before using names. Arguments and results travel as Value, and
 * much of what is checked is how they convert to and from the C++ types. Lookups that find nothing
 * are checked for their form too: an empty optional, a null Value or a TextError, depending on the
 * call.
 */
#include "utils/ClassRegistry.h"

#include <gtest/gtest.h>

#include "utils/ClassInfo.h"
#include "utils/TextError.h"

namespace velmora {
namespace {

// The base class under test, with one field for each kind of conversion: text, Int, Float, a
// shared list and a weak reference to another object.
struct Walker : Object {
    Walker() = default;
    Walker(std::string name, int steps) : _Name(std::move(name)), _Steps(steps) {}

    std::string _Name = "walker";
    int _Steps = 0;
    double _Speed = 1.5;
    ListPtr _Path;
    Ref<Walker> _Leader;
    // Left out of Walker's record on purpose of the tests: they read it directly to see what a
    // call by name really did, and the last test registers it for a subclass.
    std::string log;

    // The amount goes through Value, so a whole number is written without decimals: moveLeft(1.0,
    // 3) adds 3 to _Steps and logs "left 1 x3;".
    void moveLeft(double amount, int times) {
        _Steps += times;
        log += "left " + Value(amount).toString() + std::string(" x") + std::to_string(times) + ";";
    }
    std::string describe(const std::string& prefix, bool loud) const {
        return prefix + _Name + (loud ? "!" : "");
    }
    void nothing() { log += "nothing;"; }
    Walker* leader() { return _Leader.get(); }
    int doubled() const { return _Steps * 2; }
};

struct Runner : Walker {
    using Walker::Walker;
    bool _Fast = true;
    // Hides Walker::describe and does not override it, as neither is virtual. Which of the two
    // runs by name therefore depends on the record that answers, not on the object's vtable.
    std::string describe(const std::string& prefix, bool) const { return prefix + "runner " + _Name; }
};

const ClassRecord& walkerRecord() {
    // The static makes the registration run once, however many tests call this; registering Walker
    // a second time throws std::logic_error. The default list given for moveLeft holds one value
    // and belongs to the last parameter, so it fills times and not amount. _Path gets no display
    // name, and twice is a property with a getter alone, which makes it read-only.
    static const ClassRecord& r = ClassInfo<Walker>("Walker")
                                      .constructor<std::string, int>()
                                      .field("_Name", &Walker::_Name, "Name")
                                      .field("_Steps", &Walker::_Steps, "Steps")
                                      .field("_Speed", &Walker::_Speed, "Speed")
                                      .field("_Path", &Walker::_Path)
                                      .field("_Leader", &Walker::_Leader, "Leader")
                                      .property("twice", &Walker::doubled)
                                      .method("moveLeft", &Walker::moveLeft, {Value(3)})
                                      .method("describe", &Walker::describe)
                                      .method("nothing", &Walker::nothing)
                                      .method("leader", &Walker::leader)
                                      .registerClass();
    return r;
}

const ClassRecord& runnerRecord() {
    // Walker is registered first, so that its record exists when base<Walker>() links the subclass
    // to it.
    walkerRecord();
    static const ClassRecord& r = ClassInfo<Runner>("Runner")
                                      .base<Walker>()
                                      .constructor<std::string, int>()
                                      .field("_Fast", &Runner::_Fast, "Fast")
                                      .method("describe", &Runner::describe)
                                      .registerClass();
    return r;
}

TEST(ClassRegistryTest, FieldsByNameAndByDisplayNameConvertTheirValues) {
    const ClassRecord& rec = walkerRecord();
    Walker w;
    // The rows write to one Walker in turn, and each reads its field back at once, so a later row
    // for the same field simply overwrites the earlier one.
    struct Case {
        const char* name;       // field name
        const char* display;    // display name ("" for none)
        Value written;
        Value readBack;
    } cases[] = {
        {"_Steps", "Steps", Value(3.9), Value(3)},              // Float truncated into an Int field
        {"_Speed", "Speed", Value(2), Value(2.0)},              // Int into a Float field
        {"_Name", "Name", Value(), Value("")},                  // null text reads as ""
        {"_Name", "Name", Value(12), Value("12")},              // text form
        {"_Path", "", Value::list({1, 2}), Value()},            // readBack checked below (same list)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " <- " + c.written.toString());
        ASSERT_TRUE(rec.set(w, c.name, c.written));
        // The list row ends here, because _Path has no display name for the checks further down to
        // look up.
        if (std::string(c.name) == "_Path") {
            EXPECT_TRUE(*rec.get(w, c.name) == c.written);  // lists are shared, not copied
            continue;
        }
        EXPECT_TRUE(*rec.get(w, c.name) == c.readBack);
        // The type is compared on its own, so that an Int 3 and a Float 3.0 are told apart
        // whatever == makes of them.
        EXPECT_EQ(rec.get(w, c.name)->type(), c.readBack.type());
        // Display name, both ways.
        EXPECT_EQ(rec.displayNameOf(c.name), c.display);
        EXPECT_EQ(rec.fieldNameOf(c.display), c.name);
        EXPECT_TRUE(*rec.getByDisplayName(w, c.display) == c.readBack);
    }
    EXPECT_TRUE(rec.setByDisplayName(w, "Speed", 7.25));
    EXPECT_EQ(w._Speed, 7.25);
    EXPECT_FALSE(rec.getByDisplayName(w, "_Speed").has_value());  // a field name is not a display name
    EXPECT_EQ(rec.displayNameOf("_Path"), "");

    // Object fields hold weak references.
    {
        // The leader lives only to the end of this block. The reads after it must give null, which
        // shows that the field neither keeps the object alive nor holds on to a dead pointer.
        Walker leader;
        ASSERT_TRUE(rec.set(w, "_Leader", Value::object(leader)));
        EXPECT_EQ(w._Leader.get(), &leader);
        EXPECT_EQ(rec.invoke(w, "leader")->asObject(), &leader);
    }
    EXPECT_TRUE(rec.get(w, "_Leader")->isNull());
    EXPECT_TRUE(rec.invoke(w, "leader")->isNull());
}

TEST(ClassRegistryTest, MissingAndReadOnlyMembers) {
    const ClassRecord& rec = walkerRecord();
    Walker w;
    w._Steps = 4;
    EXPECT_FALSE(rec.get(w, "_Nope").has_value());
    EXPECT_TRUE(rec.getField(w, "_Nope").isNull());
    EXPECT_EQ(rec.get(w, "twice")->toInt(), 8);
    EXPECT_FALSE(rec.set(w, "twice", 1));  // read-only
    // Three ways to be refused: a name that does not exist, a property without a setter, and a
    // display name, which setField does not take in place of the field name "_Speed".
    for (const char* name : {"_Nope", "twice", "Speed"}) {
        SCOPED_TRACE(name);
        try {
            rec.setField(w, name, 1);
            FAIL() << "expected a text error";
        } catch (const TextError& e) {
            EXPECT_EQ(std::string(e.text()), std::string("Invalid field:") + name);
        }
    }
    // An object of another class is not accessed through this record.
    struct Stranger : Object {
        // Has the same name and type as Walker's field, so the refusal can come only from the
        // object's class and not from a missing name.
        int _Steps = 1;
    } s;
    EXPECT_FALSE(rec.get(s, "_Steps").has_value());
    EXPECT_FALSE(rec.invoke(s, "nothing").has_value());
}

TEST(ClassRegistryTest, InvokeByNameWithDefaultsAndResults) {
    const ClassRecord& rec = walkerRecord();
    Walker w("bob", 0);
    struct Case {
        const char* name;
        const char* method;
        // Arguments are matched from the left, and gaps are filled from the declared defaults or
        // else with a zero value. With {1}, amount is 1 and times takes its default 3; with {},
        // amount has no default and reads 0 while times is still 3.
        std::vector<Value> args;
        std::optional<Value> result;  // nullopt: no such member
        std::string log;
    } cases[] = {
        {"all arguments", "moveLeft", {2.5, 2}, Value(), "left 2.5 x2;"},
        {"declared default for the missing last", "moveLeft", {1}, Value(), "left 1 x3;"},
        {"missing number reads 0", "moveLeft", {}, Value(), "left 0 x3;"},
        {"extra arguments ignored", "moveLeft", {1, 1, "extra"}, Value(), "left 1 x1;"},
        {"result converted", "describe", {"hi ", true}, Value("hi bob!"), ""},
        {"missing bool reads false", "describe", {"> "}, Value("> bob"), ""},
        {"member returning nothing gives null", "nothing", {}, Value(), "nothing;"},
        {"missing member", "jump", {}, std::nullopt, ""},
        {"a field is not a method", "_Steps", {}, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied before each call, so a row sees its own effect alone; rows for a
        // missing member expect it to stay empty.
        w.log.clear();
        std::optional<Value> r = rec.invoke(w, c.method, c.args);
        // Stops the test when just one of the two optionals holds a value, since both are
        // dereferenced below.
        ASSERT_EQ(r.has_value(), c.result.has_value());
        if (r) {
            EXPECT_TRUE(*r == *c.result) << r->toString();
            EXPECT_EQ(r->type(), c.result->type());
        }
        EXPECT_EQ(w.log, c.log);
    }
    // The arity counts both parameters, including the one that has a default.
    EXPECT_EQ(rec.method("moveLeft")->arity, 2u);
}

TEST(ClassRegistryTest, SubclassSeesBaseMembersAndOverrides) {
    const ClassRecord& runner = runnerRecord();
    const ClassRecord& walker = walkerRecord();
    EXPECT_TRUE(runner.isA(walker));
    EXPECT_FALSE(walker.isA(runner));
    EXPECT_EQ(runner.base(), &walker);

    // The arguments go to the registered (std::string, int) constructor, while the result comes
    // back as a plain Object.
    std::unique_ptr<Object> made = ClassRegistry::create("Runner", std::vector<Value>{"ann", 5});
    ASSERT_NE(made, nullptr);
    // A cast to a reference throws std::bad_cast if the object made is not really a Runner.
    Runner& r = dynamic_cast<Runner&>(*made);
    EXPECT_EQ(r._Name, "ann");
    EXPECT_EQ(r._Steps, 5);
    EXPECT_EQ(ClassRegistry::of(r), &runner);

    EXPECT_EQ(ClassRegistry::get(r, "_Steps")->toInt(), 5);           // base field
    EXPECT_TRUE(ClassRegistry::set(r, "_Fast", false));
    EXPECT_FALSE(r._Fast);
    EXPECT_EQ(runner.fieldNameOf("Speed"), "_Speed");                   // base display name
    EXPECT_EQ(ClassRegistry::invoke(r, "describe", std::vector<Value>{"a "})->toString(), "a runner ann");
    // Only amount is given, so times takes the 3 declared in Walker's record: 5 + 3 = 8 steps.
    ClassRegistry::invoke(r, "moveLeft", std::vector<Value>{1.0});     // base method, base default
    EXPECT_EQ(r._Steps, 8);
    // Base members first, in declaration order; the override keeps the base's place.
    ASSERT_GE(runner.methods().size(), 4u);
    // Walker declares moveLeft first and describe second, so index 1 is describe's place; Runner's
    // own describe must take over that entry and not be added at the end.
    EXPECT_EQ(runner.methods()[1]->name, "describe");
    EXPECT_EQ(runner.fields().front()->name, "_Name");
    EXPECT_EQ(runner.fields().back()->name, "_Fast");

    // Default construction when no constructor is declared and unknown classes.
    EXPECT_EQ(ClassRegistry::create("NoSuchClass"), nullptr);
    EXPECT_EQ(ClassRegistry::find("Walker"), &walker);
    EXPECT_EQ(ClassRegistry::find<Runner>(), &runner);
    // A class that already has a record cannot be registered again.
    EXPECT_THROW(ClassInfo<Walker>("Walker").registerClass(), std::logic_error);
}

TEST(ClassRegistryTest, MethodsAsBoundFunctionValuesAreWeak) {
    const ClassRecord& rec = walkerRecord();
    Value bound;
    {
        Walker w("cy", 1);
        // getMember gives a method as a function value tied to this object, but a field as its
        // present value.
        bound = *rec.getMember(w, "describe");
        EXPECT_EQ(bound.call({"* ", false}).toString(), "* cy");
        EXPECT_EQ(rec.getMember(w, "_Steps")->toInt(), 1);
        EXPECT_FALSE(rec.getMember(w, "missing").has_value());
    }
    // The bound value outlives its Walker, so calling it must raise a text error and not reach the
    // destroyed object.
    EXPECT_THROW(bound.call({}), TextError);
}

// Subclasses without a record of their own, as a game's classes derived from
// an engine class are.
struct Stroller : Walker {
    using Walker::Walker;
};
struct Sprinter : Runner {
    using Runner::Runner;
};
// Derives from Object directly, so neither Walker's nor Runner's members may be found for it.
struct Stranger : Object {};

TEST(ClassRegistryTest, AnUnregisteredSubclassAnswersAsItsNearestRegisteredBase) {
    const ClassRecord& walker = walkerRecord();
    const ClassRecord& runner = runnerRecord();
    Stroller s("sam", 2);
    Sprinter p("pat", 1);
    Stranger x;
    (void)walker;
    (void)runner;
    EXPECT_EQ(ClassRegistry::of(s), nullptr);  // its own class has no record

    // Read, write and call by name, a base's members along the chain included.
    EXPECT_EQ(ClassRegistry::getField(s, "_Name"), Value("sam"));
    ClassRegistry::setField(s, "_Steps", Value(5));
    EXPECT_EQ(s._Steps, 5);
    EXPECT_EQ(ClassRegistry::invoke(s, "describe", std::vector<Value>{"a ", true})->toString(), "a sam!");
    // The nearer of its two registered bases answers.
    EXPECT_EQ(ClassRegistry::invoke(p, "describe", std::vector<Value>{"a "})->toString(), "a runner pat");
    EXPECT_EQ(ClassRegistry::getField(p, "_Fast"), Value(true));
    EXPECT_EQ(ClassRegistry::getField(p, "_Speed"), Value(1.5));
    ClassRegistry::invoke(p, "moveLeft", std::vector<Value>{1.0});
    // It starts at 1 and moveLeft adds Walker's default of 3, found two classes up from Sprinter.
    EXPECT_EQ(p._Steps, 4);
    // Reading an unknown field gives null, while writing one throws, so a misspelt name is noticed
    // on writing only.
    EXPECT_TRUE(ClassRegistry::getField(p, "noSuchField").isNull());
    EXPECT_THROW(ClassRegistry::setField(p, "noSuchField", Value(1)), TextError);
    EXPECT_FALSE(ClassRegistry::invoke(x, "describe").has_value());
    EXPECT_TRUE(ClassRegistry::getField(x, "_Name").isNull());

    // A record registered later for the subclass is its answer from then on.
    static const ClassRecord& stroller = ClassInfo<Stroller>("Stroller")
                                             .base<Walker>()
                                             .field("log", &Stroller::log)
                                             .registerClass();
    // The same object had no record of its own at the start of this test, so an answer remembered
    // from then would show here.
    EXPECT_EQ(ClassRegistry::of(s), &stroller);
    // Walker's record has no "log", so this write can succeed only through the new record.
    ClassRegistry::setField(s, "log", Value("hi"));
    EXPECT_EQ(s.log, "hi");
}

}  // namespace
}  // namespace velmora

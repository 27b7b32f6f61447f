/*
 * Checks how a Behavior starts: it creates its script from a class name, writes the attribute
 * values into the script's fields and then runs init. A look-up engine answers for actors, groups
 * and regions, so the tests can see which ID a field was resolved from. Failures along the way are
 * traced and leave a usable script behind. The second half goes one level up to
 * Engine::initBehaviors, which makes live behaviours from attachments and the definitions held by
 * Data, and checks that owners do not share lists or maps.
 */
#include "behavior/Behavior.h"

#include <gtest/gtest.h>

#include "behavior/BehaviorInstance.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "support/MinimalGame.h"
#include "behavior/BehaviorTestClasses.h"
#include "support/TraceRecorder.h"

namespace velmora {
namespace {

using testing::BareEngine;
using testing::Mover;
using testing::Sheet;
using testing::TraceRecorder;

// Uses the field name as the display name too, and sets no owner. Leaving out the value gives an
// attribute that stores null.
std::shared_ptr<Attribute> attr(int id, const std::string& field, const std::string& type, Value v = {},
                                bool hidden = false) {
    return std::make_shared<Attribute>(id, field, field, std::move(v), type, nullptr, hidden);
}

// An engine whose scene look-ups answer from the test's own tables.
struct LookupEngine : BareEngine {
    // Owns the actors; getActor hands out plain pointers that stay valid while the engine lives.
    // An ID that is not in the table gives null.
    std::map<int, std::unique_ptr<ActorBase>> table;
    ActorBase* getActor(int id) const override {
        auto it = table.find(id);
        return it == table.end() ? nullptr : it->second.get();
    }
    // Answers for any ID, 0 included, and puts the ID in the text. A null wrongly read as 0 would
    // therefore show up as "group 0".
    Value getGroup(int id) const override { return Value("group " + std::to_string(id)); }
    Value getRegion(int id) const override { return Value("region " + std::to_string(id)); }
};

class BehaviorTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::registerTestClasses();
        engine.table[0] = std::make_unique<ActorBase>();
        engine.table[5] = std::make_unique<ActorBase>();
    }
    Sheet& sheetOf(Behavior& b) { return *dynamic_cast<Sheet*>(b.script.get()); }

    LookupEngine engine;
};

// Sends one attribute of each handled kind through initScript. Actors, groups and regions are
// looked up by ID through the engine, so "_Group" with 2 becomes "group 2" and the text "4"
// becomes "region 4". The hidden title and the joint keep the values that the script class gave
// them.
TEST_F(BehaviorTest, AttributesReachTheScriptFields) {
    auto items = Value::list({Value(1), Value(2)});
    AttributeMap attributes{
        {"1", attr(1, "_Speed", "number", Value(3.5))},
        {"2", attr(2, "Alone", "int", Value(9))},  // a display name, mapped by the class's name map
        {"3", attr(3, "_Items", "list", items)},
        {"4", attr(4, "_Target", "actor", Value(5))},
        {"5", attr(5, "_Group", "actorgroup", Value(2))},
        {"6", attr(6, "_Area", "region", Value("4"))},
        {"7", attr(7, "_Title", "text", Value("secret"), true)},  // hidden: never written
        {"8", attr(8, "_Link", "joint", Value(1))},               // joints are not handed over
    };
    auto b = testing::makeBehavior(&engine, &engine, "Sheet", "tests.Sheet", attributes);
    b->initScript();
    Sheet& s = sheetOf(*b);
    EXPECT_EQ(s._Speed, 3.5);
    EXPECT_EQ(s._Alone, 9);
    ASSERT_TRUE(s._Items);
    // The first check compares the two pointers, the second the contents: same elements, separate
    // lists.
    EXPECT_NE(s._Items, items.asList());  // a copy of its own
    EXPECT_EQ(*s._Items, *items.asList());
    EXPECT_EQ(s._Target.asObject(), engine.table[5].get());
    EXPECT_EQ(s._Group, Value("group 2"));
    EXPECT_EQ(s._Area, Value("region 4"));
    EXPECT_EQ(s._Title, "initial");
    EXPECT_EQ(s._Link, Value("untouched"));
    EXPECT_EQ(s.inits, 1);
    EXPECT_TRUE(s.scriptInit);
    EXPECT_EQ(s.wrapper, b.get());
}

TEST_F(BehaviorTest, NullObjectAttributesStayNull) {
    // Actor 0 and group 0 exist: a null must not name them.
    AttributeMap attributes{
        {"1", attr(1, "_Target", "actor", Value())},
        {"2", attr(2, "_Group", "actorgroup", Value())},
        {"3", attr(3, "_Area", "region", Value())},
    };
    auto b = testing::makeBehavior(&engine, &engine, "Sheet", "tests.Sheet", attributes);
    b->initScript();
    EXPECT_TRUE(sheetOf(*b)._Target.isNull());
    EXPECT_TRUE(sheetOf(*b)._Group.isNull());
    EXPECT_TRUE(sheetOf(*b)._Area.isNull());
}

TEST_F(BehaviorTest, ThisActorIsTheOwningActor) {
    ActorBase owner;
    auto a = std::make_shared<Attribute>(1, "_Target", "Target", Value("thisactor"), "actor", &owner, false);
    // The owner is an actor, so the behaviour's type has to be "actor" as well; a mismatch would
    // stop it from starting. The same actor is the owner of the attribute, which is where
    // "thisactor" leads.
    auto b = testing::makeBehavior(&engine, &owner, "Mover", "tests.Mover", {{"1", a}}, "actor");
    b->initScript();
    auto* m = dynamic_cast<Mover*>(b->script.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->actor, &owner);
    EXPECT_EQ(m->_Target.asObject(), &owner);
}

// Covers a class that is not registered and both mismatches between a behaviour's type and its
// owner. Each leaves one trace and a plain SceneScript in place of the wanted script, so later
// messages still have a receiver.
TEST_F(BehaviorTest, FailuresToStartLeaveAnEmptySceneScript) {
    ActorBase actor;
    struct Case {
        const char* name;
        Object* owner;
        const char* cls;
        const char* type;
        const char* trace;
    } cases[] = {
        {"unknown class", &engine, "scripts.Nowhere", "scene", "Could not init Behavior: B with scripts.Nowhere"},
        {"actor behaviour on the scene", &engine, "tests.Mover", "actor",
         "Actor behavior B failed to init because parent is scene.  Open and save the scene to resolve this error."},
        {"scene behaviour on an actor", &actor, "tests.Sheet", "scene",
         "Scene behavior B failed to init because parent is actor.  Open and save the actor to resolve this error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRecorder trace;
        auto b = testing::makeBehavior(&engine, c.owner, "B", c.cls, {}, c.type);
        b->initScript();
        ASSERT_TRUE(b->script);
        // Compares the exact class, because a dynamic_cast would accept a derived script as well.
        EXPECT_EQ(typeid(*b->script), typeid(SceneScript));
        EXPECT_EQ(trace.texts(), std::vector<std::string>{c.trace});
        EXPECT_FALSE(BehaviorManager::deliver(*b, "anything", {}).has_value());
    }
}

// The attribute with the unknown field comes first in the map, so _Speed can only get its 2 if the
// error is caught for each attribute and not around the whole loop.
TEST_F(BehaviorTest, AnAttributeTextErrorIsTracedAndTheOthersFollow) {
    AttributeMap attributes{
        {"1", attr(1, "_Nope", "int", Value(1))},
        {"2", attr(2, "_Speed", "int", Value(2))},
    };
    TraceRecorder trace;
    auto b = testing::makeBehavior(&engine, &engine, "Sheet", "tests.Sheet", attributes);
    b->initScript(true);  // attributes only
    EXPECT_EQ(sheetOf(*b).inits, 0);
    EXPECT_EQ(sheetOf(*b)._Speed, 2);  // the bad attribute did not stop the next
    EXPECT_TRUE(trace.contains("Could not init attribute: _Nope - Invalid field:_Nope"));
}

// When init throws a TextError, the error is traced with the behaviour's name and goes no further.
// The script object remains, but scriptInit stays false.
TEST_F(BehaviorTest, InitTextErrorLeavesScriptNotStarted) {
    // A class whose init always fails.
    class Failing : public Sheet {
    public:
        void init() override { throw TextError("no luck"); }
    };
    // Registered once per run. Sheet's record is named as the base, so the new class builds on
    // what is registered for Sheet.
    static const ClassRecord& r = ClassInfo<Failing>("tests.Failing").base(Sheet::record()).registerClass();
    (void)r;
    TraceRecorder trace;
    auto b = testing::makeBehavior(&engine, &engine, "F", "tests.Failing");
    b->initScript();
    EXPECT_FALSE(b->script->scriptInit);
    EXPECT_EQ(trace.texts(), std::vector<std::string>{"Error in when created for behavior: F\nno luck"});
}

// ---- Engine::initBehaviors: attachments into live behaviours ----

class InitBehaviorsTest : public BehaviorTest {
protected:
    // Replaces the base set-up's lack of game data with a loaded minimal game plus one definition
    // under ID 40. The definition has no engine or owner of its own, as it only serves as a
    // pattern. Its speed of 99 is a marker: no script should end up with it.
    void SetUp() override {
        BehaviorTest::SetUp();
        auto def = std::make_shared<Behavior>(nullptr, nullptr, 40, "Sheet", "tests.Sheet", true, true,
                                              AttributeMap{{"1", attr(1, "_Items", "list")},
                                                           {"2", attr(2, "_Table", "map")},
                                                           {"3", attr(3, "_Speed", "number", Value(99.0))}},
                                              "scene", false);
        // The definitions come from the data loader, as in the game.
        assets = std::make_unique<test::MemoryAssets>();
        testing::addMinimalGame(*assets, 640, 480, {0});
        Data::load(*assets).behaviors.set(40, def);
    }
    // The statics are cleared before the assets that Data was loaded from are released.
    void TearDown() override {
        Data::resetStatics();
        GameModel::resetStatics();
        assets.reset();
        BehaviorTest::TearDown();
    }
    std::unique_ptr<test::MemoryAssets> assets;
};

// Both managers start from the very same attachment, so a list handed over without a copy would
// show up in both scripts. After "b" is added to the first list, the second must still hold one
// element.
TEST_F(InitBehaviorsTest, TwoOwnersOfOneAttachmentGetTheirOwnLists) {
    auto values = std::make_shared<ValueMap>();
    values->set(Value("1"), Value::list({Value("a")}));
    values->set(Value("2"), Value::map());
    BehaviorInstanceMap attachments{{"40", std::make_shared<BehaviorInstance>(40, values)}};
    BehaviorManager first, second;
    Engine::initBehaviors(first, &attachments, &engine, &engine, true);
    Engine::initBehaviors(second, &attachments, &engine, &engine, true);
    auto& s1 = sheetOf(*first.get("Sheet"));
    auto& s2 = sheetOf(*second.get("Sheet"));
    ASSERT_TRUE(s1._Items && s2._Items);
    EXPECT_NE(s1._Items, s2._Items);
    EXPECT_NE(s1._Table, s2._Table);
    s1._Items->push_back(Value("b"));
    EXPECT_EQ(s2._Items->size(), 1u);
    // The definition's own value is not used for an attribute the attachment omits.
    EXPECT_EQ(s1._Speed, 7);
}

TEST_F(InitBehaviorsTest, DisabledMissingAndUnstartedAttachments) {
    auto off = std::make_shared<BehaviorInstance>(40, nullptr);
    off->enabled = false;
    // Behaviour 40 exists but is switched off, and it is skipped without a trace. Behaviour 41 has
    // no definition, and it is skipped with one.
    BehaviorInstanceMap attachments{{"40", off}, {"41", std::make_shared<BehaviorInstance>(41, nullptr)}};
    TraceRecorder trace;
    BehaviorManager m;
    Engine::initBehaviors(m, &attachments, &engine, &engine, true);
    EXPECT_TRUE(m.behaviors().empty());
    EXPECT_EQ(trace.texts(), std::vector<std::string>{"Non-Existent Behavior ID (Init): 41"});

    BehaviorInstanceMap one{{"40", std::make_shared<BehaviorInstance>(40, nullptr)}};
    BehaviorManager later;
    // With false as the last argument the behaviour is added to the manager, but its script is not
    // created until initScript runs.
    Engine::initBehaviors(later, &one, &engine, &engine, false);
    ASSERT_EQ(later.behaviors().size(), 1u);
    EXPECT_FALSE(later.behaviors()[0]->script);  // created, not started
    Engine::initBehaviors(later, nullptr, &engine, &engine, true);  // null attachments: nothing
    EXPECT_EQ(later.behaviors().size(), 1u);
}

// Of an event sheet's attributes only the list and the map are carried over to the live behaviour,
// each as a new container for each owner. The number is left out, so the count for "3" is 0.
TEST_F(InitBehaviorsTest, EventSheetsGetFreshListsButNoAttributeValues) {
    // Changes the shared definition itself. That stays within this test, because TearDown resets
    // Data.
    Data::get().behaviors.get(40)->isEvent = true;
    for (auto& [id, a] : Data::get().behaviors.get(40)->attributes) a->hidden = true;  // the reader hides an event sheet's attributes
    BehaviorInstanceMap attachments{{"40", std::make_shared<BehaviorInstance>(40, nullptr)}};
    BehaviorManager m1, m2;
    Engine::initBehaviors(m1, &attachments, &engine, &engine, true);
    Engine::initBehaviors(m2, &attachments, &engine, &engine, true);
    Behavior& b1 = *m1.get("Sheet");
    Behavior& b2 = *m2.get("Sheet");
    ASSERT_EQ(b1.attributes.count("1"), 1u);
    // Both lists are empty, so they can only differ by identity: list values compare by the object
    // they refer to.
    EXPECT_NE(b1.attributes["1"]->value, b2.attributes["1"]->value);  // not shared between owners
    EXPECT_TRUE(b1.attributes["2"]->value.isMap());
    EXPECT_EQ(b1.attributes.count("3"), 0u);
    EXPECT_FALSE(sheetOf(b1)._Items);  // hidden: nothing written
}

}  // namespace
}  // namespace velmora

// Behaviour definitions and values from writer-made game data through the
// data loader, the actor-type reader and the scene reader to the live
// behaviours of actors and of the scene.
#include <gtest/gtest.h>

#include <span>

#include "behavior/BehaviorInstance.h"
#include "behavior/BehaviorTestClasses.h"
#include "io/Data.h"
#include "io/mbs/MbsError.h"
#include "io/mbs/MbsRecords.h"
#include "io/mbs/Typedefs.h"
#include "mbs/MbsWriter.h"
#include "models/GameModel.h"
#include "models/actor/ActorFixture.h"
#include "models/scene/Scene.h"
#include "support/MemoryAssets.h"
#include "utils/TextError.h"

namespace velmora::testing {
namespace {

using tools::MbsWriter;
using Bytes = std::vector<std::uint8_t>;

constexpr int CARD = 7;       // actor type
constexpr int MOVER = 5;      // actor behaviour (tests.Mover)
constexpr int SHEET = 8;      // scene behaviour (tests.Sheet)
constexpr int EVENTS = 6;     // the scene's event sheet
constexpr int GHOST = 99;     // named by an attachment, defined nowhere
constexpr int SPRITE = 50;    // the actor fixture's sprite

// Fills one attachment: enabled, the behaviour's ID, and a single text property for attribute 0,
// which is Mover's _Target. The record is passed by value, yet what is set here ends up in the
// caller's list, so callers can hand over the result of add() directly.
void text(MbsWriter::Record snippet, int behaviorID, const char* value) {
    snippet.set("enabled", true).set("id", behaviorID);
    snippet.list("properties").add().set("id", 0).set("type", "text").set("value", value);
}

// One number and one text, so that the definitions test can check that game attributes keep their
// kinds.
Bytes gameFile() {
    MbsWriter w;
    auto game = w.record("MbsGame");
    auto attrs = game.list("gameAttributes");
    attrs.add().set("key", "Lives").set("value", 3);
    attrs.add().set("key", "Name").set("value", "Tovaki");
    w.setRoot(game);
    return w.finish();
}

Bytes scenesFile() {
    MbsWriter w;
    auto list = w.list("MbsSceneHeader");
    list.add().set("id", 1).set("name", "Board");
    w.setRoot(list);
    return w.finish();
}

// Defines three behaviours whose defaults cover text, a number, a list, a map and null. The loader
// has to deliver each default with its own type.
Bytes behaviorsFile() {
    MbsWriter w;
    auto list = w.list("MbsSnippetDef");
    auto mover = list.add();
    mover.set("id", MOVER).set("name", "Mover").set("classname", "tests.Mover").set("type", "actor");
    mover.list("attributes").add().set("id", 0).set("name", "_Target").set("fullname", "Target").set("type", "text")
        .set("defaultValue", "fromDefinition");
    auto sheet = list.add();
    sheet.set("id", SHEET).set("name", "Sheet").set("classname", "tests.Sheet").set("type", "scene");
    auto attrs = sheet.list("attributes");
    attrs.add().set("id", 0).set("name", "_Speed").set("fullname", "Speed").set("type", "number").set("defaultValue", 1.5);
    attrs.add().set("id", 1).set("name", "_Items").set("fullname", "Items").set("type", "list")
        .set("defaultValue", w.list("dynamic").add(1).add(2));
    // The map is built on its own with the same writer and then set as the default value of
    // attribute 2.
    auto table = w.list("MbsMapElement");
    table.add().set("key", "k").set("value", "v");
    attrs.add().set("id", 2).set("name", "_Table").set("fullname", "Table").set("type", "map").set("defaultValue", table);
    auto events = list.add();
    // The event sheet uses the same class as Sheet, so the tests tell the two apart by name and by
    // the isEvent flag, which comes from attachedEvent.
    events.set("id", EVENTS).set("name", "SceneEvents_1").set("classname", "tests.Sheet").set("type", "scene")
        .set("attachedEvent", true);
    // This attribute is not marked hidden here. It becomes hidden on loading because it belongs to
    // an event sheet.
    events.list("attributes").add().set("id", 0).set("name", "_Items").set("type", "list").set("defaultValue", nullptr);
    w.setRoot(list);
    return w.finish();
}

// Holds only the actor type. The sprite it names is not in this file; load() adds it to the loaded
// resources afterwards.
Bytes resourcesFile() {
    MbsWriter w;
    auto list = w.list("dynamic");
    auto card = w.record("MbsActorType");
    card.set("id", CARD).set("name", "Card").set("sprite", SPRITE).set("groupID", 5)
        .set("physicsMode", PhysicsMode::SIMPLE_PHYSICS).set("eventSnippetID", -1).set("atlasID", -1);
    text(card.list("snippets").add(), MOVER, "fromType");
    list.add(card);
    w.setRoot(list);
    return w.finish();
}

// Places four actors of the same type that differ only in their own attachments, so any difference
// between their live behaviours comes from the placement.
Bytes sceneFile() {
    MbsWriter w;
    auto s = w.record("MbsScene");
    s.set("id", 1).set("name", "Board").set("width", 640).set("height", 480).set("tileWidth", 32)
        .set("tileHeight", 32).set("eventSnippetID", EVENTS).set("depth", 0);
    auto actors = s.list("actorInstances");
    // Returns the new record so that the caller can go on to add attachments to it. The scale,
    // depth order and type are the same for each actor.
    auto placed = [&](int aid, bool customized) {
        auto a = actors.add();
        a.set("aid", aid).set("id", CARD).set("z", 1).set("scaleX", 1.0).set("scaleY", 1.0).set("customized", customized);
        return a;
    };
    placed(40, false);
    text(placed(41, true).list("snippets").add(), MOVER, "fromPlacement");
    // Asking for the list is enough to write an empty one. With customized set, that differs from
    // actor 40, which has no values of its own and falls back to its type's.
    placed(42, true).list("snippets");  // customised to have no behaviours at all
    auto ghost = placed(43, true).list("snippets");
    // The unknown behaviour comes first on purpose: the Mover after it can only start if the
    // failed one does not end the loop.
    text(ghost.add(), GHOST, "lost");
    text(ghost.add(), MOVER, "stillHere");

    // The scene's own behaviour, then its event sheet (attached after the listed ones).
    auto sheet = s.list("snippets").add();
    sheet.set("enabled", true).set("id", SHEET);
    // Differs from the definition's default of 1.5, so a script that ends up with 9.0 must have
    // taken the scene's value.
    sheet.list("properties").add().set("id", 0).set("type", "number").set("value", 9.0);
    w.setRoot(s);
    return w.finish();
}

// Puts the whole game into memory but loads nothing until a test asks for it. That lets the test
// of broken files swap the behaviour file before its first load.
class BehaviorDataTest : public ActorFixture {
protected:
    test::MemoryAssets assets;

    void SetUp() override {
        ActorFixture::SetUp();
        // Scripts are created from the class names in the data, so the classes have to be
        // registered before any behaviour starts.
        registerTestClasses();
        assets.addBytes("assets/data/game.mbs", gameFile());
        assets.addBytes("assets/data/scenes.mbs", scenesFile());
        assets.addBytes("assets/data/resources.mbs", resourcesFile());
        assets.addBytes("assets/data/behaviors.mbs", behaviorsFile());
        assets.addBytes("assets/data/scene-1.mbs", sceneFile());
    }

    // The loaded data refers to the fixture's sprite, so it is dropped before the base class takes
    // the fixture down.
    void TearDown() override {
        Data::resetStatics();
        GameModel::resetStatics();
        ActorFixture::TearDown();
    }

    // The loader, with the fixture's sprite standing for the sprite resource.
    Data& load() {
        Data::resetStatics();  // the actor fixture's data made in code
        Data& data = Data::load(assets);
        data.resources.set(SPRITE_ID, velmora::testing::lent(*sprite));
        return data;
    }

    // Reads back which value reached the Mover script. A missing behaviour, a missing script or a
    // script of another class gives a marker text instead of a crash, so a failed comparison shows
    // what went wrong.
    static std::string target(Actor& actor) {
        Behavior* b = actor.behaviors.get("Mover");
        if (!b || !b->script) return "<none>";
        auto* mover = dynamic_cast<Mover*>(b->script.get());
        return mover ? mover->_Target.toString() : "<not a Mover>";
    }
};

TEST_F(BehaviorDataTest, DefinitionsArriveWithTypedDefaults) {
    Data& data = load();
    std::shared_ptr<Behavior> sheet = data.behaviors.get(SHEET);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->classname, "tests.Sheet");
    EXPECT_EQ(sheet->type, "scene");
    // Attributes are keyed by their ID written as text, so ID 0 is found under "0".
    EXPECT_EQ(sheet->attributes.at("0")->value, Value(1.5));
    EXPECT_EQ(sheet->attributes.at("0")->fullName, "Speed");
    Value items = sheet->attributes.at("1")->getRealValue();
    ASSERT_TRUE(items.isList());
    EXPECT_EQ(items.asList()->size(), 2u);
    Value table = sheet->attributes.at("2")->getRealValue();
    ASSERT_TRUE(table.isMap());
    EXPECT_EQ(table.asMap()->get("k"), Value("v"));
    EXPECT_EQ(data.behaviors.get(SHEET), sheet) << "built once, then kept";
    EXPECT_TRUE(data.behaviors.get(EVENTS)->isEvent);
    // The file does not mark this attribute hidden, so the flag must have been set while the event
    // sheet was read.
    EXPECT_TRUE(data.behaviors.get(EVENTS)->attributes.at("0")->hidden);
    // The engine finds definitions through the loader: an unknown ID gives none.
    EXPECT_FALSE(data.behaviors.get(GHOST));
    // Game attributes come with the game model.
    EXPECT_EQ(GameModel::get().gameAttributes.at("Lives"), Value(3));
    EXPECT_EQ(GameModel::get().gameAttributes.at("Name"), Value("Tovaki"));
}

// Follows the values from the type and the placement to the live scripts. An actor with no values
// of its own gets "fromType", and one with its own gets "fromPlacement". The two sets are not
// merged: own values replace the type's as a whole.
TEST_F(BehaviorDataTest, APlacedActorsOwnValuesOverrideItsTypes) {
    load();
    auto type = std::dynamic_pointer_cast<ActorType>(Data::get().resources.get(CARD));
    ASSERT_TRUE(type);
    ASSERT_EQ(type->behaviorValues.size(), 1u);
    // The outer key "5" is the behaviour's ID and the inner key "0" the attribute's ID, both as
    // text.
    EXPECT_EQ(findBehaviorInstance(type->behaviorValues, "5")->values->get("0"), Value("fromType"));

    Scene scene(1, "Board");
    scene.load();
    ASSERT_EQ(scene.actors.size(), 4u);
    // Null means that the placement was not customised. An empty set of values is a different
    // case, checked with actor 42 below.
    EXPECT_FALSE(scene.actors.at(40).behaviorValues);
    ASSERT_TRUE(scene.actors.at(41).behaviorValues);

    registry->loadActors(scene.actors);
    engine.initActorScripts();
    Actor* plain = registry->getActor(40);
    Actor* own = registry->getActor(41);
    Actor* none = registry->getActor(42);
    Actor* ghost = registry->getActor(43);
    ASSERT_TRUE(plain && own && none && ghost);
    EXPECT_EQ(target(*plain), "fromType");
    EXPECT_EQ(target(*own), "fromPlacement");
    EXPECT_FALSE(none->behaviors.hasBehavior("Mover")) << "own values replace the type's, even when empty";
    // An attachment of a behaviour that does not exist is traced and skipped; the others start.
    EXPECT_EQ(target(*ghost), "stillHere");
    EXPECT_EQ(ghost->behaviors.behaviors().size(), 1u);
}

TEST_F(BehaviorDataTest, SceneBehavioursStartInStoredOrderWithTheEventSheetLast) {
    load();
    Scene scene(1, "Board");
    scene.load();
    std::vector<std::string> keys;
    for (const auto& [key, instance] : scene.behaviorValues) keys.push_back(key);
    // Sorting by ID would put 6 before 8, so this order shows that the stored order is kept and
    // the event sheet is added after it.
    EXPECT_EQ(keys, (std::vector<std::string>{"8", "6"}));

    BehaviorManager manager;
    // The engine is passed twice, as the engine and as the owner, because these behaviours belong
    // to the scene. The final true starts the scripts at once.
    Engine::initBehaviors(manager, &scene.behaviorValues, &engine, &engine, true);
    ASSERT_EQ(manager.behaviors().size(), 2u);
    EXPECT_EQ(manager.behaviors()[0]->name, "Sheet");
    auto* sheet = dynamic_cast<Sheet*>(manager.behaviors()[0]->script.get());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->_Speed, 9.0);
    EXPECT_EQ(sheet->inits, 1);
    EXPECT_EQ(manager.behaviors()[1]->name, "SceneEvents_1");
    EXPECT_TRUE(manager.behaviors()[1]->isEvent);
    EXPECT_TRUE(dynamic_cast<Sheet*>(manager.behaviors()[1]->script.get()));
}

// Covers a list with the wrong kind of element, a root that is not a list, a file cut in half and
// a file that is absent. In each case the error text must contain the path, so that the broken
// file can be found.
TEST_F(BehaviorDataTest, BrokenBehaviourFilesAreErrorsNamingTheFile) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        MbsWriter w;
        w.setRoot(w.list("integer").add(5));
        cases.push_back({"a list of integers", w.finish()});
    }
    {
        MbsWriter w;
        w.setRoot(w.record("MbsSnippetDef").set("id", 1));
        cases.push_back({"a single record", w.finish()});
    }
    {
        Bytes cut = behaviorsFile();
        // Half of an otherwise valid file, so the only thing wrong with it is the lost end.
        cut.resize(cut.size() / 2);
        cases.push_back({"a truncated file", cut});
    }
    for (const Case& c : cases) {
        // Clears what an earlier load may have published. Otherwise the check for a null
        // Data::current() below could not show that this load published nothing.
        Data::resetStatics();
        assets.addBytes("assets/data/behaviors.mbs", c.bytes);
        try {
            Data::load(assets);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("assets/data/behaviors.mbs"), std::string::npos)
                << c.what << ": " << e.what();
        }
        EXPECT_EQ(Data::current(), nullptr) << c.what << ": a failed load publishes nothing";
    }
    assets.remove("assets/data/behaviors.mbs");
    try {
        Data::load(assets);
        ADD_FAILURE() << "no error for a missing behaviour file";
    } catch (const TextError& e) {
        EXPECT_NE(std::string(e.what()).find("assets/data/behaviors.mbs"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace velmora::testing

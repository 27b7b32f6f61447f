/*
 * Checks how an Attribute turns its stored value into the value a script receives, with the type
 * tag choosing the conversion. The fixture writes a small resource file in memory, loads it
 * through Data and the game model, and keeps the loaded objects so that results can be compared
 * with them. The tests go through conversion by tag, lists and maps, the owner marker and the
 * caching of results. Parsing an ID needs no game data, so that test runs without the fixture.
 */
#include "behavior/Attribute.h"

#include <gtest/gtest.h>

#include <string>

#include "io/Data.h"
#include "mbs/MbsWriter.h"
#include "models/GameModel.h"
#include "models/scene/Scene.h"
#include "support/MemoryAssets.h"
#include "support/MinimalGame.h"

namespace velmora {
namespace {

class AttributeTest : public ::testing::Test {
protected:
    // The running game's data: resources 3 (a sound), 5 (a font) and 7 (an
    // actor type); scenes 1 and 2.
    void SetUp() override {
        testing::addMinimalGame(assets, 640, 480, {1, 2});
        tools::MbsWriter w;
        auto list = w.list("dynamic");
        list.add(w.record("MbsMusic").set("id", 3).set("atlasID", 0).set("name", "Click").set("volume", 80));
        list.add(w.record("MbsFont").set("id", 5).set("atlasID", 0).set("name", "Title"));
        list.add(w.record("MbsActorType").set("id", 7).set("atlasID", 0).set("name", "Hero").set("sprite", -1)
                     .set("bodyType", 0).set("eventSnippetID", -1));
        w.setRoot(list);
        assets.addBytes("assets/data/resources.mbs", w.finish());
        Data::load(assets);
        // GameModel keeps its state in statics, so it is reset before loadScenes fills the scene
        // table from the data loaded just above.
        GameModel::resetStatics();
        GameModel::get().loadScenes();
        sound3 = Value::object(Data::get().resources.get(3).get());
        font5 = Value::object(Data::get().resources.get(5).get());
        type7 = Value::object(Data::get().resources.get(7).get());
        // A failed look-up would leave a null here, and the rows that expect a resource would then
        // accept a null result as correct.
        ASSERT_FALSE(sound3.isNull() || font5.isNull() || type7.isNull());
    }
    void TearDown() override {
        GameModel::resetStatics();
        Data::resetStatics();
    }
    test::MemoryAssets assets;
    Value sound3, font5, type7;
};

struct Row {
    const char* tag;
    Value stored;
    Value expected;
};

TEST_F(AttributeTest, ConversionByTypeTag) {
    const Row rows[] = {
        {"int", Value(5), Value(5)},
        {"float", Value(2.5), Value(2.5)},
        {"number", Value(-1), Value(-1)},
        {"bool", Value(true), Value(true)},
        {"boolean", Value(false), Value(false)},
        {"color", Value(0xFF00FF), Value(0xFF00FF)},
        {"sound", Value(3), sound3},
        {"sound", Value("3"), sound3},
        {"sound", Value(-1), Value()},
        {"sound", Value(), Value()},
        {"font", Value(3), Value()},  // resource 3 is a sound, not a font
        {"font", Value(5), font5},
        {"sound", Value(7), Value()},  // an actor type, not a sound
        {"actortype", Value(7), type7},
        {"actorgroup", Value(4), Value(4)},
        {"control", Value("left"), Value("left")},
        {"effect", Value("blur"), Value("blur")},
        {"animation", Value("Walk"), Value("Walk")},
        {"game-attribute", Value("Score"), Value("Score")},
        {"text", Value("hello"), Value("hello")},
        {"actor", Value(12), Value(12)},
        {"actor", Value("12"), Value(12)},
        {"actor", Value(), Value()},            // null stays null (not actor 0)
        {"actor", Value("null"), Value()},      // a text that names no number
        {"joint", Value(3), Value(3)},
        {"region", Value(), Value()},
        {"region", Value(9), Value(9)},
        {"terrainregion", Value(5), Value()},
        {"no such tag", Value(1), Value()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.tag) + " " + r.stored.toString());
        // The owner is null, so no row can get its result from an owning actor.
        Attribute a(1, "_Field", "Field", r.stored, r.tag, nullptr, false);
        EXPECT_EQ(a.getRealValue(), r.expected);
        // Pins the kind of value as well: the text "12" under the actor tag has to come back as
        // the number 12, not as text.
        EXPECT_EQ(a.getRealValue().type(), r.expected.type());
    }
}

// Both a null and an empty text count as nothing stored. Each tag is tried with both and has to
// give a usable empty container, not null.
TEST_F(AttributeTest, ListsAndMapsOfNothingAreNewEmptyOnes) {
    for (const char* tag : {"list", "map"}) {
        for (Value stored : {Value(), Value("")}) {
            SCOPED_TRACE(std::string(tag) + " " + stored.toString());
            Attribute a(1, "_F", "F", stored, tag, nullptr, false);
            Value v = a.getRealValue();
            if (std::string(tag) == "list") {
                ASSERT_TRUE(v.isList());
                EXPECT_TRUE(v.asList()->empty());
            } else {
                ASSERT_TRUE(v.isMap());
                EXPECT_TRUE(v.asMap()->empty());
            }
        }
    }
    Value shared = Value::list({Value(1), Value(2)});
    Attribute a(1, "_F", "F", shared, "list", nullptr, false);
    EXPECT_EQ(a.getRealValue(), shared);  // the stored list itself: copies are made per script
}

// The text "thisactor" stands for whatever owner the attribute was built with. Without an owner
// there is nothing to point to, and the result is null.
TEST_F(AttributeTest, ThisActorMeansTheOwner) {
    Object owner;
    Attribute a(1, "_Target", "Target", Value("thisactor"), "actor", &owner, false);
    EXPECT_EQ(a.getRealValue().asObject(), &owner);
    Attribute noOwner(1, "_Target", "Target", Value("thisactor"), "actor", nullptr, false);
    EXPECT_TRUE(noOwner.getRealValue().isNull());
}

TEST_F(AttributeTest, ConvertedValuesAreCachedButNullIsNot) {
    auto& scenes = GameModel::get().scenes;
    Attribute scene(1, "_S", "S", Value(2), "scene", nullptr, false);
    Value first = scene.getRealValue();
    ASSERT_EQ(first.asObject(), scenes.at(2).get());  // the game model's scene
    // This second reference keeps the first scene alive once its slot is overwritten, so the
    // address compared below still belongs to a living object.
    std::shared_ptr<Scene> kept = scenes.at(2);
    scenes[2] = std::make_shared<Scene>(2, "Replaced");
    EXPECT_EQ(scene.getRealValue().asObject(), kept.get());  // kept: not looked up again

    // Scene 99 is not in the game's data, so the first look-up gives null. Adding it afterwards
    // and asking the same attribute again shows that the null was not cached.
    Attribute missing(1, "_S", "S", Value(99), "scene", nullptr, false);
    EXPECT_TRUE(missing.getRealValue().isNull());
    scenes[99] = std::make_shared<Scene>(99, "Late");
    EXPECT_EQ(missing.getRealValue().asObject(), scenes.at(99).get());  // looked up again: a null result is not kept
}

// Numbers and texts are both accepted. A leading space is skipped and a fraction is cut off, so
// "12.5" gives 12. A text that does not start with a number gives no ID, and neither does
// 99999999999, which is too large for a 32-bit int and must not wrap to some other ID.
TEST(AttributeParseID, ReadsTheWaysTheDataWritesIDs) {
    EXPECT_EQ(Attribute::parseID(Value(4)), 4);
    EXPECT_EQ(Attribute::parseID(Value(4.0)), 4);
    EXPECT_EQ(Attribute::parseID(Value(" -12")), -12);
    EXPECT_EQ(Attribute::parseID(Value("12.5")), 12);
    EXPECT_EQ(Attribute::parseID(Value("x1")), std::nullopt);
    EXPECT_EQ(Attribute::parseID(Value()), std::nullopt);
    EXPECT_EQ(Attribute::parseID(Value("99999999999")), std::nullopt);
}

}  // namespace
}  // namespace velmora

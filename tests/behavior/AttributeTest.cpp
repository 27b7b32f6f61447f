#include "behavior/Attribute.h"

#include <gtest/gtest.h>

#include <string>

#include "behavior/BehaviorSeams.h"

namespace velmora {
namespace {

class AttributeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resources 3 (a sound) and 7 (an actor type); scenes 1 and 2.
        BehaviorSeams::resourceOfKind = [](int id, std::string_view kind) -> Value {
            if (id == 3 && kind == "sound") return Value("sound 3");
            if (id == 7 && kind == "actortype") return Value("type 7");
            return Value();
        };
        BehaviorSeams::scene = [this](int id) -> Value {
            ++sceneLookups;
            return id == 1 || id == 2 ? Value::list({Value(id)}) : Value();
        };
    }
    void TearDown() override { BehaviorSeams::resetStatics(); }
    int sceneLookups = 0;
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
        {"sound", Value(3), Value("sound 3")},
        {"sound", Value("3"), Value("sound 3")},
        {"sound", Value(-1), Value()},
        {"sound", Value(), Value()},
        {"font", Value(3), Value()},  // resource 3 is a sound, not a font
        {"actortype", Value(7), Value("type 7")},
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
        Attribute a(1, "_Field", "Field", r.stored, r.tag, nullptr, false);
        EXPECT_EQ(a.getRealValue(), r.expected);
        EXPECT_EQ(a.getRealValue().type(), r.expected.type());
    }
}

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

TEST_F(AttributeTest, ThisActorMeansTheOwner) {
    Object owner;
    Attribute a(1, "_Target", "Target", Value("thisactor"), "actor", &owner, false);
    EXPECT_EQ(a.getRealValue().asObject(), &owner);
    Attribute noOwner(1, "_Target", "Target", Value("thisactor"), "actor", nullptr, false);
    EXPECT_TRUE(noOwner.getRealValue().isNull());
}

TEST_F(AttributeTest, ConvertedValuesAreCachedButNullIsNot) {
    Attribute scene(1, "_S", "S", Value(2), "scene", nullptr, false);
    Value first = scene.getRealValue();
    EXPECT_EQ(scene.getRealValue(), first);  // the same scene object
    EXPECT_EQ(sceneLookups, 1);

    Attribute missing(1, "_S", "S", Value(99), "scene", nullptr, false);
    EXPECT_TRUE(missing.getRealValue().isNull());
    EXPECT_TRUE(missing.getRealValue().isNull());
    EXPECT_EQ(sceneLookups, 3);  // looked up again: a null result is not kept
}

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

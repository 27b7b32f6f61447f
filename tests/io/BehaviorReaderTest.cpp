/*
 * Builds small MBS files in memory with MbsWriter, opens them through mbstest::readerOf and checks
 * what BehaviorReader and AttributeValues turn the records into. Three tests share definitionFile,
 * which writes one behaviour definition: two vary its event flag and the third damages a pointer
 * in its bytes. The attachment test writes its own root record instead. Each test keeps the reader
 * in a local variable while it works with the typed view taken from the root.
 */
#include "io/BehaviorReader.h"

#include <gtest/gtest.h>

#include "MbsTestFiles.h"
#include "behavior/Attribute.h"
#include "behavior/Behavior.h"
#include "behavior/BehaviorInstance.h"
#include "io/AttributeValues.h"
#include "io/mbs/MbsError.h"
#include "io/mbs/MbsRecords.h"

using namespace velmora;
using tools::MbsWriter;

namespace {

// One behaviour definition with an attribute of each way a default is read.
mbstest::Bytes definitionFile(bool event) {
    // The record and lists come from the same writer, and the root is set last, just before
    // finish() yields the bytes. Eight attributes are added under seven different IDs, because ID
    // 4 is used twice.
    MbsWriter w;
    auto d = w.record("MbsSnippetDef");
    d.set("attachedEvent", event).set("classname", "scripts.design.Design_7_7_Mover").set("id", 7);
    d.set("name", "Mover").set("type", "actor").set("description", "not read");
    auto attrs = d.list("attributes");
    attrs.add().set("id", 0).set("name", "_Speed").set("fullname", "Speed").set("type", "number").set("defaultValue", 2.5);
    attrs.add().set("id", -1).set("name", "_Label").set("fullname", "Label").set("type", "text").set("defaultValue", "hi")
        .set("hidden", true);
    // A "dynamic" list stores a type with each element, which is how a number and a string can
    // stand side by side.
    attrs.add().set("id", 2).set("name", "_Steps").set("fullname", "Steps").set("type", "list")
        .set("defaultValue", w.list("dynamic").add(1).add("two"));
    // A map default is stored as a list of MbsMapElement records, each holding a key and a value.
    auto table = w.list("MbsMapElement");
    table.add().set("key", "lives").set("value", 3);
    attrs.add().set("id", 3).set("name", "_Table").set("fullname", "Table").set("type", "map").set("defaultValue", table);
    attrs.add().set("id", 4).set("name", "_On").set("fullname", "On").set("type", "boolean").set("defaultValue", true);
    // Elements here are plain integers without a type of their own, unlike the "dynamic" list of
    // _Steps; the reader is expected to yield null for it.
    attrs.add().set("id", 5).set("name", "_Ints").set("fullname", "Ints").set("type", "list")
        .set("defaultValue", w.list("integer").add(1));
    attrs.add().set("id", 6).set("name", "_None").set("fullname", "None").set("type", "actortype").set("defaultValue", nullptr);
    // A later attribute with the same ID replaces the earlier one.
    attrs.add().set("id", 4).set("name", "_Off").set("fullname", "Off").set("type", "boolean").set("defaultValue", false);
    w.setRoot(d);
    return w.finish();
}

}  // namespace

// Opens the definition with the event flag off, so hidden must come from each attribute's own
// setting: false for _Speed, true for _Label.
TEST(BehaviorReader, ADefinitionHasItsAttributesWithTypedDefaults) {
    auto reader = mbstest::readerOf(definitionFile(false));
    MbsSnippetDef def = reader->getRoot().as<MbsSnippetDef>();
    std::shared_ptr<Behavior> b = BehaviorReader::readBehavior(def);
    // The assertion stops the test here on a null result, since the lines below dereference it.
    ASSERT_TRUE(b);
    EXPECT_EQ(b->ID, 7);
    EXPECT_EQ(b->name, "Mover");
    EXPECT_EQ(b->classname, "scripts.design.Design_7_7_Mover");
    EXPECT_EQ(b->type, "actor");
    EXPECT_FALSE(b->isEvent);
    EXPECT_TRUE(b->enabled);
    EXPECT_TRUE(b->drawable);
    EXPECT_EQ(b->engine, nullptr);
    EXPECT_EQ(b->cls, nullptr) << "a definition resolves no class";
    EXPECT_FALSE(b->parent);

    // Eight attributes were written, but the two with ID 4 share one key, which leaves seven.
    ASSERT_EQ(b->attributes.size(), 7u);
    // Keys are the IDs as decimal text, including the sign for -1. Using at() makes a missing key
    // throw instead of inserting an empty entry.
    const Attribute& speed = *b->attributes.at("0");
    EXPECT_EQ(speed.ID, 0);
    EXPECT_EQ(speed.fieldName, "_Speed");
    EXPECT_EQ(speed.fullName, "Speed");
    EXPECT_EQ(speed.type, "number");
    EXPECT_EQ(speed.value, Value(2.5));
    EXPECT_FALSE(speed.hidden);
    EXPECT_FALSE(speed.parent);

    const Attribute& label = *b->attributes.at("-1");
    EXPECT_EQ(label.value, Value("hi"));
    EXPECT_TRUE(label.hidden);

    Value steps = b->attributes.at("2")->value;
    ASSERT_TRUE(steps.isList());
    // The lists are compared by content: element order and element types must both survive, so the
    // number 1 stays a number beside "two".
    EXPECT_EQ(*steps.asList(), (ValueList{Value(1), Value("two")}));
    Value table = b->attributes.at("3")->value;
    ASSERT_TRUE(table.isMap());
    EXPECT_EQ(table.asMap()->get("lives"), Value(3));
    // Both the name and the value come from the later entry, so the whole attribute is replaced
    // and not just its default.
    EXPECT_EQ(b->attributes.at("4")->fieldName, "_Off");
    EXPECT_EQ(b->attributes.at("4")->value, Value(false));
    EXPECT_TRUE(b->attributes.at("5")->value.isNull()) << "a typed list is not a list of values";
    EXPECT_TRUE(b->attributes.at("6")->value.isNull());
}

TEST(BehaviorReader, AnEventSheetHidesEveryAttribute) {
    auto reader = mbstest::readerOf(definitionFile(true));
    MbsSnippetDef def = reader->getRoot().as<MbsSnippetDef>();
    std::shared_ptr<Behavior> b = BehaviorReader::readBehavior(def);
    EXPECT_TRUE(b->isEvent);
    // In the file only _Label is marked hidden; for the others the flag has to come from
    // attachedEvent.
    for (const auto& [key, a] : b->attributes) EXPECT_TRUE(a->hidden) << key;
    // The defaults are read all the same.
    EXPECT_EQ(b->attributes.at("0")->value, Value(2.5));
}

TEST(AttributeValues, AttachmentsKeepTheirStoredOrderAndLeaveDisabledOnesOut) {
    MbsWriter w;
    auto owner = w.record("MbsActorType");
    auto snippets = owner.list("snippets");
    // Adds one attachment with a single property of ID 0. The value differs in each call, so it
    // shows later which call a surviving instance came from.
    auto add = [&](int id, bool enabled, int value) {
        auto s = snippets.add();
        s.set("enabled", enabled).set("id", id);
        s.list("properties").add().set("id", 0).set("type", "number").set("value", value);
    };
    add(10, true, 1);
    add(9, true, 2);
    add(-1, true, 3);
    add(4, false, 4);
    add(10, true, 5);  // the same behaviour again: takes the first one's place
    add(0, true, 6);
    w.setRoot(owner);
    auto reader = mbstest::readerOf(w.finish());
    MbsActorType type = reader->getRoot().as<MbsActorType>();
    BehaviorInstanceMap map = AttributeValues::readBehaviors(type.getSnippets());

    std::vector<std::string> keys;
    for (const auto& [key, instance] : map) keys.push_back(key);
    // Sorting would break this: numeric order gives -1, 0, 9, 10 and text order gives -1, 0, 10,
    // 9. The expected order is that of first insertion, without the disabled 4.
    EXPECT_EQ(keys, (std::vector<std::string>{"10", "9", "-1", "0"}));
    // 5 is the value from the second attachment with ID 10, yet the key still comes first: the
    // content is replaced and the position kept.
    EXPECT_EQ(findBehaviorInstance(map, "10")->values->get("0"), Value(5));
    EXPECT_EQ(findBehaviorInstance(map, "10")->behaviorID, 10);
    EXPECT_EQ(findBehaviorInstance(map, "-1")->values->get("0"), Value(3));
    EXPECT_EQ(findBehaviorInstance(map, "4"), nullptr);
    for (const auto& [key, instance] : map) EXPECT_TRUE(instance->enabled);
}

TEST(BehaviorReader, ABrokenAttributeListIsAnErrorNamingTheFile) {
    auto bytes = definitionFile(false);
    auto reader = mbstest::readerOf(bytes);
    // The intact file is opened first just to learn where the root record starts; adding
    // OFFSET_attributes gives the place of the list pointer to overwrite.
    const int at = reader->getRoot().as<MbsSnippetDef>().getAddress();
    // The attributes list pointer points past the end of the file.
    mbstest::putInt(bytes, at + MbsSnippetDef::OFFSET_attributes, static_cast<std::int32_t>(bytes.size() + 64));
    // The damaged bytes get a new reader, and the name passed here is the one the error must
    // carry.
    auto broken = mbstest::readerOf(bytes, true, "assets/data/behaviors.mbs");
    MbsSnippetDef def = broken->getRoot().as<MbsSnippetDef>();
    try {
        BehaviorReader::readBehavior(def);
        FAIL() << "no error";
    } catch (const MbsError& e) {
        EXPECT_EQ(e.file(), "assets/data/behaviors.mbs");
        EXPECT_NE(std::string(e.what()).find("assets/data/behaviors.mbs"), std::string::npos) << e.what();
    }
}

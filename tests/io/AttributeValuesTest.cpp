/*
 * Builds small Mbs files in memory with MbsWriter, reads them back through a reader and checks
 * what AttributeValues makes of the attributes in them. Lists and maps become ordinary values,
 * while other types and lists nested in a list stay as MbsStoredValue objects that refer to the
 * reader's data. The reader must therefore live as long as stored values are to be read, and one
 * test destroys it early to check that they then read as null. The last test feeds in a map that
 * contains itself and expects an error, not endless recursion.
 */
#include <gtest/gtest.h>

#include "MbsTestFiles.h"
#include "io/AttributeValues.h"
#include "io/MbsStoredValue.h"
#include "io/mbs/MbsRecords.h"
#include "io/mbs/Typedefs.h"
#include "mbs/MbsWriter.h"

using namespace velmora;
using tools::MbsWriter;

namespace {

// One attached behaviour whose attribute values are given by `fill`.
struct Attached {
    // Travels with the snippet because the snippet reads from this reader's data. Returning the
    // snippet alone would leave it without its source.
    std::unique_ptr<MbsReader> reader;
    MbsSnippet snippet{nullptr};
};

// The records must be complete before finish turns them into file data, so fill runs first and
// gets both the writer, for building nested lists, and the property list to append to.
Attached attach(const std::function<void(MbsWriter&, MbsWriter::List)>& fill) {
    MbsWriter w;
    auto s = w.record("MbsSnippet").set("enabled", true).set("id", 5);
    fill(w, s.list("properties"));
    w.setRoot(s);
    Attached a;
    a.reader = mbstest::readerOf(w.finish());
    a.snippet = a.reader->getRoot().as<MbsSnippet>();
    return a;
}

}  // namespace

TEST(AttributeValues, ListAndMapAttributesAreConvertedOthersKeptAsStored) {
    Attached a = attach([](MbsWriter& w, MbsWriter::List props) {
        props.add().set("id", 0).set("type", "number").set("value", 2.5);
        props.add().set("id", -1).set("type", "text").set("value", "hi");
        props.add().set("id", 2).set("type", "list").set("value", w.list("dynamic").add(1).add(w.list("dynamic").add(7)));
        // The attribute type alone does not decide: the stored list must also hold dynamic values.
        // This one holds integers and reads as null.
        props.add().set("id", 3).set("type", "list").set("value", w.list("integer").add(1).add(2));
        auto inner = w.list("MbsMapElement");
        inner.add().set("key", "deep").set("value", true);
        auto map = w.list("MbsMapElement");
        map.add().set("key", "n").set("value", 4);
        map.add().set("key", "nested").set("value", inner);
        map.add().set("key", "items").set("value", w.list("dynamic").add("a").add(w.record("MbsPoint").set("x", 1)));
        props.add().set("id", 4).set("type", "map").set("value", map);
        props.add().set("id", 5).set("type", "map").set("value", 12);
        props.add().set("id", 6).set("type", "map").set("value", w.list("MbsPoint"));
        props.add().set("id", 7).set("type", "color").set("value", w.record("MbsPoint").set("x", 3).set("y", 4));
        // Differs from "list" in its capital letter alone, so it is not converted although the
        // value is a dynamic list.
        props.add().set("id", 8).set("type", "List").set("value", w.list("dynamic").add(1));
        props.add().set("id", 2).set("type", "bool").set("value", false);  // replaces the earlier "2"
    });
    MapPtr values = AttributeValues::readBehaviorProperties(a.snippet.getProperties());
    std::vector<std::string> keys;
    for (const auto& [k, v] : *values) keys.push_back(k.asString());
    // Ids become text keys in the order of their first appearance. The second id 2 replaces the
    // value but keeps the place, so "2" is still third and not last.
    EXPECT_EQ(keys, (std::vector<std::string>{"0", "-1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(values->get("0"), Value(2.5));
    EXPECT_EQ(values->get("-1"), Value("hi"));
    EXPECT_EQ(values->get("2"), Value(false));
    // A "list" stored as an integer list is not a list of dynamic values.
    EXPECT_TRUE(values->get("3").isNull());
    Value map = values->get("4");
    ASSERT_TRUE(map.isMap());
    EXPECT_EQ(map.asMap()->get("n"), Value(4));
    Value nested = map.asMap()->get("nested");
    ASSERT_TRUE(nested.isMap());
    EXPECT_EQ(nested.asMap()->get("deep"), Value(true));
    Value items = map.asMap()->get("items");
    ASSERT_TRUE(items.isList());
    EXPECT_EQ((*items.asList())[0], Value("a"));
    // A record inside a converted list stays stored and is opened on request with recordAs, which
    // gives null for the wrong record type, as the circle check below shows.
    auto* point = (*items.asList())[1].objectAs<MbsStoredValue>();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->recordAs<MbsPoint>()->getX(), 1.0);
    // "map" holding something else than map elements reads as null.
    EXPECT_TRUE(values->get("5").isNull());
    EXPECT_TRUE(values->get("6").isNull());
    // Other types keep the stored record; type names compare exactly.
    auto* color = values->get("7").objectAs<MbsStoredValue>();
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->recordAs<MbsPoint>()->getY(), 4.0);
    EXPECT_EQ(color->recordAs<MbsCircle>(), nullptr);
    EXPECT_NE(values->get("8").objectAs<MbsStoredValue>(), nullptr);

    // A stored value outliving its file's reader reads as gone, never as freed memory.
    Value kept = values->get("7");
    // Destroys the reader while kept still refers to its data. The MbsStoredValue object itself
    // survives, but both ways into it must now return null.
    a.reader.reset();
    EXPECT_EQ(kept.objectAs<MbsStoredValue>()->value(), nullptr);
    EXPECT_EQ(kept.objectAs<MbsStoredValue>()->recordAs<MbsPoint>(), nullptr);
}

TEST(AttributeValues, NestedListsStayStoredAndNullsStayNull) {
    Attached a = attach([](MbsWriter& w, MbsWriter::List props) {
        props.add().set("id", 1).set("type", "list").set("value", w.list("dynamic").add(w.list("dynamic").add(9)).add(3));
        props.add().set("id", 2).set("type", "list").set("value", nullptr);
        props.add().set("id", 3).set("type", "map").set("value", nullptr);
    });
    MapPtr values = AttributeValues::readBehaviorProperties(a.snippet.getProperties());
    Value list = values->get("1");
    ASSERT_TRUE(list.isList());
    ASSERT_EQ(list.asList()->size(), 2u);
    // Conversion goes one level deep for lists: the outer list is a real list, while its first
    // item is still the stored form. Maps differ, as the test above gets a nested map converted
    // too.
    auto* inner = (*list.asList())[0].objectAs<MbsStoredValue>();
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->value()->isDynamicList());
    EXPECT_EQ((*list.asList())[1], Value(3));
    EXPECT_TRUE(values->get("2").isNull());
    EXPECT_TRUE(values->get("3").isNull());
    EXPECT_TRUE(AttributeValues::readList(nullptr).isNull());
    EXPECT_TRUE(AttributeValues::readMap(nullptr).isNull());
}

TEST(AttributeValues, AMapThatContainsItselfEndsInAnError) {
    MbsWriter w;
    auto map = w.list("MbsMapElement");
    // The map is stored as the value of its own element, so following "self" leads back to the
    // same map and the nesting has no end.
    map.add().set("key", "self").set("value", map);
    auto attr = w.record("MbsAttributeDef").set("type", "map").set("defaultValue", map);
    w.setRoot(attr);
    auto reader = mbstest::readerOf(w.finish());
    MbsAttributeDef def = reader->getRoot().as<MbsAttributeDef>();
    try {
        AttributeValues::readAttributeDef("map", def);
        // Reached only if the read returns normally. A reader without the depth limit would more
        // likely recurse until the stack ran out.
        FAIL() << "a cyclic map was read";
    } catch (const MbsError& e) {
        EXPECT_NE(e.reason().find("nested more than 64 levels"), std::string::npos) << e.what();
    }
}

/*
 * Checks that ValueJson writes a Value as JSON and reads the same Value back, and that what it
 * cannot carry is refused or replaced by null. The round trip goes through encode, dump, parse and
 * decode, so the text form is tested as well as the JSON tree. Kinds that plain JSON lacks travel
 * as objects with one tag key: $float, $bytes or $map. The second argument of encode and decode
 * names the place being saved or read, and encode's messages are checked to start with it. Broken
 * input on either side raises TextError.
 */
#include "utils/ValueJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "support/TraceRecorder.h"
#include "utils/TextError.h"

namespace velmora {
namespace {

using Json = ValueJson::Json;

// Same kind and content all the way down (Int and Float told apart, NaN equal to NaN).
bool same(const Value& a, const Value& b) {
    // Compared first because the equality of Value takes Int 5 and Float 5.0 as equal, and a round
    // trip that changed one into the other would go unnoticed.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Value::Type::Float:
            // -0.0 == 0.0 holds, so the sign bit is compared as well.
            return (std::isnan(a.toFloat()) && std::isnan(b.toFloat())) ||
                   (a.toFloat() == b.toFloat() && std::signbit(a.toFloat()) == std::signbit(b.toFloat()));
        case Value::Type::List: {
            const ValueList &x = *a.asList(), &y = *b.asList();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!same(x[i], y[i])) return false;
            return true;
        }
        case Value::Type::Map: {
            const ValueMap &x = *a.asMap(), &y = *b.asMap();
            if (x.size() != y.size()) return false;
            // Walks both maps in step, so the order of the entries counts too. Only the first
            // map's end is given, which is why the sizes are compared before.
            return std::equal(x.begin(), x.end(), y.begin(), [](const auto& e, const auto& f) {
                return same(e.first, f.first) && same(e.second, f.second);
            });
        }
        default:
            // Null, Bool, Int and text have no inner parts and no special numbers, so plain
            // equality is enough.
            return a == b;
    }
}

Value roundTrip(const Value& v) {
    // Through text, as the store file carries it.
    std::string text = ValueJson::encode(v, "test").dump();
    return ValueJson::decode(Json::parse(text), "test");
}

TEST(ValueJsonTest, EveryKindComesBackAsItWasSaved) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    Value nested = Value::map(ValueMap{{Value("scores"), Value::list({Value(1), Value(2.0), Value::list({})})},
                                       {Value("deep"), Value::map(ValueMap{{Value("x"), Value::list({Value(nan)})}})}});
    // A Float keeps its ".0" so that it does not come back as an Int. Text that is not UTF-8
    // becomes Base64: the bytes 61 FF 00 7A give Yf8Aeg==, and the explicit length 4 keeps the
    // zero byte. One key that is not text turns the whole map into $map pairs, the text key "s"
    // included. Keys starting with a dollar get one more, so "$float" becomes "$$float" and cannot
    // be taken for a tag.
    struct Row {
        const char* what;
        Value value;
        const char* json;  // the stored form, where it matters
    } rows[] = {
        {"null", Value(), "null"},
        {"true", Value(true), "true"},
        {"Int 5", Value(5), "5"},
        {"Float 5.0", Value(5.0), "5.0"},
        {"Float -0.0", Value(-0.0), "-0.0"},
        {"Int limits", Value::list({Value(INT32_MIN), Value(INT32_MAX)}), "[-2147483648,2147483647]"},
        {"Float 0.1", Value(0.1), "0.1"},
        {"Float 1e300", Value(1e300), nullptr},
        {"NaN", Value(nan), R"({"$float":"NaN"})"},
        {"Infinity", Value(inf), R"({"$float":"Infinity"})"},
        {"-Infinity", Value(-inf), R"({"$float":"-Infinity"})"},
        {"text", Value("caf\xC3\xA9 ~x00E9 \xF0\x9F\x98\x80"), nullptr},
        {"empty text", Value(""), "\"\""},
        {"not UTF-8", Value(std::string("a\xff\x00z", 4)), R"({"$bytes":"Yf8Aeg=="})"},
        {"nested", nested, nullptr},
        {"Int keys", Value::map(ValueMap{{Value(1), Value("one")}, {Value(2.5), Value(true)}, {Value("s"), Value()}}),
         R"({"$map":[[1,"one"],[2.5,true],["s",null]]})"},
        {"dollar keys", Value::map(ValueMap{{Value("$float"), Value(1)}, {Value("$$x"), Value(2)}, {Value("$"), Value(3)}}),
         R"({"$$float":1,"$$$x":2,"$$":3})"},
        {"empty map", Value::map(), "{}"},
        {"list of 37", Value::list(ValueList(37, Value(3))), nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Rows without a stored form are checked by the round trip alone.
        if (r.json) {
            EXPECT_EQ(ValueJson::encode(r.value, "test").dump(), r.json);
        }
        Value back = roundTrip(r.value);
        // Plain equality would not do here: lists and maps compare by identity, and NaN does not
        // equal itself.
        EXPECT_TRUE(same(back, r.value)) << back.toString() << " vs " << r.value.toString();
    }
}

TEST(ValueJsonTest, SavedValuesShareNothingWithTheGame) {
    Value inner = Value::list({Value(1)});
    Value outer = Value::list({inner, inner});  // shared, not a cycle
    Value back = roundTrip(outer);
    ASSERT_TRUE(same(back, outer));
    EXPECT_NE(back.asList(), outer.asList());
    EXPECT_NE(back.asList()->at(0).asList(), inner.asList());
    // The inner list is written out twice, so two separate lists come back. Unlike Utils::clone,
    // saving does not keep sharing.
    EXPECT_NE(back.asList()->at(0).asList(), back.asList()->at(1).asList());
}

TEST(ValueJsonTest, ObjectsAndFunctionsAreSavedAsNullWithATrace) {
    testing::TraceRecorder trace;
    Object object;
    Value v = Value::list({Value::object(object), Value::function([](Args) { return Value(); }), Value(1)});
    EXPECT_EQ(ValueJson::encode(v, "Save store \"s\", field \"f\"").dump(), "[null,null,1]");
    // One trace for the object and one for the function. Encoding goes on after both, so the 1
    // behind them is still saved.
    ASSERT_EQ(trace.lines.size(), 2u);
    EXPECT_EQ(trace.lines[0].text, "Save store \"s\", field \"f\": an object cannot be saved; null is saved in its place");
}

TEST(ValueJsonTest, CyclesDepthAndBadKeysAreRefused) {
    Value cyclic = Value::list({Value(1)});
    cyclic.asList()->push_back(cyclic);
    Value cyclicMap = Value::map();
    cyclicMap.asMap()->set(Value("self"), Value::list({cyclicMap}));
    Value deep = Value(1);
    // 65 lists around the number, one more than allowed; deepEnough below has exactly 64 and must
    // pass.
    for (int i = 0; i < ValueJson::MAX_DEPTH + 1; ++i) deep = Value::list({deep});
    Value deepEnough = Value(1);
    for (int i = 0; i < ValueJson::MAX_DEPTH; ++i) deepEnough = Value::list({deepEnough});
    Value listKey = Value::map(ValueMap{{Value::list({}), Value(1)}});

    struct Row {
        const char* what;
        Value value;
        const char* error;
    } rows[] = {{"list cycle", cyclic, "holds itself"},
                {"map cycle", cyclicMap, "holds itself"},
                {"too deep", deep, "nested deeper than 64"},
                {"list key", listKey, "a map key is"}};
    for (const Row& r : rows) {
        try {
            ValueJson::encode(r.value, "field \"f\"");
            ADD_FAILURE() << r.what << " was saved";
        } catch (const TextError& e) {
            EXPECT_NE(std::string(e.what()).find(r.error), std::string::npos) << e.what();
            // rfind with position 0 looks for a match at the very start, so the message has to
            // begin with the place given to encode.
            EXPECT_EQ(std::string(e.what()).rfind("field \"f\"", 0), 0u) << e.what();
        }
    }
    EXPECT_NO_THROW(ValueJson::encode(deepEnough, "f"));
    // A sub-list shared by every level doubles at each: the size bound stops it.
    Value wide = Value(1);
    // 40 levels stay under the depth limit and hold no cycle, but written out they would contain
    // 2^40 numbers, about 10^12, so neither of those checks would stop them.
    for (int i = 0; i < 40; ++i) wide = Value::list({wide, wide});
    EXPECT_THROW(ValueJson::encode(wide, "f"), TextError);
    cyclic.asList()->clear();  // break the cycles so that the lists are freed
    cyclicMap.asMap()->clear();
}

TEST(ValueJsonTest, DamagedEncodingsAreRefusedWithTheirPlace) {
    std::string deep = "1";
    for (int i = 0; i < ValueJson::MAX_DEPTH + 1; ++i) deep = "[" + deep + "]";
    // Tags are strict: $float takes only its exact names, so "nan" and the number 1.5 fail, and a
    // tag must be the only key of its object. Keys 1 and 1.0 are one key in a map, so that pair
    // would silently lose an entry. 3000000000 lies above the Int limit of 2147483647, and
    // -2147483649 is one below the lowest Int. The path [1].b[1] reads from the outermost list
    // inwards.
    struct Row {
        std::string json;
        const char* error;
    } rows[] = {
        {R"({"$unknown": 1})", "unknown tag \"$unknown\""},
        {R"({"$float": "nan"})", "\"$float\" holds \"nan\""},
        {R"({"$float": 1.5})", "\"$float\" holds 1.5"},
        {R"({"$bytes": "@@@@"})", "Not Base64"},
        {R"({"$bytes": 12})", "not a text"},
        {R"({"$map": {"a": 1}})", "not a list of pairs"},
        {R"({"$map": [[1]]})", "not a pair"},
        {R"({"$map": [[[1], 2]]})", "a map key is a list"},
        {R"({"$map": [[1, 2], [1.0, 3]]})", "is there twice"},
        // NaN is one key in a map, as -0.0 and 0.0 are.
        {R"({"$map": [[{"$float": "NaN"}, 2], [{"$float": "NaN"}, 3]]})", "is there twice"},
        {R"({"a": 1, "$float": "NaN"})", "the tag \"$float\" stands among the keys"},
        {R"([1, {"b": [2, 3000000000]}])", "at [1].b[1]: the whole number 3000000000 is outside the Int range"},
        {R"(-2147483649)", "outside the Int range"},
        {deep, "nested deeper than 64"},
    };
    for (const Row& r : rows) {
        try {
            // The row texts are all well-formed JSON, so parse accepts them and the error has to
            // come from decode.
            Value v = ValueJson::decode(Json::parse(r.json), "field \"f\"");
            ADD_FAILURE() << r.json << " read as " << v.toString();
        } catch (const TextError& e) {
            EXPECT_NE(std::string(e.what()).find(r.error), std::string::npos) << r.json << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace velmora

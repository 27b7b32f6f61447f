#include "utils/Value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/RemovalOrders.h"
#include "utils/TextError.h"

namespace velmora {
namespace {

struct Thing : Object {
    std::string toString() const override { return "Thing"; }
};

struct ConversionCase {
    const char* name;
    Value value;
    bool asBool;
    std::int32_t asInt;
    double asFloat;
    std::string text;
};

TEST(ValueTest, ConversionsOfEveryKind) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const ConversionCase cases[] = {
        {"null", Value(), false, 0, 0.0, "null"},
        {"true", Value(true), true, 1, 1.0, "true"},
        {"false", Value(false), false, 0, 0.0, "false"},
        {"int", Value(-42), true, -42, -42.0, "-42"},
        {"zero", Value(0), false, 0, 0.0, "0"},
        {"whole float", Value(3.0), true, 3, 3.0, "3"},
        {"negative zero", Value(-0.0), false, 0, -0.0, "0"},
        {"float truncates toward zero", Value(-2.75), true, -2, -2.75, "-2.75"},
        {"shortest float text", Value(0.1), true, 0, 0.1, "0.1"},
        {"small float", Value(1e-7), true, 0, 1e-7, "1e-7"},
        {"big float clamps", Value(1e12), true, 2147483647, 1e12, "1000000000000"},
        {"huge float", Value(1e21), true, 2147483647, 1e21, "1e+21"},
        {"negative big float clamps", Value(-1e12), true, std::numeric_limits<std::int32_t>::min(), -1e12,
         "-1000000000000"},
        {"nan", Value(nan), false, 0, nan, "NaN"},
        {"infinity", Value(inf), true, 2147483647, inf, "Infinity"},
        {"numeric string", Value("12.5"), false, 12, 12.5, "12.5"},
        {"hex string", Value("0x1F"), false, 31, 31.0, "0x1F"},
        {"padded string", Value(" 7 "), false, 7, 7.0, " 7 "},
        {"word", Value("abc"), false, 0, 0.0, "abc"},
        {"true text", Value("true"), true, 0, 0.0, "true"},
        {"empty string", Value(""), false, 0, 0.0, ""},
        {"list", Value::list({1, 2.5, "a", Value()}), true, 0, 0.0, "[1,2.5,a,null]"},
        {"nested list", Value::list({Value::list({1}), Value::list()}), true, 0, 0.0, "[[1],[]]"},
        {"function", Value::function([](Args) { return Value(); }), true, 0, 0.0, "<function>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.toBool(), c.asBool);
        EXPECT_EQ(c.value.toInt(), c.asInt);
        if (std::isnan(c.asFloat)) {
            EXPECT_TRUE(std::isnan(c.value.toFloat()));
        } else {
            EXPECT_EQ(c.value.toFloat(), c.asFloat);
        }
        EXPECT_EQ(c.value.toString(), c.text);
    }
}

TEST(ValueTest, MapTextKeepsInsertionOrder) {
    Value m = Value::map();
    m.asMap()->set("b", 1);
    m.asMap()->set("a", Value::list({true}));
    EXPECT_EQ(m.toString(), "{b => 1, a => [true]}");
    EXPECT_EQ(Value::map({{"z", 1}, {2, Value()}}).toString(), "{z => 1, 2 => null}");
}

// Scalars live inside the value; the budget keeps lists of values compact.
static_assert(sizeof(Value) <= 40);

TEST(ValueTest, DynamicEquality) {
    Value list = Value::list({1});
    Value sameList = list;
    Value otherList = Value::list({1});
    Value f = Value::function([](Args) { return Value(); });
    Thing thing;
    struct Case {
        const char* name;
        Value a, b;
        bool equal;
    } cases[] = {
        {"int and equal float", Value(1), Value(1.0), true},
        {"int and other float", Value(1), Value(1.5), false},
        {"null and null", Value(), Value(nullptr), true},
        {"null and zero", Value(), Value(0), false},
        {"null and empty string", Value(), Value(""), false},
        {"bool and int", Value(true), Value(1), false},
        {"strings by content", Value(std::string("ab")), Value("ab"), true},
        {"number and its text", Value(3), Value("3"), false},
        {"same list", list, sameList, true},
        {"equal content, other list", list, otherList, false},
        {"same function", f, f, true},
        {"other function", f, Value::function([](Args) { return Value(); }), false},
        {"same object", Value::object(thing), Value::object(&thing), true},
        {"object and null", Value::object(thing), Value(), false},
        {"nan and nan", Value(std::nan("")), Value(std::nan("")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        if (c.equal) {
            EXPECT_EQ(c.a.hash(), c.b.hash());
        }
    }
}

TEST(ValueTest, ListsAndMapsAreSharedAndDeepCopiesAreNot) {
    Value inner = Value::list({1});
    Value outer = Value::list({inner, inner});
    Value alias = outer;
    alias.asList()->push_back(Value("added"));
    EXPECT_EQ(outer.asList()->size(), 3u);

    Value copy = outer.deepCopy();
    ASSERT_TRUE(copy.isList());
    EXPECT_FALSE(copy == outer);
    EXPECT_EQ(copy.toString(), outer.toString());
    // A list shared twice inside stays shared inside the copy, but is not the original.
    const ValueList& c = *copy.asList();
    EXPECT_TRUE(c[0] == c[1]);
    EXPECT_FALSE(c[0] == inner);
    c[0].asList()->push_back(2);
    EXPECT_EQ(inner.asList()->size(), 1u);
    EXPECT_EQ(c[1].asList()->size(), 2u);

    // Cycles survive the copy.
    Value cyclic = Value::map();
    cyclic.asMap()->set("self", cyclic);
    cyclic.asMap()->set("n", 5);
    Value cyclicCopy = cyclic.deepCopy();
    EXPECT_TRUE(cyclicCopy.asMap()->get("self") == cyclicCopy);
    EXPECT_EQ(cyclicCopy.asMap()->get("n").toInt(), 5);
    cyclic.asMap()->remove("self");  // breaks the cycle so the test does not leak
    cyclicCopy.asMap()->remove("self");
}

TEST(ValueTest, MapKeepsOrderThroughSetRemoveAndGrowth) {
    ValueMap m;
    // Enough keys to pass from linear search to the hash index.
    for (int i = 0; i < 40; ++i) m.set(Value(std::string("k") + std::to_string(i)), i);
    m.set("k3", "again");  // existing key keeps its place
    EXPECT_TRUE(m.remove("k0"));
    EXPECT_FALSE(m.remove("k0"));
    m.set("k0", "back");  // re-added at the end
    ASSERT_EQ(m.size(), 40u);
    EXPECT_EQ(m.entryAt(0).first.toString(), "k1");
    EXPECT_EQ(m.entryAt(2).second.toString(), "again");
    EXPECT_EQ(m.entryAt(39).first.toString(), "k0");
    for (int i = 1; i < 40; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(m.exists(Value(std::string("k") + std::to_string(i))));
    }
    EXPECT_TRUE(m.get("missing").isNull());

    // Int and Float keys of the same number are one key, small map or large.
    for (ValueMap* map : {&m, new ValueMap()}) {
        map->set(7, "seven");
        map->set(7.0, "seven again");
        EXPECT_EQ(map->get(7).toString(), "seven again");
        EXPECT_EQ(map->get(7.0).toString(), "seven again");
        if (map != &m) delete map;
    }
}

TEST(ValueTest, ALargeMapFindsEveryKeyThroughReserveCopyAndRemoval) {
    constexpr int n = 50'000;
    ValueMap m;
    m.set("first", 0);
    m.reserve(n + 1);
    for (int i = 0; i < n; ++i) m.set(Value(i), i * 2);
    m.set(Value(17.0), "seventeen");  // the Int key 17: replaced in place
    ValueMap copy = m;
    EXPECT_TRUE(m.remove(Value(0)));
    m.set("last", 1);
    for (const ValueMap* map : {&m, &copy}) {
        ASSERT_EQ(map->size(), static_cast<std::size_t>(n + 1));
        EXPECT_EQ(map->get(17).toString(), "seventeen");
        for (int i = 1; i < n; i += 997) EXPECT_EQ(map->get(i).toInt(), i * 2) << i;
    }
    EXPECT_EQ(copy.get(0).toInt(), 0);
    EXPECT_TRUE(copy.exists(Value(0)));
    EXPECT_FALSE(m.exists(Value(0)));
    EXPECT_EQ(m.entryAt(0).first.toString(), "first");
    EXPECT_EQ(m.entryAt(1).first.toInt(), 1) << "order kept after the removal";
    EXPECT_EQ(m.get("last").toInt(), 1);
    EXPECT_FALSE(copy.exists("last"));
}

// Every size of map, with many sets of keys: each key is found and every
// search for a missing one ends. (An index table whose size was not a power
// of two once left whole runs of slots out of its probes: a map of some
// twenty keys could then search, or insert, for ever.)
TEST(ValueTest, MapsOfEverySizeFindEveryKeyAndEndEverySearch) {
    for (int size = 1; size <= 100; ++size) {
        for (int set = 0; set < 25; ++set) {
            const std::string prefix = "s" + std::to_string(set) + "k";
            ValueMap m;
            for (int i = 0; i < size; ++i) m.set(Value(prefix + std::to_string(i)), i);
            ASSERT_EQ(m.size(), static_cast<std::size_t>(size));
            for (int i = 0; i < size; ++i)
                ASSERT_EQ(m.get(Value(prefix + std::to_string(i))).toInt(), i) << size << " " << set << " " << i;
            ASSERT_FALSE(m.exists(Value(prefix + "missing"))) << size << " " << set;
        }
    }
}

// setEach is set() for each entry in turn, whether the batch becomes the
// map's storage (a small map) or joins it (a large one), and whether its new
// keys are indexed one by one or sorted first (thousands).
TEST(ValueTest, SetEachIsSetForEveryEntryInTurn) {
    struct Row {
        int before;  // keys in the map first
        int fresh;   // new keys in the batch
    } rows[] = {{0, 5}, {3, 4}, {3, 20}, {3, 6000}, {6000, 20}, {6000, 6000}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.before) + " + " + std::to_string(r.fresh));
        ValueMap expected, map;
        for (int i = 0; i < r.before; ++i)
            for (ValueMap* m : {&expected, &map}) m->set(Value("old" + std::to_string(i)), i);
        ValueMap::Entries batch;
        for (int i = 0; i < r.fresh; ++i) {
            batch.emplace_back(Value("new" + std::to_string(i)), Value(i));
            if (i % 3 == 0 && i / 3 < r.before) batch.emplace_back(Value("old" + std::to_string(i / 3)), Value("replaced"));
        }
        // One key three times, and the Int key 7 once as a Float.
        batch.emplace_back(Value("twice"), Value(1));
        batch.emplace_back(Value(7), Value("int"));
        batch.emplace_back(Value("twice"), Value(2));
        batch.emplace_back(Value(7.0), Value("float"));
        batch.emplace_back(Value("twice"), Value(3));
        for (const auto& [k, v] : batch) expected.set(k, v);
        map.setEach(std::move(batch));
        ASSERT_EQ(map.size(), expected.size());
        ASSERT_TRUE(std::equal(map.begin(), map.end(), expected.begin()));
        EXPECT_EQ(map.get("twice").toInt(), 3);
        EXPECT_EQ(map.get(7).toString(), "float");
        map.set("after", true);
        EXPECT_TRUE(map.exists("after")) << "the index takes keys one by one again";
        if (r.before > 0) {
            EXPECT_EQ(map.get("old0").toString(), "replaced");
        }
    }
}

// The map against a plain list of entries searched one by one: removals in
// every order (oldest first, newest first, every other, at random) mixed
// with sets of new and old keys, a batch, copies and moves, on maps of every
// size around the point where the index starts and around powers of two.
// Int and Float keys of one number are one key throughout.
TEST(ValueTest, MapsMatchAListThroughRemovalsInEveryOrder) {
    using Model = std::vector<std::pair<Value, Value>>;
    auto modelFind = [](Model& model, const Value& key) {
        return std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == key; });
    };
    auto keyOf = [](int i) { return i % 3 == 0 ? Value(i) : Value("k" + std::to_string(i)); };
    auto same = [](const ValueMap& map, const Model& model) {
        if (map.size() != model.size() || map.empty() != model.empty()) return false;
        auto it = map.begin();
        for (const auto& [k, v] : model) {
            if (it == map.end() || !(it->first == k) || !(it->second == v)) return false;
            const Value* found = map.find(k);
            if (!found || !(*found == v)) return false;
            ++it;
        }
        return it == map.end();
    };
    using namespace velmora::testing;
    std::mt19937 random(47);
    for (int n : mapSizesToTry()) {
        for (RemovalOrder order : REMOVAL_ORDERS) {
            SCOPED_TRACE("size " + std::to_string(n) + " order " + std::to_string(order));
            ValueMap map;
            Model model;
            for (int i = 0; i < n; ++i) {
                map.set(keyOf(i), i);
                model.emplace_back(keyOf(i), Value(i));
            }
            std::vector<int> doomed = removalOrder(n, order, random);
            int fresh = n;
            for (std::size_t step = 0; step < doomed.size(); ++step) {
                const int i = doomed[step];
                // A Float key removes the Int key of the same number.
                const Value key = i % 3 == 0 ? Value(static_cast<double>(i)) : keyOf(i);
                ASSERT_TRUE(map.remove(key)) << i;
                ASSERT_FALSE(map.remove(key)) << i;
                model.erase(modelFind(model, key));
                ASSERT_FALSE(map.exists(key)) << i;
                if (step % 5 == 1) {  // a new key goes last, an old one keeps its place
                    map.set(keyOf(fresh), fresh);
                    model.emplace_back(keyOf(fresh), Value(fresh));
                    doomed.push_back(fresh++);
                    if (!model.empty()) {
                        const Value old = model[model.size() / 2].first;
                        map.set(old, "again");
                        modelFind(model, old)->second = Value("again");
                    }
                }
                if (step % 97 == 3) {  // a batch of old and new keys
                    ValueMap::Entries batch;
                    batch.emplace_back(keyOf(fresh), Value(-fresh));
                    if (!model.empty()) batch.emplace_back(model.front().first, Value("batch"));
                    for (const auto& [k, v] : batch) {
                        auto at = modelFind(model, k);
                        if (at == model.end()) model.emplace_back(k, v);
                        else at->second = v;
                    }
                    map.setEach(std::move(batch));
                    doomed.push_back(fresh++);
                }
                const bool check = n <= 64 || (step & (step - 1)) == 0 || step % 211 == 0;
                if (check) {
                    ASSERT_TRUE(same(map, model)) << "after removing " << i;
                    ValueMap copy = map;
                    ASSERT_TRUE(same(copy, model)) << "a copy";
                    ValueMap moved = std::move(copy);
                    ASSERT_TRUE(same(moved, model)) << "moved";
                    ASSERT_TRUE(copy.empty() && copy.begin() == copy.end());
                    copy.set("back", 1);
                    ASSERT_EQ(copy.size(), 1u) << "a map moved from takes keys again";
                    moved.set("only in the moved one", 1);
                    ASSERT_TRUE(same(map, model)) << "the copy shares nothing";
                }
            }
            ASSERT_TRUE(map.empty());
            ASSERT_TRUE(map.begin() == map.end());
            map.set("again", 1);
            ASSERT_EQ(map.size(), 1u);
        }
    }
}

// A map that removes its keys one by one, in any order, keeps its index and
// builds it anew only now and then (when it closes up its holes), not on
// every removal; reserve and setEach after removals find every key.
TEST(ValueTest, RemovingKeysOneByOneKeepsTheIndex) {
    constexpr int n = 4096;
    for (int order = 0; order < 3; ++order) {
        SCOPED_TRACE(order);
        ValueMap map;
        for (int i = 0; i < n; ++i) map.set("k" + std::to_string(i), i);
        const std::size_t before = map.positionIndex().builds();
        for (int j = 0; j < n - 16; ++j) {
            const int i = order == 0 ? j : order == 1 ? n - 1 - j : (j * 1237) % n;
            ASSERT_TRUE(map.remove("k" + std::to_string(i))) << i;
        }
        EXPECT_LE(map.positionIndex().builds() - before, 16u) << "the index was built again on removals";
        map.reserve(n);
        ValueMap::Entries batch;
        batch.emplace_back(Value("new"), Value(1));
        map.setEach(std::move(batch));
        EXPECT_EQ(map.size(), 17u);
        for (const auto& [k, v] : map) EXPECT_TRUE(*map.find(k) == v) << k.toString();
    }
}

// A batch set into a map whose removals left holes: every key stays found,
// the map small again or not. (The index once kept the places the entries
// had before the holes closed up.)
TEST(ValueTest, ABatchAfterRemovalsFindsEveryKey) {
    struct Row {
        int size, removed;  // removed every other key from the second on
    } rows[] = {{12, 2}, {13, 3}, {14, 4}, {40, 10}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.size) + " - " + std::to_string(r.removed));
        ValueMap map;
        for (int i = 0; i < r.size; ++i) map.set("k" + std::to_string(i), i);
        for (int i = 0; i < r.removed; ++i) ASSERT_TRUE(map.remove("k" + std::to_string(1 + 2 * i)));
        ValueMap::Entries batch;
        batch.emplace_back(Value("new"), Value(-1));
        const std::size_t size = map.size() + 1;
        map.setEach(std::move(batch));
        ASSERT_EQ(map.size(), size);
        for (const auto& [k, v] : map) EXPECT_TRUE(map.find(k) && *map.find(k) == v) << k.toString();
        EXPECT_EQ(map.get("new").toInt(), -1);
    }
}

// Keys a save file could choose against a fixed hash: "k0", "k1", ... kept
// when the standard string hash would start all their probes in one slot of
// every 512 (1 name in 512). The index still finds each within a few slots of
// its home, as with any other keys.
TEST(ValueTest, KeysChosenToCollideKeepProbesShort) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; keys.size() < 8000; ++i) {
        std::string name = "k" + std::to_string(i);
        if ((std::hash<std::string_view>()(name) & 511) == 0) keys.push_back(std::move(name));
    }
    ValueMap map;
    for (const std::string& k : keys) map.set(k, 1);
    ASSERT_EQ(map.size(), keys.size());
    const auto stats = map.positionIndex().probeStatistics();
    ASSERT_EQ(stats.entries, keys.size());
    EXPECT_LT(stats.totalDistance, 4 * stats.entries) << "longest " << stats.longestDistance;
    EXPECT_LT(stats.longestDistance, 400u);
}

// A value removed from a map may hold the last reference to that map: the
// removal finishes with the map in order before the value goes.
// A map key of NaN is found again (any NaN, as -0.0 is 0.0): a script's set()
// with a computed NaN replaces the value, in small maps and indexed ones.
TEST(ValueTest, NaNIsOneMapKey) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double otherNan = -std::numeric_limits<double>::signaling_NaN();
    for (int others : {0, 3, 40}) {
        ValueMap m;
        for (int i = 0; i < others; ++i) m.set(Value("k" + std::to_string(i)), Value(i));
        m.set(Value(nan), Value(1));
        m.set(Value(std::sqrt(-1.0)), Value(2));
        m.set(Value(otherNan), Value(3));
        EXPECT_EQ(m.size(), static_cast<std::size_t>(others) + 1) << others << " other keys";
        ASSERT_NE(m.find(Value(nan)), nullptr) << others;
        EXPECT_EQ(m.get(Value(otherNan)), Value(3)) << others;
        EXPECT_TRUE(m.remove(Value(nan))) << others;
        EXPECT_FALSE(m.exists(Value(nan))) << others;
        EXPECT_EQ(m.size(), static_cast<std::size_t>(others));
    }
    // Values still compare as numbers do: NaN is not equal to NaN.
    EXPECT_FALSE(Value(nan) == Value(nan));
}

TEST(ValueTest, RemovingTheLastOwnerOfAMapFromItFinishesFirst) {
    for (int size : {3, 40}) {
        SCOPED_TRACE(size);
        std::weak_ptr<ValueMap> watch;
        {
            auto map = std::make_shared<ValueMap>();
            for (int i = 0; i < size; ++i) map->set(i, i);
            map->set("self", Value(map));
            for (int i = 0; i < size; ++i) map->set(100 + i, i);
            watch = map;
            ValueMap* raw = map.get();
            map.reset();
            EXPECT_TRUE(raw->remove("self"));
        }
        EXPECT_TRUE(watch.expired());
    }
}

TEST(ValueTest, ObjectReferencesAreWeakUnlessOwning) {
    Value v;
    Ref<Thing> typed;
    {
        Thing t;
        v = Value::object(t);
        typed = Ref<Thing>(t);
        EXPECT_EQ(v.type(), Value::Type::Object);
        EXPECT_EQ(v.objectAs<Thing>(), &t);
        EXPECT_EQ(v.toString(), "Thing");
        EXPECT_EQ(typed.get(), &t);
    }
    // The object is gone: the value reads as null and is never dereferenced.
    EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(v == Value());
    EXPECT_EQ(v.asObject(), nullptr);
    EXPECT_EQ(v.toString(), "null");
    EXPECT_FALSE(v.toBool());
    EXPECT_EQ(typed.get(), nullptr);
    EXPECT_TRUE(typed.bound());

    auto shared = std::make_shared<Thing>();
    Thing* raw = shared.get();
    Value owning(ObjectRef::owning(std::move(shared)));
    Value weakToo = Value::object(raw);
    EXPECT_EQ(owning.asObject(), raw);
    owning = Value();  // last owner gone
    EXPECT_TRUE(weakToo.isNull());

    // A copy of an object is another object.
    Thing a;
    Thing b = a;
    EXPECT_FALSE(Value::object(a) == Value::object(b));
}

TEST(ValueTest, FunctionsAreCalledWithArgumentLists) {
    Value add = Value::function([](Args a) { return Value(a[0].toFloat() + a[1].toFloat()); });
    EXPECT_EQ(add.call({1, 2.5}).toFloat(), 3.5);
    try {
        Value().call();
        FAIL() << "calling null must raise";
    } catch (const TextError& e) {
        EXPECT_STREQ(e.text(), "Null Function Pointer");
    }
}

TEST(ValueTest, NullPointersMakeNullValues) {
    EXPECT_TRUE(Value(ListPtr()).isNull());
    EXPECT_TRUE(Value(MapPtr()).isNull());
    EXPECT_TRUE(Value(FunctionPtr()).isNull());
    EXPECT_TRUE(Value(ObjectRef()).isNull());
    EXPECT_TRUE(Value::object(nullptr).isNull());
    EXPECT_TRUE(Value::function(nullptr).isNull());
}

}  // namespace
}  // namespace velmora

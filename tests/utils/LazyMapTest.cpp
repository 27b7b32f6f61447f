/*
 * Tests maps that fill a missing key by calling a loader, first as C++ objects and then by name
 * through ClassRegistry, with keys, values and the loader itself passed as Value. The loaders
 * count their calls, which shows whether an answer came from the map or was loaded.
 */
#include "utils/LazyMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "utils/ClassRegistry.h"
#include "utils/KitClasses.h"
#include "utils/LazyIntMap.h"
#include "utils/LazyStringMap.h"

namespace velmora {
namespace {

TEST(LazyMapTest, LoadsOnFirstDemandAndKeeps) {
    int calls = 0;
    LazyIntMap<> m({}, [&](const int& key) -> Value {
        ++calls;
        if (key < 0) return Value();  // "not found"
        return Value(std::string("res") + std::to_string(key));
    });
    EXPECT_FALSE(m.exists(3));  // never asked: not loaded
    EXPECT_EQ(m.get(3).toString(), "res3");
    EXPECT_EQ(m.get(3).toString(), "res3");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(m.exists(3));

    // A value that was set is returned as it is; the loader is not asked for key 5.
    m.set(5, "set");
    EXPECT_EQ(m.get(5).toString(), "set");
    EXPECT_EQ(calls, 1);

    EXPECT_TRUE(m.get(-1).isNull());
    EXPECT_TRUE(m.get(-1).isNull());
    // One call for key 3 and two for key -1, since a stored null does not count as an answer.
    EXPECT_EQ(calls, 3);  // a null result is asked again
    EXPECT_TRUE(m.exists(-1));  // but stored

    EXPECT_TRUE(m.remove(3));
    EXPECT_FALSE(m.remove(3));
    m.get(3);
    EXPECT_EQ(calls, 4);
    // Keys come in ascending order, although 3 was loaded again last, and -1 is listed despite its
    // null value.
    EXPECT_EQ(m.keys(), (std::vector<int>{-1, 3, 5}));
}

TEST(LazyMapTest, FailingOrMissingLoader) {
    LazyStringMap<std::shared_ptr<std::string>> byName({}, [](const std::string& name) -> std::shared_ptr<std::string> {
        if (name == "bad") throw std::runtime_error("corrupt record");
        return std::make_shared<std::string>(name + "!");
    });
    EXPECT_EQ(*byName.get("a"), "a!");
    EXPECT_EQ(*byName.get(std::string_view("a")), "a!");
    // The loader's own exception passes through get unchanged.
    EXPECT_THROW(byName.get("bad"), std::runtime_error);
    EXPECT_FALSE(byName.exists("bad"));  // nothing stored
    // Asking with a literal and with a string_view reached the same entry "a".
    ASSERT_EQ(byName.values().size(), 1u);

    LazyIntMap<> noLoader;
    // Without a loader a missing key is an error, not a null result.
    EXPECT_THROW(noLoader.get(1), TextError);
}

TEST(LazyMapTest, ReachableByName) {
    registerKitClasses();
    registerKitClasses();  // once is enough; again does nothing
    int calls = 0;
    Value loader = Value::function([&](Args a) {
        ++calls;
        return Value(std::string("loaded ") + a[0].toString());
    });
    Value initial = Value::map({{"pre", 1}});
    std::unique_ptr<Object> m = ClassRegistry::create("LazyStringMap", std::vector<Value>{initial, loader});
    ASSERT_NE(m, nullptr);
    // The registered name stands for the map with its default value type, which this cast
    // confirms.
    auto* typed = dynamic_cast<LazyStringMap<>*>(m.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(ClassRegistry::invoke(*m, "get", std::vector<Value>{"pre"})->toInt(), 1);
    EXPECT_EQ(ClassRegistry::invoke(*m, "get", std::vector<Value>{"x"})->toString(), "loaded x");
    EXPECT_EQ(ClassRegistry::invoke(*m, "get", std::vector<Value>{"x"})->toString(), "loaded x");
    // "pre" came from the initial map and the second "x" from the stored entry, so one load is all
    // there was.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ClassRegistry::invoke(*m, "exists", std::vector<Value>{"y"})->toBool());
    ClassRegistry::invoke(*m, "set", std::vector<Value>{"y", 5});
    // "y" is here because of set; asking exists for it did not load it.
    EXPECT_EQ(ClassRegistry::get(*m, "map")->toString(), "{pre => 1, x => loaded x, y => 5}");
    EXPECT_EQ(ClassRegistry::invoke(*m, "keys")->toString(), "[pre,x,y]");
    EXPECT_EQ(ClassRegistry::invoke(*m, "iterator")->toString(), "[1,loaded x,5]");
    EXPECT_TRUE(ClassRegistry::invoke(*m, "remove", std::vector<Value>{"x"})->toBool());
    // The loader is called directly here, past the map.
    EXPECT_EQ(ClassRegistry::get(*m, "loader")->call({"z"}).toString(), "loaded z");

    std::unique_ptr<Object> ints = ClassRegistry::create("LazyIntMap", std::vector<Value>{Value::map(), loader});
    ASSERT_NE(ints, nullptr);
    // The key becomes an int before the loader sees it, so 7.9 asks for 7.
    EXPECT_EQ(ClassRegistry::invoke(*ints, "get", std::vector<Value>{7.9})->toString(), "loaded 7");
    EXPECT_FALSE(ClassRegistry::invoke(*ints, "iterator").has_value());  // the string map's only
}

}  // namespace
}  // namespace velmora

#include "platform/net/IndexedOrderedMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/RemovalOrders.h"

namespace platform::net {
namespace {

using Map = IndexedOrderedMap<std::string, int>;
using Model = std::vector<std::pair<std::string, int>>;

std::string key(int i) { return "k" + std::to_string(i); }

Model::iterator modelFind(Model& model, const std::string& k) {
    return std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == k; });
}

// Same entries in the same order, walked both ways, and each found by its key.
::testing::AssertionResult same(const Map& map, const Model& model) {
    if (map.size() != model.size() || map.empty() != model.empty())
        return ::testing::AssertionFailure() << "size " << map.size() << ", expected " << model.size();
    auto it = map.begin();
    for (const auto& [k, v] : model) {
        if (it == map.end() || it->first != k || it->second != v)
            return ::testing::AssertionFailure() << "walking forward, expected " << k;
        auto found = map.find(k);
        if (found == map.end() || found != it || map.at(k) != v || map.count(k) != 1)
            return ::testing::AssertionFailure() << "not found: " << k;
        ++it;
    }
    if (it != map.end()) return ::testing::AssertionFailure() << "more entries than expected";
    for (auto at = model.rbegin(); at != model.rend(); ++at) {
        --it;
        if (it->first != at->first) return ::testing::AssertionFailure() << "walking back, expected " << at->first;
    }
    return ::testing::AssertionSuccess();
}

// The map against a plain list searched one by one: removals in every order
// (oldest first, newest first, every other, at random; by key, by iterator
// and by range) mixed with new keys, old keys set again, copies and moves,
// at every size around the point where the index starts and around powers
// of two.
TEST(IndexedOrderedMapTest, MatchesAListThroughRemovalsInEveryOrder) {
    using namespace velmora::testing;
    std::mt19937 random(47);
    for (int n : mapSizesToTry()) {
        for (RemovalOrder order : REMOVAL_ORDERS) {
            SCOPED_TRACE("size " + std::to_string(n) + " order " + std::to_string(order));
            Map map;
            Model model;
            for (int i = 0; i < n; ++i) {
                map[key(i)] = i;
                model.emplace_back(key(i), i);
            }
            std::vector<int> doomed = removalOrder(n, order, random);
            int fresh = n;
            for (std::size_t step = 0; step < doomed.size(); ++step) {
                const std::string k = key(doomed[step]);
                if (step % 3 == 0) {
                    ASSERT_EQ(map.erase(k), 1u) << k;
                } else {
                    // Erasing by iterator returns the entry that followed.
                    auto at = modelFind(model, k);
                    auto next = map.erase(map.find(k));
                    if (at + 1 == model.end())
                        ASSERT_TRUE(next == map.end()) << k;
                    else
                        ASSERT_EQ(next->first, (at + 1)->first) << k;
                }
                ASSERT_EQ(map.erase(k), 0u) << k;
                model.erase(modelFind(model, k));
                ASSERT_EQ(map.count(k), 0u) << k;
                if (step % 5 == 1) {  // a new key goes last, an old one keeps its place
                    ASSERT_TRUE(map.emplace(key(fresh), fresh + 0).second);
                    model.emplace_back(key(fresh), fresh);
                    doomed.push_back(fresh++);
                    const std::string old = model[model.size() / 2].first;
                    ASSERT_FALSE(map.emplace(old, -1).second);
                    map[old] = -2;
                    modelFind(model, old)->second = -2;
                }
                const bool check = n <= 64 || (step & (step - 1)) == 0 || step % 211 == 0;
                if (check) {
                    ASSERT_TRUE(same(map, model));
                    Map copy = map;
                    ASSERT_TRUE(same(copy, model)) << "a copy";
                    ASSERT_TRUE(copy == map);
                    Map moved = std::move(copy);
                    ASSERT_TRUE(same(moved, model)) << "moved";
                    ASSERT_TRUE(copy.empty() && copy.begin() == copy.end());
                    copy["back"] = 1;
                    ASSERT_EQ(copy.size(), 1u) << "a map moved from takes keys again";
                    Map assigned;
                    assigned = map;
                    assigned["only in the copy"] = 1;
                    ASSERT_TRUE(same(map, model)) << "the copy shares nothing";
                }
            }
            ASSERT_TRUE(map.empty());
            ASSERT_TRUE(map.begin() == map.end());
            map["again"] = 1;
            ASSERT_EQ(map.size(), 1u);
        }
    }
}

// A range removed at once, with holes inside it and around it, returns the
// entry after it, wherever the entries are once the holes close up.
TEST(IndexedOrderedMapTest, ARangeRemovedReturnsTheEntryAfterIt) {
    struct Row {
        int size, holesEvery, from, count;
    } rows[] = {{10, 0, 2, 3}, {10, 0, 7, 3}, {40, 0, 0, 40}, {40, 3, 5, 10}, {40, 2, 1, 12}, {40, 5, 20, 19}, {100, 4, 10, 60}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.size) + " " + std::to_string(r.holesEvery) + " " + std::to_string(r.from));
        Map map;
        Model model;
        for (int i = 0; i < r.size; ++i) {
            map[key(i)] = i;
            model.emplace_back(key(i), i);
        }
        if (r.holesEvery)
            for (int i = 0; i < r.size; i += r.holesEvery) {
                map.erase(key(i));
                model.erase(modelFind(model, key(i)));
            }
        const int count = std::min(r.count, static_cast<int>(model.size()) - r.from);
        auto first = std::next(map.begin(), r.from);
        auto after = map.erase(first, std::next(first, count));
        model.erase(model.begin() + r.from, model.begin() + r.from + count);
        if (r.from == static_cast<int>(model.size()))
            EXPECT_TRUE(after == map.end());
        else
            EXPECT_EQ(after->first, model[static_cast<std::size_t>(r.from)].first);
        EXPECT_TRUE(same(map, model));
    }
}

// Removing keys one by one keeps the index: it is built anew only now and
// then (when the holes close up), never on each removal.
TEST(IndexedOrderedMapTest, RemovingKeysOneByOneKeepsTheIndex) {
    constexpr int n = 4096;
    for (int order = 0; order < 3; ++order) {
        SCOPED_TRACE(order);
        Map map;
        for (int i = 0; i < n; ++i) map[key(i)] = i;
        const std::size_t before = map.positionIndex().builds();
        for (int j = 0; j < n - 20; ++j) {
            const int i = order == 0 ? j : order == 1 ? n - 1 - j : (j * 1237) % n;
            ASSERT_EQ(map.erase(key(i)), 1u) << i;
        }
        EXPECT_LE(map.positionIndex().builds() - before, 16u) << "the index was built again on removals";
        ASSERT_EQ(map.size(), 20u);
        for (const auto& [k, v] : map) EXPECT_EQ(map.at(k), v) << k;
    }
}

// Removing keys one by one passes each hole about once in every order, also
// where each removal starts again inside a long run of holes: newest first
// while the newest stays, and the second entry (found by walking from the
// first) again and again.
TEST(IndexedOrderedMapTest, RemovalsPassEachHoleAboutOnce) {
    constexpr int n = 4096;
    const char* names[] = {"newest first, keeping the newest", "the second entry each time",
                           "oldest first", "every other"};
    for (int order = 0; order < 4; ++order) {
        SCOPED_TRACE(names[order]);
        Map map;
        for (int i = 0; i < n; ++i) map[key(i)] = i;
        for (int j = 0; j < n - 1; ++j) {
            if (order == 1) {
                map.erase(std::next(map.begin()));
                continue;
            }
            const int doomed = order == 0 ? n - 2 - j : order == 2 ? j : j < n / 2 ? 2 * j : 2 * (j - n / 2) + 1;
            ASSERT_EQ(map.erase(key(doomed)), 1u) << doomed;
        }
        ASSERT_EQ(map.size(), 1u);
        EXPECT_LE(map.entryHoles().jumps(), 8u * n);
    }
}

// A store's object read whole: keys given twice keep their last value in
// their first place, before and after removals left holes.
TEST(IndexedOrderedMapTest, AppendedKeysGivenTwiceMerge) {
    for (int size : {5, 40}) {
        SCOPED_TRACE(size);
        Map map;
        Model model;
        for (int i = 0; i < size; ++i) {
            map[key(i)] = i;
            model.emplace_back(key(i), i);
        }
        for (int i = 0; i < size; i += 3) {
            map.erase(key(i));
            model.erase(modelFind(model, key(i)));
        }
        for (int i = size - 8; i < size + 8; ++i) map.appendUnindexed(key(i), i * 10);
        map.appendUnindexed(key(size + 1), 7);
        map.indexAppended();
        for (int i = size - 8; i < size + 8; ++i) {
            auto at = modelFind(model, key(i));
            if (at == model.end()) model.emplace_back(key(i), i * 10);
            else at->second = i * 10;
        }
        modelFind(model, key(size + 1))->second = 7;
        EXPECT_TRUE(same(map, model));
    }
}

// Keys a save file could choose against a fixed hash: "k0", "k1", ... kept
// when the standard string hash would start all their probes in one slot of
// every 512 (1 name in 512). Read as a store's object, they are found within a
// few slots of their home, as any other keys.
TEST(IndexedOrderedMapTest, KeysChosenToCollideKeepProbesShort) {
    std::string text = "{";
    std::size_t count = 0;
    std::string first;
    for (std::size_t i = 0; count < 8000; ++i) {
        const std::string name = "k" + std::to_string(i);
        if ((std::hash<std::string_view>()(name) & 511) != 0) continue;
        if (first.empty()) first = name;
        text += (count++ ? ",\"" : "\"") + name + "\":1";
    }
    text += "}";
    const StoreJson json = StoreJson::parse(text);
    const auto& object = json.get_ref<const StoreJson::object_t&>();
    ASSERT_EQ(object.size(), count);
    EXPECT_EQ(object.count(first), 1u);  // indexes the object if the reader did not
    const auto stats = object.positionIndex().probeStatistics();
    ASSERT_EQ(stats.entries, count);
    EXPECT_LT(stats.totalDistance, 4 * stats.entries) << "longest " << stats.longestDistance;
    EXPECT_LT(stats.longestDistance, 400u);
}

}  // namespace
}  // namespace platform::net

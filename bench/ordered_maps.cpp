// The insertion-ordered maps with a hash index: the scripts' ValueMap and the
// save store's JSON objects. Filling a map with 160 k keys chosen to collide
// in an index with a fixed hash, next to as many ordinary keys; removing
// 40 k keys oldest first; and finding a key that is there or is not, in a
// map of 100 and of 100 k keys.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CollidingKeys.h"
#include "platform/net/IndexedOrderedMap.h"
#include "utils/Value.h"

namespace {

using velmora::Value;
using velmora::ValueMap;
using Json = platform::net::StoreJson;

std::vector<Value> valueKeys(const std::vector<std::string>& keys) {
    return {keys.begin(), keys.end()};
}

// Argument 0: the count of keys; argument 1: 1 for keys chosen to collide.
void BM_ValueMapSet(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<Value> keys = valueKeys(state.range(1) ? bench::collidingKeys(n) : bench::ordinaryKeys(n));
    for (auto _ : state) {
        ValueMap map;
        for (std::size_t i = 0; i < n; ++i) map.set(keys[i], Value(static_cast<int>(i)));
        benchmark::DoNotOptimize(map.size());
        state.PauseTiming();
        {
            ValueMap gone = std::move(map);
        }
        state.ResumeTiming();
    }
    state.SetLabel(state.range(1) ? "colliding keys" : "ordinary keys");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_ValueMapSet)->Args({160'000, 0})->Args({160'000, 1})->Unit(benchmark::kMillisecond);

void BM_StoreObjectSet(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<std::string> keys = state.range(1) ? bench::collidingKeys(n) : bench::ordinaryKeys(n);
    for (auto _ : state) {
        Json object = Json::object();
        for (std::size_t i = 0; i < n; ++i) object[keys[i]] = static_cast<int>(i);
        benchmark::DoNotOptimize(object.size());
        state.PauseTiming();
        object = Json();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(1) ? "colliding keys" : "ordinary keys");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_StoreObjectSet)->Args({160'000, 0})->Args({160'000, 1})->Unit(benchmark::kMillisecond);

void BM_ValueMapRemoveOldestFirst(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<Value> keys = valueKeys(bench::ordinaryKeys(n));
    for (auto _ : state) {
        state.PauseTiming();
        ValueMap map;
        for (std::size_t i = 0; i < n; ++i) map.set(keys[i], Value(static_cast<int>(i)));
        state.ResumeTiming();
        for (const Value& key : keys) map.remove(key);
        if (!map.empty()) state.SkipWithError("a key was left");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_ValueMapRemoveOldestFirst)->Arg(40'000)->Unit(benchmark::kMillisecond);

void BM_StoreObjectEraseOldestFirst(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<std::string> keys = bench::ordinaryKeys(n);
    for (auto _ : state) {
        state.PauseTiming();
        Json object = Json::object();
        for (std::size_t i = 0; i < n; ++i) object[keys[i]] = static_cast<int>(i);
        state.ResumeTiming();
        for (const std::string& key : keys) object.erase(key);
        if (!object.empty()) state.SkipWithError("a key was left");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_StoreObjectEraseOldestFirst)->Arg(40'000)->Unit(benchmark::kMillisecond);

// Argument 0: the count of keys in the map; argument 1: 1 to look up keys
// that are there, 0 for keys that are not.
void BM_ValueMapFind(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<Value> keys = valueKeys(bench::ordinaryKeys(2 * n));
    ValueMap map;
    for (std::size_t i = 0; i < n; ++i) map.set(keys[i], Value(static_cast<int>(i)));
    const std::size_t first = state.range(1) ? 0 : n;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(keys[first + i]));
        if (++i == n) i = 0;
    }
    state.SetLabel(state.range(1) ? "hit" : "miss");
}
BENCHMARK(BM_ValueMapFind)->Args({100, 1})->Args({100, 0})->Args({100'000, 1})->Args({100'000, 0});

void BM_StoreObjectFind(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<std::string> keys = bench::ordinaryKeys(2 * n);
    Json object = Json::object();
    for (std::size_t i = 0; i < n; ++i) object[keys[i]] = static_cast<int>(i);
    const std::size_t first = state.range(1) ? 0 : n;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(object.find(keys[first + i]));
        if (++i == n) i = 0;
    }
    state.SetLabel(state.range(1) ? "hit" : "miss");
}
BENCHMARK(BM_StoreObjectFind)->Args({100, 1})->Args({100, 0})->Args({100'000, 1})->Args({100'000, 0});

}  // namespace

BENCHMARK_MAIN();

// saveGame of the game's attribute table (15 attributes, two of them 37-entry
// lists of medals and scores) into a store on disk, with and without syncing
// the file and its folder; the game saves inside one 10 ms engine step, so
// what counts is the wall time of the call on the calling thread.
// Also loadGame of the same store, the encoding alone, and a store of 10 k,
// 100 k and 1 M fields, and the largest the size limit allows (16 MB), read
// from disk and loaded into the game attributes; and a store of 160 k fields
// whose keys were chosen to collide in a hash index with a fixed hash, next
// to one of as many ordinary keys; and the peak memory of reading a store of
// '{' and colons as large as the limit allows (run that one alone: the peak
// is the whole program's).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CollidingKeys.h"
#include "behavior/Script.h"
#include "platform/net/SharedObject.h"
#include "support/BareEngine.h"
#include "support/SaveStoreFolder.h"
#include "utils/ValueJson.h"

namespace {

using namespace velmora;
using platform::net::SharedObject;

void fillAttributes(Engine& engine) {
    ValueList medals, scores;
    for (int i = 0; i < 37; ++i) {
        medals.push_back(Value(i % 4));
        scores.push_back(Value(1000 + i * 137));
    }
    engine.setGameAttribute("Language", Value("fr"));
    engine.setGameAttribute("Medals", Value::list(medals));
    engine.setGameAttribute("Scores", Value::list(scores));
    engine.setGameAttribute("Level", Value(12));
    engine.setGameAttribute("LevelMax", Value(37));
    engine.setGameAttribute("Chapter", Value(3));
    engine.setGameAttribute("Volume", Value(0.8));
    engine.setGameAttribute("MusicVolume", Value(0.6));
    engine.setGameAttribute("SoundOn", Value(true));
    engine.setGameAttribute("MusicOn", Value(true));
    engine.setGameAttribute("HelpPages", Value::list({Value(1), Value(2), Value(5)}));
    engine.setGameAttribute("LastScene", Value(152));
    engine.setGameAttribute("Tovaki", Value(41));
    engine.setGameAttribute("PlayerName", Value("Jos\xC3\xA9"));
    engine.setGameAttribute("FirstRun", Value(false));
}

// Time on the calling thread only: the write that follows a call is waited
// for outside the measured time, so every call finds the writer idle, as a
// game that saves now and then does.
void BM_SaveGame(benchmark::State& state) {
    testing::SaveStoreFolder folder;
    SharedObject::syncWrites = state.range(0) != 0;
    testing::BareEngine engine;
    Script::engine = &engine;
    fillAttributes(engine);
    int answers = 0;
    bool ok = true;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Script::saveGame("mySave", [&](bool written) {
            ok = ok && written;
            ++answers;
        });
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        testing::SaveStoreFolder::settle();
    }
    if (!ok || answers != static_cast<int>(state.iterations())) state.SkipWithError("a save failed");
    state.SetLabel(state.range(0) ? "sync" : "no sync");
    Script::resetStatics();
}
BENCHMARK(BM_SaveGame)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LoadGame(benchmark::State& state) {
    testing::SaveStoreFolder folder;
    testing::BareEngine engine;
    Script::engine = &engine;
    fillAttributes(engine);
    Script::saveGame("mySave");
    testing::SaveStoreFolder::settle();
    for (auto _ : state) Script::loadGame("mySave");
    Script::resetStatics();
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMicrosecond);

void BM_EncodeAttributes(benchmark::State& state) {
    testing::BareEngine engine;
    fillAttributes(engine);
    Value table(engine.gameAttributes);
    for (auto _ : state) benchmark::DoNotOptimize(ValueJson::encode(table, "bench").dump());
}
BENCHMARK(BM_EncodeAttributes)->Unit(benchmark::kMicrosecond);

// A store of n fields ("k0": 0, "k1": 1, ...: 12 MB at 1 M fields, under the
// size limit); n < 0: as many such fields as the size limit allows (16 MB).
std::string largeStore(std::int64_t n) {
    std::string text = "{";
    for (std::int64_t i = 0; n < 0 || i < n; ++i) {
        std::string field = (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i % 100);
        if (n < 0 && text.size() + field.size() + 1 > SharedObject::MAX_FILE_BYTES) break;
        text += field;
    }
    return text + "}";
}

std::size_t fieldCount(const std::string& store) {
    return store.size() <= 2 ? 0 : static_cast<std::size_t>(std::count(store.begin(), store.end(), ':'));
}

// The store "mySave" opened as a new run does, at each iteration: read from
// disk and parsed. Answers how many fields it holds.
std::size_t readAsANewRun(benchmark::State& state) {
    std::size_t read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testing::SaveStoreFolder::restart();
        state.ResumeTiming();
        read = SharedObject::getLocal("mySave").data.size();
        benchmark::DoNotOptimize(read);
    }
    return read;
}

// The store "mySave" opened as a new run does and loaded into the game
// attributes of a fresh engine, at each iteration. Answers how many
// attributes it gave.
std::size_t loadIntoFreshEngines(benchmark::State& state) {
    std::size_t loaded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testing::SaveStoreFolder::restart();
        auto engine = std::make_unique<testing::BareEngine>();
        Script::engine = engine.get();
        state.ResumeTiming();
        Script::loadGame("mySave");
        state.PauseTiming();
        loaded = engine->gameAttributes->size();
        Script::resetStatics();
        engine.reset();
        state.ResumeTiming();
    }
    return loaded;
}

// The store opened as a new run does: read from disk and parsed.
void BM_ReadLargeStore(benchmark::State& state) {
    testing::SaveStoreFolder folder;
    const std::string text = largeStore(state.range(0));
    folder.write("mySave", text);
    readAsANewRun(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["fields"] = static_cast<double>(fieldCount(text));
}
BENCHMARK(BM_ReadLargeStore)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Arg(-1)->Unit(benchmark::kMillisecond);

// The store opened as a new run does and loaded into the game attributes of
// a fresh engine; -1: the largest store of such fields the size limit allows.
void BM_LoadLargeStore(benchmark::State& state) {
    testing::SaveStoreFolder folder;
    const std::string text = largeStore(state.range(0));
    const std::size_t n = fieldCount(text);
    folder.write("mySave", text);
    const std::size_t loaded = loadIntoFreshEngines(state);
    if (loaded != n) state.SkipWithError("not every field was loaded");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["fields"] = static_cast<double>(n);
    state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
}
BENCHMARK(BM_LoadLargeStore)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(300'000)
    ->Arg(1'000'000)
    ->Arg(-1)
    ->Unit(benchmark::kMillisecond);

// A store of these keys, each with a small number.
std::string storeOf(const std::vector<std::string>& keys) {
    std::string text = "{";
    for (std::size_t i = 0; i < keys.size(); ++i)
        text += (i ? ",\"" : "\"") + keys[i] + "\":" + std::to_string(i % 100);
    return text + "}";
}

// Argument 0: the count of fields; argument 1: 1 for keys chosen to collide,
// 0 for ordinary ones.
std::vector<std::string> keysFor(const benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    return state.range(1) ? bench::collidingKeys(n) : bench::ordinaryKeys(n);
}

void BM_ReadCollidingStore(benchmark::State& state) {
    testing::SaveStoreFolder folder;
    const std::string text = storeOf(keysFor(state));
    folder.write("mySave", text);
    const std::size_t read = readAsANewRun(state);
    if (read != static_cast<std::size_t>(state.range(0))) state.SkipWithError("not every field was read");
    state.SetLabel(state.range(1) ? "colliding keys" : "ordinary keys");
}
BENCHMARK(BM_ReadCollidingStore)->Args({160'000, 0})->Args({160'000, 1})->Unit(benchmark::kMillisecond);

void BM_LoadCollidingStore(benchmark::State& state) {
    testing::SaveStoreFolder folder;
    const std::string text = storeOf(keysFor(state));
    folder.write("mySave", text);
    const std::size_t loaded = loadIntoFreshEngines(state);
    if (loaded != static_cast<std::size_t>(state.range(0))) state.SkipWithError("not every field was loaded");
    state.SetLabel(state.range(1) ? "colliding keys" : "ordinary keys");
    state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
}
BENCHMARK(BM_LoadCollidingStore)->Args({160'000, 0})->Args({160'000, 1})->Unit(benchmark::kMillisecond);

// A saved map whose keys are all NaN (a script's map keyed by a computed
// NaN, saved): NaN is one key, so the second is "there twice" and the field
// is left out; the load must not walk every NaN entry for every key.
void BM_LoadNaNKeyStore(benchmark::State& state) {
    testing::SaveStoreFolder folder;
    std::string text = R"({"level":1,"byNaN":{"$map":[)";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += (i ? "," : "") + std::string(R"([{"$float":"NaN"},)") + std::to_string(i % 100) + "]";
    text += "]}}";
    folder.write("mySave", text);
    loadIntoFreshEngines(state);
    state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
}
BENCHMARK(BM_LoadNaNKeyStore)->Arg(40'000)->Arg(80'000)->Unit(benchmark::kMillisecond);

// A store's object emptied key by key down to one, in each order: 0 oldest
// first, 1 newest first keeping the newest, 2 the second entry each time,
// 3 every other, 4 at random.
void BM_StoreObjectEraseInOrder(benchmark::State& state) {
    using Json = SharedObject::Json;
    const auto n = static_cast<std::size_t>(state.range(0));
    const int order = static_cast<int>(state.range(1));
    const std::vector<std::string> keys = bench::ordinaryKeys(n);
    std::vector<std::size_t> doomed(n - 1);
    for (std::size_t j = 0; j + 1 < n; ++j)
        doomed[j] = order == 0 ? j : order == 1 ? n - 2 - j : order == 2 ? j + 1
                  : order == 3 ? (j < n / 2 ? 2 * j : 2 * (j - n / 2) + 1) : j;
    if (order == 4) {
        std::uint32_t seed = 1;
        for (std::size_t j = doomed.size(); j > 1; --j) {
            seed = seed * 1103515245u + 12345u;
            std::swap(doomed[j - 1], doomed[seed % j]);
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        Json object = Json::object();
        for (std::size_t i = 0; i < n; ++i) object[keys[i]] = static_cast<int>(i);
        state.ResumeTiming();
        if (order == 2) {
            // As a walk finds it: the entry after the first.
            for (std::size_t j = 1; j < n; ++j) object.erase(std::next(object.begin()));
        } else {
            for (std::size_t i : doomed) object.erase(keys[i]);
        }
        if (object.size() != 1) state.SkipWithError("not one key left");
    }
    const char* names[] = {"oldest first", "newest first, keeping the newest", "the second entry each time",
                           "every other", "at random"};
    state.SetLabel(names[order]);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (n - 1)));
}
BENCHMARK(BM_StoreObjectEraseInOrder)->ArgsProduct({{160'000}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond);

// A file of '{' and colons names no field: it is set aside having made the
// process hold about its own size.
void BM_ReadColonStore(benchmark::State& state) {
    testing::SaveStoreFolder folder;
    std::string text = "{";
    text.resize(SharedObject::MAX_FILE_BYTES, ':');
    for (auto _ : state) {
        state.PauseTiming();
        testing::SaveStoreFolder::restart();
        folder.write("mySave", text);
        state.ResumeTiming();
        if (!SharedObject::getLocal("mySave").data.empty()) state.SkipWithError("a field was read");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_RSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_ReadColonStore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// saveGame of the game's attribute table (15 attributes, two of them 37-entry
// lists of medals and scores) into a store on disk, with and without syncing
// the file and its folder; the game saves inside one 10 ms engine step, so
// what counts is the wall time of the call on the calling thread.
// Also loadGame of the same store, the encoding alone, and a store of 10 k,
// 100 k and 1 M fields read from disk and loaded into the game attributes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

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
// size limit).
std::string largeStore(int n) {
    std::string text = "{";
    for (int i = 0; i < n; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i % 100);
    return text + "}";
}

// The store opened as a new run does: read from disk and parsed.
void BM_ReadLargeStore(benchmark::State& state) {
    testing::SaveStoreFolder folder;
    const std::string text = largeStore(static_cast<int>(state.range(0)));
    folder.write("mySave", text);
    for (auto _ : state) {
        state.PauseTiming();
        testing::SaveStoreFolder::restart();
        state.ResumeTiming();
        benchmark::DoNotOptimize(SharedObject::getLocal("mySave").data.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadLargeStore)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The store opened as a new run does and loaded into the game attributes of a fresh engine.
void BM_LoadLargeStore(benchmark::State& state) {
    testing::SaveStoreFolder folder;
    const int n = static_cast<int>(state.range(0));
    const std::string text = largeStore(n);
    folder.write("mySave", text);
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
    if (loaded != static_cast<std::size_t>(n)) state.SkipWithError("not every field was loaded");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["fields"] = static_cast<double>(n);
}
BENCHMARK(BM_LoadLargeStore)->Arg(10'000)->Arg(100'000)->Arg(300'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

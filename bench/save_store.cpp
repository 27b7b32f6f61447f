// saveGame of the game's attribute table (15 attributes, two of them 37-entry
// lists of medals and scores) into a store on disk, with and without syncing
// the file and its folder; the game saves inside one 10 ms engine step.
// Also loadGame of the same store, and the encoding alone.
#include <benchmark/benchmark.h>

#include "behavior/Script.h"
#include "platform/net/SharedObject.h"
#include "support/BareEngine.h"
#include "support/SaveStoreFolder.h"
#include "utils/ValueJson.h"

namespace {

using namespace velmora;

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

void BM_SaveGame(benchmark::State& state) {
    testing::SaveStoreFolder folder;
    platform::net::SharedObject::syncWrites = state.range(0) != 0;
    testing::BareEngine engine;
    Script::engine = &engine;
    fillAttributes(engine);
    bool ok = true;
    for (auto _ : state) Script::saveGame("mySave", [&](bool written) { ok = ok && written; });
    if (!ok) state.SkipWithError("a save failed");
    state.SetLabel(state.range(0) ? "sync" : "no sync");
    Script::resetStatics();
}
BENCHMARK(BM_SaveGame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_LoadGame(benchmark::State& state) {
    testing::SaveStoreFolder folder;
    testing::BareEngine engine;
    Script::engine = &engine;
    fillAttributes(engine);
    Script::saveGame("mySave");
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

}  // namespace

BENCHMARK_MAIN();

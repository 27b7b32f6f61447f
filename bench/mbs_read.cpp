// Records read per second from a large generated scene file, through the
// typed views, the way the scene loader reads a scene: every placed actor
// with its behaviour values, layers, regions with their shapes, terrain.
#include <benchmark/benchmark.h>

#include <string>

#include "io/AttributeValues.h"
#include "io/mbs/MbsRecords.h"
#include "io/mbs/Typedefs.h"
#include "mbs/MbsWriter.h"

using namespace velmora;

namespace {

// Builds the scene file in memory. All values follow from the index, so equal arguments give equal
// contents. Names of records and fields are passed as strings and have to match what the typed
// views read.
std::vector<std::uint8_t> makeScene(int actors) {
    tools::MbsWriter w;
    auto scene = w.record("MbsScene").set("width", 6400).set("height", 4800).set("name", "Large").set("eventSnippetID", -1);
    auto list = scene.list("actorInstances");
    for (int i = 0; i < actors; ++i) {
        auto a = list.add();
        // Every actor is marked customized because readScene goes down into the snippets only for
        // those.
        a.set("angle", 0.5 * i).set("aid", i).set("customized", true).set("groupID", i % 7).set("id", 100 + i % 50);
        // Places actors in rows of 640: actor 1000 gets x = 360 and y = 1.
        a.set("name", "actor").set("scaleX", 1.0).set("scaleY", 1.0).set("x", i % 640).set("y", i / 640).set("z", 1);
        auto s = a.list("snippets").add().set("enabled", true).set("id", 40 + i % 5);
        // One snippet per actor, with a number, a text and a bool, so that reading the values
        // meets three different types. The IDs 0, 1 and 2 are distinct, which matters where the
        // values are put into a map by ID.
        auto props = s.list("properties");
        props.add().set("id", 0).set("type", "number").set("value", 2.5);
        props.add().set("id", 1).set("type", "text").set("value", "label " + std::to_string(i % 100));
        props.add().set("id", 2).set("type", "bool").set("value", i % 2 == 0);
    }
    auto layers = scene.list("layers");
    for (int i = 0; i < 8; ++i) layers.add(w.record("MbsInteractiveLayer").set("id", i).set("name", "layer").set("opacity", 100));
    auto regions = scene.list("regions");
    // One region for every 20 actors, so 20000 actors give 1000 regions, each with a polygon of
    // four points.
    for (int i = 0; i < actors / 20; ++i) {
        // The shape is a record of its own, filled first and then set as the region's field, since
        // the reader finds out its type only at run time.
        auto poly = w.record("MbsPolyRegion").set("width", 32).set("height", 32);
        for (int k = 0; k < 4; ++k) poly.list("points").add().set("x", k * 8.0).set("y", k * 4.0);
        regions.add().set("id", i).set("name", "region").set("shape", poly).set("x", i).set("y", i);
    }
    w.setRoot(scene);
    return w.finish();
}

// Reads every record the loader reads; returns the number of records.
long long readScene(MbsReader& reader) {
    // Starts at 1 for the scene record. With 20000 actors the total is 1 + 20000 * 5 + 8 + 1000 *
    // 6 = 106009: actor, snippet and three attributes; the layers; region, polygon and four
    // points.
    long long records = 1;
    MbsScene scene = reader.getRoot().as<MbsScene>();
    // The sums mean nothing in themselves. Handing them to DoNotOptimize keeps the compiler from
    // dropping field reads whose results are otherwise unused; the same holds for the calls below.
    benchmark::DoNotOptimize(scene.getWidth() + scene.getHeight() + scene.getTileWidth() + scene.getDepth());
    MbsList<MbsActorInstance>& actors = scene.getActorInstances();
    for (int i = 0, n = actors.length(); i < n; ++i) {
        // Each call moves on to the next element, so it is made exactly once per pass and its
        // result is kept in a reference for all the reads.
        MbsActorInstance& a = actors.getNextObject();
        ++records;
        benchmark::DoNotOptimize(a.getAngle() + a.getScaleX() + a.getScaleY());
        benchmark::DoNotOptimize(a.getAid() + a.getGroupID() + a.getId() + a.getX() + a.getY() + a.getZ() + a.getOrderInLayer());
        if (a.getCustomized()) {
            MbsList<MbsSnippet>& snippets = a.getSnippets();
            for (int k = 0, m = snippets.length(); k < m; ++k) {
                MbsSnippet& s = snippets.getNextObject();
                ++records;
                benchmark::DoNotOptimize(s.getEnabled());
                benchmark::DoNotOptimize(s.getId());
                MbsList<MbsAttribute>& props = s.getProperties();
                for (int p = 0, q = props.length(); p < q; ++p) {
                    MbsAttribute& attr = props.getNextObject();
                    ++records;
                    benchmark::DoNotOptimize(attr.getId());
                    benchmark::DoNotOptimize(attr.getType().size());
                    // The type of the value varies by attribute, so it comes back as a dynamic
                    // value and not through a typed getter.
                    MbsDynamic v = attr.getValue();
                    benchmark::DoNotOptimize(v);
                }
            }
        }
    }
    MbsDynamicList& layers = scene.getLayers();
    for (int i = 0, n = layers.length(); i < n; ++i) {
        // Elements of this list carry their own type, so it is tested before the cast. makeScene
        // writes MbsInteractiveLayer records, and their opacity is read only if they pass as
        // MbsLayer. The layer is counted either way.
        MbsDynamic l = layers.readObject();
        ++records;
        if (l.is<MbsLayer>()) benchmark::DoNotOptimize(l.as<MbsLayer>().getOpacity());
    }
    MbsList<MbsRegion>& regions = scene.getRegions();
    for (int i = 0, n = regions.length(); i < n; ++i) {
        MbsRegion& r = regions.getNextObject();
        ++records;
        benchmark::DoNotOptimize(r.getId() + r.getX() + r.getY());
        benchmark::DoNotOptimize(r.getName().size());
        MbsDynamic shape = r.getShape();
        // A shape of another type would be left out of the count together with its points.
        if (shape.is<MbsPolyRegion>()) {
            MbsPolyRegion poly = shape.as<MbsPolyRegion>();
            ++records;
            MbsList<MbsPoint>& points = poly.getPoints();
            for (int k = 0, m = points.length(); k < m; ++k) {
                MbsPoint& p = points.getNextObject();
                ++records;
                benchmark::DoNotOptimize(p.getX() + p.getY());
            }
        }
    }
    return records;
}

void BM_ReadLargeScene(benchmark::State& state) {
    // Generated before the loop, so writing the scene is not timed.
    std::vector<std::uint8_t> bytes = makeScene(static_cast<int>(state.range(0)));
    long long records = 0;
    for (auto _ : state) {
        // A new reader for every iteration makes loading the bytes part of the measured time,
        // unlike in the two benchmarks below.
        MbsReader reader(&Typedefs::get(), false, true);
        reader.readData(bytes, "scene-large.mbs");
        records += readScene(reader);
    }
    // The count already adds up all iterations, so it is not multiplied by them again.
    state.SetItemsProcessed(records);
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadLargeScene)->Arg(20000)->Unit(benchmark::kMillisecond);

// The same walk over a reader already loaded: views only, no string decoding.
void BM_WalkLoadedScene(benchmark::State& state) {
    std::vector<std::uint8_t> bytes = makeScene(static_cast<int>(state.range(0)));
    MbsReader reader(&Typedefs::get(), false, true);
    reader.readData(bytes, "scene-large.mbs");
    long long records = 0;
    for (auto _ : state) records += readScene(reader);
    state.SetItemsProcessed(records);
}
BENCHMARK(BM_WalkLoadedScene)->Arg(20000)->Unit(benchmark::kMillisecond);

// Behaviour values read into runtime values (maps keyed by attribute ID).
void BM_ReadBehaviourValues(benchmark::State& state) {
    std::vector<std::uint8_t> bytes = makeScene(static_cast<int>(state.range(0)));
    MbsReader reader(&Typedefs::get(), false, true);
    reader.readData(bytes, "scene-large.mbs");
    long long records = 0;
    for (auto _ : state) {
        // Starts again from the root on every iteration, to go through the actors from the first.
        MbsScene scene = reader.getRoot().as<MbsScene>();
        MbsList<MbsActorInstance>& actors = scene.getActorInstances();
        for (int i = 0, n = actors.length(); i < n; ++i) {
            // No test of getCustomized here, as makeScene sets it for every actor.
            MbsList<MbsSnippet>& snippets = actors.getNextObject().getSnippets();
            for (int k = 0, m = snippets.length(); k < m; ++k) {
                MapPtr values = AttributeValues::readBehaviorProperties(snippets.getNextObject().getProperties());
                // Counts map entries, three per snippet, so 20000 actors give 60000 per iteration.
                // The rate is therefore in values, not in records as in the two benchmarks above.
                records += static_cast<long long>(values->size());
                benchmark::DoNotOptimize(values);
            }
        }
    }
    state.SetItemsProcessed(records);
}
BENCHMARK(BM_ReadBehaviourValues)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();

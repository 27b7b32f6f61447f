// One engine step over many live tweens and timed tasks.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "utils/TimedTaskList.h"
#include "utils/motion/Easing.h"
#include "utils/motion/TweenFloat.h"
#include "utils/motion/TweenFloat2.h"
#include "utils/motion/TweenManager.h"

namespace {

using namespace velmora;

// 10,000 running tweens (half one value, half two), each with an update
// callback as actors have; the ones that finish restart from their completion.
void BM_TweenManagerStep(benchmark::State& state) {
    // The manager is static, so tweens left from an earlier run would be stepped and timed here
    // too.
    TweenManager::resetStatics();
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<TweenFloat>> floats;
    std::vector<std::unique_ptr<TweenFloat2>> pairs;
    double sink = 0;
    const auto& curves = Easing::all();
    // Each pass adds one tween of either kind, so the argument 10000 gives 5000 passes and 10000
    // tweens.
    for (int i = 0; i < n / 2; ++i) {
        auto f = std::make_unique<TweenFloat>();
        // The callbacks hold this raw pointer. It stays valid when the unique_ptr moves into the
        // vector and when the vector grows, because the tween itself stays where it is on the
        // heap.
        TweenFloat* p = f.get();
        // Durations run from 100 to 999, so restarts are spread over many steps instead of falling
        // together in one.
        p->tween(0, 100, curves[i % curves.size()].second, 100 + i % 900)
            .doOnUpdate([p, &sink] { sink += p->value; })
            .doOnComplete([p] { p->tween(0, 100, p->easing, p->duration); });
        floats.push_back(std::move(f));
        auto g = std::make_unique<TweenFloat2>();
        TweenFloat2* q = g.get();
        q->tween(0, 10, 5, 50, curves[(i + 7) % curves.size()].second, 200 + i % 700)
            .doOnUpdate([q, &sink] { sink += q->value1 + q->value2; })
            .doOnComplete([q] { q->tween(0, 10, 5, 50, q->easing, q->duration); });
        pairs.push_back(std::move(g));
    }
    for (auto _ : state) {
        TweenManager::update(10);
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Runs while floats, pairs and sink still exist, since the callbacks point into them.
    TweenManager::resetStatics();
}
BENCHMARK(BM_TweenManagerStep)->Arg(10000);

struct Host : TimedTaskHost {
    // Constant answers: the list is never told that the game or an actor is paused, or that an
    // actor has died.
    bool isPaused() const override { return false; }
    bool isActorAlive(Object&) const override { return true; }
    bool isActorPaused(Object&) const override { return false; }
};

struct Owner : Object {};

// 10,000 periodic tasks (a quarter bound to actors), intervals 10 to 1000 ms.
void BM_TimedTaskStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Host host;
    TimedTaskList list;
    // Sized once and never grown, because the tasks are given pointers to its elements.
    std::vector<Owner> owners(100);
    long calls = 0;
    // Intervals repeat every 100 tasks: i = 0 gives 10 and i = 99 gives 1000. Only multiples of 4
    // get an owner, so owners 0, 4, up to 96 are used: 25 owners with 100 tasks apiece when n is
    // 10000.
    for (int i = 0; i < n; ++i)
        list.runPeriodically(10 + (i % 100) * 10, [&calls](TimedTask&) { ++calls; },
                             i % 4 == 0 ? &owners[static_cast<std::size_t>(i % 100)] : nullptr);
    for (auto _ : state) {
        list.update(10, host);
        benchmark::DoNotOptimize(calls);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TimedTaskStep)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();

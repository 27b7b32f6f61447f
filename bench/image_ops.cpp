// The script API's whole-image operations on a 640 x 480 image (the screen
// size), all on the main thread: a flip, a colour swap, and the image's
// text form both ways.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "behavior/Script.h"
#include "platform/display/BitmapData.h"

namespace {

using velmora::Script;

std::shared_ptr<platform::display::BitmapData> screenImage() {
    auto img = std::make_shared<platform::display::BitmapData>(640, 480, true, 0);
    std::uint32_t* p = img->mutableData();
    for (int i = 0; i < 640 * 480; ++i) p[i] = (i % 7 == 0) ? 0xFFFF0000u : 0x80000000u | static_cast<std::uint32_t>(i);
    return img;
}

void BM_FlipHorizontal(benchmark::State& state) {
    auto img = screenImage();
    for (auto _ : state) {
        Script::flipImageHorizontal(img);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FlipHorizontal);

void BM_FlipVertical(benchmark::State& state) {
    auto img = screenImage();
    for (auto _ : state) {
        Script::flipImageVertical(img);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FlipVertical);

void BM_SwapColor(benchmark::State& state) {
    auto img = screenImage();
    bool back = false;
    for (auto _ : state) {
        // Red to green and back, so every run swaps the same number of pixels.
        Script::imageSwapColor(img, back ? 0x00FF00 : 0xFF0000, back ? 0xFF0000 : 0x00FF00);
        back = !back;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_SwapColor);

void BM_ImageToText(benchmark::State& state) {
    auto img = screenImage();
    for (auto _ : state) {
        std::string text = Script::imageToText(img);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * 640 * 480 * 4);
}
BENCHMARK(BM_ImageToText);

void BM_ImageFromText(benchmark::State& state) {
    const std::string text = Script::imageToText(screenImage());
    for (auto _ : state) {
        auto img = Script::imageFromText(text);
        benchmark::DoNotOptimize(img.get());
    }
    state.SetBytesProcessed(state.iterations() * 640 * 480 * 4);
}
BENCHMARK(BM_ImageFromText);

}  // namespace

BENCHMARK_MAIN();

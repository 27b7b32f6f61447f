// Frame time of full-screen post-processing on the offscreen backend (EGL
// surfaceless, Mesa llvmpipe here): a 640 x 480 frame of coloured squares
// with no pass, one pass (invert or blur), the default bloom, and a chain of
// three (invert, blur, bloom). Each pass copies the frame into its texture
// and draws it back through its program. Times are wall-clock: llvmpipe
// rasterises on its own threads, each frame ends with glFinish.
// Run as: taskset -c 0,1 env LP_NUM_THREADS=2 bench/bench_postprocess
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "graphics/shaders/BloomShader.h"
#include "graphics/shaders/BlurShader.h"
#include "graphics/shaders/GLUtil.h"
#include "graphics/shaders/InvertShader.h"
#include "graphics/shaders/PostProcess.h"
#include "graphics/shaders/ShaderList.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/gl/Renderer.h"

using namespace platform::display;
using namespace velmora;

namespace {

enum Passes { NONE, INVERT, BLUR, BLOOM, THREE };

struct Scene {
    OffscreenContext context;
    Renderer renderer;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(640, 480, 60, 0x202020);
    std::shared_ptr<Sprite> layer = std::make_shared<Sprite>();
    std::vector<std::unique_ptr<BasicShader>> effects;
    ShaderList list;

    explicit Scene(Passes passes) {
        auto picture = std::make_shared<Shape>();
        for (int i = 0; i < 200; ++i) {
            picture->graphics().beginFill(static_cast<std::uint32_t>(i * 0x0F1D37) & 0xFFFFFF);
            picture->graphics().drawRect(i * 37 % 600, i * 23 % 440, 40, 40);
            picture->graphics().endFill();
        }
        stage->addChild(picture);
        stage->addChild(layer);
        if (passes == INVERT || passes == THREE) effects.push_back(std::make_unique<InvertShader>());
        if (passes == BLUR || passes == THREE) effects.push_back(std::make_unique<BlurShader>());
        if (passes == BLOOM || passes == THREE) effects.push_back(std::make_unique<BloomShader>());
        for (std::size_t i = 1; i < effects.size(); ++i) effects[i - 1]->combine(effects[i].get());
        if (!effects.empty()) list.build(*effects.back()->model, *layer);
    }
    ~Scene() {
        list.clear(layer.get());
        effects.clear();
        GLUtil::resetStatics();
    }
    void frame() {
        list.captureFrame();
        renderer.render(*stage, 640, 480);
        glFinish();
    }
};

void BM_PostProcess(benchmark::State& state) {
    Scene s(static_cast<Passes>(state.range(0)));
    s.frame();  // programs and textures made before timing
    for (auto _ : state) s.frame();
    state.counters["passes"] = static_cast<double>(s.list.size());
    state.counters["drawCalls"] = s.renderer.lastFrameStats().drawCalls;
}
BENCHMARK(BM_PostProcess)
    ->ArgName("none0_invert1_blur2_bloom3_three4")
    ->Arg(NONE)
    ->Arg(INVERT)
    ->Arg(BLUR)
    ->Arg(BLOOM)
    ->Arg(THREE)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// Post-processing inside a running engine, drawn by the renderer of the
// offscreen application backend: the engine captures every frame into the
// first pass, the passes sit above the HUD or below it, and clearing or
// rebuilding them never leaves the screen black.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "graphics/shaders/GLUtil.h"
#include "graphics/shaders/GrayscaleShader.h"
#include "graphics/shaders/InvertShader.h"
#include "graphics/shaders/PostProcess.h"
#include "models/scene/Layer.h"
#include "platform/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/gl/FullScreenPass.h"
#include "platform/gl/Renderer.h"
#include "support/EngineHarness.h"
#include "support/PixelTest.h"

namespace velmora {
namespace {

using platform::display::BitmapData;

// The window, the engine harness and the rendered picture all use this size, so the coordinates
// given to the squares are also the pixels the tests read.
constexpr int S = 64;

std::uint32_t inverted(std::uint32_t c) { return 0xFF000000u | (~c & 0xFFFFFF); }

// Each test starts with a red square on the HUD layer, a green one in the scene and plain
// background between them. `reference` is drawn before any shader is enabled and looks() judges
// later frames against it, so an expectation is a function of the unprocessed pixel.
class ShaderEnginePixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<platform::Application>("offscreen");
        platform::WindowAttributes a;
        a.width = S;
        a.height = S;
        app->createWindow(a);
        // A failed ASSERT leaves SetUp and gtest then skips the test body, but TearDown still
        // runs, where resetting an empty pointer does nothing.
        ASSERT_TRUE(app->renderer());
        testing::EngineHarness::Options o;
        o.width = S;
        o.height = S;
        harness = std::make_unique<testing::EngineHarness>(o);
        harness->frame(10);
        // A red HUD square over the scene, and a green one on the scene.
        hud = square(0xFF0000, 0, 0);
        e().hudLayer->addChild(hud);
        scene = square(0x00FF00, 40, 40);
        e().master->addChild(scene);
        reference = show();
        // Both squares must show in the reference, or the later comparisons would be made against
        // the wrong picture.
        ASSERT_TRUE(testing::PixelTest::pixelNear(*reference, 5, 5, 0xFFFF0000));
        ASSERT_TRUE(testing::PixelTest::pixelNear(*reference, 45, 45, 0xFF00FF00));
    }
    // The harness goes first and the application last, so GLUtil::resetStatics() runs while the
    // application that made the window still exists.
    void TearDown() override {
        harness.reset();
        GLUtil::resetStatics();
        app.reset();
    }
    // A square is 16 pixels wide: the one at (40, 40) spans 40 to 55 and holds (45, 45), while
    // (30, 30) lies in neither square and shows the background.
    static std::shared_ptr<platform::display::Shape> square(std::uint32_t rgb, double x, double y) {
        auto s = std::make_shared<platform::display::Shape>();
        s->graphics().beginFill(rgb);
        s->graphics().drawRect(x, y, 16, 16);
        s->graphics().endFill();
        return s;
    }
    Engine& e() { return *Engine::engine; }
    std::shared_ptr<BitmapData> show() {
        harness->frame(16);
        app->renderer()->render(*harness->stage, S, S);
        return app->renderer()->readPixels();
    }
    ::testing::AssertionResult looks(const BitmapData& img, std::uint32_t (*f)(std::uint32_t), int x, int y) {
        return testing::PixelTest::pixelNear(img, x, y, f(reference->getPixel32(x, y)));
    }
    static std::uint32_t same(std::uint32_t c) { return c; }

    std::unique_ptr<platform::Application> app;
    std::unique_ptr<testing::EngineHarness> harness;
    std::shared_ptr<platform::display::Shape> hud, scene;
    std::shared_ptr<BitmapData> reference;
};

TEST_F(ShaderEnginePixelTest, AShaderProcessesEveryFrameAndTheHudCanStayOut) {
    InvertShader invert;
    invert.enable();
    // One good frame would not show that the pass goes on working, so a second is drawn.
    for (int i = 0; i < 2; ++i) {
        auto img = show();
        EXPECT_TRUE(looks(*img, inverted, 5, 5)) << "the HUD is under the passes";
        EXPECT_TRUE(looks(*img, inverted, 45, 45));
        EXPECT_TRUE(looks(*img, inverted, 30, 30));
    }
    e().toggleShadersForHUD();
    auto img = show();
    EXPECT_TRUE(looks(*img, same, 5, 5)) << "the HUD is above the passes";
    EXPECT_TRUE(looks(*img, inverted, 45, 45));
    e().toggleShadersForHUD();
    EXPECT_TRUE(looks(*show(), inverted, 5, 5));
}

TEST_F(ShaderEnginePixelTest, AScreenReloadRebuildsPassesAndDisablingUndoes) {
    GrayscaleShader grey;
    InvertShader invert;
    invert.enable();
    grey.enable();  // over the invert: that one goes first
    ASSERT_EQ(e().shaders.size(), 1u);
    auto img = show();
    // Green gives 0.587 * 255 = 149.7, or 0x96. Were the invert still active too, either order
    // would give about 105 (0x69).
    EXPECT_TRUE(testing::PixelTest::pixelNear(*img, 45, 45, 0xFF969696, 2)) << "green's grey, 0.587";
    e().reloadScreen();
    EXPECT_TRUE(testing::PixelTest::pixelNear(*show(), 45, 45, 0xFF969696, 2));
    // The render target is the window's size.
    ASSERT_NE(grey.model->texture(), nullptr);
    EXPECT_EQ(grey.model->texture()->width(), S);
    EXPECT_EQ(grey.model->texture()->height(), S);
    // Disabling the grey must not bring the replaced invert back: the list is empty and all three
    // points match the reference.
    grey.disable();
    EXPECT_TRUE(e().shaders.empty());
    img = show();
    for (auto [x, y] : {std::pair{5, 5}, {45, 45}, {30, 30}}) EXPECT_TRUE(looks(*img, same, x, y));
}

}  // namespace
}  // namespace velmora

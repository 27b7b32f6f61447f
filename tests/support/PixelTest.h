#pragma once
// The pixel-test harness of the gpu label: a stage rendered offscreen (EGL
// surfaceless, no display server), read back and compared with tolerance.
// When a test fails, the last picture it read is written as
// "<Suite>.<Test>.actual.png" in the test's working directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/gl/Renderer.h"

namespace velmora::testing {

class PixelTest : public ::testing::Test {
public:
    // Every channel (A, R, G, B) of pixel (x, y) within tolerance of expected (0xAARRGGBB).
    static ::testing::AssertionResult pixelNear(const platform::display::BitmapData& img, int x, int y,
                                                std::uint32_t expected, int tolerance = 2);
    static std::string hex(std::uint32_t argb);

protected:
    // The stage is width x height, cleared to stageColor (0xRRGGBB).
    explicit PixelTest(int width = 64, int height = 64, std::uint32_t stageColor = 0xFFFFFF);
    ~PixelTest() override;
    void TearDown() override;

    platform::display::Stage& stage() { return *stage_; }
    platform::display::Renderer& renderer() { return *renderer_; }
    // Renders the stage and returns the frame (also kept for the failure picture).
    std::shared_ptr<platform::display::BitmapData> render();
    // Keeps another picture (e.g. an image drawn with BitmapData.draw) for the failure picture.
    void keep(std::shared_ptr<platform::display::BitmapData> picture) { last_ = std::move(picture); }

private:
    std::unique_ptr<platform::display::OffscreenContext> context_;
    std::unique_ptr<platform::display::Renderer> renderer_;
    std::shared_ptr<platform::display::Stage> stage_;
    std::shared_ptr<platform::display::BitmapData> last_;
};

}  // namespace velmora::testing

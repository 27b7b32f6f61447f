/*
 * Ties a stage, a renderer and an offscreen context to the life of one test. render() draws the
 * stage and reads the pixels back into `last_`, which TearDown saves if the test has failed by
 * then.
 */
#include "support/PixelTest.h"

#include <cstdio>
#include <cstdlib>

namespace velmora::testing {

using namespace platform::display;

PixelTest::PixelTest(int width, int height, std::uint32_t stageColor)
    : context_(std::make_unique<OffscreenContext>()),
      renderer_(std::make_unique<Renderer>()),
      stage_(std::make_shared<Stage>(width, height, 60, stageColor)) {
    renderer_->installAsDrawBackend();
}

// Lets go in reverse of construction, so the context outlasts the renderer and the stage that were
// made after it.
PixelTest::~PixelTest() {
    stage_.reset();
    renderer_.reset();
    context_.reset();
}

void PixelTest::TearDown() {
    // `last_` is null when the test failed before it rendered or kept a picture.
    if (!HasFailure() || !last_) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + ".actual.png";
    // Parameterized tests have slashes in their names, which would be read as folders:
    // "Sizes/Draw.Box/0" becomes "Sizes_Draw.Box_0".
    for (char& c : name)
        if (c == '/') c = '_';
    if (last_->savePNG(name))
        std::fprintf(stderr, "pixel test: actual picture written to %s\n", name.c_str());
}

std::shared_ptr<BitmapData> PixelTest::render() {
    renderer_->render(*stage_, stage_->stageWidth(), stage_->stageHeight());
    last_ = renderer_->readPixels();
    return last_;
}

std::string PixelTest::hex(std::uint32_t argb) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", argb);
    return buf;
}

::testing::AssertionResult PixelTest::pixelNear(const BitmapData& img, int x, int y, std::uint32_t expected,
                                                int tolerance) {
    std::uint32_t actual = img.getPixel32(x, y);
    // Channels are compared one by one: at tolerance 2, 0xFF838080 fails against 0xFF808080, as
    // red is off by 3.
    for (int shift : {24, 16, 8, 0}) {
        int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << hex(actual) << ", expected "
                                                 << hex(expected) << " within " << tolerance;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace velmora::testing

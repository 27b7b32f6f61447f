// An image with clear texels around its opaque ones may be drawn as only
// the part with some alpha: the pixels must be exactly those of the whole
// image (drawn with culling off, "every quad drawn whole"), in every
// sampling mode, orientation and target, where pixel centres fall on the
// edges of its texels and of its opaque part.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "TrimCases.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Matrix.h"
#include "platform/gl/Renderer.h"
#include "support/PixelTest.h"

using namespace platform::display;
using velmora::testing::PixelTest;
namespace trim = velmora::testing::trim;

namespace {

constexpr int kW = 120, kH = 100;

class BitmapTrimTest : public PixelTest {
protected:
    BitmapTrimTest() : PixelTest(kW, kH, 0x305070) {}
};

int differing(const BitmapData& a, const BitmapData& b, std::string& first) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.getPixel32(x, y) != b.getPixel32(x, y) && n++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + PixelTest::hex(a.getPixel32(x, y)) +
                        " not " + PixelTest::hex(b.getPixel32(x, y));
    return n;
}

}  // namespace

TEST_F(BitmapTrimTest, TheOpaquePartOfAnImageDrawsExactlyTheWholeImagesPixels) {
    const auto img = trim::image();
    int failed = 0, rows = 0;
    for (const trim::Case& c : trim::cases(kW, kH)) {
        // target -> picture, with the renderer's default settings and with culling off.
        auto pictures = [&](std::optional<bool> culling) {
            renderer().setOverdrawCulling(culling);
            stage().removeChildren();
            stage().addChild(trim::bitmap(img, c));
            std::shared_ptr<BitmapData> out[3];
            out[0] = render();
            out[1] = std::make_shared<BitmapData>(kW, kH, true, 0xFF102030);
            out[1]->draw(stage());
            out[2] = std::make_shared<BitmapData>(kW, kH, true, 0x00000000);
            const Matrix m(c.sx, 0, 0, c.sy, c.x, c.y);
            out[2]->draw(*img, &m, nullptr, BlendMode::NORMAL, nullptr, c.smooth);
            return std::to_array(out);
        };
        const auto trimmed = pictures(std::nullopt);
        const auto whole = pictures(false);
        const char* targets[] = {"frame", "stage drawn into an image", "image drawn into an image"};
        for (int t = 0; t < 3; ++t) {
            ++rows;
            std::string first;
            if (const int n = differing(*trimmed[t], *whole[t], first); n > 0) {
                if (failed++ < 40) ADD_FAILURE() << c.name << ", " << targets[t] << ": " << n << " pixels, first " << first;
                keep(trimmed[t]);
            }
        }
    }
    EXPECT_EQ(failed, 0) << "rows of " << rows << " where the picture was not the whole image's";
    renderer().setOverdrawCulling(std::nullopt);
}

TEST_F(BitmapTrimTest, CullingGoesBackToItsDefaultAfterOnOrOff) {
    // A fresh renderer culls where it pays; after true or false, no
    // argument (std::nullopt) gives that back: the same settings and the
    // same decision on a batch (counted as quads left out).
    Renderer fresh;
    for (std::optional<bool> before : {std::optional<bool>(true), std::optional<bool>(false), std::optional<bool>()}) {
        renderer().setOverdrawCulling(before);
        renderer().setOverdrawCulling(std::nullopt);
        EXPECT_EQ(renderer().settingsSignature(), fresh.settingsSignature())
            << "after " << (before ? (*before ? "true" : "false") : "the default");
    }
    renderer().setOverdrawCulling(true);
    EXPECT_NE(renderer().settingsSignature(), fresh.settingsSignature());
    renderer().setOverdrawCulling(false);
    EXPECT_NE(renderer().settingsSignature(), fresh.settingsSignature());
    renderer().setOverdrawCulling(std::nullopt);
}

// An image with clear texels around its opaque ones may be drawn as only
// the part with some alpha: the pixels must be exactly those of the whole
// image (drawn with culling off, "every quad drawn whole"), in every
// sampling mode, orientation and target, where pixel centres fall on the
// edges of its texels and of its opaque part.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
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

namespace {

class LongImageTrimTest : public PixelTest {
protected:
    static constexpr int kSide = 64;
    LongImageTrimTest() : PixelTest(kSide, kSide, 0x305070) {}
};

}  // namespace

TEST_F(LongImageTrimTest, TheOpaquePartOfAVeryLongImageDrawsExactlyTheWholeImagesPixels) {
    // Images up to the largest texture, around the sizes where a texel's
    // place in a float stops being finer than the trim's own margin (8,192
    // texels) and than twice it (16,384), shown small (many texels to a
    // pixel), placed so that a pixel centre falls just beyond the reach of
    // the texels with alpha (the centres the part drawn leaves out): the
    // part must give exactly the whole image's pixels, along either axis,
    // either way round, at either end of the texels with alpha.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    int failed = 0, rows = 0;
    for (int size : {2048, 8191, 8192, 8193, 12000, 16000, 16383, 16384}) {
        if (size > maxSize) continue;
        for (bool across : {true, false}) {
            // size x 6 texels (or 6 x size): clear but for a run of texels
            // with alpha near the far end, where texture coordinates are largest.
            const int w = across ? size : 6, h = across ? 6 : size;
            auto img = std::make_shared<BitmapData>(w, h, true, 0x00000000);
            const int from = size - 1 - size / 7, to = size - 3;
            for (int k = from; k < to; ++k)
                for (int j = 1; j < 5; ++j) {
                    const std::uint32_t argb = 0xFF000000u | static_cast<std::uint32_t>((k * 2654435761u) & 0xFFFFFF);
                    if (across)
                        img->setPixel32(k, j, argb);
                    else
                        img->setPixel32(j, k, argb);
                }
            for (double scale : {0.02, 0.03, 0.05})
                for (bool reversed : {false, true})
                    for (bool farEnd : {true, false})
                        for (bool smooth : {false, true})
                            for (int step = 0; step < 10; ++step) {
                                // The centre at 32.5 takes the texel place just beyond the
                                // reach of the run's end: 1/2048 texel (nearest) or half a
                                // texel less 1/2048 (smooth), then 0.00003 to 0.0024 more.
                                const double beyond = (smooth ? 0.5 - 1.0 / 2048 : 1.0 / 2048) +
                                                      0.00003 * std::pow(1.62, step);
                                const double texel = farEnd ? to + beyond : from - beyond;
                                const double s = reversed ? -scale : scale;
                                const double pos = 32.5 - s * texel;
                                auto b = std::make_shared<Bitmap>(img, PixelSnapping::NEVER, smooth);
                                if (across) {
                                    b->setScaleX(s);
                                    b->setScaleY(8);
                                    b->setX(pos);
                                    b->setY(5);
                                } else {
                                    b->setScaleX(8);
                                    b->setScaleY(s);
                                    b->setX(5);
                                    b->setY(pos);
                                }
                                std::shared_ptr<BitmapData> pictures[2];
                                for (int culling = 0; culling < 2; ++culling) {
                                    renderer().setOverdrawCulling(culling ? std::optional<bool>()
                                                                          : std::optional<bool>(false));
                                    stage().removeChildren();
                                    stage().addChild(b);
                                    pictures[culling] = render();
                                }
                                ++rows;
                                std::string first;
                                if (const int n = differing(*pictures[1], *pictures[0], first); n > 0) {
                                    if (failed++ < 40)
                                        ADD_FAILURE() << size << " texels " << (across ? "across" : "down")
                                                      << ", scale " << s << (farEnd ? ", far end" : ", near end")
                                                      << " + " << beyond << " texel"
                                                      << (smooth ? ", smooth" : ", nearest") << ": " << n
                                                      << " pixels, first " << first;
                                    keep(pictures[1]);
                                }
                            }
        }
    }
    EXPECT_GT(rows, 1000);
    EXPECT_EQ(failed, 0) << "rows of " << rows << " where the picture was not the whole image's";
    renderer().setOverdrawCulling(std::nullopt);
}

// Quads covered by later quads of full alpha are left out or drawn smaller:
// the frame must be the one drawn with every quad whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "platform/gl/Renderer.h"
#include "support/PixelTest.h"

using namespace platform::display;
using velmora::testing::PixelTest;

namespace {

// A disc of full alpha inside `inner`, fading to nothing at `outer`, with a
// hole of no alpha inside `hole` (texel centres, from the middle); colours
// change across it so that a misplaced texel shows.
std::shared_ptr<BitmapData> disc(int size, double inner, double outer, double hole = -1) {
    auto img = std::make_shared<BitmapData>(size, size, true, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0);
            double a = std::clamp((outer - d) / (outer - inner), 0.0, 1.0);
            if (d < hole) a = 0;
            const auto alpha = static_cast<std::uint32_t>(std::lround(a * 255));
            const auto g = static_cast<std::uint32_t>(255 - 7 * x), b = static_cast<std::uint32_t>(40 + 6 * y);
            img->setPixel32(x, y, (alpha << 24) | 0xFF0000u | (g << 8) | b);
        }
    return img;
}

// An opaque block up to its edges with a transparent column in it and one
// translucent texel: runs that reach the clamped edge, and a gap.
std::shared_ptr<BitmapData> block() {
    auto img = std::make_shared<BitmapData>(20, 12, true, 0xFF3060C0);
    img->fillRect({8, 0, 2, 12}, 0x00000000);
    img->setPixel32(15, 5, 0x80FF0000);
    for (int y = 0; y < 12; ++y) img->setPixel32(19, y, 0xFF000000u | static_cast<std::uint32_t>(y * 20));
    return img;
}

// Stripes one texel wide both ways, every texel unlike its neighbours, so
// that a sample taken from the texel beside the right one shows. Full alpha
// but for a translucent corner texel (culling takes part only for images
// with some transparency), or with a clear border column and row (the drawn
// rectangle shrinks to the texels with alpha).
std::shared_ptr<BitmapData> stripes(bool clearBorder) {
    auto img = std::make_shared<BitmapData>(32, 24, true, 0);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            const auto r = static_cast<std::uint32_t>(x * 8), g = static_cast<std::uint32_t>(y * 10);
            const std::uint32_t b = (x + y) % 2 ? 0xFF : 0x00;
            img->setPixel32(x, y, 0xFF000000u | (r << 16) | (g << 8) | b);
        }
    if (clearBorder) {
        img->fillRect({0, 0, 1, 24}, 0x00000000);
        img->fillRect({0, 23, 32, 1}, 0x00000000);
    } else {
        img->setPixel32(0, 0, 0x80FF0000);
    }
    return img;
}

// A large image (an atlas of pictures, a background) to be shown small,
// where texture coordinates carry few bits of the texel's fraction: every
// texel unlike its neighbours, full alpha but for a translucent corner.
std::shared_ptr<BitmapData> atlas() {
    auto img = std::make_shared<BitmapData>(1200, 300, true, 0);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 1200; ++x) {
            const auto r = static_cast<std::uint32_t>(x * 7 % 256), g = static_cast<std::uint32_t>(y * 13 % 256);
            img->setPixel32(x, y, 0xFF000000u | (r << 16) | (g << 8) | ((x + y) % 2 ? 0xFFu : 0u));
        }
    img->setPixel32(0, 0, 0x80FF0000);
    return img;
}

// The pixels of a and b more than `levels` apart in some channel; the
// first one is named in `first`.
int differing(const BitmapData& a, const BitmapData& b, int levels, std::string& first) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const std::uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
            if (p == q) continue;
            for (int shift : {24, 16, 8, 0})
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > levels) {
                    if (n++ == 0)
                        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + PixelTest::hex(p) +
                                " instead of " + PixelTest::hex(q);
                    break;
                }
        }
    return n;
}

// Park-Miller numbers in [0, 1): the same scene every run.
struct Numbers {
    std::uint64_t s = 12345;
    double next() {
        s = s * 16807 % 2147483647;
        return static_cast<double>(s) / 2147483647.0;
    }
};

// An image and the scale it is shown at.
struct ScaledPicture {
    const char* name;
    std::shared_ptr<BitmapData> img;
    double sx, sy;
};

class OverdrawTest : public PixelTest {
protected:
    // Partly covered quads are drawn in pieces wherever they may be, so that
    // every case checks the pieces (the machine's default may not cut them).
    OverdrawTest() : PixelTest(96, 80, 0x202030) { renderer().setDrawingInPieces(true); }

    // The frame with culling, then without: the very same pixels everywhere.
    void expectSameFrame(const std::string& what) {
        renderer().setOverdrawCulling(true);
        auto culled = render();
        hidden = renderer().lastFrameStats().hidden;
        cut = renderer().lastFrameStats().cut;
        renderer().setOverdrawCulling(false);
        auto whole = render();
        EXPECT_EQ(renderer().lastFrameStats().hidden, 0);
        EXPECT_EQ(renderer().lastFrameStats().cut, 0);
        renderer().setOverdrawCulling(true);
        keep(culled);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 96; ++x)
                ASSERT_TRUE(pixelNear(*culled, x, y, whole->getPixel32(x, y), 0)) << what << " at " << x << ", " << y;
    }

    // The stage drawn with culling (kept in `culled`), then without: how
    // many pixels differ at all, the first named in `first`.
    int cullingChanges(std::shared_ptr<BitmapData>& culled, std::string& first) {
        renderer().setOverdrawCulling(true);
        culled = render();
        renderer().setOverdrawCulling(false);
        auto whole = render();
        renderer().setOverdrawCulling(true);
        return differing(*culled, *whole, 0, first);
    }

    std::shared_ptr<Bitmap> add(const std::shared_ptr<BitmapData>& img, double x, double y, bool smooth = true) {
        auto b = std::make_shared<Bitmap>(img, PixelSnapping::NEVER, smooth);
        b->setX(x);
        b->setY(y);
        stage().addChild(b);
        return b;
    }

    // The tree drawn into a w x h image (through clip, when given) with
    // culling, then without: how many pixels differ, the first named in
    // `first`; the culled picture is kept for the failure picture.
    int drawingChanges(const DisplayObject& tree, int w, int h, const Rectangle* clip, bool smooth, std::string& first) {
        std::shared_ptr<BitmapData> pictures[2];
        for (bool on : {true, false}) {
            renderer().setOverdrawCulling(on);
            pictures[on] = std::make_shared<BitmapData>(w, h, true, 0xFF202030);
            pictures[on]->draw(tree, nullptr, nullptr, BlendMode::NORMAL, clip, smooth);
        }
        renderer().setOverdrawCulling(true);
        keep(pictures[1]);
        return differing(*pictures[1], *pictures[0], 0, first);
    }

    int hidden = 0, cut = 0;
};

}  // namespace

TEST_F(OverdrawTest, PilesOfSoftEdgedImagesDrawTheSameFrameWithFewerQuads) {
    // Images of one texture at fractional places, many on top of each other:
    // plain, then with every kind of object that must not cover what is under
    // it, or must not be left out, mixed in.
    struct Image {
        const char* name;
        std::shared_ptr<BitmapData> img;
        bool buries;  // plain copies of it hide some under others whole
    };
    const Image images[] = {{"soft disc", disc(32, 11, 15), true},
                            {"ring with a hole", disc(24, 6, 11, 4), false},
                            {"block with a gap", block(), true}};
    for (bool pieces : {true, false}) {
        for (const auto& [name, img, buries] : images)
            for (bool smooth : {true, false})
                for (int variant = 0; variant < 2; ++variant) {
                    renderer().setDrawingInPieces(pieces);
                    stage().removeChildren();
                    Numbers r;
                    for (int i = 0; i < 160; ++i) {
                        auto b = add(img, r.next() * 90 - 12, r.next() * 74 - 10, smooth);
                        if (variant == 0) continue;
                        switch (i % 9) {
                            case 1:
                                b->setScaleX(1.5);
                                b->setScaleY(0.75);
                                break;
                            case 2: b->setRotation(30); break;
                            case 3: b->setRotation(90); break;
                            case 4: b->setScaleX(-1); break;
                            case 5: b->setAlpha(0.6); break;
                            case 6: b->setColorTransform(ColorTransform(0.5, 1, 0.25, 1)); break;
                            case 7: b->setColorTransform(ColorTransform(1, 1, 1, 0.5)); break;
                            case 8: b->setBlendMode(i % 2 ? BlendMode::ADD : BlendMode::MULTIPLY); break;
                            default: break;
                        }
                        if (i % 23 == 0) b->setFilters({std::make_shared<ColorMatrixFilter>()});
                    }
                    const std::string what = std::string(name) + (smooth ? " smooth" : " nearest") + " variant " +
                                             std::to_string(variant) + (pieces ? ", in pieces" : ", whole or smaller");
                    expectSameFrame(what);
                    if (buries && variant == 0) {
                        EXPECT_GT(hidden, 0) << what << ": some quads are under others";
                    }
                    if (pieces) {
                        EXPECT_GT(cut, 0) << what << ": some quads are partly under others";
                    }
                }
    }
}

TEST_F(OverdrawTest, OnlyOpaqueTexelsAtFullAlphaCoverWhatIsUnder) {
    auto img = disc(32, 11, 15);
    // Under the opaque middle of the same image drawn three times larger.
    add(img, 38, 30);
    auto top = add(img, 6, -2);
    top->setScaleX(3);
    top->setScaleY(3);
    expectSameFrame("under a larger copy");
    EXPECT_EQ(hidden, 1);

    // At almost full alpha, or tinted in alpha, the top one covers nothing.
    top->setAlpha(0.99);
    expectSameFrame("under an almost opaque copy");
    EXPECT_EQ(hidden, 0);
    top->setAlpha(1);
    top->setColorTransform(ColorTransform(1, 1, 1, 0.9));
    expectSameFrame("under a copy of alpha multiplier 0.9");
    EXPECT_EQ(hidden, 0);
    // A colour tint leaves its alpha whole: it still covers.
    top->setColorTransform(ColorTransform(0.2, 0.5, 1, 1));
    expectSameFrame("under a tinted copy");
    EXPECT_EQ(hidden, 1);
    // Turned, the top one is no rectangle of pixels: nothing is left out.
    top->setColorTransform(ColorTransform());
    top->setRotation(10);
    expectSameFrame("under a turned copy");
    EXPECT_EQ(hidden, 0);
}

TEST_F(OverdrawTest, AHoleShowsWhatIsUnderIt) {
    // A ring whose hole sits over a smaller copy: the copy stays, and shows.
    auto ring = disc(48, 14, 23, 9);
    auto small = add(ring, 40, 32);
    small->setScaleX(0.25);
    small->setScaleY(0.25);
    add(ring, 22, 14);
    expectSameFrame("under a hole");
    EXPECT_EQ(hidden, 0);
    auto img = render();
    EXPECT_NE(img->getPixel32(48, 38) & 0xFFFFFF, 0x202030u) << "the copy in the hole is drawn";
}

TEST_F(OverdrawTest, TransparentTexelsCoverNothing) {
    // An opaque frame with a transparent middle over a copy of itself: the
    // copy stays, and shows in the middle.
    auto img = std::make_shared<BitmapData>(16, 16, true, 0xFF808080);
    img->fillRect({4, 4, 8, 8}, 0x00000000);
    add(img, 8.25, 8.5);
    add(img, 4, 4);
    expectSameFrame("under a frame of an image");
    EXPECT_EQ(hidden, 0);
    auto frame = render();
    EXPECT_TRUE(pixelNear(*frame, 9, 9, 0xFF808080, 0)) << "the lower copy shows through the upper's middle";
}

TEST_F(OverdrawTest, AnImageWhosePixelsWithAlphaAreAllCoveredIsLeftOut) {
    // Two opaque blocks, one above the other, with clear rows between them:
    // larger copies cover each block of the lowest copy but not its clear
    // rows, where it draws nothing.
    auto img = std::make_shared<BitmapData>(10, 30, true, 0xFF3070B0);
    img->fillRect({0, 10, 10, 10}, 0x00000000);
    for (bool smooth : {true, false}) {
        stage().removeChildren();
        add(img, 40.6, 20.3, smooth);
        for (double y : {12.3, -1.7}) {
            auto cover = add(img, 35.6, y, smooth);
            cover->setScaleX(2);
            cover->setScaleY(2);
        }
        expectSameFrame(smooth ? "smooth" : "nearest");
        EXPECT_EQ(hidden, 1) << (smooth ? "smooth" : "nearest") << ": the lowest copy adds nothing";
        auto frame = render();
        EXPECT_TRUE(pixelNear(*frame, 45, 35, 0xFF202030, 0)) << "nothing is drawn in the clear rows";
    }
}

TEST_F(OverdrawTest, ALargeImagePartlyCoveredIsDrawnInPiecesWithTheSamePixels) {
    // An image shown nine times larger than it is, reaching past the frame,
    // under a few small opaque copies: it is drawn in many blocks' rows.
    auto img = disc(32, 11, 15);
    for (bool smooth : {true, false}) {
        stage().removeChildren();
        auto large = add(img, -100.4, -90.7, smooth);
        large->setScaleX(9.3);
        large->setScaleY(8.7);
        Numbers r;
        for (int i = 0; i < 12; ++i) add(img, r.next() * 90 - 16, r.next() * 74 - 16, smooth);
        const std::string what = smooth ? "smooth" : "nearest";
        expectSameFrame(what);
        EXPECT_GT(cut, 0) << what;
    }
}

TEST_F(OverdrawTest, TexelsStayWhereTheyWereWhenPixelCentresFallOnTexelEdges) {
    // A copy over part of another at quarter-pixel places, at scales whose
    // texels span quarter, half, whole and several pixels: pixel centres fall
    // exactly on texel edges, where a nearest sample takes one texel or its
    // neighbour on the slightest change of the texture coordinates (and
    // scales that are no sum of powers of two, whose coordinates round).
    const double scales[] = {0.25, 0.5, 0.75, 1, 1.5, 2, 3, 1.0 / 3, 0.3, 0.7, 1.1, 1.7, 2.9};
    int failed = 0;
    for (bool clearBorder : {false, true})
        for (bool smooth : {false, true})
            for (double scale : scales)
                for (int place = 0; place < 16; ++place)
                    for (double dir : {1.0, -1.0}) {
                        stage().removeChildren();
                        auto img = stripes(clearBorder);
                        auto lower = add(img, 10 + place % 4 * 0.25, 10 + place / 4 * 0.25, smooth);
                        auto upper = add(img, lower->x() + dir * 3.25, lower->y() + dir * 2.5, smooth);
                        for (auto& b : {lower, upper}) {
                            b->setScaleX(scale);
                            b->setScaleY(scale);
                        }
                        std::shared_ptr<BitmapData> culled;
                        std::string first;
                        // The very same pixels, in both sampling modes.
                        const int n = cullingChanges(culled, first);
                        if (n > 0 && failed++ < 8) {
                            keep(culled);
                            ADD_FAILURE() << (clearBorder ? "clear border" : "translucent corner")
                                          << (smooth ? ", smooth" : ", nearest") << ", scale " << scale << " at "
                                          << lower->x() << ", " << lower->y() << ", copy " << (dir > 0 ? "after" : "before")
                                          << ": " << n << " pixels differ, first " << first;
                        }
                    }
    EXPECT_EQ(failed, 0) << "cases that differ";
}

TEST_F(OverdrawTest, TilesKeepTheirTexelsWhenPixelCentresFallOnTexelEdges) {
    // The same ties with two tiles of one tile map, each tile its own scale.
    int failed = 0;
    for (bool smooth : {false, true})
        for (double scale : {0.25, 0.75, 1.5, 3.0})
            for (int place = 0; place < 16; ++place) {
                stage().removeChildren();
                auto set = std::make_shared<Tileset>(stripes(false), std::vector<Rectangle>{{0, 0, 32, 24}});
                auto map = std::make_shared<Tilemap>(96, 80, set, smooth);
                const double x = 10 + place % 4 * 0.25, y = 10 + place / 4 * 0.25;
                map->addTile(std::make_shared<Tile>(0, x, y, scale, scale));
                map->addTile(std::make_shared<Tile>(0, x + 3.25, y + 2.5, scale, scale));
                stage().addChild(map);
                std::shared_ptr<BitmapData> culled;
                std::string first;
                const int n = cullingChanges(culled, first);
                if (n > 0 && failed++ < 8) {
                    keep(culled);
                    ADD_FAILURE() << (smooth ? "smooth" : "nearest") << ", scale " << scale << " at " << x << ", " << y
                                  << ": " << n << " pixels differ, first " << first;
                }
            }
    EXPECT_EQ(failed, 0) << "cases that differ";
}

TEST_F(OverdrawTest, ImagesWhollyUnderOthersAreLeftOutInBothSamplingModes) {
    for (bool smooth : {false, true}) {
        stage().removeChildren();
        auto img = stripes(false);
        add(img, 20.5, 20.25, smooth);
        auto top = add(img, 8, 8, smooth);
        top->setScaleX(2);
        top->setScaleY(2);
        expectSameFrame(smooth ? "smooth" : "nearest");
        EXPECT_EQ(hidden, 1) << (smooth ? "smooth" : "nearest");
    }
}

TEST_F(OverdrawTest, DrawingIntoAnImageGivesTheSamePictureWithCulling) {
    // BitmapData.draw renders a tree into the image's own framebuffer: the
    // same ties there, in an image of another size than the stage.
    int failed = 0;
    for (bool smooth : {false, true})
        for (double scale : {0.5, 0.75, 1.5, 3.0})
            for (int place : {0, 1, 2, 5, 10, 15})
                for (double dir : {1.0, -1.0}) {
                    auto tree = std::make_shared<Sprite>();
                    auto img = stripes(false);
                    auto lower = std::make_shared<Bitmap>(img, PixelSnapping::NEVER, smooth);
                    lower->setX(4 + place % 4 * 0.25);
                    lower->setY(4 + place / 4 * 0.25);
                    auto upper = std::make_shared<Bitmap>(img, PixelSnapping::NEVER, smooth);
                    upper->setX(lower->x() + dir * 3.25);
                    upper->setY(lower->y() + dir * 2.5);
                    for (auto& b : {lower, upper}) {
                        b->setScaleX(scale);
                        b->setScaleY(scale);
                        tree->addChild(b);
                    }
                    std::string first;
                    const int n = drawingChanges(*tree, 110, 90, nullptr, false, first);
                    if (n > 0 && failed++ < 8) {
                        ADD_FAILURE() << (smooth ? "smooth" : "nearest") << ", scale " << scale << " at " << lower->x()
                                      << ", " << lower->y() << ", copy " << (dir > 0 ? "after" : "before") << ": " << n
                                      << " pixels differ, first " << first;
                    }
                }
    EXPECT_EQ(failed, 0) << "cases that differ";
}

TEST_F(OverdrawTest, PartlyCoveredImagesKeepEveryLevelAtAnyPlaceAndScale) {
    // A copy covering one side of another, at places and scales whose
    // texture coordinates round (a third, 1.37, 0.83 ...): the part of the
    // lower copy still seen must take the very same levels as when it is
    // drawn whole, smoothed or not.
    const double scales[] = {1, 1.37, 0.83, 1.0 / 3, 2.9, 0.6};
    const double places[] = {0, 0.3, 0.5, 0.71};
    struct Side {
        const char* name;
        double dx, dy;  // where the cover is, in units of the lower copy's size
    };
    const Side sides[] = {{"left", -0.6, 0}, {"right", 0.6, 0}, {"top", 0, -0.55}, {"bottom", 0, 0.55},
                          {"corner", 0.5, 0.45}};
    int failed = 0;
    auto check = [&](bool smooth, double scale, const std::shared_ptr<Bitmap>& lower, const char* side) {
        std::shared_ptr<BitmapData> culled;
        std::string first;
        const int n = cullingChanges(culled, first);
        if (n > 0 && failed++ < 8) {
            keep(culled);
            ADD_FAILURE() << (smooth ? "smooth" : "nearest") << ", scale " << scale << " at " << lower->x() << ", "
                          << lower->y() << ", covered at the " << side << ": " << n << " pixels differ, first " << first;
        }
    };
    auto img = stripes(false);
    for (bool smooth : {true, false})
        for (double scale : scales)
            for (double place : places)
                for (const auto& side : sides) {
                    stage().removeChildren();
                    auto lower = add(img, 30 + place, 25 + place * 0.7, smooth);
                    auto upper = add(img, lower->x() + side.dx * 32 * scale, lower->y() + side.dy * 24 * scale, smooth);
                    for (auto& b : {lower, upper}) {
                        b->setScaleX(scale);
                        b->setScaleY(scale);
                    }
                    check(smooth, scale, lower, side.name);
                }
    // A large image (an atlas of pictures, a background) shown small, where
    // texture coordinates carry fewer bits of the texel's fraction, at many
    // places.
    auto wide = atlas();
    for (bool smooth : {true, false})
        for (double scale : {0.05, 0.0713, 0.1})
            for (int place = 0; place < 24; ++place)
                for (const auto& side : sides) {
                    stage().removeChildren();
                    auto lower = add(wide, 20 + place * 0.137, 20 + place * 0.291, smooth);
                    auto upper = add(wide, lower->x() + side.dx * 1200 * scale, lower->y() + side.dy * 300 * scale, smooth);
                    for (auto& b : {lower, upper}) {
                        b->setScaleX(scale);
                        b->setScaleY(scale * 1.9);
                    }
                    check(smooth, scale, lower, side.name);
                }
    EXPECT_EQ(failed, 0) << "cases that differ";
}

TEST_F(OverdrawTest, ImagesCrossingTheFrameOrAClipEdgeAreNotCutThere) {
    // The rasteriser cuts a quad at the frame's edge and the scissor anyway:
    // culling must not redraw it cut there (new texture coordinates, other
    // levels) once some later quad covered something.
    int failed = 0;
    // Small images at scales that round, and a large one shown small.
    const ScaledPicture pictures[] = {{"stripes", stripes(false), 1.0, 1.0},
                                {"stripes", stripes(false), 1.37, 1.0},
                                {"stripes", stripes(false), 0.83, 1.0},
                                {"atlas", atlas(), 0.05, 0.095},
                                {"atlas", atlas(), 0.0713, 0.135}};
    struct Place {
        const char* name;
        double x, y;
    };
    const Place places[] = {{"left edge", -17.3, 30.4}, {"right edge", 80.3, 30.4}, {"top edge", 30.3, -13.6},
                            {"bottom edge", 30.3, 67.7}};
    for (bool smooth : {true, false})
        for (const auto& [picture, img, sx, sy] : pictures)
            for (const auto& [name, x, y] : places) {
                stage().removeChildren();
                // A copy across the edge; far from it, in the top left
                // corner, a small cover over another small copy, so that
                // something is covered.
                struct Copy {
                    double x, y, scale;
                };
                for (const auto& [px, py, k] : {Copy{x, y, 1}, Copy{2.2, 2.6, 0.25}, Copy{3.4, 3.1, 0.25}}) {
                    auto b = add(img, px, py, smooth);
                    b->setScaleX(sx * k);
                    b->setScaleY(sy * k);
                }
                std::shared_ptr<BitmapData> culled;
                std::string first;
                const int n = cullingChanges(culled, first);
                if (n > 0 && failed++ < 8) {
                    keep(culled);
                    ADD_FAILURE() << (smooth ? "smooth " : "nearest ") << picture << ", scale " << sx << ", across the "
                                  << name << ": " << n << " pixels differ, first " << first;
                }
            }
    // A tile map clipped to its rectangle (a tile reaches out of it): the
    // scissor's edge.
    for (bool smooth : {true, false}) {
        stage().removeChildren();
        auto set = std::make_shared<Tileset>(stripes(false), std::vector<Rectangle>{{0, 0, 32, 24}});
        auto map = std::make_shared<Tilemap>(50, 40, set, smooth);
        map->setX(10.5);
        map->setY(8.25);
        map->addTile(std::make_shared<Tile>(0, 30.3, 20.6, 1.37, 1.37));
        map->addTile(std::make_shared<Tile>(0, 1.2, 1.7));
        map->addTile(std::make_shared<Tile>(0, 4.4, 3.1));
        stage().addChild(map);
        std::shared_ptr<BitmapData> culled;
        std::string first;
        const int n = cullingChanges(culled, first);
        if (n > 0 && failed++ < 8) {
            keep(culled);
            ADD_FAILURE() << (smooth ? "smooth" : "nearest") << " tile across its map's clip: " << n
                          << " pixels differ, first " << first;
        }
    }
    EXPECT_EQ(failed, 0) << "cases that differ";
}

TEST_F(OverdrawTest, FarMinifiedCoversSampleEveryTexelRowAndColumnTheyReach) {
    // An image thousands of texels long drawn a few pixels long: a pixel's
    // samples may fall anywhere in a band of texel rows, and where a clear
    // row lies in that band the cover shows what is under it.
    for (bool columns : {false, true})
        for (bool smooth : {true, false}) {
            stage().removeChildren();
            const int longSide = 4000, shortSide = 16;
            auto img = columns ? std::make_shared<BitmapData>(longSide, shortSide, true, 0xFFD02020)
                               : std::make_shared<BitmapData>(shortSide, longSide, true, 0xFFD02020);
            // Two clear texel rows (columns) where one pixel samples.
            if (columns)
                img->fillRect({1099, 0, 2, shortSide}, 0x00000000);
            else
                img->fillRect({0, 1099, shortSide, 2}, 0x00000000);
            // The copy under it is of the same texture (one batch): the long
            // image at a scale whose sample there is opaque.
            auto lower = add(img, 20, 10, smooth);
            auto cover = add(img, 20, 10, smooth);
            if (columns) {
                lower->setScaleX(1.0 / 100);
                cover->setScaleX(1.0 / 200);
            } else {
                lower->setScaleY(1.0 / 100);
                cover->setScaleY(1.0 / 200);
            }
            const std::string what = std::string(columns ? "clear columns" : "clear rows") + (smooth ? ", smooth" : ", nearest");
            expectSameFrame(what);
            auto frame = render();
            const std::uint32_t seen = columns ? frame->getPixel32(25, 12) : frame->getPixel32(22, 15);
            EXPECT_EQ(seen, 0xFFD02020u) << what << ": the lower copy shows through the clear texels";
        }
}

TEST_F(OverdrawTest, HiddenAndClearCoversLeaveWhatIsUnderThem) {
    // Covers that draw nothing, or nothing of full alpha, over a copy of the
    // same image (one batch): the copy stays, whole, in both sampling modes.
    struct Case {
        const char* name;
        std::function<void(Bitmap& cover)> hide;
    };
    const Case cases[] = {
        {"hidden", [](Bitmap& c) { c.setVisible(false); }},
        {"of alpha 0", [](Bitmap& c) { c.setAlpha(0); }},
        {"in a hidden container",
         [this](Bitmap& c) {
             auto box = std::make_shared<Sprite>();
             box->setVisible(false);
             stage().removeChild(&c);
             box->addChild(c.sharedFromThis());
             stage().addChild(box);
         }},
        {"scaled to nothing", [](Bitmap& c) { c.setScaleX(0); }},
    };
    for (bool smooth : {true, false})
        for (const auto& [name, hide] : cases) {
            stage().removeChildren();
            auto img = stripes(false);
            auto lower = add(img, 20.5, 20.25, smooth);
            auto cover = add(img, 8, 8, smooth);
            cover->setScaleX(2);
            cover->setScaleY(2);
            hide(*cover);
            const std::string what = std::string("a cover ") + name + (smooth ? ", smooth" : ", nearest");
            expectSameFrame(what);
            EXPECT_EQ(hidden, 0) << what;
        }
    // Tiles of one map: a hidden tile, and one of alpha 0, over another.
    for (bool smooth : {true, false})
        for (bool alphaZero : {false, true}) {
            stage().removeChildren();
            auto set = std::make_shared<Tileset>(stripes(false), std::vector<Rectangle>{{0, 0, 32, 24}});
            auto map = std::make_shared<Tilemap>(96, 80, set, smooth);
            map->addTile(std::make_shared<Tile>(0, 20.5, 20.25));
            auto cover = std::make_shared<Tile>(0, 8, 8, 2, 2);
            if (alphaZero)
                cover->alpha = 0;
            else
                cover->visible = false;
            map->addTile(cover);
            stage().addChild(map);
            const std::string what = std::string(alphaZero ? "a tile of alpha 0" : "a hidden tile") + (smooth ? ", smooth" : ", nearest");
            expectSameFrame(what);
            EXPECT_EQ(hidden, 0) << what;
        }
}

TEST_F(OverdrawTest, DrawingIntoAnImageWithAClipGivesTheSamePictureWithCulling) {
    // BitmapData.draw with a clipping rectangle at fractional edges: the
    // scissor's edge crosses the lower copy, which a later one covers in part.
    const ScaledPicture pictures[] = {{"stripes", stripes(false), 0.75, 0.75},
                                {"stripes", stripes(false), 1.37, 1.37},
                                {"atlas", atlas(), 0.05, 0.095}};
    int failed = 0;
    for (bool smooth : {false, true})
        for (const auto& [name, img, sx, sy] : pictures)
            for (const Rectangle& clip : {Rectangle(10.5, 9.25, 30, 20), Rectangle(3, 2, 21.5, 40.75)}) {
                auto tree = std::make_shared<Sprite>();
                for (const auto& [x, y] : {std::pair{6.3, 5.6}, std::pair{20.1, 14.7}}) {
                    auto b = std::make_shared<Bitmap>(img, PixelSnapping::NEVER, smooth);
                    b->setX(x);
                    b->setY(y);
                    b->setScaleX(sx);
                    b->setScaleY(sy);
                    tree->addChild(b);
                }
                std::string first;
                const int n = drawingChanges(*tree, 70, 60, &clip, smooth, first);
                if (n > 0 && failed++ < 8)
                    ADD_FAILURE() << (smooth ? "smooth " : "nearest ") << name << ", scale " << sx << ", clip at "
                                  << clip.x << ", " << clip.y << ": " << n << " pixels differ, first " << first;
            }
    EXPECT_EQ(failed, 0) << "cases that differ";
}

namespace {

// A renderer left at its default culling: each batch is culled only where
// that is expected to pay. Pieces on, so that a culled batch is cut.
class CullingDecisionTest : public PixelTest {
protected:
    CullingDecisionTest() : PixelTest(kW, kH, 0x202030) { renderer().setDrawingInPieces(true); }
    static constexpr int kW = 320, kH = 240;

    void field(const std::shared_ptr<BitmapData>& img, int n, double scale, bool smooth, double reach) {
        stage().removeChildren();
        Numbers r;
        for (int i = 0; i < n; ++i) {
            auto b = std::make_shared<Bitmap>(img, PixelSnapping::NEVER, smooth);
            b->setX(r.next() * (kW + 2 * reach) - 2 * reach);
            b->setY(r.next() * (kH + 2 * reach) - 2 * reach);
            b->setScaleX(scale);
            b->setScaleY(scale);
            stage().addChild(b);
        }
    }

    // The stage drawn by a renderer at its default culling (a new one: the
    // fixture's has culling set), as the frame and into an image.
    void chooseAndDraw(bool smooth, std::shared_ptr<BitmapData>& frame, std::shared_ptr<BitmapData>& drawn,
                       Renderer::Stats& stats) {
        {
            Renderer own;
            own.setDrawingInPieces(true);
            own.installAsDrawBackend();
            own.render(stage(), kW, kH);
            frame = own.readPixels();
            stats = own.lastFrameStats();
            drawn = std::make_shared<BitmapData>(kW, kH, true, 0xFF202030);
            drawn->draw(stage(), nullptr, nullptr, BlendMode::NORMAL, nullptr, smooth);
        }
        renderer().installAsDrawBackend();
        renderer().invalidateState();
        keep(frame);
    }
};

}  // namespace

TEST_F(CullingDecisionTest, DefaultCullingDrawsTheFrameOfEveryQuadWholeOnBothSidesOfItsChoice) {
    // Fields of soft-edged images from sparse (culling would cost more than
    // it saves: every quad drawn whole) to dense (culled and cut), reaching
    // past the frame's edges, at scales that round; a large image under a
    // few small opaque ones (few quads, many pixels saved); many tiny ones
    // piled up (culling costs more a quad than their few pixels).
    auto soft = disc(32, 11, 15), tiny = disc(8, 2.5, 4);
    struct Case {
        const char* name;
        std::shared_ptr<BitmapData> img;
        int n;
        double scale, reach;
        bool culled;
    };
    const Case cases[] = {
        {"sparse field", soft, 120, 1, 16, false},
        {"sparse field at 0.75", soft, 200, 0.75, 12, false},
        {"dense field", soft, 400, 1, 16, true},
        {"dense field at 1.3", soft, 260, 1.3, 21, true},
        {"tiny images piled up", tiny, 3000, 1, 4, false},
    };
    for (bool smooth : {true, false})
        for (const Case& c : cases) {
            const std::string what = std::string(c.name) + (smooth ? ", smooth" : ", nearest");
            field(c.img, c.n, c.scale, smooth, c.reach);
            Renderer::Stats stats;
            std::shared_ptr<BitmapData> chosen, drawnChosen;
            chooseAndDraw(smooth, chosen, drawnChosen, stats);
            EXPECT_EQ(stats.cut + stats.hidden > 0, c.culled)
                << what << ": cut " << stats.cut << ", hidden " << stats.hidden;
            renderer().setOverdrawCulling(false);
            auto whole = render();
            auto drawnWhole = std::make_shared<BitmapData>(kW, kH, true, 0xFF202030);
            drawnWhole->draw(stage(), nullptr, nullptr, BlendMode::NORMAL, nullptr, smooth);
            renderer().setOverdrawCulling(true);
            auto always = render();
            std::string first;
            EXPECT_EQ(differing(*chosen, *whole, 0, first), 0) << what << ": " << first;
            EXPECT_EQ(differing(*always, *whole, 0, first), 0) << what << ", every batch culled: " << first;
            EXPECT_EQ(differing(*drawnChosen, *drawnWhole, 0, first), 0) << what << ", drawn into an image: " << first;
        }
    // A large image under a few small opaque copies: culled by default.
    stage().removeChildren();
    auto large = std::make_shared<Bitmap>(soft, PixelSnapping::NEVER, true);
    large->setX(-150.4);
    large->setY(-120.7);
    large->setScaleX(18.3);
    large->setScaleY(16.7);
    stage().addChild(large);
    Numbers r;
    for (int i = 0; i < 6; ++i) {
        auto b = std::make_shared<Bitmap>(soft, PixelSnapping::NEVER, true);
        b->setX(r.next() * 280 - 20);
        b->setY(r.next() * 200 - 20);
        b->setScaleX(2.5);
        b->setScaleY(2.5);
        stage().addChild(b);
    }
    Renderer::Stats stats;
    std::shared_ptr<BitmapData> chosen, drawnChosen;
    chooseAndDraw(true, chosen, drawnChosen, stats);
    EXPECT_GT(stats.cut, 0) << "the large image is drawn in pieces";
    renderer().setOverdrawCulling(false);
    std::string first;
    EXPECT_EQ(differing(*chosen, *render(), 0, first), 0) << "a large image under small ones: " << first;
}

namespace {

// A frame tall and busy enough that a culled batch is culled and drawn in
// stripes of rows, each within its rows (the scissor): its height is no
// whole number of stripes, of the rasteriser's 64-pixel tiles or of the
// culling's 4-pixel blocks.
class StripeTest : public PixelTest {
protected:
    static constexpr int kW = 300, kH = 290;
    StripeTest() : PixelTest(kW, kH, 0x202030) {}

    std::shared_ptr<Bitmap> add(DisplayObjectContainer& to, const std::shared_ptr<BitmapData>& img, double x, double y,
                                double scale, bool smooth) {
        auto b = std::make_shared<Bitmap>(img, PixelSnapping::NEVER, smooth);
        b->setX(x);
        b->setY(y);
        b->setScaleX(scale);
        b->setScaleY(scale);
        to.addChild(b);
        return b;
    }

    // n images of img at fractional places, some reaching past the frame's
    // edges, each kind of member a culled batch may hold mixed in: scales
    // that round, turned (no rectangle of pixels: drawn whole in every
    // stripe it reaches), mirrored, translucent (covers nothing), invisible,
    // and large ones across several stripes.
    void field(DisplayObjectContainer& to, const std::shared_ptr<BitmapData>& img, int n, bool smooth, int w, int h) {
        Numbers r;
        const double scales[] = {1, 1.37, 0.75, 1.0 / 3, 2.3};
        for (int i = 0; i < n; ++i) {
            auto b = add(to, img, r.next() * (w + 40) - 30, r.next() * (h + 40) - 30, scales[i % 5], smooth);
            switch (i % 37) {
                case 3: b->setRotation(35); break;
                case 7: b->setScaleX(-1.2); break;
                case 11: b->setAlpha(0.7); break;
                case 13: b->setVisible(false); break;
                case 17:
                    b->setScaleX(7.3);
                    b->setScaleY(9.1);
                    break;
                default: break;
            }
        }
    }
};

}  // namespace

TEST_F(StripeTest, ABatchCulledInStripesDrawsTheFrameOfEveryQuadWhole) {
    // Dense fields (culled by default) of a soft disc and of an image with
    // texels unlike their neighbours (a texel taken from beside the right
    // one shows), in both sampling modes, cut in pieces or only left out or
    // drawn smaller: the frame with culling, without it, and with every
    // batch culled must be the same to the level, in the frame, and drawn
    // into an image, whole and through a clip whose edges fall inside
    // stripes and tiles.
    const ScaledPicture pictures[] = {{"soft disc", disc(32, 11, 15), 1, 1}, {"stripes", stripes(true), 1, 1}};
    int failed = 0;
    auto expectSame = [&](const BitmapData& got, const BitmapData& want, const std::string& what) {
        std::string first;
        const int n = differing(got, want, 0, first);
        if (n > 0 && failed++ < 8) ADD_FAILURE() << what << ": " << n << " pixels differ, first " << first;
    };
    for (bool pieces : {true, false})
        for (const auto& picture : pictures)
            for (bool smooth : {true, false}) {
                const std::string what = std::string(picture.name) + (smooth ? ", smooth" : ", nearest") +
                                         (pieces ? ", in pieces" : ", whole or smaller");
                renderer().setDrawingInPieces(pieces);
                stage().removeChildren();
                field(stage(), picture.img, 900, smooth, kW, kH);
                renderer().setOverdrawCulling(false);
                auto whole = render();
                const Rectangle clip(13.5, 20.25, 250, 262.5);
                std::shared_ptr<BitmapData> drawnWhole[2];
                for (int clipped = 0; clipped < 2; ++clipped) {
                    drawnWhole[clipped] = std::make_shared<BitmapData>(kW, kH, true, 0xFF202030);
                    drawnWhole[clipped]->draw(stage(), nullptr, nullptr, BlendMode::NORMAL, clipped ? &clip : nullptr,
                                              smooth);
                }
                // A new renderer decides for itself; the fixture's culls every batch.
                {
                    Renderer own;
                    own.setDrawingInPieces(pieces);
                    own.installAsDrawBackend();
                    own.render(stage(), kW, kH);
                    const auto chosen = own.readPixels();
                    const auto stats = own.lastFrameStats();
                    EXPECT_GT(stats.cut + stats.hidden, 0) << what << ": culled by default";
                    expectSame(*chosen, *whole, what + ", culled by default");
                }
                renderer().installAsDrawBackend();
                renderer().invalidateState();
                renderer().setOverdrawCulling(true);
                auto culled = render();
                keep(culled);
                EXPECT_GT(renderer().lastFrameStats().hidden, 0) << what;
                if (pieces) {
                    EXPECT_GT(renderer().lastFrameStats().cut, 0) << what;
                }
                expectSame(*culled, *whole, what);
                for (int clipped = 0; clipped < 2; ++clipped) {
                    auto drawn = std::make_shared<BitmapData>(kW, kH, true, 0xFF202030);
                    drawn->draw(stage(), nullptr, nullptr, BlendMode::NORMAL, clipped ? &clip : nullptr, smooth);
                    expectSame(*drawn, *drawnWhole[clipped], what + (clipped ? ", drawn through a clip" : ", drawn"));
                }
            }
    EXPECT_EQ(failed, 0) << "cases that differ";
}

// One picture whatever the machine: the frame must not depend on how the
// renderer chooses to draw it (quads in pieces or whole, culling on or off)
// nor on how many threads the software rasteriser has, at tolerance 0, in
// every kind of target, where pixel centres fall on texel edges (a nearest
// sample there takes one texel or its neighbour on the slightest change of
// the texture coordinates).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Window.h"
#include "platform/display/Bitmap.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "platform/gl/Renderer.h"
#include "support/PixelTest.h"
#include "TieScenes.h"

using namespace platform;
using namespace platform::display;
using velmora::testing::PixelTest;
using namespace velmora::testing::ties;

namespace {

constexpr int W = 160, H = 120;

// Every kind of target a quad is drawn into.
enum class Target { Stage, Draw, Filter, Layer, CacheAsBitmap, Mask, ScrollRect, Tilemap };
const struct {
    Target kind;
    const char* name;
} kTargets[] = {{Target::Stage, "stage"},          {Target::Draw, "BitmapData.draw"},
                {Target::Filter, "filter group"},  {Target::Layer, "layer group"},
                {Target::CacheAsBitmap, "cache as bitmap"}, {Target::Mask, "mask"},
                {Target::ScrollRect, "scroll rect"}, {Target::Tilemap, "tile map"}};

// Builds the scene of `target` on the stage and returns its picture: the
// frame, or the image drawn into.
std::shared_ptr<BitmapData> picture(Stage& stage, Renderer& renderer, Target target, const Place& p, bool smooth) {
    static const auto img = noise();
    stage.removeChildren();
    auto content = copies(img, p, smooth, target == Target::Tilemap, W, H);
    switch (target) {
        case Target::Draw: {
            auto into = std::make_shared<BitmapData>(W, H, true, 0xFF202030);
            into->draw(*content, nullptr, nullptr, BlendMode::NORMAL, nullptr, smooth);
            return into;
        }
        case Target::Filter: content->setFilters({std::make_shared<ColorMatrixFilter>()}); break;
        case Target::Layer: content->setBlendMode(BlendMode::LAYER); break;
        case Target::CacheAsBitmap: content->setCacheAsBitmap(true); break;
        case Target::Mask: {
            auto mask = std::make_shared<Shape>();
            mask->graphics().beginFill(0xFFFFFF);
            mask->graphics().drawRect(4, 3, 150, 110);
            stage.addChild(mask);
            content->setMask(mask);
            break;
        }
        case Target::ScrollRect: content->setScrollRect(Rectangle(1, 2, 150, 110)); break;
        default: break;
    }
    stage.addChild(content);
    renderer.render(stage, W, H);
    return renderer.readPixels();
}

// Every picture of the table, in order.
std::vector<std::shared_ptr<BitmapData>> pictures(Stage& stage, Renderer& renderer) {
    std::vector<std::shared_ptr<BitmapData>> out;
    for (const auto& t : kTargets)
        for (const auto& p : kPlaces)
            for (bool smooth : {false, true}) out.push_back(picture(stage, renderer, t.kind, p, smooth));
    return out;
}

std::string caseName(std::size_t i) {
    const std::size_t perTarget = std::size(kPlaces) * 2;
    const auto& t = kTargets[i / perTarget];
    const auto& p = kPlaces[i % perTarget / 2];
    return std::string(t.name) + ", " + p.name + (i % 2 ? ", smooth" : ", nearest");
}

// The pixels of a and b that differ at all.
int differing(const BitmapData& a, const BitmapData& b, std::string& first) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const std::uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
            if (p != q && n++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + PixelTest::hex(p) + " instead of " +
                        PixelTest::hex(q);
        }
    return n;
}

// Compares two tables of pictures; says which cases differ (the first few).
void expectSamePictures(const std::vector<std::shared_ptr<BitmapData>>& got,
                        const std::vector<std::shared_ptr<BitmapData>>& want, const std::string& setting) {
    ASSERT_EQ(got.size(), want.size()) << setting;
    int failed = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        std::string first;
        const int n = differing(*got[i], *want[i], first);
        if (n > 0 && failed++ < 6)
            ADD_FAILURE() << setting << ", " << caseName(i) << ": " << n << " pixels differ, first " << first;
    }
    EXPECT_EQ(failed, 0) << setting << ": cases whose picture differs";
}

// A table of pictures as one run of words, to and from a child process.
std::vector<std::uint32_t> words(const std::vector<std::shared_ptr<BitmapData>>& pics) {
    std::vector<std::uint32_t> out;
    for (const auto& p : pics)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) out.push_back(p->getPixel32(x, y));
    return out;
}

std::vector<std::shared_ptr<BitmapData>> pictures(const std::vector<std::uint32_t>& words) {
    std::vector<std::shared_ptr<BitmapData>> out;
    for (std::size_t at = 0; at + W * H <= words.size(); at += W * H) {
        auto p = std::make_shared<BitmapData>(W, H, true, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) p->setPixel32(x, y, words[at + static_cast<std::size_t>(y * W + x)]);
        out.push_back(p);
    }
    return out;
}

class SamePicture : public PixelTest {
protected:
    SamePicture() : PixelTest(W, H, 0x202030) {}
};

}  // namespace

TEST_F(SamePicture, PiecesAndCullingChangeNoPixelInAnyTarget) {
    if (!childOutput().empty()) GTEST_SKIP() << "a child draws only its own table";
    renderer().setDrawingInPieces(false);
    renderer().setOverdrawCulling(false);
    const auto whole = pictures(stage(), renderer());
    for (bool pieces : {false, true})
        for (bool culling : {false, true}) {
            if (!pieces && !culling) continue;
            renderer().setDrawingInPieces(pieces);
            renderer().setOverdrawCulling(culling);
            expectSamePictures(pictures(stage(), renderer()), whole,
                               std::string("pieces ") + (pieces ? "on" : "off") + ", culling " + (culling ? "on" : "off"));
        }
    // The partly covered copy was cut where pieces were on: the comparison above saw pieces.
    renderer().setDrawingInPieces(true);
    renderer().setOverdrawCulling(true);
    picture(stage(), renderer(), Target::Stage, kPlaces[0], false);
    EXPECT_GT(renderer().lastFrameStats().cut, 0) << "the earlier copy is drawn in pieces";
}

// The child's side of the next test: its table with the machine's own choices.
TEST_F(SamePicture, ChildDrawsItsTable) {
    if (childOutput().empty()) GTEST_SKIP() << "run by PiecesAndCullingChangeNoPixel... in a child process";
    writeWords(words(pictures(stage(), renderer())), childOutput());
}

TEST_F(SamePicture, AnyNumberOfRasteriserThreadsDrawsTheSameFrames) {
    if (!childOutput().empty()) GTEST_SKIP() << "a child draws only its own table";
    // The reference: every quad whole, no culling, in this process.
    renderer().setDrawingInPieces(false);
    renderer().setOverdrawCulling(false);
    const auto whole = pictures(stage(), renderer());
    // A machine with n threads makes its own choices (pieces with few).
    for (const char* threads : {"0", "1", "2", "3", "8"}) {
        std::vector<std::uint32_t> got;
        ASSERT_TRUE(runChild(std::string("LP_NUM_THREADS=") + threads, "SamePicture.ChildDrawsItsTable", got))
            << "the child with LP_NUM_THREADS=" << threads << " ran";
        expectSamePictures(pictures(got), whole, std::string("LP_NUM_THREADS=") + threads);
    }
}

TEST(SamePictureWindow, ARendererSettingToggledOnAStillPictureDrawsItAgain) {
    // A still picture is kept on the window; a setting of the renderer that
    // decides how it is drawn must not leave the old pixels standing.
    Application app("offscreen");
    Window& window = app.createWindow([] {
        WindowAttributes a;
        a.width = W;
        a.height = H;
        a.context.vsync = false;
        return a;
    }());
    Renderer* renderer = app.renderer();
    ASSERT_NE(renderer, nullptr);
    auto img = noise();
    window.stage().addChild(copies(img, kPlaces[0], false, false, W, H));
    EXPECT_TRUE(window.presentIfChanged()) << "the first frame";
    EXPECT_FALSE(window.presentIfChanged()) << "a still picture is kept";
    struct Toggle {
        const char* name;
        void (*set)(Renderer&, bool);
    };
    for (const Toggle& t : {Toggle{"setDrawingInPieces", [](Renderer& r, bool on) { r.setDrawingInPieces(on); }},
                            Toggle{"setOverdrawCulling", [](Renderer& r, bool on) { r.setOverdrawCulling(on); }}})
        for (bool on : {false, true}) {
            t.set(*renderer, on);
            window.presentIfChanged();
            t.set(*renderer, !on);
            EXPECT_TRUE(window.presentIfChanged()) << t.name << "(" << !on << ") draws the still picture again";
            EXPECT_FALSE(window.presentIfChanged()) << t.name << "(" << !on << "), then kept";
            // Set back to what was drawn: still the picture on the window.
            t.set(*renderer, !on);
            EXPECT_FALSE(window.presentIfChanged()) << t.name << " set to what it was";
        }
    // Where the frame goes first changes no pixel: the still picture stays.
    renderer->setFrameReadable(true);
    EXPECT_FALSE(window.presentIfChanged()) << "setFrameReadable";
}

// A batch whose quads are all unturned takes a program of its own (the map
// without its turned terms); beside a turned quad of the same image, in one
// batch, the same quads take the general map. Either way every pixel is the
// same: wide and tall images of noise (one texel in 4,096 along the long
// side, so that the slightest change of a coordinate shows) and the tie
// places, at many scales and places, in both sampling modes.
TEST_F(SamePicture, AnUnturnedQuadDrawsTheSameBesideATurnedOne) {
    if (!childOutput().empty()) GTEST_SKIP() << "a child draws only its own table";
    auto stripe = [](int w, int h) {
        auto img = std::make_shared<BitmapData>(w, h, true, 0);
        std::uint64_t s = 777;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                s = s * 16807 % 2147483647;
                img->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(s & 0xFFFFFF));
            }
        return img;
    };
    struct Probe {
        std::shared_ptr<BitmapData> img;
        double scaleX, scaleY, x, y;
    };
    std::vector<Probe> probes;
    for (const auto& p : kPlaces)
        if (p.rotation == 0) probes.push_back({noise(), p.scale, p.scale, p.x, p.y});
    const auto wide = stripe(4096, 8), tall = stripe(8, 4096);
    std::uint64_t s = 99;
    auto next = [&s] {
        s = s * 16807 % 2147483647;
        return static_cast<double>(s) / 2147483647.0;
    };
    for (int i = 0; i < 24; ++i) {
        const double a = 0.025 + 0.02 * next(), b = 3 + 12 * next(), x = 40 * next() - 20, y = 30 * next() - 15;
        probes.push_back({wide, a, b, x, y});
        probes.push_back({tall, b, a, y + 20, x});
    }
    int failed = 0, batches = 0;
    for (const Probe& pr : probes)
        for (bool smooth : {false, true}) {
            // The turned quad: of the probe's image (one batch with it) or of
            // a copy (a batch of its own); drawn the same either way.
            std::shared_ptr<BitmapData> pics[2];
            int drawCalls[2] = {};
            for (int same = 0; same < 2; ++same) {
                stage().removeChildren();
                auto b = std::make_shared<Bitmap>(pr.img, PixelSnapping::NEVER, smooth);
                b->setX(pr.x);
                b->setY(pr.y);
                b->setScaleX(pr.scaleX);
                b->setScaleY(pr.scaleY);
                stage().addChild(b);
                auto turned = std::make_shared<Bitmap>(same ? pr.img : pr.img->clone(), PixelSnapping::NEVER, smooth);
                turned->setX(130);
                turned->setY(90);
                turned->setScaleX(4.0 / pr.img->width());
                turned->setScaleY(4.0 / pr.img->height());
                turned->setRotation(30);
                stage().addChild(turned);
                renderer().render(stage(), W, H);
                drawCalls[same] = renderer().lastFrameStats().drawCalls;
                pics[same] = renderer().readPixels();
            }
            if (drawCalls[1] < drawCalls[0]) ++batches;
            std::string first;
            const int n = differing(*pics[1], *pics[0], first);
            if (n > 0 && failed++ < 6)
                ADD_FAILURE() << pr.img->width() << "x" << pr.img->height() << " at scale (" << pr.scaleX << ", "
                              << pr.scaleY << "), (" << pr.x << ", " << pr.y << ")" << (smooth ? ", smooth" : ", nearest")
                              << ": " << n << " pixels differ, first " << first;
        }
    EXPECT_EQ(failed, 0) << "cases whose picture differs";
    EXPECT_EQ(batches, static_cast<int>(probes.size() * 2)) << "the turned quad shares the batch of its own image only";
}

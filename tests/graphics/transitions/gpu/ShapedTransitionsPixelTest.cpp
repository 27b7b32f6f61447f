// What the player sees of the shaped transitions: two writer-made scenes of
// coloured tiles over a colour background, run by the engine and drawn by the
// renderer of the offscreen application backend, the picture read back.
// Each scene's picture without effects is the reference the effects are
// checked against.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/GameRuntime.h"
#include "graphics/fonts/BitmapFont.h"
#include "graphics/transitions/BlindsTransition.h"
#include "graphics/transitions/BubblesTransition.h"
#include "graphics/transitions/CircleTransition.h"
#include "graphics/transitions/PixelizeTransition.h"
#include "graphics/transitions/RectangleTransition.h"
#include "graphics/transitions/SceneCapture.h"
#include "graphics/transitions/SlideTransition.h"
#include "io/Data.h"
#include "mbs/MbsWriter.h"
#include "models/GameModel.h"
#include "models/actor/PhysicsMode.h"
#include "models/resource/Animation.h"
#include "models/resource/Resource.h"
#include "models/scene/BackgroundLayer.h"
#include "models/scene/Scene.h"
#include "platform/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "support/EngineHarness.h"
#include "support/MemoryAssets.h"

namespace velmora {
namespace {

using platform::display::BitmapData;
using tools::MbsWriter;
using Bytes = std::vector<std::uint8_t>;

// The screen holds 20 columns and 15 rows of tiles. TILES is the tileset's resource ID, not a
// count; it has to agree with the records below and with the image's file name.
constexpr int W = 640, H = 480, TILE = 32, COLS = W / TILE, ROWS = H / TILE, TILES = 20;
// Both are plain RGB; where an effect takes an opaque colour, 0xFF000000 is added at the call.
constexpr std::uint32_t BACKGROUND = 0x204060, COVER = 0xFF00FF;
// Scene 1 shows the first four tiles, scene 2 the last four.
constexpr std::uint32_t TILE_COLOURS[8] = {0xE00000, 0x00C000, 0x0000E0, 0xE0E000,
                                           0x00E0E0, 0xE000E0, 0xFF8000, 0x808080};

// One atlas, marked for all scenes, has the tileset as its member. Its ID 1 is the atlasID that
// the tileset's own record names.
Bytes gameFile() {
    MbsWriter w;
    auto game = w.record("MbsGame");
    auto always = game.list("atlases").add();
    always.set("id", 1).set("name", "Always").set("allScenes", true);
    always.list("members").add(TILES);
    w.setRoot(game);
    return w.finish();
}

// The IDs here are also the numbers in the file names of the scenes added in SetUp.
Bytes scenesFile() {
    MbsWriter w;
    auto list = w.list("MbsSceneHeader");
    list.add().set("id", 1).set("name", "First");
    list.add().set("id", 2).set("name", "Second");
    w.setRoot(list);
    return w.finish();
}

// A valid file whose root list has no entries, for data the test doesn't need but still supplies.
Bytes emptyList(const char* type) {
    MbsWriter w;
    w.setRoot(w.list(type));
    return w.finish();
}

Bytes resourcesFile() {
    MbsWriter w;
    auto list = w.list("dynamic");
    auto tiles = w.record("MbsTileset");
    tiles.set("id", TILES).set("atlasID", 1).set("name", "Tiles").set("across", 8).set("down", 1)
        .set("tileWidth", TILE).set("tileHeight", TILE);
    // Tile i shows frame i of the sheet, which SetUp paints in TILE_COLOURS[i], so a tile number
    // leads straight to the expected colour.
    for (int i = 0; i < 8; ++i)
        tiles.list("tiles").add().set("id", i).set("collision", -1).set("frames", i).set("autotile", -1)
            .list("durations").add(100);
    list.add(tiles);
    w.setRoot(list);
    return w.finish();
}

// The two scenes are alike except for ID and name. What sets their pictures apart is the tile data
// from tilesFile.
Bytes sceneFile(int id) {
    MbsWriter w;
    auto s = w.record("MbsScene");
    s.set("id", id).set("name", id == 1 ? "First" : "Second").set("width", W).set("height", H)
        .set("tileWidth", TILE).set("tileHeight", TILE).set("eventSnippetID", -1).set("depth", 1);
    auto layers = s.list("layers");
    layers.add(w.record("MbsColorBackground").set("color", static_cast<int>(BACKGROUND)));
    layers.add(w.record("MbsInteractiveLayer").set("id", 0).set("name", "Main").set("order", 0).set("opacity", 100)
                   .set("scrollFactorX", 1.0).set("scrollFactorY", 1.0));
    // Both lists are present but empty: the scene has no actors.
    s.list("actorInstances");
    s.list("atlasMembers");
    w.setRoot(s);
    return w.finish();
}

// The tile of a cell (-1: empty, the background shows): a pattern that
// differs from cell to cell and between the scenes.
int tileAt(int scene, int col, int row) {
    // Moving one cell sideways or down changes k, so neighbours differ. In scene 1, cell (1, 0)
    // gives 3 and cell (3, 0) gives 9 % 5 = 4, which is empty; in scene 2, cell (0, 0) gives tile
    // 0 + 4 = 4.
    const int k = scene == 1 ? (col * 3 + row * 2) % 5 : (col + row * 4) % 5;
    return k == 4 ? -1 : k + (scene == 1 ? 0 : 4);
}

// Writes a scene's tiles as runs of equal cells, row after row, with the high byte of each number
// first.
Bytes tilesFile(int scene) {
    Bytes b;
    auto i32 = [&b](std::int32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    // A negative value keeps its two's complement bits: -1 is written as FF FF.
    auto i16 = [&b](int v) {
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    };
    std::vector<std::pair<int, int>> runs;  // tile, length
    for (int row = 0; row < ROWS; ++row)
        for (int col = 0; col < COLS; ++col) {
            const int t = tileAt(scene, col, row);
            // Runs carry on across row ends. In both patterns the last cell of a row equals the
            // first of the next, so those pairs form runs of length 2, while inside a row each run
            // has length 1.
            if (!runs.empty() && runs.back().first == t) ++runs.back().second;
            else runs.push_back({t, 1});
        }
    // Each run takes four 16-bit numbers, 8 bytes, and the two 32-bit numbers that follow this one
    // take 8 more. A single run would give 16.
    i32(8 + 8 * static_cast<std::int32_t>(runs.size()));
    i32(0);  // the layer
    i32(0);
    for (auto [tile, length] : runs) {
        i16(0);
        // An empty cell has -1 both as tileset and as tile.
        i16(tile < 0 ? -1 : TILES);
        i16(tile);
        i16(length);
    }
    return b;
}

// Shift 16 picks red, 8 green and 0 blue.
int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// Compares each channel by itself and ignores alpha. With the default tolerance 0xE00000 matches
// 0xE30000 but not 0xE40000; this absorbs rounding in the drawing while the test colours stay well
// apart.
bool near(std::uint32_t a, std::uint32_t b, int tolerance = 3) {
    for (int shift : {16, 8, 0})
        if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance) return false;
    return true;
}

class ShapedTransitionsPixelTest : public ::testing::Test {
protected:
    // The order counts: the window and its renderer come first, then the assets, then the harness,
    // and the engine starts last, when all it loads is in place.
    void SetUp() override {
        app = std::make_unique<platform::Application>("offscreen");
        platform::WindowAttributes a;
        a.width = W;
        a.height = H;
        app->createWindow(a);
        ASSERT_TRUE(app->renderer());
        assets.addBytes("assets/data/game.mbs", gameFile());
        assets.addBytes("assets/data/scenes.mbs", scenesFile());
        assets.addBytes("assets/data/resources.mbs", resourcesFile());
        assets.addBytes("assets/data/behaviors.mbs", emptyList("MbsSnippetDef"));
        for (int id : {1, 2}) {
            assets.addBytes("assets/data/scene-" + std::to_string(id) + ".mbs", sceneFile(id));
            assets.addBytes("assets/data/scene-" + std::to_string(id) + ".scn", tilesFile(id));
        }
        BitmapData sheet(8 * TILE, TILE, true, 0);
        // Tile i fills the 32 pixels from i * 32, the cell that frame i refers to.
        for (int i = 0; i < 8; ++i) sheet.fillRect({double(i * TILE), 0, TILE, TILE}, 0xFF000000 | TILE_COLOURS[i]);
        assets.addImage("assets/graphics/1x/tileset-20.png", sheet);

        testing::EngineHarness::Options o;
        o.width = W;
        o.height = H;
        // Starting is put off so that the physics mode and the runtime can be set up between
        // building the harness and starting it.
        o.start = false;
        o.minimalGame = false;
        o.assets = &assets;
        o.initSceneID = 1;
        harness = std::make_unique<testing::EngineHarness>(o);
        Config::physicsMode = PhysicsMode::SIMPLE_PHYSICS;
        GameRuntime::install();
        harness->start();
        harness->frame(9);  // from here on every 10 ms frame runs one engine step
        // The reference pictures are taken before any effect has run. The engine then goes back to
        // scene 1, so each test starts there.
        first = show();
        second = changeTo(2, nullptr, nullptr);
        changeTo(1, nullptr, nullptr);
        ASSERT_EQ(Engine::engine->scene->ID, 1);
        // Pixel (16, 16) is the middle of the top left cell, tile 0 in scene 1 and tile 4 in scene
        // 2. A blank or wrong reference is caught here, before effects are compared with it.
        ASSERT_TRUE(near(first->getPixel(16, 16), TILE_COLOURS[0]));
        ASSERT_TRUE(near(second->getPixel(16, 16), TILE_COLOURS[4]));
    }
    void TearDown() override {
        // On a failure the last picture read back is saved under the test's name. It is null if
        // SetUp stopped before the first frame.
        if (HasFailure() && last) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            last->savePNG(std::string(info->test_suite_name()) + "." + info->name() + ".actual.png");
        }
        // Static state outlives a test, so it is reset for the next one. The application goes
        // last, after the harness whose stage its renderer has drawn.
        GameRuntime::resetStatics();
        harness.reset();
        Data::resetStatics();
        GameModel::resetStatics();
        Animation::resetStatics();
        BitmapFont::resetStatics();
        app.reset();
    }

    Engine& e() { return *Engine::engine; }
    // One engine step, then the picture.
    std::shared_ptr<BitmapData> show() {
        // Steps first and renders after, so the picture shows the state the test can query right
        // afterwards.
        harness->frame(Engine::STEP_SIZE_DEFAULT);
        app->renderer()->render(*harness->stage, W, H);
        last = app->renderer()->readPixels();
        return last;
    }
    // A scene change run to its end; the picture after it.
    std::shared_ptr<BitmapData> changeTo(int id, std::shared_ptr<Transition> leave, std::shared_ptr<Transition> enter) {
        e().switchScene(id, std::move(leave), std::move(enter));
        // Waits for both the new scene and the end of the transition, with 200 frames as the limit
        // so that a stuck effect cannot hang the test.
        for (int i = 0; i < 200 && (Engine::engine->scene->ID != id || e().isTransitioning()); ++i) show();
        // One more frame, so the picture doesn't come from the frame in which the change ended.
        return show();
    }
    // Frames until the scene is `id` and `ready` holds; the picture then.
    std::shared_ptr<BitmapData> until(int id, const std::function<bool()>& ready) {
        // The condition is tested after the picture is taken, so the picture returned belongs to
        // the very moment that satisfied it.
        for (int i = 0; i < 200; ++i) {
            auto picture = show();
            if (Engine::engine->scene->ID == id && ready()) return picture;
        }
        ADD_FAILURE() << "the moment never came";
        return last;
    }

    std::unique_ptr<platform::Application> app;
    // The harness is given this object's address. Declared before the harness, it is destroyed
    // after it.
    test::MemoryAssets assets;
    std::unique_ptr<testing::EngineHarness> harness;
    // The pictures of scenes 1 and 2 without effects, and the latest picture read back.
    std::shared_ptr<BitmapData> first, second, last;
};

TEST_F(ShapedTransitionsPixelTest, CircleInAtHalfTimeShowsTheSceneInTheMiddle) {
    auto circle = std::make_shared<CircleTransition>("in", 0.2, 0xFF000000 | COVER);
    e().switchScene(2, nullptr, circle);
    // The tween exists only once the effect has started, hence the null check. Time moves in steps
    // of 10 ms, so exactly 100 is reached: half of the 200 ms.
    auto picture = until(2, [&] { return circle->radius && circle->radius->time == 100; });
    ASSERT_DOUBLE_EQ(circle->radius->value, 200);
    int inside = 0, outside = 0, off = 0;
    for (int y = 2; y < H; y += 5)
        for (int x = 2; x < W; x += 5) {
            // Measures from the middle of the pixel, half a pixel in from its corner, to the
            // centre of the screen.
            const double d = std::hypot(x + 0.5 - 320, y + 0.5 - 240);
            if (std::abs(d - 200) < 3) continue;  // the edge may be antialiased
            const std::uint32_t expected = d < 200 ? second->getPixel(x, y) : COVER;
            (d < 200 ? inside : outside)++;
            if (!near(picture->getPixel(x, y), expected) && off++ < 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") is #" << std::hex << picture->getPixel(x, y)
                              << ", expected #" << expected;
        }
    // Makes sure both regions were really sampled; otherwise a wrong distance could leave one of
    // them unchecked and the test would still pass.
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 1000);
    EXPECT_EQ(off, 0);
    // The corners are almost 400 pixels from the centre, so at radius 200 they must still show the
    // cover.
    for (auto [x, y] : {std::pair{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}})
        EXPECT_TRUE(near(picture->getPixel(x, y), COVER)) << x << ", " << y;
}

TEST_F(ShapedTransitionsPixelTest, PixelizePaintsEachBlockWithItsCentrePixel) {
    // Fifteen all along: the blocks are checked against the scene's own picture.
    auto coarse = std::make_shared<PixelizeTransition>(10, 15, 15);
    e().switchScene(2, nullptr, coarse);
    // Waits until the effect has its bitmap. Its 10 s duration keeps it from ending while the
    // picture is examined.
    auto picture = until(2, [&] { return coarse->displayBitmap != nullptr; });
    int off = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Columns start at int(-2.5 + 15 k), rows at 15 k; the centre lies 7 pixels in.
            const int k = static_cast<int>((x + 2.5) / 15);
            // Truncation lets a block start half a pixel early. For x = 12, 14.5 / 15 gives block
            // 0, but block 1 starts at int(12.5) = 12, so the next block is taken.
            const int kx = static_cast<int>(-2.5 + 15 * (k + 1)) <= x ? k + 1 : k;
            // Block 1 has its centre at int(19.5) = 19, and row 20 belongs to the block from 15,
            // with its centre at 22.
            const int cx = static_cast<int>(-2.5 + 15 * kx + 7), cy = y / 15 * 15 + 7;
            if (!near(picture->getPixel(x, y), second->getPixel(cx, cy), 2) && off++ < 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") is #" << std::hex << picture->getPixel(x, y)
                              << ", the centre (" << std::dec << cx << ", " << cy << ") #" << std::hex
                              << second->getPixel(cx, cy);
        }
    EXPECT_EQ(off, 0);
    // Ends the 10 s effect early and gives the engine a few frames to retire it before the next
    // scene change.
    coarse->stop();
    for (int i = 0; i < 5 && e().enter; ++i) show();

    // With blocks of one pixel each block is its own centre, so the result must equal the plain
    // scene; a shift or a flip would show up here.
    auto fine = std::make_shared<PixelizeTransition>(10, 1, 1);
    e().switchScene(1, nullptr, fine);
    picture = until(1, [&] { return fine->displayBitmap != nullptr; });
    off = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (!near(picture->getPixel(x, y), first->getPixel(x, y), 2) && off++ < 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") is #" << std::hex << picture->getPixel(x, y);
    EXPECT_EQ(off, 0);
}

TEST_F(ShapedTransitionsPixelTest, SlideAtHalfTimeShowsTheScenesMeetingMidway) {
    auto slide = std::make_shared<SlideTransition>(e().master, e().colorLayer, 0.2, "left");
    e().switchScene(2, nullptr, slide);
    // Half of the 200 ms. The new picture then stands at -320, so screen column 0 shows its column
    // 320.
    auto picture = until(2, [&] { return slide->nsm_xy && slide->nsm_xy->time == 100; });
    ASSERT_DOUBLE_EQ(slide->newSceneMatrix.tx, -320);
    int off = 0;
    // Every column is checked because the scenes meet along a vertical line at 320; every third
    // row is enough.
    for (int y = 1; y < H; y += 3)
        for (int x = 0; x < W; ++x) {
            // The new scene's right half on the left, the old scene's left half on the right.
            const std::uint32_t expected = x < 320 ? second->getPixel(x + 320, y) : first->getPixel(x - 320, y);
            if (!near(picture->getPixel(x, y), expected) && off++ < 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") is #" << std::hex << picture->getPixel(x, y)
                              << ", expected #" << expected;
        }
    EXPECT_EQ(off, 0);
}

// One image is used for several captures in a row. Each must replace the one before, whether or
// not the image keeps a copy that the CPU can read.
TEST_F(ShapedTransitionsPixelTest, EachCaptureStartsClearOnTheGpuAndTheCpu) {
    auto square = [](double size, std::uint32_t rgb) {
        auto s = std::make_shared<platform::display::Shape>();
        s->graphics().beginFill(rgb);
        s->graphics().drawRect(0, 0, size, size);
        s->graphics().endFill();
        return s;
    };
    const auto big = square(100, 0xFF0000), small = square(10, 0x0000FF);
    for (bool onGpu : {true, false}) {
        SCOPED_TRACE(onGpu ? "GPU only" : "CPU copy kept");
        SceneCapture capture("test");
        auto image = SceneCapture::newImage(onGpu);
        EXPECT_EQ(image->readable(), !onGpu);
        // The large red square goes first and the small blue one second, so anything left of the
        // first shows outside the second.
        ASSERT_TRUE(capture.objects(*image, big.get(), nullptr));
        ASSERT_TRUE(capture.objects(*image, small.get(), nullptr));
        BitmapData seen(W, H, true, 0);
        // Drawing into a readable bitmap lets the same checks work for an image that has no CPU
        // copy itself.
        seen.draw(*image);
        // (5, 5) lies in both squares and must be blue; (50, 50) lies in the red one alone and
        // must have become transparent.
        EXPECT_EQ(seen.getPixel32(5, 5), 0xFF0000FFu);
        EXPECT_EQ(seen.getPixel32(50, 50) >> 24, 0u) << "the earlier picture shows through";
        // The scene itself: the colour layer and the tiles.
        ASSERT_TRUE(capture.scene(*image));
        // Drawing blends over what is there, so the bitmap is emptied before the next picture.
        seen.fillRect(seen.rect(), 0);
        seen.draw(*image);
        EXPECT_TRUE(near(seen.getPixel(100, 100), first->getPixel(100, 100)));
    }
}

// A named way to make an effect. The engine is passed in when the test runs, because the slide
// needs its sprites.
struct Effect {
    const char* name;
    std::function<std::shared_ptr<Transition>(Engine&)> make;
};

// One entry for each effect class, lasting ten steps, with the directions mixed.
const Effect effects[] = {
    {"blinds", [](Engine&) { return std::make_shared<BlindsTransition>("out", 0.1, 10, 0xFF000000 | COVER); }},
    {"bubbles", [](Engine&) { return std::make_shared<BubblesTransition>("in", 0.1); }},
    {"circle", [](Engine&) { return std::make_shared<CircleTransition>("out", 0.1); }},
    {"pixelize", [](Engine&) { return std::make_shared<PixelizeTransition>(0.1, 1, 15); }},
    {"rectangle", [](Engine&) { return std::make_shared<RectangleTransition>("in", 0.1); }},
    {"slide", [](Engine& e) { return std::make_shared<SlideTransition>(e.master, e.colorLayer, 0.1, "down"); }},
};

class EffectPixelTest : public ShapedTransitionsPixelTest, public ::testing::WithParamInterface<Effect> {};

// After the change the whole picture must match the new scene, pixel by pixel. Empty layers alone
// would not show a leftover in what is really drawn.
TEST_P(EffectPixelTest, LeaveAndEnterLeaveTheNewSceneAsItIs) {
    auto leave = GetParam().make(e());
    auto enter = GetParam().make(e());
    auto picture = changeTo(2, leave, enter);
    EXPECT_TRUE(leave->isComplete());
    EXPECT_TRUE(enter->isComplete());
    EXPECT_FALSE(e().enter);
    EXPECT_EQ(e().transitionLayer->numChildren(), 0);
    int off = 0;
    // Counts wrong pixels without listing them: an effect that stays behind could spoil most of
    // the screen.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (!near(picture->getPixel(x, y), second->getPixel(x, y), 2)) ++off;
    EXPECT_EQ(off, 0) << "an effect stays over the scene";
}

// The names are single words of letters, so they can serve as test names unchanged.
INSTANTIATE_TEST_SUITE_P(Effects, EffectPixelTest, ::testing::ValuesIn(effects),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora

// What the player sees while the camera moves: a writer-made scene twice the
// size of the screen, run by the engine and drawn by the renderer of the
// offscreen application backend, the picture read back after each frame.
// Bottom to top: a gradient colour background, a repeating background of
// red dots (parallax 0.5 from the resource), a plain yellow sign (a factor
// of 0.5 from its size), a far interactive layer of cyan tiles (factor
// 0.5) and the main layer with a green block and magenta tiles, and two
// orange actors. Scene 2 is the same with a behaviour that moves the camera
// as the scene starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "behavior/SceneScript.h"
#include "behavior/Script.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/GameRuntime.h"
#include "engine/Labels.h"
#include "engine/ActorRegistry.h"
#include "io/Data.h"
#include "mbs/MbsWriter.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/actor/PhysicsMode.h"
#include "models/resource/Animation.h"
#include "models/resource/Resource.h"
#include "models/scene/BackgroundLayer.h"
#include "models/scene/Scene.h"
#include "engine/ActorRegistry.h"
#include "models/scene/ScrollingBitmap.h"
#include "platform/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "graphics/fonts/BitmapFont.h"
#include "support/EngineHarness.h"
#include "utils/ClassInfo.h"
#include "support/MemoryAssets.h"

namespace velmora {
namespace {

using platform::display::BitmapData;
using tools::MbsWriter;
using Bytes = std::vector<std::uint8_t>;

constexpr int SCREEN_W = 640, SCREEN_H = 480, SCENE_W = 1280, SCENE_H = 960, TILE = 32;
constexpr int COLS = SCENE_W / TILE, ROWS = SCENE_H / TILE;
constexpr int HERO = 10, HERO_SPRITE = 11, TILES = 20, DOTS = 30, SIGN = 31;
constexpr std::uint32_t GREEN = 0x00C000, MAGENTA = 0xE000E0, CYAN = 0x00E0E0, RED = 0xFF0000, YELLOW = 0xFFFF00,
                        ORANGE = 0xFF8000, TOP = 0x000040, BOTTOM = 0x0000C0;
constexpr int DOT_PERIOD = 64, DOT_SIZE = 16, SIGN_W = 100, SIGN_H = 40, HERO_SIZE = 16;
// The sign's image: transparent but for the sign at its top left and a corner mark at its bottom right.
constexpr int SIGN_IMAGE_W = 960, SIGN_IMAGE_H = 720, CORNER = 20;

Bytes gameFile() {
    MbsWriter w;
    auto game = w.record("MbsGame");
    auto always = game.list("atlases").add();
    always.set("id", 1).set("name", "Always").set("allScenes", true);
    always.list("members").add(HERO).add(HERO_SPRITE).add(TILES).add(DOTS).add(SIGN);
    w.setRoot(game);
    return w.finish();
}

Bytes scenesFile() {
    MbsWriter w;
    auto list = w.list("MbsSceneHeader");
    list.add().set("id", 1).set("name", "Wide");
    list.add().set("id", 2).set("name", "Focused");
    w.setRoot(list);
    return w.finish();
}

// The scene's behaviour: it puts the camera on the bottom right of the scene as the scene starts.
class Focus : public SceneScript {
public:
    void init() override { Script::engine->moveCamera(SCENE_W, SCENE_H); }
    static const ClassRecord& record() {
        static const ClassRecord& r = ClassInfo<Focus>("tests.Focus").base(SceneScript::record()).registerClass();
        return r;
    }
};

Bytes behaviorsFile() {
    MbsWriter w;
    auto list = w.list("MbsSnippetDef");
    list.add().set("id", 5).set("name", "Focus").set("classname", "tests.Focus").set("type", "scene");
    w.setRoot(list);
    return w.finish();
}

void background(MbsWriter& w, MbsWriter::List& list, int id, const char* name, bool repeats, double parallax) {
    auto b = w.record("MbsBackground");
    b.set("id", id).set("atlasID", 1).set("name", name).set("numFrames", 1).set("repeats", repeats)
        .set("xParallaxFactor", parallax).set("yParallaxFactor", parallax);
    b.list("durations").add(100);
    list.add(b);
}

Bytes resourcesFile() {
    MbsWriter w;
    auto list = w.list("dynamic");
    list.add(w.record("MbsActorType").set("id", HERO).set("atlasID", 1).set("name", "Hero").set("sprite", HERO_SPRITE)
                 .set("bodyType", 0).set("eventSnippetID", -1).set("physicsMode", PhysicsMode::SIMPLE_PHYSICS));
    auto s = w.record("MbsSprite");
    s.set("id", HERO_SPRITE).set("atlasID", 1).set("name", "Hero").set("defaultAnimation", 0);
    auto anim = s.list("animations").add();
    anim.set("id", 0).set("name", "still").set("width", HERO_SIZE).set("height", HERO_SIZE).set("numFrames", 1)
        .set("across", 1).set("down", 1).set("originX", HERO_SIZE / 2).set("originY", HERO_SIZE / 2);
    anim.list("durations").add(100);
    list.add(s);
    // Three distinct tiles side by side in one sheet.
    auto tiles = w.record("MbsTileset");
    tiles.set("id", TILES).set("atlasID", 1).set("name", "Tiles").set("across", 3).set("down", 1)
        .set("tileWidth", TILE).set("tileHeight", TILE);
    for (int i = 0; i < 3; ++i)
        tiles.list("tiles").add().set("id", i).set("collision", -1).set("frames", i).set("autotile", -1)
            .list("durations").add(100);
    list.add(tiles);
    background(w, list, DOTS, "Dots", true, 0.5);
    background(w, list, SIGN, "Sign", false, 0);
    w.setRoot(list);
    return w.finish();
}

Bytes sceneFile(bool focus) {
    MbsWriter w;
    auto s = w.record("MbsScene");
    s.set("id", focus ? 2 : 1).set("name", focus ? "Focused" : "Wide").set("width", SCENE_W).set("height", SCENE_H).set("tileWidth", TILE)
        .set("tileHeight", TILE).set("eventSnippetID", -1).set("depth", 2);
    auto layers = s.list("layers");
    layers.add(w.record("MbsGradientBackground").set("color1", static_cast<int>(TOP)).set("color2", static_cast<int>(BOTTOM)));
    layers.add(w.record("MbsInteractiveLayer").set("id", 0).set("name", "Main").set("order", 0).set("opacity", 100)
                   .set("scrollFactorX", 1.0).set("scrollFactorY", 1.0));
    layers.add(w.record("MbsInteractiveLayer").set("id", 1).set("name", "Far").set("order", 1).set("opacity", 100)
                   .set("scrollFactorX", 0.5).set("scrollFactorY", 0.5));
    // The sign's image, between the screen's and the scene's size, scrolls so
    // that its far corner meets the screen's as the camera meets the scene's.
    layers.add(w.record("MbsImageBackground").set("id", 2).set("name", "Sign").set("order", 2).set("opacity", 100)
                   .set("scrollFactorX", 1.0).set("scrollFactorY", 1.0).set("resourceID", SIGN).set("customScroll", false));
    layers.add(w.record("MbsImageBackground").set("id", 3).set("name", "Dots").set("order", 3).set("opacity", 100)
                   .set("scrollFactorX", 1.0).set("scrollFactorY", 1.0).set("resourceID", DOTS).set("customScroll", false));
    auto actors = s.list("actorInstances");
    actors.add().set("aid", 0).set("id", HERO).set("x", 600).set("y", 300).set("z", 0).set("scaleX", 1.0)
        .set("scaleY", 1.0).set("customized", false);
    actors.add().set("aid", 1).set("id", HERO).set("x", 900).set("y", 700).set("z", 0).set("scaleX", 1.0)
        .set("scaleY", 1.0).set("customized", false);
    if (focus) s.list("snippets").add().set("enabled", true).set("id", 5).list("properties");
    s.list("atlasMembers");
    w.setRoot(s);
    return w.finish();
}

// One tile-layer block (its size, then its layer ID, a spare word and the
// runs): the cells of a layer, row by row (-1: empty).
void tileBlock(Bytes& b, int layerID, const std::vector<int>& cells) {
    auto i32 = [&b](std::int32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    auto i16 = [&b](int v) {
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    };
    std::vector<std::pair<int, int>> runs;  // tile, length
    for (int c : cells)
        if (!runs.empty() && runs.back().first == c) ++runs.back().second;
        else runs.push_back({c, 1});
    i32(8 + 8 * static_cast<std::int32_t>(runs.size()));
    i32(layerID);
    i32(0);
    for (auto [tile, length] : runs) {
        i16(0);
        i16(tile < 0 ? -1 : TILES);
        i16(tile);
        i16(length);
    }
}

// Main: a 4 x 4 block of green at cells (2..5, 2..5), magenta at (12, 3) and
// (25, 20). Far: cyan at (4, 10) and (20, 12).
Bytes tilesFile() {
    std::vector<int> main(COLS * ROWS, -1), far(COLS * ROWS, -1);
    for (int r = 2; r < 6; ++r)
        for (int c = 2; c < 6; ++c) main[r * COLS + c] = 0;
    main[3 * COLS + 12] = 1;
    main[20 * COLS + 25] = 1;
    far[10 * COLS + 4] = 2;
    far[12 * COLS + 20] = 2;
    // The blocks' sizes first, then the blocks.
    Bytes blocks[2], b;
    tileBlock(blocks[0], 0, main);
    tileBlock(blocks[1], 1, far);
    for (const Bytes& block : blocks) b.insert(b.end(), block.begin(), block.begin() + 4);
    for (const Bytes& block : blocks) b.insert(b.end(), block.begin() + 4, block.end());
    return b;
}

BitmapData solid(int w, int h, std::uint32_t rgb) { return BitmapData(w, h, true, 0xFF000000 | rgb); }

int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

constexpr std::uint32_t ANY = 0xFFFFFFFF;  // a pixel whose colour is not checked

bool near(std::uint32_t a, std::uint32_t b, int tolerance = 3) {
    if (b == ANY) return true;
    for (int shift : {16, 8, 0})
        if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance) return false;
    return true;
}

// The gradient's colour on screen row y.
std::uint32_t gradientAt(int y) {
    const double t = (y + 0.5) / SCREEN_H;
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const int c = static_cast<int>(std::lround(channel(TOP, shift) * (1 - t) + channel(BOTTOM, shift) * t));
        out |= static_cast<std::uint32_t>(c) << shift;
    }
    return out;
}

class CameraScrollTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        app = std::make_unique<platform::Application>("offscreen");
        platform::WindowAttributes a;
        a.width = SCREEN_W;
        a.height = SCREEN_H;
        app->createWindow(a);
        ASSERT_TRUE(app->renderer());

        assets.addBytes("assets/data/game.mbs", gameFile());
        assets.addBytes("assets/data/scenes.mbs", scenesFile());
        assets.addBytes("assets/data/resources.mbs", resourcesFile());
        assets.addBytes("assets/data/behaviors.mbs", behaviorsFile());
        assets.addBytes("assets/data/scene-1.mbs", sceneFile(false));
        assets.addBytes("assets/data/scene-2.mbs", sceneFile(true));
        assets.addBytes("assets/data/scene-2.scn", tilesFile());
        assets.addBytes("assets/data/scene-1.scn", tilesFile());
        assets.addImage("assets/graphics/1x/sprite-11-0.png", solid(HERO_SIZE, HERO_SIZE, ORANGE));
        BitmapData sheet(3 * TILE, TILE, true, 0);
        sheet.fillRect({0, 0, TILE, TILE}, 0xFF000000 | GREEN);
        sheet.fillRect({TILE, 0, TILE, TILE}, 0xFF000000 | MAGENTA);
        sheet.fillRect({2 * TILE, 0, TILE, TILE}, 0xFF000000 | CYAN);
        assets.addImage("assets/graphics/1x/tileset-20.png", sheet);
        BitmapData dots(DOT_PERIOD, DOT_PERIOD, true, 0);
        dots.fillRect({0, 0, DOT_SIZE, DOT_SIZE}, 0xFF000000 | RED);
        assets.addImage("assets/graphics/1x/background-30-0.png", dots);
        BitmapData sign(SIGN_IMAGE_W, SIGN_IMAGE_H, true, 0);
        sign.fillRect({0, 0, SIGN_W, SIGN_H}, 0xFF000000 | YELLOW);
        sign.fillRect({SIGN_IMAGE_W - CORNER, SIGN_IMAGE_H - CORNER, CORNER, CORNER}, 0xFF000000 | YELLOW);
        assets.addImage("assets/graphics/1x/background-31-0.png", sign);

        testing::EngineHarness::Options o;
        o.width = SCREEN_W;
        o.height = SCREEN_H;
        o.start = false;
        o.minimalGame = false;
        o.assets = &assets;
        o.initSceneID = initSceneID();
        harness = std::make_unique<testing::EngineHarness>(o);
        Config::physicsMode = PhysicsMode::SIMPLE_PHYSICS;
        Config::pixelsnap = GetParam();
        // Smoothed images: a tile edge at a fraction of a pixel must not blend in what lies next to it.
        Config::antialias = true;
        Focus::record();
        GameRuntime::install();
        harness->start();
        harness->frame(10);
    }
    virtual int initSceneID() const { return 1; }
    void TearDown() override {
        if (HasFailure() && last) last->savePNG(fileName("actual"));
        GameRuntime::resetStatics();
        harness.reset();
        Data::resetStatics();
        GameModel::resetStatics();
        Animation::resetStatics();
        BitmapFont::resetStatics();
        app.reset();
    }

    // One engine step, then the picture. With VELMORA_TEST_PICTURES naming a
    // directory every picture is written there for a look; a failed test
    // leaves its last one in the working directory.
    std::shared_ptr<BitmapData> show(const std::string& name) {
        harness->frame(Engine::STEP_SIZE_DEFAULT);
        app->renderer()->render(*harness->stage, SCREEN_W, SCREEN_H);
        last = app->renderer()->readPixels();
        if (const char* dir = std::getenv("VELMORA_TEST_PICTURES")) last->savePNG(std::string(dir) + "/" + fileName(name));
        return last;
    }
    static std::string fileName(const std::string& name) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string file = std::string(info->test_suite_name()) + "." + info->name() + "." + name + ".png";
        for (char& c : file)
            if (c == '/' || c == ' ' || c == ',') c = '_';
        return file;
    }
    // Centres the screen so that its top-left corner is (x, y) in the scene.
    std::shared_ptr<BitmapData> cameraAt(double x, double y, const std::string& name) {
        Engine::engine->moveCamera(x + SCREEN_W / 2, y + SCREEN_H / 2);
        return show(name);
    }

    std::unique_ptr<platform::Application> app;
    std::shared_ptr<BitmapData> last;
    test::MemoryAssets assets;
    std::unique_ptr<testing::EngineHarness> harness;
};

// The colour the scene should show at screen pixel (x, y) with the screen's
// top-left corner at whole scene pixels (cx, cy), from the layers' rules:
// each layer moves by minus the camera times its factor (whole pixels).
std::uint32_t expectedAt(int x, int y, int cx, int cy, const std::vector<const Actor*>& actors) {
    const int sx = x + cx, sy = y + cy;
    for (const Actor* a : actors) {
        const int ax = static_cast<int>(a->getX()), ay = static_cast<int>(a->getY());
        if (sx >= ax && sx < ax + HERO_SIZE && sy >= ay && sy < ay + HERO_SIZE) return ORANGE;
    }
    const int col = sx / TILE, row = sy / TILE;
    if (col >= 2 && col < 6 && row >= 2 && row < 6) return GREEN;
    if ((col == 12 && row == 3) || (col == 25 && row == 20)) return MAGENTA;
    // The far tiles move by half the camera: in whole pixels with pixel
    // snapping, otherwise by fractions too (a pixel their edge cuts through may be any blend).
    const double fx = x + (Config::pixelsnap ? static_cast<int>(0.5 * cx) : 0.5 * cx);
    const double fy = y + (Config::pixelsnap ? static_cast<int>(0.5 * cy) : 0.5 * cy);
    auto far = [](double px, double py) {
        const int c = static_cast<int>(std::floor(px / TILE)), r = static_cast<int>(std::floor(py / TILE));
        return (c == 4 && r == 10) || (c == 20 && r == 12);
    };
    const bool farNear = far(fx + 0.01, fy + 0.01);
    if (farNear != far(fx + 0.99, fy + 0.99)) return ANY;
    if (farNear) return CYAN;
    // Backgrounds are placed on whole pixels whatever the snapping.
    const int hx = x + static_cast<int>(0.5 * cx), hy = y + static_cast<int>(0.5 * cy);
    // 1 - (1280 - 960) / (1280 - 640) = 0.5 and 1 - (960 - 720) / (960 - 480) = 0.5.
    if (hx < SIGN_W && hy < SIGN_H) return YELLOW;
    if (hx >= SIGN_IMAGE_W - CORNER && hx < SIGN_IMAGE_W && hy >= SIGN_IMAGE_H - CORNER && hy < SIGN_IMAGE_H) return YELLOW;
    if (hx % DOT_PERIOD < DOT_SIZE && hy % DOT_PERIOD < DOT_SIZE) return RED;
    return gradientAt(y);
}

TEST_P(CameraScrollTest, LayersShowTheirPartInsideTheScene) {
    const std::vector<const Actor*> actors = {Engine::engine->actors.get()->getActor(0), Engine::engine->actors.get()->getActor(1)};
    ASSERT_TRUE(actors[0] && actors[1]);
    struct Case {
        const char* name;
        double x, y;  // where the screen's corner is asked to go
        int cx, cy;   // where it may go
    };
    const Case cases[] = {
        {"origin", 0, 0, 0, 0},
        {"middle", 300, 200, 300, 200},
        {"odd", 301, 203, 301, 203},  // the half-speed layers truncate 150.5 and 101.5
        {"past the bottom right", 5000, 5000, SCENE_W - SCREEN_W, SCENE_H - SCREEN_H},
        {"past the top left", -100, -40, 0, 0},
        {"right edge, top", 700, -1, SCENE_W - SCREEN_W, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = cameraAt(c.x, c.y, c.name);
        EXPECT_EQ(Engine::cameraX, c.cx);
        EXPECT_EQ(Engine::cameraY, c.cy);
        int off = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x)
                if (!near(picture->getPixel(x, y), expectedAt(x, y, c.cx, c.cy, actors)) && off++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        EXPECT_EQ(off, 0) << "first at (" << firstX << ", " << firstY << "): #" << std::hex
                          << (firstX < 0 ? 0 : picture->getPixel(firstX, firstY)) << ", expected #"
                          << (firstX < 0 ? 0 : expectedAt(firstX, firstY, c.cx, c.cy, actors));
    }
}

// The smallest box around the pixels near `rgb` left of `width` (none: x0 = -1).
struct Box {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;  // x1, y1 exclusive
};
Box boxOf(const BitmapData& picture, std::uint32_t rgb, int width = SCREEN_W) {
    Box b;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < width; ++x) {
            if (!near(picture.getPixel(x, y), rgb, 8)) continue;
            if (b.x0 < 0 || x < b.x0) b.x0 = x;
            if (b.y0 < 0 || y < b.y0) b.y0 = y;
            b.x1 = std::max(b.x1, x + 1);
            b.y1 = std::max(b.y1, y + 1);
        }
    return b;
}

TEST_P(CameraScrollTest, HalfPixelCameraTilesJoinAndSnap) {
    Actor* hero = Engine::engine->actors.get()->getActor(0);
    ASSERT_TRUE(hero);
    hero->setXY(150.25, 250.25);
    auto picture = cameraAt(10.5, 10.5, "half");
    // The green block (scene 64..192) is one colour inside, across its inner tile edges at 96, 128 and 160.
    int off = 0;
    for (int y = 54; y < 181; ++y)
        for (int x = 54; x < 181; ++x)
            if (!near(picture->getPixel(x, y), GREEN, 2)) ++off;
    EXPECT_EQ(off, 0) << "pixels of the tile block not green";
    if (!Config::pixelsnap) return;
    // Snapped: the camera rounds half up to 11, the actor's centre 158.25 to 158.
    const Box block = boxOf(*picture, GREEN);
    EXPECT_EQ(block.x0, 64 - 11);
    EXPECT_EQ(block.x1, 192 - 11);
    EXPECT_EQ(block.y0, 64 - 11);
    EXPECT_EQ(block.y1, 192 - 11);
    const Box actor = boxOf(*picture, ORANGE);
    EXPECT_EQ(actor.x0, 150 - 11);
    EXPECT_EQ(actor.y0, 250 - 11);
    EXPECT_EQ(actor.x1 - actor.x0, HERO_SIZE) << "a blurred edge";
    EXPECT_EQ(actor.y1 - actor.y0, HERO_SIZE) << "a blurred edge";
    // The far layer: -int(0.5 x 11) = -5; its cyan tile at (128, 320).
    const Box far = boxOf(*picture, CYAN, SCREEN_W / 2);
    EXPECT_EQ(far.x0, 128 - 5);
    EXPECT_EQ(far.y0, 320 - 5);
    EXPECT_EQ(far.x1 - far.x0, TILE);
}

TEST_P(CameraScrollTest, CameraFollowsAnActorToTheEdges) {
    Engine& e = *Engine::engine;
    Actor* hero = Engine::engine->actors.get()->getActor(0);
    const Actor* other = Engine::engine->actors.get()->getActor(1);
    ASSERT_TRUE(hero && other);
    Labels::create(hero);
    Labels::setText(hero, "HI");
    // As a game's behaviour would: each step the hero moves on and the camera follows it.
    e.whenUpdatedListeners.add([&e, hero](double, auto&) {
        hero->setXY(hero->getX(false) + 3.5, hero->getY(false) + 2.5);
        e.cameraFollow(*hero);
    });
    int followed = 0, clamped = 0;
    for (int frame = 1; frame <= 160; ++frame) {
        if (frame % 8 != 0) {
            harness->frame(Engine::STEP_SIZE_DEFAULT);
            continue;
        }
        auto picture = show("follow-" + std::to_string(frame));
        SCOPED_TRACE("frame " + std::to_string(frame) + ", camera " + std::to_string(Engine::cameraX) + ", " +
                     std::to_string(Engine::cameraY));
        const double hx = hero->colX, hy = hero->colY;
        const double cx = Engine::cameraX, cy = Engine::cameraY;
        EXPECT_EQ(cx, std::clamp(hx + HERO_SIZE / 2 - SCREEN_W / 2, 0.0, double(SCENE_W - SCREEN_W)));
        EXPECT_EQ(cy, std::clamp(hy + HERO_SIZE / 2 - SCREEN_H / 2, 0.0, double(SCENE_H - SCREEN_H)));
        if (cx < SCENE_W - SCREEN_W && cy < SCENE_H - SCREEN_H) ++followed;
        else ++clamped;
        const bool whole = cx == std::floor(cx) && cy == std::floor(cy) && hx == std::floor(hx) && hy == std::floor(hy);
        if (!Config::pixelsnap && !whole) continue;
        // Where each actor's top-left corner shows: rounded half up when snapping.
        auto screen = [](double scene, double camera) {
            return static_cast<int>(std::floor(scene + HERO_SIZE / 2 + 0.5) - HERO_SIZE / 2 - std::floor(camera + 0.5));
        };
        const Box label = boxOf(*picture, 0xFFFFFF);
        EXPECT_EQ(label.x0, screen(hx, cx)) << "the label left its actor";
        EXPECT_EQ(label.y0, screen(hy, cy)) << "the label left its actor";
        const int ox = screen(other->getX(false), cx), oy = screen(other->getY(false), cy);
        if (ox >= 0 && ox + HERO_SIZE <= SCREEN_W && oy >= 0 && oy + HERO_SIZE <= SCREEN_H) {
            const Box o = boxOf(*picture, ORANGE);
            EXPECT_EQ(o.x0, ox);
            EXPECT_EQ(o.y0, oy);
        }
    }
    EXPECT_GT(followed, 5);
    EXPECT_GT(clamped, 3);
}

// Where the dot grid of a picture starts (the top-left corner of a dot, modulo
// the period), and how many pixels of the picture outside the tiles, actors
// and the sign break that grid.
struct Grid {
    int x = -1, y = -1, broken = 0;
};
Grid dotGrid(const BitmapData& picture) {
    Grid g;
    for (int y = DOT_PERIOD; y < 2 * DOT_PERIOD && g.x < 0; ++y)
        for (int x = DOT_PERIOD; x < 2 * DOT_PERIOD; ++x)
            if (near(picture.getPixel(x, y), RED) && !near(picture.getPixel(x - 1, y), RED) &&
                !near(picture.getPixel(x, y - 1), RED)) {
                g.x = x % DOT_PERIOD;
                g.y = y % DOT_PERIOD;
                break;
            }
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            const std::uint32_t c = picture.getPixel(x, y);
            if (near(c, GREEN, 8) || near(c, CYAN, 8) || near(c, MAGENTA, 8) || near(c, ORANGE, 8) || near(c, YELLOW, 8))
                continue;
            const bool dot = (x - g.x + DOT_PERIOD) % DOT_PERIOD < DOT_SIZE && (y - g.y + DOT_PERIOD) % DOT_PERIOD < DOT_SIZE;
            if (near(c, RED) != dot) ++g.broken;
        }
    return g;
}

TEST_P(CameraScrollTest, RepeatedBackgroundWrapsSeamlessly) {
    auto* dots = dynamic_cast<BackgroundLayer*>(Engine::engine->layers.getLayerByName("Dots"));
    ASSERT_TRUE(dots);
    auto* scrolling = dynamic_cast<ScrollingBitmap*>(dots->getBitmap().get());
    ASSERT_TRUE(scrolling);
    cameraAt(300, 200, "start");
    // 3.3 pixels left and 1.7 down a step; the tiled image (a whole number
    // of dots wide) wraps after some 200 steps.
    dots->setScrollSpeed(-33, 17);
    const double width = scrolling->cacheWidth;
    ASSERT_EQ(static_cast<int>(width) % DOT_PERIOD, 0);
    int wraps = 0;
    Grid before = dotGrid(*show("scroll-0"));
    EXPECT_EQ(before.broken, 0);
    double shownX = scrolling->xP, shownY = scrolling->yP;
    for (int step = 1; step < 240; ++step) {
        const double xP = scrolling->xP;
        // Only the steps around the wrap, and every 40th, are drawn and read.
        const bool nearWrap = xP - 3 * 3.3 < -width;
        if (step % 40 != 0 && !nearWrap) {
            harness->frame(Engine::STEP_SIZE_DEFAULT);
            if (scrolling->xP > xP) ++wraps;
            continue;
        }
        auto picture = show("scroll-" + std::to_string(step));
        if (scrolling->xP > xP) ++wraps;
        const Grid now = dotGrid(*picture);
        SCOPED_TRACE("step " + std::to_string(step) + ", xP " + std::to_string(scrolling->xP));
        EXPECT_EQ(now.broken, 0) << "the dots have a seam or a gap";
        // The grid moved by the whole pixels the offset moved (give or take whole periods at the wrap).
        const int dx = static_cast<int>(std::floor(scrolling->xP) - std::floor(shownX));
        const int dy = static_cast<int>(std::floor(scrolling->yP) - std::floor(shownY));
        EXPECT_EQ(((now.x - before.x - dx) % DOT_PERIOD + DOT_PERIOD) % DOT_PERIOD, 0);
        EXPECT_EQ(((now.y - before.y - dy) % DOT_PERIOD + DOT_PERIOD) % DOT_PERIOD, 0);
        before = now;
        shownX = scrolling->xP;
        shownY = scrolling->yP;
    }
    EXPECT_GE(wraps, 1);
}

// The game starts on the scene whose behaviour puts the camera on its bottom right.
class CameraSceneStartTest : public CameraScrollTest {
protected:
    int initSceneID() const override { return 2; }
};

TEST_P(CameraSceneStartTest, FirstFrameShowsWhereTheCameraIs) {
    // The set-up's frame of 10 ms ran no step (a step needs more than its 10 ms).
    ASSERT_EQ(Engine::cameraX, SCENE_W - SCREEN_W);
    ASSERT_EQ(Engine::cameraY, SCENE_H - SCREEN_H);
    const std::vector<const Actor*> actors = {Engine::engine->actors.get()->getActor(0), Engine::engine->actors.get()->getActor(1)};
    ASSERT_TRUE(actors[0] && actors[1]);
    app->renderer()->render(*harness->stage, SCREEN_W, SCREEN_H);
    last = app->renderer()->readPixels();
    int off = 0;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            if (!near(last->getPixel(x, y), expectedAt(x, y, SCENE_W - SCREEN_W, SCENE_H - SCREEN_H, actors))) ++off;
    EXPECT_EQ(off, 0) << "the layers are not where the camera is (or their tiles are missing)";
    // The steps that follow go on from there, the dots scrolled by nothing.
    auto picture = show("after");
    int again = 0;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            if (!near(picture->getPixel(x, y), last->getPixel(x, y), 0)) ++again;
    EXPECT_EQ(again, 0);
}

INSTANTIATE_TEST_SUITE_P(Snapping, CameraSceneStartTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "PixelSnap" : "Smooth"; });

INSTANTIATE_TEST_SUITE_P(Snapping, CameraScrollTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "PixelSnap" : "Smooth"; });

}  // namespace
}  // namespace velmora

#include "models/resource/Animation.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "io/Data.h"
#include "models/resource/Sprite.h"
#include "support/MemoryAssets.h"
#include "support/TraceCapture.h"
#include "support/DataInMemory.h"

using namespace velmora;
using platform::display::BitmapData;

namespace {

// Memory assets with a GPU that can be switched on: then every upload is
// counted and succeeds.
struct GpuAssets : test::MemoryAssets {
    bool gpu = false;
    int uploads = 0;
    bool uploadTexture(BitmapData&) override {
        if (gpu) ++uploads;
        return gpu;
    }
};

struct AnimationTest : ::testing::Test {
    GpuAssets assets;
    void SetUp() override {
        Animation::resetStatics();
        Data::createInMemory({}, assets);
        velmora::testing::gameWithAtlases({{1, true}});
    }
    void TearDown() override {
        Animation::resetStatics();
        GameModel::resetStatics();
        Data::resetStatics();
        Config::disposeImages = false;
    }
    // Adds an animation to the sprite (atlas 1 loads at once, 0 does not).
    Animation* add(Sprite& s, int animID, std::vector<int> durations, bool looping, bool sync, int frames = -1,
                   int across = 1, int down = 1, int w = 32, int h = 32) {
        if (frames < 0) frames = static_cast<int>(durations.size());
        auto a = std::make_unique<Animation>(animID, "anim" + std::to_string(animID), &s, std::map<int, Hitbox>{},
                                             std::map<int, FixtureDef>{}, looping, sync, w, h, 0.0, 0.0,
                                             std::move(durations), frames, across, down);
        Animation* raw = a.get();
        s.animations[animID] = std::move(a);
        return raw;
    }
};

// A sheet of `across` x `down` cells of w x h, cell k filled with colour 0xFF000000 + k + 1.
const BitmapData& sheet(int across, int down, int w, int h) {
    static std::vector<std::shared_ptr<BitmapData>> keep;
    auto img = std::make_shared<BitmapData>(across * w, down * h, true, 0);
    keep.push_back(img);
    for (int k = 0; k < across * down; ++k)
        img->fillRect(platform::display::Rectangle((k % across) * w, (k / across) * h, w, h), 0xFF000000u + k + 1);
    return *img;
}

}  // namespace

TEST_F(AnimationTest, SharedTimerTurnsOnTheStepAfterTheDurationAndKeepsTheRest) {
    Sprite s(5, 0, "Hero", 0, false);
    Animation* a = add(s, 0, {100, 50}, true, true);
    ASSERT_EQ(Animation::allAnimations.size(), 1u);
    std::vector<int> frameAfterStep;
    for (int step = 1; step <= 17; ++step) {
        Animation::updateAll(10);
        frameAfterStep.push_back(a->sharedFrameIndex);
    }
    for (int step = 1; step <= 10; ++step) EXPECT_EQ(frameAfterStep[step - 1], 0) << "step " << step;
    EXPECT_EQ(frameAfterStep[10], 1) << "step 11";
    // 10 ms carried over: 50 is passed after 5 more steps (timer 60 > 50).
    for (int step = 12; step <= 15; ++step) EXPECT_EQ(frameAfterStep[step - 1], 1) << "step " << step;
    EXPECT_EQ(frameAfterStep[15], 0) << "step 16";
    EXPECT_DOUBLE_EQ(a->sharedTimer, 20);

    // One huge step advances one frame only.
    Animation* b = add(s, 1, {100, 100, 100}, false, false);
    b->update(1000);
    EXPECT_EQ(b->sharedFrameIndex, 1);
    b->update(0);
    b->update(0);
    b->update(0);
    EXPECT_EQ(b->sharedFrameIndex, 2) << "a non-looping animation stops on its last frame";
}

TEST_F(AnimationTest, OnlyLoopingAnimationsOfTwoOrMoreFramesAreOnTheSharedTimer) {
    struct Case {
        const char* name;
        int frames;
        bool looping, sync;
        bool registered;
    };
    const Case cases[] = {
        {"one frame, looping, sync", 1, true, true, false},
        {"one frame, looping", 1, true, false, false},
        {"two frames, looping, not sync", 2, true, false, true},
        {"two frames, sync, not looping", 2, false, true, false},
        {"three frames, looping, sync", 3, true, true, true},
    };
    Sprite s(5, 0, "Hero", 0, false);
    int id = 0;
    for (const auto& c : cases) {
        Animation::resetStatics();
        Animation* a = add(s, id++, std::vector<int>(static_cast<size_t>(c.frames), 100), c.looping, c.sync);
        bool found = !Animation::allAnimations.empty() && Animation::allAnimations.front() == a;
        EXPECT_EQ(found, c.registered) << c.name;
    }
    // A placeholder animation without a sprite has one frame and is never registered.
    Animation::resetStatics();
    Animation orphan(0, "none", nullptr, {}, {}, true, true, 64, 32, 0, 0, {100, 100}, 2, 2, 1);
    EXPECT_EQ(orphan.frames.size(), 1u);
    EXPECT_EQ(orphan.frames[0], Animation::UNLOADED());
    EXPECT_TRUE(Animation::allAnimations.empty());
}

TEST_F(AnimationTest, DestroyedAnimationLeavesTheSharedTimerList) {
    {
        Sprite s(5, 0, "Hero", 0, false);
        add(s, 0, {10, 10}, true, false);
        EXPECT_EQ(Animation::allAnimations.size(), 1u);
    }
    EXPECT_TRUE(Animation::allAnimations.empty());
    Animation::updateAll(10);  // nothing dangling to step
}

TEST_F(AnimationTest, SheetIsCutByTheAssetScale) {
    Engine::SCALE = 2;
    Engine::IMG_BASE = "2x";
    // 3 frames across, 96 x 40 game pixels: frames of 32 x 20, cells of 64 x 40 in the 2x sheet.
    assets.addImage("assets/graphics/2x/sprite-7-0.png", sheet(3, 1, 64, 40));
    Sprite s(7, 1, "Coin", 0, false);
    Animation* a = add(s, 0, {100, 100, 100}, true, false, 3, 3, 1, 96, 20);
    ASSERT_TRUE(a->graphicsLoaded);
    EXPECT_EQ(a->frameWidth, 32);
    ASSERT_EQ(a->frames.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const auto& f = a->frames[static_cast<size_t>(k)];
        EXPECT_EQ(f->width(), 64) << k;
        EXPECT_EQ(f->height(), 40) << k;
        EXPECT_EQ(f->getPixel32(0, 0), 0xFF000000u + k + 1) << k;
        EXPECT_EQ(f->getPixel32(63, 39), 0xFF000000u + k + 1) << k;
    }

    // Two rows: frame 3 of a 2 x 2 grid is the bottom-right cell.
    assets.addImage("assets/graphics/2x/sprite-7-1.png", sheet(2, 2, 10, 10));
    Animation* grid = add(s, 1, {10, 10, 10, 10}, true, false, 4, 2, 2, 10, 10);
    EXPECT_EQ(grid->frames[3]->getPixel32(5, 5), 0xFF000004u);

    // One frame: the whole image, uncut, whatever its size.
    assets.addImage("assets/graphics/2x/sprite-7-2.png", sheet(1, 1, 50, 30));
    Animation* single = add(s, 2, {0}, false, false, 1, 1, 1, 10, 10);
    EXPECT_EQ(single->frames[0]->width(), 50);
}

TEST_F(AnimationTest, MissingImageShowsThePlaceholderAndNamesTheSprite) {
    test::TraceCapture trace;
    Sprite s(12, 1, "Virus", 0, false);
    Animation* a = add(s, 3, {100, 100}, true, false);
    EXPECT_FALSE(a->graphicsLoaded);
    ASSERT_EQ(a->frames.size(), 2u);
    for (const auto& f : a->frames) EXPECT_EQ(f, Animation::UNLOADED());
    EXPECT_EQ(Animation::UNLOADED()->width(), 1);
    EXPECT_TRUE(trace.contains("Sprite 12,Virus"));
    EXPECT_TRUE(trace.contains("assets/graphics/1x/sprite-12-3.png"));

    // The image arrives later: the next load finds it.
    assets.addImage("assets/graphics/1x/sprite-12-3.png", sheet(2, 1, 16, 32));
    a->loadGraphics();
    EXPECT_TRUE(a->graphicsLoaded);
    EXPECT_NE(a->frames[0], Animation::UNLOADED());

    // A corrupt PNG is reported the same way, never thrown.
    assets.addText("assets/graphics/1x/sprite-12-4.png", "not a png");
    Animation* bad = add(s, 4, {10}, false, false);
    EXPECT_FALSE(bad->graphicsLoaded);
    EXPECT_TRUE(trace.contains("sprite-12-4.png cannot be read"));
}

TEST_F(AnimationTest, SheetSmallerThanItsFramesIsTracedAndNoCellOutgrowsIt) {
    test::TraceCapture trace;
    Sprite s(14, 1, "Bat", 0, false);
    // Two frames of 16 x 16 need a 32 x 16 sheet; this one is 20 x 16.
    assets.addImage("assets/graphics/1x/sprite-14-0.png", sheet(1, 1, 20, 16));
    Animation* a = add(s, 0, {10, 10}, true, false, 2, 2, 1, 32, 16);
    ASSERT_TRUE(a->graphicsLoaded);
    EXPECT_TRUE(trace.contains("Sprite 14,Bat, animation 0 \"anim0\": image assets/graphics/1x/sprite-14-0.png is "
                               "20 x 16 pixels, smaller than its 2 frames of 16 x 16 need (32 x 16)"));
    EXPECT_EQ(a->frames[1]->getPixel32(3, 5), 0xFF000001u) << "what the sheet holds of frame 1";
    EXPECT_EQ(a->frames[1]->getPixel32(4, 5), 0u);
    EXPECT_EQ(a->frameWidth, 16) << "the frame size stays the data's";

    // A damaged record's giant frames never make images larger than the sheet.
    assets.addImage("assets/graphics/1x/sprite-14-1.png", sheet(1, 1, 8, 8));
    Animation* giant = add(s, 1, {10, 10}, true, false, 2, 1, 1, 2000000000, 2000000000);
    ASSERT_TRUE(giant->graphicsLoaded);
    EXPECT_EQ(giant->frames[0]->width(), 8);
    EXPECT_EQ(giant->frames[1]->height(), 8);

    // A sheet of the right size says nothing.
    test::TraceCapture quiet;
    assets.addImage("assets/graphics/1x/sprite-14-2.png", sheet(2, 1, 16, 16));
    add(s, 2, {10, 10}, true, false, 2, 2, 1, 32, 16);
    EXPECT_FALSE(quiet.contains("smaller than"));
}

TEST_F(AnimationTest, FramesPastTheSheetShareOneEmptyImage) {
    // A damaged record: 1000 frames in rows of 2, on a sheet that holds the first row only.
    Config::disposeImages = true;
    assets.gpu = true;
    const int& uploads = assets.uploads;
    assets.addImage("assets/graphics/1x/sprite-15-0.png", sheet(2, 1, 16, 16));
    Sprite s(15, 1, "Moth", 0, true);
    Animation* a = add(s, 0, std::vector<int>(1000, 10), true, false, 1000, 2, 500, 32, 8000);
    ASSERT_EQ(a->frames.size(), 1000u);
    EXPECT_EQ(a->frames[1]->getPixel32(8, 8), 0xFF000002u);
    const auto& blank = a->frames[2];
    EXPECT_NE(blank, a->frames[0]);
    EXPECT_EQ(blank->getPixel32(8, 8), 0u);
    for (size_t i = 2; i < a->frames.size(); ++i) ASSERT_EQ(a->frames[i], blank) << i;
    EXPECT_EQ(uploads, 0) << "readable images stay on the CPU";

    // Uploaded once each, the shared one included.
    Sprite gpu(16, 1, "Moth", 0, false);
    assets.addImage("assets/graphics/1x/sprite-16-0.png", sheet(2, 1, 16, 16));
    add(gpu, 0, std::vector<int>(1000, 10), true, false, 1000, 2, 500, 32, 8000);
    EXPECT_EQ(uploads, 3);
}

TEST_F(AnimationTest, LoadAndUnloadHappenOnceAndUnloadDisposes) {
    assets.addImage("assets/graphics/1x/sprite-3-0.png", sheet(2, 1, 16, 16));
    Sprite s(3, 0, "Card", 0, false);  // atlas 0 is not active: nothing loads at construction
    Animation* a = add(s, 0, {10, 10}, true, false, 2, 2, 1, 32, 16);
    EXPECT_FALSE(a->graphicsLoaded);
    EXPECT_EQ(assets.requests["assets/graphics/1x/sprite-3-0.png"], 0);
    s.loadGraphics();
    s.loadGraphics();
    EXPECT_EQ(assets.requests["assets/graphics/1x/sprite-3-0.png"], 1);
    auto frame = a->frames[1];
    s.unloadGraphics();
    EXPECT_TRUE(frame->disposed());
    EXPECT_EQ(a->frames[1], Animation::UNLOADED());
    EXPECT_FALSE(Animation::UNLOADED()->disposed());
    s.unloadGraphics();  // twice is harmless

    // Without a running engine no actor shows it: only the sprite reloads
    // (the live actors' part is in GameRuntimeTest).
    s.reloadGraphics(0);
    EXPECT_TRUE(a->graphicsLoaded);
    EXPECT_EQ(assets.requests["assets/graphics/1x/sprite-3-0.png"], 2);
}

TEST_F(AnimationTest, ZeroFrameGridCountsAsOne) {
    Sprite s(4, 0, "Flat", 0, false);
    Animation* a = add(s, 0, {10, 10}, true, false, 2, 0, 0, 64, 32);
    EXPECT_EQ(a->framesAcross, 1);
    EXPECT_EQ(a->framesDown, 1);
    EXPECT_EQ(a->frameWidth, 64);
    EXPECT_EQ(s.width(), 64);
    EXPECT_EQ(s.height(), 32);
}

// The grid is a public field: set to 0 or below after construction, it
// counts as 1 for every caller that divides by it (the sprite's size, the
// cutting of the sheet), never a division by zero.
TEST_F(AnimationTest, AGridSetToZeroOrBelowLaterCountsAsOneForEveryCaller) {
    int spriteID = 20;
    for (int value : {0, -3}) {
        for (bool across : {true, false}) {
            SCOPED_TRACE(std::string(across ? "across " : "down ") + std::to_string(value));
            const std::string path = "assets/graphics/1x/sprite-" + std::to_string(spriteID) + "-0.png";
            assets.addImage(path, sheet(2, 1, 16, 16));
            Sprite s(spriteID++, 0, "Grid", 0, false);  // atlas 0: nothing loads at construction
            Animation* a = add(s, 0, {10, 10}, true, false, 2, 2, 1, 32, 16);
            (across ? a->framesAcross : a->framesDown) = value;
            EXPECT_EQ(s.width(), across ? 32 : 16);
            EXPECT_EQ(s.height(), 16);
            s.loadGraphics();
            ASSERT_TRUE(a->graphicsLoaded);
            ASSERT_EQ(a->frames.size(), 2u);
            EXPECT_EQ(a->frames[0]->getPixel32(8, 8), 0xFF000001u);
            s.reloadGraphics(0);
            EXPECT_TRUE(a->graphicsLoaded);
        }
    }
}

TEST_F(AnimationTest, UnreadableFramesAreReportedWithTheSpriteName) {
    Config::disposeImages = true;
    assets.gpu = true;
    const int& uploads = assets.uploads;
    assets.addImage("assets/graphics/1x/sprite-9-0.png", sheet(1, 1, 8, 8));
    test::TraceCapture trace;
    Sprite s(9, 1, "Pill", 0, false);
    Animation* a = add(s, 0, {10}, false, false);
    EXPECT_EQ(uploads, 1);
    EXPECT_FALSE(a->checkImageReadable());
    EXPECT_TRUE(trace.contains("Can't get actor image with disposeImages enabled: Pill"));

    Sprite readable(10, 1, "Board", 0, true);
    assets.addImage("assets/graphics/1x/sprite-10-0.png", sheet(1, 1, 8, 8));
    Animation* b = add(readable, 0, {10}, false, false);
    EXPECT_TRUE(b->checkImageReadable());
}

TEST_F(AnimationTest, WithoutAGpuCopyDisposableFramesKeepTheirPixels) {
    // Images may be disposed, but the source makes no GPU copy: dropping the
    // pixels would leave nothing to draw.
    Config::disposeImages = true;
    assets.addImage("assets/graphics/1x/sprite-9-0.png", sheet(2, 1, 8, 8));
    test::TraceCapture trace;
    Sprite s(9, 1, "Pill", 0, false);
    Animation* a = add(s, 0, {10, 10}, true, false, 2, 2, 1, 16, 8);
    ASSERT_EQ(a->frames.size(), 2u);
    for (const auto& frame : a->frames) EXPECT_TRUE(frame->readable());
    EXPECT_TRUE(a->checkImageReadable());
    EXPECT_EQ(a->frames[1]->getPixel32(4, 4), 0xFF000002u);
    EXPECT_FALSE(trace.contains("Can't get actor image"));
}

TEST_F(AnimationTest, DamagedGridOfHugeWidthCutsItsFramesWithoutOverflow) {
    // Two frames in rows of 2147483647 cells: one row, both frames cut from it.
    assets.addImage("assets/graphics/1x/sprite-17-0.png", sheet(2, 1, 8, 8));
    Sprite s(17, 1, "Moth", 0, true);
    Animation* a = add(s, 0, {10, 10}, true, false, 2, 2147483647, 1, 16, 8);
    ASSERT_TRUE(a->graphicsLoaded);
    ASSERT_EQ(a->frames.size(), 2u);
    EXPECT_EQ(a->framesAcross, 2147483647);
    // The frame width rounds down to 0 cells of the sheet: both frames are empty cells, never a crash.
    for (const auto& f : a->frames) EXPECT_TRUE(f != nullptr);
}

TEST_F(AnimationTest, ReloadingOneSubIdTouchesOnlyThatAnimation) {
    for (int k : {2, 3, 4}) assets.addImage("assets/graphics/1x/sprite-18-" + std::to_string(k) + ".png", sheet(2, 1, 8, 8));
    Sprite s(18, 1, "Owl", 2, true);
    for (int k : {2, 3, 4}) ASSERT_TRUE(add(s, k, {10, 10}, true, false, 2, 2, 1, 16, 8)->graphicsLoaded);
    const auto before2 = s.animations[2]->frames[0], before3 = s.animations[3]->frames[0], before4 = s.animations[4]->frames[0];
    s.reloadGraphics(3);
    EXPECT_EQ(assets.requests["assets/graphics/1x/sprite-18-3.png"], 2);
    EXPECT_EQ(assets.requests["assets/graphics/1x/sprite-18-2.png"], 1);
    EXPECT_EQ(assets.requests["assets/graphics/1x/sprite-18-4.png"], 1);
    // The others keep their very frames (still alive here, held by this test).
    EXPECT_EQ(s.animations[2]->frames[0], before2);
    EXPECT_EQ(s.animations[4]->frames[0], before4);
    EXPECT_NE(s.animations[3]->frames[0], before3);
    EXPECT_TRUE(before3->disposed());
    EXPECT_FALSE(before2->disposed());
}

// The frame count is a public field too: set below 0 after construction it
// cuts no frame for every path that reads it (a load with or without its
// image, a reload, the shared timer), never a length error from a negative
// size.
TEST_F(AnimationTest, AFrameCountSetBelowZeroLaterCutsNoFrameOnEveryPath) {
    int spriteID = 40;
    for (int value : {-1, -7, std::numeric_limits<int>::min()}) {
        for (bool withImage : {true, false}) {
            for (bool looping : {true, false}) {
                SCOPED_TRACE("frameCount " + std::to_string(value) + (withImage ? ", image" : ", no image") +
                             (looping ? ", looping" : ""));
                if (withImage)
                    assets.addImage("assets/graphics/1x/sprite-" + std::to_string(spriteID) + "-0.png",
                                    sheet(2, 1, 16, 16));
                Sprite s(spriteID++, 0, "Count", 0, false);  // atlas 0: nothing loads at construction
                Animation* a = add(s, 0, {10, 10}, looping, true, 2, 2, 1, 32, 16);
                a->frameCount = value;
                EXPECT_NO_THROW(s.loadGraphics());
                EXPECT_TRUE(a->frames.empty());
                EXPECT_EQ(a->graphicsLoaded, withImage);
                EXPECT_NO_THROW(s.reloadGraphics(0));
                EXPECT_NO_THROW(s.reloadGraphics(-1));
                EXPECT_TRUE(a->frames.empty());
                EXPECT_TRUE(a->checkImageReadable());
                // On the shared timer (it was a looping two-frame animation): no frame to step to.
                for (int step = 0; step < 5; ++step) EXPECT_NO_THROW(Animation::updateAll(10));
                EXPECT_EQ(a->sharedFrameIndex, 0);
                EXPECT_NO_THROW(s.unloadGraphics());
                EXPECT_FALSE(a->graphicsLoaded);
            }
        }
    }
}

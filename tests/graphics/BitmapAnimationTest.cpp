/*
 * Checks how a BitmapAnimation plays, filters and draws the frames of a shared Animation model.
 * Each test builds a model through the fixture, wraps it in one or more animations and moves time
 * by hand, so the expected frame follows from the durations. Frame colours differ by index, which
 * lets a pixel tell which image is shown. The animations on one model share its images and, until
 * they write their own, its durations.
 */
#include "graphics/BitmapAnimation.h"

#include <array>

#include <gtest/gtest.h>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "graphics/G.h"
#include "models/resource/Animation.h"
#include "models/resource/Sprite.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Graphics.h"

using namespace velmora;
using platform::display::BitmapData;

namespace {

// The sprite owns the models, so the references that model() returns stay valid for the whole
// test. TearDown resets the Animation statics and the dispose flag, which would otherwise carry
// over into later tests.
struct BitmapAnimationTest : ::testing::Test {
    Sprite sprite{1, 0, "S", 0, false};
    void TearDown() override {
        Animation::resetStatics();
        Config::disposeImages = false;
    }
    // A model whose frame k is a 2 x 2 image of colour 0xFF000000 + k.
    Animation& model(std::vector<int> durations, bool looping, bool sync) {
        int n = static_cast<int>(durations.size());
        auto a = std::make_unique<Animation>(0, "a", &sprite, std::map<int, Hitbox>{}, std::map<int, FixtureDef>{},
                                             looping, sync, 20 * n, 10, 0, 0, durations, n, n, 1);
        for (int k = 0; k < n; ++k) a->frames[static_cast<size_t>(k)] = std::make_shared<BitmapData>(2, 2, true, 0xFF000000u + k);
        Animation& ref = *a;
        // The key is the number of models so far, 0, 1, 2 and on, so a second model in one test
        // does not replace and destroy the first.
        sprite.animations[static_cast<int>(sprite.animations.size())] = std::move(a);
        return ref;
    }
};

}  // namespace

TEST_F(BitmapAnimationTest, StepsOneFrameAtMostAndStopsOrLoops) {
    for (bool looping : {true, false}) {
        BitmapAnimation anim(model({100, 100, 100}, looping, false));
        // Half of the 20 and 10 given to the model per frame, negated; the 2 x 2 test images play
        // no part.
        EXPECT_DOUBLE_EQ(anim.x(), -10);
        EXPECT_DOUBLE_EQ(anim.y(), -5);
        std::vector<int> changes;
        int last = 0;
        for (int step = 1; step <= 40; ++step) {
            // Ten steps reach 100, which is not yet past the duration; step 11 makes 110 and
            // advances. The 10 left over is kept, so the next change comes at step 21 and not 22.
            anim.update(10);
            if (anim.getCurrentFrame() != last) changes.push_back(step);
            last = anim.getCurrentFrame();
            EXPECT_EQ(anim.bitmapData()->getPixel32(0, 0), 0xFF000000u + last);
        }
        // Step 31 wraps to frame 0, and the next change would be at step 41, after the loop has
        // ended.
        if (looping) {
            EXPECT_EQ(changes, (std::vector<int>{11, 21, 31})) << "then frame 0 again";
            EXPECT_EQ(last, 0);
            EXPECT_FALSE(anim.isFinished());
        } else {
            EXPECT_EQ(changes, (std::vector<int>{11, 21}));
            EXPECT_EQ(last, 2);
            EXPECT_TRUE(anim.isFinished());
            anim.reset();
            EXPECT_FALSE(anim.isFinished());
            EXPECT_EQ(anim.getCurrentFrame(), 0);
        }
    }
    BitmapAnimation big(model({100, 100, 100}, true, false));
    // 1000 passes the 100 of frame 0 but moves on by one frame only, leaving 900; that is why the
    // next update, with no time at all, advances again.
    big.update(1000);
    EXPECT_EQ(big.getCurrentFrame(), 1);
    big.update(0);
    EXPECT_EQ(big.getCurrentFrame(), 2) << "the leftover time is spent one frame per step";
    BitmapAnimation exact(model({100, 100}, true, false));
    exact.update(100);
    EXPECT_EQ(exact.getCurrentFrame(), 0) << "equal to the duration does not advance";
}

TEST_F(BitmapAnimationTest, OneFrameFinishedUntilResetAndSetFrameBounds) {
    BitmapAnimation one(model({100}, true, false));
    // A single frame counts as finished from the start, even though the model loops.
    EXPECT_TRUE(one.isFinished());
    one.reset();
    EXPECT_FALSE(one.isFinished());

    BitmapAnimation three(model({100, 100, 100}, true, false));
    three.setFrame(2);
    EXPECT_EQ(three.getCurrentFrame(), 2);
    for (int bad : {7, 3, -1}) {
        // Back to frame 2 first, so the 0 expected below comes from the bad index and not from the
        // previous round. Index 3 is the first one past the end.
        three.setFrame(2);
        three.setFrame(bad);
        EXPECT_EQ(three.getCurrentFrame(), 0) << bad;
    }
}

TEST_F(BitmapAnimationTest, DurationsAreCopiedOnFirstWrite) {
    Animation& m = model({100, 100, 100}, true, false);
    // Both animations start on the model's own durations; a write through one must change neither
    // the other nor the model.
    BitmapAnimation a(m), b(m);
    EXPECT_FALSE(a.individualDurations());
    a.setFrameDuration(1, 50);
    a.setFrameDuration(9, 50);  // ignored
    EXPECT_TRUE(a.individualDurations());
    EXPECT_FALSE(b.individualDurations());
    EXPECT_EQ(a.getFrameDurations(), (std::vector<int>{100, 50, 100}));
    EXPECT_EQ(b.getFrameDurations(), (std::vector<int>{100, 100, 100}));
    EXPECT_EQ(m.durations, (std::vector<int>{100, 100, 100}));
    // Sets every frame's duration at once, again in a copy that belongs to b.
    b.setFrameDurations(30);
    EXPECT_EQ(b.getFrameDurations(), (std::vector<int>{30, 30, 30}));
    EXPECT_EQ(m.durations, (std::vector<int>{100, 100, 100}));
}

TEST_F(BitmapAnimationTest, SynchronisedLoopingAnimationFollowsTheSharedFrame) {
    Animation& m = model({100, 50}, true, true);
    BitmapAnimation a(m), b(m);
    for (int step = 1; step <= 11; ++step) {
        // The shared clock moves before the animations are updated. Eleven steps of 10 make 110,
        // past the 100 of frame 0, and the 10 left is short of the 50 of frame 1.
        Animation::updateAll(10);
        a.update(999);  // the elapsed time passed in does not matter
        b.update(0);
    }
    EXPECT_EQ(m.sharedFrameIndex, 1);
    EXPECT_EQ(a.getCurrentFrame(), 1);
    EXPECT_EQ(b.getCurrentFrame(), 1);
    EXPECT_EQ(a.bitmapData(), m.frames[1]);
}

// Filtered images are made when a frame is first shown, kept by the animation and never written
// into the model's frames.
TEST_F(BitmapAnimationTest, FiltersAreAppliedPerFrameAndCached) {
    Animation& m = model({100, 100}, true, false);
    BitmapAnimation a(m);
    // Swap red and blue: 0xFF000001 becomes 0xFF010000.
    std::array<double, 20> swap{0, 0, 1, 0, 0,  0, 1, 0, 0, 0,  1, 0, 0, 0, 0,  0, 0, 0, 1, 0};
    EXPECT_TRUE(a.filteredFrames().empty());
    const platform::display::FilterList filters{std::make_shared<platform::display::ColorMatrixFilter>(swap)};
    EXPECT_EQ(a.set_filter(filters), filters);
    EXPECT_EQ(a.filteredFrames(), (std::vector<bool>{true, false})) << "only the frame shown is made at once";
    EXPECT_EQ(a.frames()[1], nullptr);
    // Showing frame 1 is what makes its filtered image; until then its slot is null.
    a.setFrame(1);
    EXPECT_EQ(a.filteredFrames(), (std::vector<bool>{true, true}));
    auto filtered = a.bitmapData();
    EXPECT_EQ(a.frames()[1], filtered);
    EXPECT_NE(filtered, m.frames[1]);
    EXPECT_EQ(filtered->getPixel32(0, 0), 0xFF010000u);
    // Leaving frame 1 and coming back must give the same image object, not an equal one made anew.
    a.setFrame(0);
    a.setFrame(1);
    EXPECT_EQ(a.bitmapData(), filtered) << "made once per frame";
    // An empty filter list brings back the model's own image.
    EXPECT_TRUE(a.set_filter({}).empty());
    EXPECT_EQ(a.bitmapData(), m.frames[1]);
}

TEST_F(BitmapAnimationTest, DisposedImagesGiveThePlaceholder) {
    Animation& m = model({100}, false, false);
    BitmapAnimation a(m);
    Config::disposeImages = true;
    // The flag alone changes nothing: the frame is returned until its software buffer is gone.
    EXPECT_EQ(a.getCurrentImage(), m.frames[0]);
    m.frames[0]->disposeSoftwareBuffer();
    EXPECT_EQ(a.getCurrentImage(), Animation::UNLOADED());
}

TEST_F(BitmapAnimationTest, DrawGoesThroughTheContextUnlessTheImagesAreDisposed) {
    Animation& m = model({100, 100}, true, false);
    BitmapAnimation a(m);
    a.setFrame(1);
    platform::display::Graphics target;
    G g;
    g.graphics = &target;
    g.alpha = 0.5;
    a.draw(g, 3, 4, 0, 1);  // the context's opacity, not the argument
    // Asserted before the indexing below, which would read past the end if nothing had been drawn.
    ASSERT_EQ(target.commands().size(), 3u);  // fill, rectangle, end
    const auto& fill = std::get<platform::display::BitmapFill>(
        std::get<platform::display::Graphics::BeginFill>(target.commands()[0]).fill);
    EXPECT_EQ(fill.bitmap, m.frames[1]);
    EXPECT_NEAR(fill.alpha, 0.5, 0.003);
    // The x passed to draw is used as it is; the animation's own offset of -10 is not added.
    EXPECT_DOUBLE_EQ(fill.matrix.tx, 3);
    // Cleared so that the final check sees only what the second draw adds.
    target.clear();
    Config::disposeImages = true;
    // Frame 0 loses its buffer while frame 1 is the one shown, and with the flag on the draw still
    // adds no commands.
    m.frames[0]->disposeSoftwareBuffer();
    a.draw(g, 3, 4, 0, 1);
    EXPECT_TRUE(target.empty());
}

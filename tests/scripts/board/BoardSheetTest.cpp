// The board scenes' event sheets at the start of a board: no infection, the
// previous scene's music layers silenced, the game not in play; the news
// boards' sheet makes the television layer flicker.
#include <gtest/gtest.h>

#include <cmath>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/scene/RegularLayer.h"
#include "models/sound/SoundChannel.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"
#include "../SceneBehaviorAttach.h"

namespace velmora::testing {
namespace {

constexpr int BOARD = 142;      // a news board: it has the television layer
constexpr int DAY_BOARD = 141;

// Dereferences Script::engine, so it may only be called while a GameDriver is running a game.
SoundChannel& channel(int n) { return *Script::engine->channels.at(static_cast<std::size_t>(n)); }

TEST(BoardSheetTest, EverySheetResetsTheBoardAndSilencesTheMusicLayers) {
    for (int sheet : {103, 104, 123}) {
        SCOPED_TRACE("SceneEvents_" + std::to_string(sheet));
        GameDriver game;
        // Sounds 325 to 328 go on channels 9 to 12 (channel 11 gets 325 + 11 - 9 = 327), so each
        // fade checked below has a playing layer.
        for (int n : {9, 10, 11, 12}) Script::loopSoundOnChannel(Script::getSound(325 + n - 9), n);
        ASSERT_TRUE(game.gotoScene(BOARD));
        // Both values differ from the expected 0.0 and false, so a sheet that resets nothing
        // fails. They are set after the scene change, just before the sheet is attached.
        game.setAttribute("InfectionRatio", Value(0.6));
        game.setAttribute("GamePlay", Value(true));
        game.clear();
        attachSceneBehavior(10000 + sheet);
        EXPECT_FALSE(game.traced("Could not init Behavior"));
        EXPECT_EQ(game.attribute("InfectionRatio"), Value(0.0));
        EXPECT_EQ(game.attribute("GamePlay"), Value(false));
        // Reads the fade's target and length rather than the current volume, so no game time has
        // to pass.
        EXPECT_DOUBLE_EQ(channel(9).tweenVolume.endValue, 0);
        EXPECT_EQ(channel(9).tweenVolume.duration, 2000);
        for (int n : {10, 11, 12}) {
            EXPECT_DOUBLE_EQ(channel(n).tweenVolume.endValue, 0) << n;
            EXPECT_EQ(channel(n).tweenVolume.duration, 500) << n;
        }
    }
}

TEST(BoardSheetTest, TheNewsSheetMakesTheTelevisionFlickerOnceASecond) {
    GameDriver game;
    ASSERT_TRUE(game.gotoScene(BOARD));
    RegularLayer* tele = Script::engine->layers.getLayerByName("backTele", false);
    ASSERT_NE(tele, nullptr);
    attachSceneBehavior(10104);
    EXPECT_EQ(tele->alphaTween, nullptr) << "the first flicker comes a second after the start";
    // Lies outside 0.5 to 1.0, so the first target always counts as a change.
    double last = -1;
    int changes = 0;
    for (int second = 0; second < 8; ++second) {
        game.runFor(1000);
        ASSERT_NE(tele->alphaTween, nullptr);
        const double target = tele->alphaTween->endValue;
        EXPECT_GE(target, 0.5);
        EXPECT_LE(target, 1.0);
        // The target must be a whole number of hundredths: 0.73 passes, while 0.735 gives 73.5 and
        // misses its rounding by 0.5. The tolerance only absorbs floating-point error.
        EXPECT_NEAR(target * 100, std::round(target * 100), 1e-9);
        EXPECT_EQ(tele->alphaTween->duration, 1000);
        if (target != last) ++changes;
        last = target;
    }
    // Two draws in a row may be equal, so 4 of 8 is enough: the first plus three real changes.
    EXPECT_GE(changes, 4) << "the alpha is drawn afresh each second";
}

TEST(BoardSheetTest, TheDayAndEveningSheetsLeaveTheTelevisionAlone) {
    for (int sheet : {103, 123}) {
        GameDriver game;
        ASSERT_TRUE(game.gotoScene(DAY_BOARD));
        attachSceneBehavior(10000 + sheet);
        // Long enough for two flickers at the news sheet's pace of one a second.
        game.runFor(2500);
        RegularLayer* tele = Script::engine->layers.getLayerByName("backTele", false);
        // Passes when the scene has no such layer, or when the layer never got an alpha tween.
        EXPECT_TRUE(!tele || !tele->alphaTween) << sheet;
    }
}

}  // namespace
}  // namespace velmora::testing

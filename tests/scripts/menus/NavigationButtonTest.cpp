// The menu navigation buttons: rest look, hover, and where a press leads.
#include <gtest/gtest.h>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "platform/display/ColorMatrixFilter.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int TITLE = 3;
constexpr int NEW_GAME_BUTTON = 108;

// How much the button's look darkens its colours (1: not at all).
double dimming(const Actor& button) {
    if (!button.bitmapFilters || button.bitmapFilters->empty()) return 1;
    auto* cm = dynamic_cast<const platform::display::ColorMatrixFilter*>(button.bitmapFilters->front().get());
    return cm ? cm->matrix()[0] : -1;
}

// Every navigation button of the title, at rest and lit: opaque, so the
// city behind never shows through.
TEST(NavigationButtonTest, TheTitlesButtonsAreOpaqueAtRestAndLit) {
    GameDriver::Options options;
    options.startScene = TITLE;
    GameDriver game(options);
    game.runFor(600);
    for (int type : {NEW_GAME_BUTTON, 120, 114, 617}) {
        SCOPED_TRACE(type);
        Actor* button = game.actorOfType(type);
        if (!button) continue;
        EXPECT_NEAR(button->alpha(), 1.0, 1e-9) << "see-through at rest";
        EXPECT_LT(dimming(*button), 1.0) << "dim at rest";
        game.moveTo(button->getXCenter(), button->getYCenter());
        game.runFor(150);
        EXPECT_NEAR(button->alpha(), 1.0, 1e-9) << "see-through under the pointer";
        game.moveTo(5, 5);
        game.runFor(150);
    }
}

TEST(NavigationButtonTest, NewGameAsksForAResetOnlyWhenThereIsProgress) {
    struct Row {
        Value levelNumber;
        int scene;
    };
    for (const Row& row : {Row{Value(), 78}, Row{Value(0.0), 78}, Row{Value(3.0), 7}}) {
        SCOPED_TRACE("LevelNumber " + row.levelNumber.toString());
        GameDriver::Options options;
        options.startScene = TITLE;
        GameDriver game(options);
        Actor* button = game.actorOfType(NEW_GAME_BUTTON);
        ASSERT_NE(button, nullptr);
        EXPECT_NEAR(button->alpha(), 1.0, 1e-9) << "a button at rest is dim, never see-through";
        EXPECT_NEAR(dimming(*button), 0.775, 1e-9);
        EXPECT_NEAR(button->realScaleX, 0.95, 1e-9);
        EXPECT_NEAR(button->getXCenter(), Script::getSceneWidth() * 0.5, 1.0);
        game.moveTo(button->getXCenter(), button->getYCenter());
        game.runFor(150);
        EXPECT_NEAR(button->alpha(), 1.0, 1e-9);
        EXPECT_NEAR(dimming(*button), 1.0, 1e-9) << "lit under the pointer";

        game.setAttribute("LevelNumber", row.levelNumber);
        game.clear();
        ASSERT_TRUE(game.click(button));
        EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 1);
        EXPECT_EQ(game.shoutCount("_customEvent_ExitScene"), 0);
        EXPECT_TRUE(game.waitForScene(row.scene));
    }
}

TEST(NavigationButtonTest, TheBackToTitleButtonEndsThePlayAndLeadsToTheTitle) {
    GameDriver::Options options;
    options.startScene = 140;
    GameDriver game(options);
    game.setAttribute("GamePlay", Value(true));
    Actor* button = game.actorOfType(123);
    ASSERT_NE(button, nullptr);
    EXPECT_NEAR(button->alpha(), 1.0, 1e-9);
    EXPECT_NEAR(dimming(*button), 0.85, 1e-9);
    game.clear();
    ASSERT_TRUE(game.click(button));
    EXPECT_FALSE(game::gameFlag("GamePlay"));
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 1);
    EXPECT_EQ(game.shoutCount("_customEvent_ExitScene"), 1);
    EXPECT_TRUE(game.waitForScene(TITLE));
}

}  // namespace
}  // namespace velmora::testing

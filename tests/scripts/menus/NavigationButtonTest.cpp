// The menu navigation buttons: rest look, hover, and where a press leads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "platform/display/ColorMatrixFilter.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"
#include "support/LevelLists.h"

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

// One action, one sound: a double click at a desktop's pace (presses 150 to
// 500 ms apart) on any button that leads away, on a fast or a slow machine,
// plays the click sound once and makes one change of scene: the title's,
// the level selection's (a board, the doctor scene, back to the title), the
// quote scene's, the reset dialog's OK and Back, a board's back-to-title
// and retry buttons. The second press, when it lands in the scene the first
// one led to (the board started again, its intro's OK taking any release),
// is part of the same double click there too.
TEST(NavigationButtonTest, ADoubleClickOnAButtonPlaysItsClickOnce) {
    constexpr int LEVELS = 6, QUOTES = 5, RESET = 7, BOARD = 140;
    constexpr int LEVELS_BUTTON = 120, QUOTES_BUTTON = 114, ABOUT_BUTTON = 617, HOME_BUTTON = 123;
    constexpr int LEVEL_BUTTON = 470, DOCTOR_BUTTON = 771, OK_BUTTON = 101, BACK_BUTTON = 267, RETRY = 161;
    struct Row {
        const char* what;
        int scene, button;
        bool progress;  // boards won, the closing quote seen
    };
    const Row rows[] = {
        {"title: new game, no progress", TITLE, NEW_GAME_BUTTON, false},
        {"title: new game over progress", TITLE, NEW_GAME_BUTTON, true},
        {"title: levels", TITLE, LEVELS_BUTTON, true},
        {"title: quotes", TITLE, QUOTES_BUTTON, true},
        {"levels: a board", LEVELS, LEVEL_BUTTON, true},
        {"levels: the doctor scene", LEVELS, DOCTOR_BUTTON, true},
        {"levels: home", LEVELS, HOME_BUTTON, true},
        {"quotes: home", QUOTES, HOME_BUTTON, false},
        {"quotes: about", QUOTES, ABOUT_BUTTON, false},
        {"reset dialog: OK", RESET, OK_BUTTON, true},
        {"reset dialog: back", RESET, BACK_BUTTON, true},
        {"board: home", BOARD, HOME_BUTTON, true},
        {"board: retry (the board starts again)", BOARD, RETRY, true},
    };
    for (const Row& row : rows)
        for (int gapMs : {150, 350, 500})
            for (int frameMs : {16, 150}) {
                SCOPED_TRACE(std::string(row.what) + ", presses " + std::to_string(gapMs) + " ms apart, frames of " +
                             std::to_string(frameMs) + " ms");
                GameDriver::Options options;
                options.startScene = row.scene;
                if (row.progress)
                    options.attributes = {{"LevelNumber", Value(37.0)}, {"MedalsPerLevel", levelList(3, 37)},
                                          {"DisplayedLastAchievment", Value(true)}, {"MaxHelpV", Value(4.0)},
                                          {"MaxHelpR", Value(6.0)}};
                GameDriver game(options);
                game.runFor(1500);
                if (row.scene == BOARD) {
                    Actor* ok = game.actorOfType(OK_BUTTON);
                    ASSERT_NE(ok, nullptr);
                    ASSERT_TRUE(game.click(ok));
                    game.runFor(1500);
                }
                Actor* button = game.actorOfType(row.button);
                ASSERT_NE(button, nullptr);
                game.clear();
                GameDriver::HandClicks hand;
                hand.count = 2;
                hand.gapMs = gapMs;
                hand.frames = {frameMs};
                hand.firstMs = frameMs / 2;
                std::vector<int> scenes;  // every scene the game goes to
                int loads = 0;  // changes of scene made
                bool leaving = false;
                game.onFrame([&] {
                    if (scenes.empty() || scenes.back() != game.sceneID()) scenes.push_back(game.sceneID());
                    const bool now = Script::engine->isTransitioningOut();
                    loads += leaving && !now;
                    leaving = now;
                });
                ASSERT_TRUE(game.handClicks(button, hand));
                game.runFor(100);
                EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 1);
                game.runFor(3000);
                game.onFrame({});
                EXPECT_EQ(loads, 1) << "the double click changed the scene " << loads << " times";
                if (row.button != RETRY) {
                    EXPECT_EQ(scenes.size(), 2u);
                    EXPECT_NE(game.sceneID(), row.scene);
                } else {
                    EXPECT_NE(game.actorOfType(OK_BUTTON), nullptr) << "the restarted board's intro was confirmed";
                }
            }
}

}  // namespace
}  // namespace velmora::testing

// The Back button: a press on it, whatever the play state; it tells only the scene.
#include <gtest/gtest.h>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int BACK_BUTTON = 267;
constexpr int RESET_DIALOG = 7;  // named "newgame": the dialog buttons stay where they are put

TEST(BackButtonTest, APressOnItGoesBackAndAReleaseElsewhereNeverDoes) {
    GameDriver::Options options;
    options.startScene = RESET_DIALOG;
    GameDriver game(options);
    game.setAttribute("GamePlay", Value(true));
    // The scene's OK button would confirm on any release during a board.
    Script::recycleActor(game.actorOfType(101));
    Actor* back = Script::createRecycledActor(Script::getActorType(BACK_BUTTON), 100, 300, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getX(), 100);
    EXPECT_EQ(back->getY(), 300);
    game.clear();

    game.clickAt(400, 60);
    EXPECT_EQ(game.shoutCount("_customEvent_ButtonBack"), 0);
    ASSERT_TRUE(game.click(back));
    EXPECT_EQ(game.shoutCount("_customEvent_ButtonBack"), 1);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 1);
    EXPECT_EQ(game.shoutCount("_customEvent_ButtonOk"), 0);
    // During a board it vanishes like the OK button.
    game::ActorHandle handle(back);
    game.runFor(300);
    EXPECT_FALSE(handle);
}

TEST(BackButtonTest, OutsideTheNewGameSceneItTakesTheDialogPlace) {
    GameDriver::Options options;
    options.startScene = 140;
    GameDriver game(options);
    Actor* back = Script::createRecycledActor(Script::getActorType(BACK_BUTTON), 100, 300, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getX(), 557);
    EXPECT_EQ(back->getY(), 215);
    EXPECT_NEAR(back->realScaleX, 0.8, 1e-9);
}

}  // namespace
}  // namespace velmora::testing

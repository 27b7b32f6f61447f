// The OK button: any release confirms during a board, only a press on it in a menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int OK_BUTTON = 101;
constexpr int BOARD = 140;
constexpr int NEW_GAME = 78;  // the prologue: a menu scene with the OK button

TEST(OkButtonTest, OnABoardAnyReleaseConfirmsAndTheButtonGoes200MsLater) {
    GameDriver::Options options;
    options.startScene = BOARD;
    GameDriver game(options);
    game.setAttribute("GamePlay", Value(true));
    Actor* ok = game.actorOfType(OK_BUTTON);
    ASSERT_NE(ok, nullptr);
    EXPECT_NEAR(ok->realScaleX, 0.8, 1e-9);
    EXPECT_EQ(ok->getX(), 557);
    EXPECT_EQ(ok->getY(), 215);
    // The board's intro character hears the OK through group 6.
    const std::vector<Actor*> listeners = game::liveActorsOfGroup(6);
    EXPECT_NE(std::find(listeners.begin(), listeners.end(), game.actorOfType(103)), listeners.end());
    game.clear();

    // Far from the button: the release alone confirms, once.
    game.clickAt(60, 420);
    EXPECT_EQ(game.shoutCount("_customEvent_ButtonOk"), 1);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 1);
    const std::vector<std::string>& shouts = game.shouts();
    auto at = [&](const char* m) { return std::find(shouts.begin(), shouts.end(), m) - shouts.begin(); };
    EXPECT_LT(at("_customEvent_SoundClick"), at("_customEvent_ButtonOk")) << "the click sound comes first";
    const int released = game.nowMs();

    game::ActorHandle handle(ok);
    game.waitUntil([&] { return game.nowMs() - released >= 80; });
    EXPECT_GT(ok->realScaleX, 1.05) << "it pops to 1.2 first";
    game.waitUntil([&] { return game.nowMs() - released >= 150; });
    EXPECT_TRUE(handle) << "still there halfway";
    EXPECT_LT(ok->realScaleX, 0.8) << "it shrinks to nothing";
    // Timed tasks run in whole steps: 200 ms give or take a step each.
    game.waitUntil([&] { return game.nowMs() - released >= 230; });
    EXPECT_FALSE(handle) << "recycled 200 ms after the release";
    EXPECT_EQ(game.actorOfType(OK_BUTTON), nullptr);
}

TEST(OkButtonTest, OnABoardAPressOnTheButtonConfirmsOnlyThroughItsRelease) {
    GameDriver::Options options;
    options.startScene = BOARD;
    GameDriver game(options);
    game.setAttribute("GamePlay", Value(true));
    game.clear();
    ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
    EXPECT_EQ(game.shoutCount("_customEvent_ButtonOk"), 1);
}

TEST(OkButtonTest, InAMenuOnlyAPressOnTheButtonConfirmsAndItSpringsBack) {
    GameDriver::Options options;
    options.startScene = NEW_GAME;
    GameDriver game(options);
    // The scene's one-caption cinematic would end on the first OK: keep it a plain menu here.
    Script().disableBehaviorForScene("Cine_Control");
    game.setAttribute("Cinematic", Value(false));
    Actor* ok = game.actorOfType(OK_BUTTON);
    ASSERT_NE(ok, nullptr);
    game.clear();

    game.clickAt(60, 420);
    EXPECT_EQ(game.shoutCount("_customEvent_ButtonOk"), 0) << "a release elsewhere does nothing in a menu";

    ASSERT_TRUE(game.click(ok));
    EXPECT_EQ(game.shoutCount("_customEvent_ButtonOk"), 1);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 1);
    game.runFor(400);
    game::ActorHandle handle(ok);
    EXPECT_TRUE(handle) << "a menu keeps its button";
    EXPECT_NEAR(ok->realScaleX, 0.8, 1e-9);

    // It can be used again, by a click of its own (after the desktop's
    // double-click time; a press within it is the same double click).
    game.runFor(200);
    ASSERT_TRUE(game.click(ok));
    EXPECT_EQ(game.shoutCount("_customEvent_ButtonOk"), 2);
}

TEST(OkButtonTest, DuringACinematicAnyReleaseConfirmsAndTheButtonStays) {
    GameDriver::Options options;
    options.startScene = NEW_GAME;
    GameDriver game(options);
    Script().disableBehaviorForScene("Cine_Control");  // the button alone, without the scene's caption sequence
    game.setAttribute("Cinematic", Value(true));
    Actor* ok = game.actorOfType(OK_BUTTON);
    ASSERT_NE(ok, nullptr);
    game.clear();
    game.clickAt(60, 420);
    EXPECT_EQ(game.shoutCount("_customEvent_ButtonOk"), 1);
    game.runFor(400);
    EXPECT_TRUE(game::ActorHandle(ok));
    EXPECT_NEAR(ok->realScaleX, 0.8, 1e-9);
}

}  // namespace
}  // namespace velmora::testing

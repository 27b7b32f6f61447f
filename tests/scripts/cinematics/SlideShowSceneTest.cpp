// The intro cinematic (scene 2), as the game data builds it: its event sheet
// runs at the scene's start (the projector's slide sound, no board in play),
// and its slides stand inside the television's screen.
#include <gtest/gtest.h>

#include <string>

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int INTRO = 2, SLIDE = 97;

GameDriver::Options atTheIntro() {
    GameDriver::Options options;
    options.startScene = INTRO;
    options.attributes = {{"GamePlay", Value(true)}};
    return options;
}

TEST(SlideShowSceneTest, TheIntroRunsItsEventSheetAtItsStart) {
    GameDriver game(atTheIntro());
    bool attached = false;
    for (const auto& b : Script::engine->behaviors.behaviors()) attached = attached || b->name == "SceneEvents_2";
    EXPECT_TRUE(attached) << "scene 2 carries no event sheet";
    game.runFor(100);
    EXPECT_FALSE(game.attribute("GamePlay").toBool()) << "no board is played during the intro";
    EXPECT_EQ(game.shoutCount("_customEvent_SoundDiapositive"), 1) << "the projector's slide sound at the start";
    EXPECT_EQ(game.shoutCount("_customEvent_SoundProjecteur"), 1);
    EXPECT_FALSE(game.traced("Error"));
}

// The television drawn behind the slides (its screen: 540 x 364 at (50, 42)).
TEST(SlideShowSceneTest, TheSlidesStandInsideTheTelevisionsScreen) {
    constexpr double SCREEN_LEFT = 50, SCREEN_TOP = 42, SCREEN_RIGHT = 590, SCREEN_BOTTOM = 406;
    GameDriver game(atTheIntro());
    game.runFor(1000);  // the first slide has opened
    Actor* slide = game.actorOfType(SLIDE);
    ASSERT_NE(slide, nullptr);
    const double w = slide->getWidth() * slide->realScaleX, h = slide->getHeight() * slide->realScaleY;
    const double left = slide->getXCenter() - w / 2, top = slide->getYCenter() - h / 2;
    EXPECT_GE(left, SCREEN_LEFT) << "the slide's frame lies over the bezel";
    EXPECT_GE(top, SCREEN_TOP);
    EXPECT_LE(left + w, SCREEN_RIGHT);
    EXPECT_LE(top + h, SCREEN_BOTTOM);
}

}  // namespace
}  // namespace velmora::testing

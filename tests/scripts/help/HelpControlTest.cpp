// The help page's controls and sketches under the pointer, played through the
// built game: growth on hover, dimmed arrows, the close button's sounds.
#include <gtest/gtest.h>

#include <algorithm>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int FORWARD = 543, BACK = 545, CLOSE = 547;

// Each test gets a fixture of its own, so the game is built afresh in the constructor and goes
// away with it. MaxHelpV and MaxHelpR start high enough for the pages opened here to show
// unlocked, with their sketches and texts.
class HelpControlTest : public ::testing::Test {
protected:
    HelpControlTest() {
        GameDriver::Options options;
        options.startScene = 6;
        options.attributes = {{"Langage", Value(0.0)}, {"MaxHelpV", Value(4.0)}, {"MaxHelpR", Value(6.0)},
                              {"HelpShown", Value(false)}};
        game = std::make_unique<GameDriver>(options);
    }

    // Creates the page below the screen and has its own block slide it in; 1500 ms outlasts that
    // slide. The pointer is then parked in the corner and given 300 ms, so a control that came up
    // under it is back at its resting scale before a test measures it.
    Actor* openSettled(int pageID) {
        Actor* page = Script::createRecycledActor(Script::getActorType(pageID), 50, 530, 0);
        game::say(page, "HelpDisplay_Code", "_customBlock_InitializeNewHelpDisplay", {Value(3.0)});
        game->runFor(1500);
        game->moveTo(5, 5);
        game->runFor(300);
        return page;
    }

    std::unique_ptr<GameDriver> game;
};

TEST_F(HelpControlTest, AnArrowGrowsUnderThePointerAndSettlesBackWhenItLeaves) {
    openSettled(566);
    Actor* arrow = game->actorOfType(FORWARD);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NEAR(arrow->realScaleX, 0.5, 1e-6);
    // The scale's extreme over the next 250 ms, and where it ends.
    auto swing = [&](bool up) {
        // The scale overshoots before it settles, so it is sampled after every step: growing runs
        // 0.5, 0.8, 0.65 and shrinking runs 0.65, 0.4, 0.5. Looking only at the end would miss the
        // peak.
        double extreme = arrow->realScaleX;
        for (int i = 0; i < 25; ++i) {
            game->step();
            extreme = up ? std::max(extreme, arrow->realScaleX) : std::min(extreme, arrow->realScaleX);
        }
        return extreme;
    };
    game->moveTo(arrow->getXCenter(), arrow->getYCenter());
    EXPECT_NEAR(swing(true), 0.8, 0.01);
    EXPECT_NEAR(arrow->realScaleX, 0.65, 1e-6);
    game->moveTo(5, 5);
    EXPECT_NEAR(swing(false), 0.4, 0.01);
    EXPECT_NEAR(arrow->realScaleX, 0.5, 1e-6);

    // The dimmed back arrow of the first virus page does not grow.
    openSettled(556);
    Actor* back = game->actorOfType(BACK);
    // The alpha shows that the arrow found is the dimmed one; without it the unchanged scale below
    // would prove little.
    EXPECT_NEAR(back->alpha(), 0.3, 0.01);
    game->moveTo(back->getXCenter(), back->getYCenter());
    game->runFor(250);
    EXPECT_NEAR(back->realScaleX, 0.5, 1e-6);
}

TEST_F(HelpControlTest, ASecondCloseClickPlaysTheSoundAgainButClosesOnce) {
    openSettled(566);
    // Drops the shouts of the opening, so the counts below start at the first click.
    game->clear();
    Actor* close = game->actorOfType(CLOSE);
    ASSERT_TRUE(game->click(close));
    // The page must still be there for the second click, so this wait is shorter than the closing
    // delay. The 800 ms after it leave time for a second removal to show up in the count.
    game->runFor(200);
    ASSERT_TRUE(game->click(close));
    game->runFor(800);
    EXPECT_EQ(game->shoutCount("_customEvent_SoundDiapositive2"), 2);
    EXPECT_EQ(game->shoutCount("_customEvent_RemoveHelp"), 1);
    EXPECT_TRUE(game->actorsOfType(566).empty());
}

TEST_F(HelpControlTest, ASketchComesToTheTopAtFullSizeUnderThePointer) {
    Actor* page = openSettled(566);
    Value linked = game::getValue(page, "HelpDisplay_Code", "LinkedActors");
    ASSERT_TRUE(linked.isList());
    Actor* sketch = game::liveActor(linked.asList()->at(4));  // title, flavour, row title, row text, sketch
    ASSERT_NE(sketch, nullptr);
    EXPECT_NEAR(sketch->realScaleX, 0.65, 1e-6);
    game->moveTo(sketch->getXCenter(), sketch->getYCenter());
    game->runFor(400);
    EXPECT_NEAR(sketch->realScaleX, 1.0, 1e-6);
    ASSERT_NE(sketch->parent(), nullptr);
    // The last child is drawn over its siblings, so the highest index means on top.
    EXPECT_EQ(sketch->parent()->getChildIndex(sketch), sketch->parent()->numChildren() - 1);
    game->moveTo(5, 5);
    game->runFor(400);
    EXPECT_NEAR(sketch->realScaleX, 0.65, 1e-6);
}

}  // namespace
}  // namespace velmora::testing

// The board intro character's pieces once the intro is confirmed: the
// infection type's name beside its label stays on the screen whatever the
// type and the language.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "scripts/board/BoardPlayer.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int TEXT_ACTOR = 537, INFECTION_LABEL = 586;
constexpr double SCREEN_W = 640;
// Every text keeps this margin from the window's edges.
constexpr double MARGIN = 6;
constexpr int HELP_BUTTON = 582;

TEST(BoardIntroPiecesTest, TheInfectionTypeNameStaysOnScreenBesideItsLabel) {
    // One board of each infection type (0 to 4) that starts infected (others show no label).
    for (int board : {143, 148, 159, 165, 153}) {
        for (double language : {0.0, 1.0}) {
            SCOPED_TRACE("scene " + std::to_string(board) + (language == 1 ? ", French" : ", English"));
            GameDriver::Options options;
            options.startScene = board;
            options.attributes = {{"Langage", Value(language)}};
            GameDriver game(options);
            ASSERT_TRUE(clickOk(game));
            game.runFor(1500);  // the label and its name come a second after the OK
            Actor* label = game.actorOfType(INFECTION_LABEL);
            ASSERT_TRUE(label);
            Actor* name = nullptr;
            for (Actor* t : game.actorsOfType(TEXT_ACTOR))
                if (t->label && t->getX() > label->getX() && std::abs(t->getY() - 356) < 20) name = t;
            ASSERT_TRUE(name) << "no infection type name";
            // The name alone, no colon before it.
            EXPECT_NE(name->label->get_text().front(), ':') << name->label->get_text();
            EXPECT_EQ(name->label->get_text().find(": "), std::string::npos) << name->label->get_text();
            EXPECT_EQ(name->label->get_text().find("~x00a0:"), std::string::npos) << name->label->get_text();
            const std::string shown = name->label->get_text();
            const double left = name->getX(), right = left + name->label->layoutWidth() / Engine::SCALE;
            EXPECT_GT(name->label->layoutWidth(), 0) << shown;
            // Still readable, and about the middle line of the label.
            EXPECT_GE(name->label->get_fontScale(), 0.6) << shown;
            const double middle = name->getY() + name->label->layoutHeight() / Engine::SCALE / 2;
            EXPECT_NEAR(middle, label->getYCenter(), label->getHeight() / 2) << shown;
            EXPECT_LE(right, SCREEN_W - MARGIN) << "\"" << shown << "\" runs from " << left << " to " << right;
            EXPECT_GE(left, label->getXCenter()) << "\"" << shown << "\" starts left of its label's centre";
        }
    }
}

// A help page opened over the board (x 50 to 590) would cut the name beside
// the virus icon: the name hides while the page is open, and comes back.
TEST(BoardIntroPiecesTest, TheInfectionTypeNameHidesWhileAHelpPageIsOpen) {
    GameDriver::Options options;
    options.startScene = 148;
    options.attributes = {{"MaxHelpR", Value(10.0)}, {"MaxHelpV", Value(10.0)}};
    GameDriver game(options);
    ASSERT_TRUE(confirmIntro(game));
    game.runFor(1500);
    Actor* label = game.actorOfType(INFECTION_LABEL);
    ASSERT_TRUE(label);
    Actor* name = nullptr;
    for (Actor* t : game.actorsOfType(TEXT_ACTOR))
        if (t->label && t->getX() > label->getX() && std::abs(t->getY() - 356) < 20) name = t;
    ASSERT_TRUE(name);
    EXPECT_NEAR(name->alpha(), 1, 1e-9);
    ASSERT_TRUE(game.click(game.actorOfType(HELP_BUTTON)));
    ASSERT_TRUE(game.waitUntil([] { return game::gameFlag("HelpShown"); }, 2000));
    game.runFor(600);
    EXPECT_NEAR(name->alpha(), 0, 1e-9) << "the name shows beside an open help page";
    game.setAttribute("HelpShown", Value(false));
    game.runFor(600);
    EXPECT_NEAR(name->alpha(), 1, 1e-9) << "the name comes back with the page gone";
}

}  // namespace
}  // namespace velmora::testing

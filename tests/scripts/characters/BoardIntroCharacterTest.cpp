// The board intro character's pieces once the intro is confirmed: the
// infection type's name beside its label stays on the screen whatever the
// type and the language.
#include <gtest/gtest.h>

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
                // ": name" in English, the French no-break space before the colon.
                if (t->label && (t->label->get_text().rfind(": ", 0) == 0 ||
                                 t->label->get_text().rfind("\u00a0: ", 0) == 0 ||
                                 t->label->get_text().rfind("~x00a0: ", 0) == 0))
                    name = t;
            ASSERT_TRUE(name) << "no infection type name";
            const std::string shown = name->label->get_text();
            const double left = name->getX(), right = left + name->label->layoutWidth() / Engine::SCALE;
            EXPECT_GT(name->label->layoutWidth(), 0) << shown;
            // Still readable, and about the middle line of the label.
            EXPECT_GE(name->label->get_fontScale(), 0.6) << shown;
            const double middle = name->getY() + name->label->layoutHeight() / Engine::SCALE / 2;
            EXPECT_NEAR(middle, label->getYCenter(), label->getHeight() / 2) << shown;
            EXPECT_LE(right, SCREEN_W) << "\"" << shown << "\" runs from " << left << " to " << right;
            EXPECT_GE(left, label->getXCenter()) << "\"" << shown << "\" starts left of its label's centre";
        }
    }
}

}  // namespace
}  // namespace velmora::testing

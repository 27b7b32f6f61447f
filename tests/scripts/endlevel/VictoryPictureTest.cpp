// The victory picture shows the player's language and pops in.
#include <gtest/gtest.h>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int TITLE = 3;
constexpr int VICTORY_PICTURE = 450;

TEST(VictoryPictureTest, ShowsThePlayersLanguageAndPopsIn) {
    struct Row {
        double language;
        const char* animation;
    };
    for (Row row : {Row{0, "deux"}, Row{1, "un"}, Row{2, "deux"}}) {
        SCOPED_TRACE(row.language);
        GameDriver::Options options;
        options.startScene = TITLE;
        options.attributes = {{"Langage", Value(row.language)}};
        GameDriver game(options);
        Actor* picture = Script::createRecycledActor(Script::getActorType(VICTORY_PICTURE), 100, 100, 0);
        ASSERT_TRUE(game::liveActor(picture));
        // Another language keeps the game data's picture (its first animation).
        EXPECT_EQ(picture->getAnimation(), row.animation);
        EXPECT_DOUBLE_EQ(picture->alpha(), 0);
        game.runFor(500);
        EXPECT_NEAR(picture->alpha(), 1, 0.05);
        game.runFor(300);
        EXPECT_NEAR(picture->realScaleX, 0.95, 0.01);
    }
}

}  // namespace
}  // namespace velmora::testing

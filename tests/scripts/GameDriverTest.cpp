// The game driver reaches the built game as a player does: through the
// window's pointer, with the scene's shouts and the trace recorded.
#include <gtest/gtest.h>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

TEST(GameDriverTest, ThePointerLandsWhereTheDriverAimsAndShoutsAreRecorded) {
    GameDriver::Options options;
    options.startScene = 140;
    GameDriver game(options);
    EXPECT_EQ(game.sceneID(), 140);

    struct Point {
        double x, y;
    };
    // A scale error of one percent would move x by only 0.2 at 20, within the tolerance, but by 6
    // at 600, so the far points matter.
    for (Point p : {Point{20, 30}, Point{320, 240}, Point{600, 400}}) {
        game.moveTo(p.x, p.y);
        EXPECT_NEAR(Script::getMouseWorldX(), p.x, 1.0);
        EXPECT_NEAR(Script::getMouseWorldY(), p.y, 1.0);
    }
    int pressed = 0;
    Script script;
    // Counts through a reference to the local, so the exact 1 below catches a lost press as well
    // as a doubled one.
    script.addMousePressedListener([&](ListenerList<>&) { ++pressed; });
    game.clickAt(100, 100);
    EXPECT_EQ(pressed, 1);

    game::shoutToScene("_customEvent_Probe");
    // No frame is run in between, so the shout has to be counted as it is sent.
    EXPECT_EQ(game.shoutCount("_customEvent_Probe"), 1);
}

TEST(GameDriverTest, TheSameSeedGivesTheSameDraws) {
    std::vector<int> first, second;
    // Each pass destroys its driver before the next one starts, so the two games never overlap.
    for (auto* out : {&first, &second}) {
        GameDriver::Options options;
        options.seed = 7;
        GameDriver game(options);
        for (int i = 0; i < 8; ++i) out->push_back(Script::randomInt(0, 1000));
    }
    EXPECT_EQ(first, second);
}

TEST(GameDriverTest, AStoreGivenBeforeTheStartIsTheGamesStore) {
    GameDriver::Options options;
    const std::string store = R"({"LevelNumber": 5})";
    options.store = store;
    GameDriver game(options);
    // Looks for the key alone, whatever the layout of the text around it.
    EXPECT_NE(game.storeText().find("LevelNumber"), std::string::npos);
}

}  // namespace
}  // namespace velmora::testing

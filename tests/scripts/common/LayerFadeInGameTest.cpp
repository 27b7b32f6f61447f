// A layer of the game's own title scene faded through the script API: the
// fade runs on the engine's step in the built game, as the game's scripts
// run it.
#include <gtest/gtest.h>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/scene/RegularLayer.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

TEST(LayerFadeInGameTest, ANamedLayerOfTheTitleFadesToItsTargetOverHalfASecond) {
    GameDriver::Options options;
    options.startScene = 3;  // the title
    GameDriver game(options);
    ASSERT_EQ(game.sceneID(), 3);
    RegularLayer* city = Script::engine->layers.getLayerByName("cityscape", false);
    ASSERT_TRUE(city) << "the title has its city layer";
    Script::hideTileLayer(city);
    Script::fadeTileLayerTo(city, 0.8, 0.5);
    game.runFor(250);
    EXPECT_NEAR(city->alpha(), 0.4, 0.03) << "halfway, linearly";
    game.runFor(300);
    EXPECT_DOUBLE_EQ(city->alpha(), 0.8);
    EXPECT_DOUBLE_EQ(Script::getTileLayerOpacity(city), 80);
    game.runFor(500);
    EXPECT_DOUBLE_EQ(city->alpha(), 0.8) << "the fade ends at its target";
}

}  // namespace
}  // namespace velmora::testing

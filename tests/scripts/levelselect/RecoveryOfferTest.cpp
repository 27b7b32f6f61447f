// The progress recovery offer of the level selection: a press opens the
// recovery help page, once while a page holds the screen.
#include <gtest/gtest.h>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int LEVELS = 6, RECOVERY_OFFER = 660, RECOVERY_PAGE = 657;

TEST(RecoveryOfferTest, APressOpensTheRecoveryHelpPageOnce) {
    GameDriver::Options options;
    options.attributes = {{"LevelNumber", Value(0.0)}};
    options.startScene = LEVELS;
    GameDriver game(options);
    game.step(2);
    Actor* offer = game.actorOfType(RECOVERY_OFFER);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(game.actorOfType(RECOVERY_PAGE), nullptr);
    ASSERT_TRUE(game.click(offer));
    game.runFor(100);
    ASSERT_EQ(game.actorsOfType(RECOVERY_PAGE).size(), 1u) << "the recovery page opens";
    EXPECT_TRUE(game.attribute("HelpShown").toBool());
    // The page holds the screen: another press opens nothing more.
    ASSERT_TRUE(game.click(offer));
    game.runFor(100);
    EXPECT_EQ(game.actorsOfType(RECOVERY_PAGE).size(), 1u);
}

}  // namespace
}  // namespace velmora::testing

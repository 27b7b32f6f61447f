// The help page lists and the unlock test by the player's progress.
#include <gtest/gtest.h>

#include "behavior/Script.h"
#include "scripts/common/GameTools.h"
#include "scripts/help/HelpPageLists.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

using game::HelpPageLists;

// Checks which help pages count as unlocked for given values of the attributes MaxHelpV and
// MaxHelpR, one per list. The helper turns a page number into its actor type and asks the unlock
// block, which reads both attributes and works through the shared TempList. A running GameDriver
// must therefore exist before it is called. The second test looks at what the blocks leave in
// TempList.
bool unlocked(int page) { return HelpPageLists::_customBlock_GlobalHasHelpBeenShown(Script::getActorType(page)); }

TEST(HelpPageListsTest, PagesUnlockFromVirusListEndAndRuleListStart) {
    GameDriver game;
    if (Script::getActorType(556).isNull()) GTEST_SKIP() << "the help page actor types are not in the game data";
    // The order matters: the index sets the threshold. Virus page p needs 4 - p, so 556 needs 4
    // and 566 needs 0, while rule page p needs p. Level 2 opens 554, 550, 566 and 558, 653, 560;
    // level -1 opens nothing.
    const int virus[] = {556, 552, 554, 550, 566};
    const int rules[] = {558, 653, 560, 562, 655, 568, 564};
    // Each threshold unlocks one more page; a missing attribute counts as 0.
    for (Value level : {Value(), Value(-1.0), Value(0.0), Value(1.0), Value(2.0), Value(3.0), Value(4.0), Value(6.0)}) {
        SCOPED_TRACE("MaxHelp " + level.toString());
        const double n = level.isNull() ? 0 : level.toFloat();
        game.setAttribute("MaxHelpV", level);
        game.setAttribute("MaxHelpR", level);
        for (int p = 0; p < 5; ++p) EXPECT_EQ(unlocked(virus[p]), n >= 5 - (p + 1)) << "virus page " << virus[p];
        for (int p = 0; p < 7; ++p) EXPECT_EQ(unlocked(rules[p]), n >= p) << "rule page " << rules[p];
        EXPECT_TRUE(game::gameList("TempList")->empty()) << "a page of the lists leaves TempList empty";
    }
}

TEST(HelpPageListsTest, ATypeInNeitherListIsLockedAndLeavesTheRuleList) {
    GameDriver game;
    // These are the highest thresholds of both lists, so a locked result can only come from the
    // type being in neither list.
    game.setAttribute("MaxHelpV", Value(4.0));
    game.setAttribute("MaxHelpR", Value(6.0));
    EXPECT_FALSE(unlocked(537));
    EXPECT_FALSE(HelpPageLists::_customBlock_GlobalHasHelpBeenShown(Value()));
    EXPECT_EQ(game::gameList("TempList")->size(), 7u);
    EXPECT_EQ(game::gameNum("TempNumber"), 7);

    // The list blocks build new lists, in order, and leave them in TempList.
    ListPtr first = HelpPageLists::_customBlock_GlobalGetVirusExplainationsList();
    ListPtr second = HelpPageLists::_customBlock_GlobalGetVirusExplainationsList();
    EXPECT_NE(first, second);
    EXPECT_EQ(second, game::gameList("TempList"));
    ASSERT_EQ(first->size(), 5u);
    EXPECT_EQ((*first)[0], Script::getActorType(556));
    EXPECT_EQ((*first)[4], Script::getActorType(566));
}

}  // namespace
}  // namespace velmora::testing

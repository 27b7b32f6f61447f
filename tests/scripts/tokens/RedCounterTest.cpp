// The red counter: its start (hidden, registered, its count text beside it),
// the pop of the first token and the pulse of the next ones, the spending of
// ⌊√count⌋ tokens on a miss played through the pointer, and the misses that
// cost the player's token sequence instead (no token held, no counter yet).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scripts/cards/CardBoard.h"
#include "scripts/tokens/RedCounter.h"
#include "scripts/tokens/TokenBoard.h"

namespace velmora::testing {
namespace {

GameDriver::Options board0() {
    GameDriver::Options options;
    options.startScene = 140;
    options.seed = 5;
    return options;
}

int redTokens(GameDriver& game) {
    auto tokens = game.actorsOfType(TOKEN);
    // Ordinary, yellow and red tokens share one actor type, so only the look tells the red ones
    // apart.
    return int(std::count_if(tokens.begin(), tokens.end(), [](Actor* t) { return t->getAnimation() == "Red"; }));
}

TEST(RedCounterTest, TheCounterStartsHiddenAndPutsItsCountBesideIt) {
    for (bool noRedBonus : {false, true}) {
        SCOPED_TRACE(noRedBonus ? "level without red bonus" : "level with red bonus");
        GameDriver game(board0());
        game.runFor(200);
        // Set before the counter is created: its scale is read right after creation, with no step
        // between, and is 0 or 1 by this setting.
        setManager("_NoRedTovakiBonus", Value(noRedBonus));
        Actor* counter = createOn(COUNTER, COUNTER_X, COUNTER_Y, "text");
        ASSERT_NE(counter, nullptr);
        EXPECT_NEAR(counter->getXCenter(), COUNTER_X, 1);
        EXPECT_NEAR(counter->getYCenter(), COUNTER_Y, 1);
        // Hidden by not drawing its image: with the red bonus its scale is already 1.
        EXPECT_FALSE(counter->drawsImage()) << "shown once it holds a token";
        // The manager must give back this very counter, which shows that it was registered as it
        // was created.
        EXPECT_EQ(game::liveActor(game::sayToScene("Board_LevelManager", "_customBlock_GetRedTovakiCount")), counter);
        EXPECT_EQ(counter->realScaleX, noRedBonus ? 0 : 1);
        EXPECT_EQ(redCount(counter), 0);

        Actor* text = countText(counter);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->typeID, TEXT_ACTOR);
        EXPECT_NE(text, counter) << "the count is a text of its own";
        EXPECT_NEAR(text->getX(), COUNTER_X + 40, 1);
        EXPECT_NEAR(text->getY(), COUNTER_Y - 10, 1);
        EXPECT_EQ(text->getLayerName(), "text") << "under the veil, with the counter";
        EXPECT_EQ(text->realScaleX, 0);
        EXPECT_EQ(labelText(text), "x 0");
    }
}

TEST(RedCounterTest, TheFirstTokenPopsTheCounterInAndTheNextOnesPulseIt) {
    GameDriver game(board0());
    game.runFor(200);
    Actor* counter = placeCounter(game);
    Actor* text = countText(counter);
    ASSERT_TRUE(counter && text);

    counterSay(counter, "_customBlock_AddOneRedTovaki");
    // Shown and relabelled by the message itself, before any step; only the scales need time, and
    // settle at 0.95 for the counter and 1 for the text.
    EXPECT_TRUE(counter->drawsImage());
    EXPECT_EQ(labelText(text), "x 1");
    game.runFor(250);
    EXPECT_NEAR(counter->realScaleX, 0.95, 0.01);
    EXPECT_NEAR(text->realScaleX, 1, 0.01);

    counterSay(counter, "_customBlock_AddOneRedTovaki");
    EXPECT_EQ(labelText(text), "x 2");
    // After 200 ms the pulse is seen above the resting scales, 1 over 0.95 and 1.1 over 1; 250 ms
    // later both are back.
    game.runFor(200);
    EXPECT_NEAR(counter->realScaleX, 1, 0.02);
    EXPECT_NEAR(text->realScaleX, 1.1, 0.02);
    game.runFor(250);
    EXPECT_NEAR(counter->realScaleX, 0.95, 0.01);
    EXPECT_NEAR(text->realScaleX, 1, 0.01);
    EXPECT_EQ(redCount(counter), 2);
}

TEST(RedCounterTest, AllRedTokensTurnIntoScoreWithoutLeavingTheCounter) {
    GameDriver game(board0());
    game.runFor(200);
    placeSyringe(game);
    Actor* counter = placeCounter(game);
    for (int i = 0; i < 3; ++i) counterSay(counter, "_customBlock_AddOneRedTovaki");
    // Both scores are taken before the sending: the real one rises by 3 at once, while the visible
    // one is checked 1000 ms later, after the flights.
    const double real = managerNum("_ScoreReal"), visual = managerNum("_ScoreVisual");
    counterSay(counter, "_customBlock_SendRedTovakisToJauge");
    EXPECT_EQ(managerNum("_ScoreReal"), real + 3);
    game.runFor(200);
    EXPECT_EQ(redTokens(game), 3);
    game.runFor(800);
    EXPECT_EQ(managerNum("_ScoreVisual"), visual + 3);
    EXPECT_EQ(managerNum("_ScoreRedTovaki"), 3);
    // Sending takes nothing from the counter, which still holds its 3 tokens.
    EXPECT_EQ(redCount(counter), 3);
}

// A board played through the pointer up to a found pair, then a miss.
struct MissCase {
    const char* name;
    bool counter;
    int tokens;
    // Empty when there is no counter, as the counts are then never read.
    std::vector<double> countsAfter;  // right after the miss, then 200 ms later
    bool chainKept;
};

TEST(RedCounterTest, AMissSpendsTheSquareRootOfTheTokensOrElseCostsTheChain) {
    // With five tokens ⌊√5⌋ = 2 are spent, one at once (4 left) and one about 200 ms later (3
    // left). One token gives ⌊√1⌋ = 1 and leaves 0. With none there is nothing to spend, so the
    // chain is lost.
    for (const MissCase& c : {MissCase{"five red tokens", true, 5, {4, 3}, true},
                              MissCase{"one red token", true, 1, {0, 0}, true},
                              MissCase{"no red token", true, 0, {0, 0}, false},
                              MissCase{"no counter yet", false, 0, {}, false}}) {
        SCOPED_TRACE(c.name);
        CardBoard board(7);
        ASSERT_TRUE(board.dealt());
        ASSERT_TRUE(board.launchAndSkipShow());
        GameDriver& game = board.game;
        placeSyringe(game);
        Actor* counter = c.counter ? placeCounter(game) : nullptr;
        if (!c.counter) {
            // The board places its counter after the intro: here it has none yet.
            for (Actor* made : game.actorsOfType(COUNTER)) Script::recycleActor(made);
            game.step();
        }
        for (int i = 0; i < c.tokens; ++i) counterSay(counter, "_customBlock_AddOneRedTovaki");
        ASSERT_TRUE(game.waitUntil([] { return CardBoard::canClick(); }, 3000));

        auto [a, b] = CardBoard::pairAmong(CardBoard::quietCards());
        ASSERT_TRUE(a && b);
        game.click(a);
        game.runFor(350);
        game.click(b);
        ASSERT_TRUE(game.waitUntil([] { return CardBoard::canClick(); }, 3000));
        // The miss needs a chain to lose: starting from 1, a kept chain stays at 1 and a lost one
        // drops to 0.
        ASSERT_EQ(managerNum("_TovakiNumber"), 1);

        std::vector<Actor*> left;
        for (Actor* card : CardBoard::quietCards())
            if (CardBoard::onBoard(card)) left.push_back(card);
        auto [d, e] = CardBoard::missAmong(left);
        ASSERT_TRUE(d && e);
        game.click(d);
        game.runFor(350);
        // Taken just before the second click, so the difference below counts only the red tokens
        // made by the miss.
        const int redBefore = redTokens(game);
        game.click(e);
        game.step();
        if (c.counter) {
            EXPECT_EQ(redCount(counter), c.countsAfter[0]);
            // With the step before it, this passes the second spending at 200 ms, yet stays well
            // short of the 650 ms an evaporating token lives at least, so both spent tokens can
            // still be counted: 5 - 3 = 2.
            game.runFor(220);
            EXPECT_EQ(redCount(counter), c.countsAfter[1]);
            EXPECT_EQ(labelText(countText(counter)), game::RedCounter::countText(c.countsAfter[1]));
            EXPECT_EQ(redTokens(game) - redBefore, c.tokens - int(c.countsAfter[1])) << "each spent token evaporates";
        }
        game.runFor(1500);
        EXPECT_EQ(managerNum("_TovakiNumber"), c.chainKept ? 1 : 0);
    }
}

}  // namespace
}  // namespace velmora::testing

// Turns on a board played through the pointer: a pair leaves the board, a
// miss turns back, a card is never its own pair, and once the end check has
// found the board over no click starts a turn.
#include <gtest/gtest.h>

#include "scripts/cards/CardBoard.h"

namespace velmora::testing {
namespace {

// Quiet cards are used because their turns are reported at once, so the turn state can be read
// straight after each click: 0 between turns, 1 after the first card, 2 after the second.
TEST(CardSelectionTest, APairLeavesTheBoardAndAMissTurnsBothCardsBack) {
    CardBoard board(3);
    ASSERT_TRUE(board.dealt());
    ASSERT_TRUE(board.launchAndSkipShow());

    auto [a, b] = CardBoard::pairAmong(CardBoard::quietCards());
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(board.game.click(a));
    EXPECT_EQ(CardBoard::turnState(), 1);
    ASSERT_TRUE(board.game.click(b));
    EXPECT_EQ(CardBoard::turnState(), 2);
    board.game.runFor(650);
    EXPECT_FALSE(CardBoard::onBoard(a));
    EXPECT_FALSE(CardBoard::onBoard(b));
    // Eight cards were dealt, so one pair gone leaves 6.
    EXPECT_EQ(CardBoard::cardsOnBoard(), 6);
    EXPECT_EQ(game::num(CardBoard::selection("_NumberOfChainedSuccess")), 1);
    board.game.runFor(400);
    // Face state 2 belongs to a card that was taken off, beside 0 for face down and 1 for face up.
    // It is read only 1,050 ms after the second click.
    EXPECT_EQ(CardBoard::faceState(a), 2);
    EXPECT_FALSE(a->drawsImage());

    std::vector<Actor*> left;
    // quietCards does not look at whether a card is still on the board, so the found pair has to
    // be filtered out here.
    for (Actor* c : CardBoard::quietCards())
        if (CardBoard::onBoard(c)) left.push_back(c);
    ASSERT_TRUE(board.game.waitUntil([] { return CardBoard::canClick(); }, 5000));
    auto [c, d] = CardBoard::missAmong(left);
    ASSERT_TRUE(c && d);
    ASSERT_TRUE(board.game.click(c));
    ASSERT_TRUE(board.game.click(d));
    // At 400 ms the missed cards still show their faces and the turn is unresolved; by 1,000 ms
    // both are down and the state is 0 again.
    board.game.runFor(400);
    EXPECT_EQ(CardBoard::faceState(c), 1);
    EXPECT_EQ(CardBoard::turnState(), 2);
    board.game.runFor(600);
    EXPECT_EQ(CardBoard::faceState(c), 0);
    EXPECT_EQ(CardBoard::faceState(d), 0);
    EXPECT_TRUE(CardBoard::onBoard(c));
    EXPECT_EQ(CardBoard::turnState(), 0);
    EXPECT_EQ(CardBoard::cardsOnBoard(), 6);
    EXPECT_EQ(game::num(CardBoard::selection("_NumberOfChainedSuccess")), 0);
}

// The reports go straight to the selection behaviour, with no pointer involved. The second one
// must leave the turn state at 1, still waiting for a different card.
TEST(CardSelectionTest, ACardReportedTwiceIsNotItsOwnPair) {
    CardBoard board;
    ASSERT_TRUE(board.dealt());
    Actor* card = CardBoard::cards().front();
    for (int i = 0; i < 2; ++i)
        game::sayToScene("Board_CardSelection", "_customBlock_PlayerTurnedCard", {Value::object(card)});
    EXPECT_EQ(CardBoard::turnState(), 1);
    board.game.runFor(1000);
    EXPECT_TRUE(CardBoard::onBoard(card));
    EXPECT_EQ(CardBoard::cardsOnBoard(), 8);
}

TEST(CardSelectionTest, NoClickStartsATurnOnceTheEndCheckFoundTheBoardOver) {
    CardBoard board(5);
    ASSERT_TRUE(board.dealt());
    ASSERT_TRUE(board.launchAndSkipShow());
    // Every card sick: the next end check finds no healthy card.
    for (Actor* c : CardBoard::cards()) game::setValue(c, "Card_Infection", "_Sick", Value(true));
    auto [a, b] = CardBoard::missAmong(CardBoard::quietCards());
    ASSERT_TRUE(board.game.click(a));
    ASSERT_TRUE(board.game.click(b));
    board.game.runFor(670);  // the miss's end check has just run
    EXPECT_EQ(CardBoard::turnState(), -1);

    Actor* other = nullptr;
    for (Actor* c : CardBoard::quietCards())
        if (CardBoard::faceState(c) == 0 && c != a && c != b) other = c;
    ASSERT_NE(other, nullptr);
    // Shout counts add up over the run, so they are read before the click and compared as
    // differences.
    const int refused = board.game.shoutCount("_customEvent_SoundClickFalse");
    const int accepted = board.game.shoutCount("_customEvent_SoundClick");
    ASSERT_TRUE(board.game.click(other));
    EXPECT_EQ(board.game.shoutCount("_customEvent_SoundClickFalse"), refused + 1);
    EXPECT_EQ(board.game.shoutCount("_customEvent_SoundClick"), accepted);
    EXPECT_EQ(CardBoard::turnState(), -1);
    board.game.runFor(2000);
    // The sum accepts either outcome, but fails if none is announced or if one comes twice.
    EXPECT_EQ(board.game.shoutCount("_customEvent_Looser") + board.game.shoutCount("_customEvent_Victory"), 1);
}

}  // namespace
}  // namespace velmora::testing

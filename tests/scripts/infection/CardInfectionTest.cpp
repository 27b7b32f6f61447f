// The infection state of a card: its neighbours on the board's grid, and the
// questions the board asks about it.
#include <gtest/gtest.h>

#include <cmath>

#include "scripts/cards/CardBoard.h"

namespace velmora::testing {
namespace {

TEST(CardInfectionTest, NeighboursAreTheFourOrthogonalCardsOfTheGrid) {
    CardBoard board(1, 142);  // four rows of four cards
    ASSERT_TRUE(board.dealt());
    std::size_t links = 0;
    for (Actor* card : CardBoard::cards()) {
        game::say(card, "Card_Infection", "_customEvent_FindNeighbours");
        auto neighbours = game::getValue(card, "Card_Infection", "_Neighbours").asList();
        ASSERT_TRUE(neighbours);
        EXPECT_GE(neighbours->size(), 2u);
        EXPECT_LE(neighbours->size(), 4u);
        for (const Value& v : *neighbours) {
            Actor* other = game::liveActor(v);
            ASSERT_NE(other, nullptr);
            const double dx = std::fabs(other->getX() - card->getX()), dy = std::fabs(other->getY() - card->getY());
            EXPECT_TRUE((dx == 0) != (dy == 0)) << "diagonal neighbour " << dx << ", " << dy;
            EXPECT_LT(std::hypot(dx, dy), std::sqrt(2.0) * card->getWidth());
        }
        links += neighbours->size();
    }
    EXPECT_EQ(links, 2u * 2u * 4u * 3u);  // 24 edges of a 4 x 4 grid, seen from both ends
}

TEST(CardInfectionTest, TheQuestionsFollowTheFlagsAndTheCardsPlaceOnTheBoard) {
    CardBoard board;
    ASSERT_TRUE(board.dealt());
    Actor* card = CardBoard::cards().front();
    auto ask = [&](const char* q) { return game::flag(game::say(card, "Card_Infection", q)); };
    auto set = [&](const char* field, bool v) { game::setValue(card, "Card_Infection", field, Value(v)); };
    EXPECT_TRUE(ask("_customBlock_IsHealthy"));
    EXPECT_TRUE(ask("_customBlock_CanBeInfectedAtRandom"));
    set("_JustHealed", true);
    EXPECT_FALSE(ask("_customBlock_CanBeInfected"));
    game::say(card, "Card_Infection", "_customBlock_CleanJustHealedStatus");
    EXPECT_TRUE(ask("_customBlock_CanBeInfected"));
    set("_Infected", true);
    EXPECT_TRUE(ask("_customBlock_IsInfected"));
    EXPECT_FALSE(ask("_customBlock_IsUninfected"));
    EXPECT_FALSE(ask("_customBlock_IsHealthy"));
    set("_Infected", false);
    game::say(card, "Card_Infection", "_customBlock_SetSickStatus", {Value(true)});
    EXPECT_TRUE(ask("_customBlock_IsSickButUninfected"));
    // The twin's sick twin is this card.
    EXPECT_EQ(game::liveActor(game::say(CardBoard::twinCard(card), "Card_Infection", "_customBlock_GetSickTwin")), card);
    // Off the board, only the sick flag still answers.
    game::say(card, "Card_TurnEffect", "_customBlock_RemoveCard");
    EXPECT_FALSE(ask("_customBlock_IsSickButUninfected"));
    EXPECT_FALSE(ask("_customBlock_IsUninfected"));
    EXPECT_TRUE(ask("_customBlock_IsSick"));
}

}  // namespace
}  // namespace velmora::testing

// The deal: twins of one person on a home card and a work card, the same
// deal for the same seed, and a board whose stocks or card counts do not
// match dealing every card it can and taking the others off the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "scripts/cards/CardBoard.h"
#include "scripts/cards/CardDealer.h"

namespace velmora::testing {
namespace {

using Placement = game::CardDealer;

// (card actor type, left, top) -> person type, for every card of the board.
std::map<std::tuple<int, double, double>, int> dealOf() {
    std::map<std::tuple<int, double, double>, int> deal;
    for (Actor* card : CardBoard::cards()) deal[{card->typeID, card->getX(), card->getY()}] = CardBoard::characterType(card);
    return deal;
}

TEST(CardDealerTest, EveryHomeCardsTwinSitsOnAWorkCardAndASeedGivesOneDeal) {
    std::map<std::tuple<int, double, double>, int> first;
    for (int run = 0; run < 2; ++run) {
        CardBoard board(7);
        ASSERT_TRUE(board.dealt());
        auto deal = dealOf();
        ASSERT_EQ(deal.size(), 8u);
        if (run == 0) first = deal;
        else EXPECT_EQ(deal, first) << "the same seed dealt differently";

        std::multiset<int> home, work;
        for (Actor* card : CardBoard::cardsOfType(2)) {
            home.insert(CardBoard::characterType(card));
            Actor* twin = CardBoard::twinCard(card);
            ASSERT_NE(twin, nullptr);
            EXPECT_EQ(twin->typeID, 6);
            EXPECT_EQ(CardBoard::characterType(twin), CardBoard::characterType(card));
        }
        for (Actor* card : CardBoard::cardsOfType(6)) work.insert(CardBoard::characterType(card));
        EXPECT_EQ(home, (std::multiset<int>{8, 38, 42, 46}));
        EXPECT_EQ(work, home);
        EXPECT_EQ(game::num(game::sayToScene("Board_CardsPlacement", "_customBlock_GetPairsCount")), 4);
        EXPECT_EQ(CardBoard::cardsOnBoard(), 8);
    }
    // Another seed deals another board (these two seeds are known to differ).
    CardBoard other(8);
    ASSERT_TRUE(other.dealt());
    EXPECT_NE(dealOf(), first);
}

TEST(CardDealerTest, ATwinlessWorkCardLeavesAndEmptyStocksAreSkipped) {
    CardBoard board;
    ASSERT_TRUE(board.dealt());
    // A fresh set of four persons, and one home card gone before the deal.
    game::sayToScene("Board_CardsPlacement", "_customBlock_intializesCharactersSet", {Value(0.0)});
    Script::recycleActor(CardBoard::cardsOfType(2).front());
    game::sayToScene("Board_CardsPlacement", "_customBlock_SetCards");
    board.game.step();

    EXPECT_EQ(game::num(game::sayToScene("Board_CardsPlacement", "_customBlock_GetPairsCount")), 3);
    EXPECT_EQ(CardBoard::cardsOnBoard(), 6);
    int without = 0;
    for (Actor* card : CardBoard::cardsOfType(6)) {
        if (CardBoard::character(card)) continue;
        ++without;
        EXPECT_FALSE(CardBoard::onBoard(card));
        EXPECT_FALSE(card->drawsImage());
    }
    EXPECT_EQ(without, 1);
    // The unused twin pair went back to the stocks, index for index.
    Script script;
    auto stockHome = script.getValueForScene("Board_CardsPlacement", "_CharactersStockHome").asList();
    auto stockWork = script.getValueForScene("Board_CardsPlacement", "_CharactersStockWork").asList();
    ASSERT_TRUE(stockHome && stockWork);
    ASSERT_EQ(stockHome->size(), 1u);
    ASSERT_EQ(stockWork->size(), 1u);
    EXPECT_EQ(game::liveActor((*stockHome)[0])->typeID, game::liveActor((*stockWork)[0])->typeID);

    // Nothing is left in the stocks for a third deal: every draw is skipped.
    stockHome->clear();
    stockWork->clear();
    board.game.clear();
    game::sayToScene("Board_CardsPlacement", "_customBlock_SetCards");
    board.game.step();
    EXPECT_EQ(game::num(game::sayToScene("Board_CardsPlacement", "_customBlock_GetPairsCount")), 0);
    EXPECT_EQ(CardBoard::cardsOnBoard(), 0);
    EXPECT_TRUE(board.game.traced("was dealt no character"));
}

TEST(CardDealerTest, CharacterSetsAreComparedExactly) {
    struct Row {
        double set;
        std::size_t plain, blue;
        bool hint;
    };
    for (Row row : {Row{0, 4, 0, false}, Row{1, 6, 0, false}, Row{2, 8, 0, false}, Row{3, 16, 0, true},
                    Row{4, 6, 6, false}, Row{5, 12, 12, true}, Row{6, 24, 0, true}, Row{7, 9, 0, true},
                    Row{2.5, 24, 0, true}, Row{-1, 24, 0, true}}) {
        Placement::CharacterSet s = Placement::characterSet(row.set);
        EXPECT_EQ(s.plain.size(), row.plain) << row.set;
        EXPECT_EQ(s.blue.size(), row.blue) << row.set;
        EXPECT_EQ(s.similaritiesHint, row.hint) << row.set;
    }
    // The full set holds each of the 24 persons once.
    auto all = Placement::characterSet(6).plain;
    EXPECT_EQ(std::set<int>(all.begin(), all.end()).size(), 24u);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

TEST(CardDealerTest, EnterRestartsTheBoardWithANewDeal) {
    CardBoard board;
    ASSERT_TRUE(board.dealt());
    Script script;
    script.setValueForScene("Board_CardSelection", "_NumberOfChainedSuccess", Value(42.0));
    board.game.key(13);  // Enter
    // A new board: a new selection behaviour (its chain is 0 again) with a new deal.
    ASSERT_TRUE(board.game.waitUntil(
        [] { return game::num(CardBoard::selection("_NumberOfChainedSuccess")) == 0 && CardBoard::turnState() == 0; },
        5000));
    EXPECT_EQ(board.game.sceneID(), 140);
    EXPECT_EQ(CardBoard::cardsOnBoard(), 8);
    for (Actor* card : CardBoard::cards()) EXPECT_NE(CardBoard::character(card), nullptr);
}

}  // namespace
}  // namespace velmora::testing

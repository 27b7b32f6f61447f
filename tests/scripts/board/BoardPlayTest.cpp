// Whole boards played by scripted players through the window's pointer path:
// a player with a perfect memory wins with the unbroken chain, a random
// player always reaches one end, and the memorisation shows and hides every
// card on time, early when the player clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "scripts/board/BoardPlayer.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int BOARD0 = 140;

GameDriver::Options onBoard(int scene, std::uint32_t seed) {
    GameDriver::Options options;
    options.startScene = scene;
    options.seed = seed;
    return options;
}

// Finds every pair from memory alone, one pair after the other.
void playPerfectly(GameDriver& game, Memory& memory) {
    for (int guard = 0; guard < 40 && !ended(game); ++guard) {
        std::vector<Actor*> cards = cardsOnBoard();
        if (cards.empty()) break;
        Actor* first = cards.front();
        Actor* second = nullptr;
        for (Actor* c : cards)
            if (c != first && memory.of(c) == memory.of(first) && memory.of(c) != -1) second = c;
        ASSERT_NE(second, nullptr) << "the show did not show the twin of a card";
        turn(game, first, &memory);
        turn(game, second, &memory);
    }
}

TEST(BoardPlayTest, APerfectMemoryWinsBoard0WithTheUnbrokenChain) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GameDriver game(onBoard(BOARD0, seed));
        Memory memory;
        ASSERT_TRUE(watchTheShow(game, memory));
        EXPECT_EQ(memory.size(), 8u) << "the show shows every card";
        playPerfectly(game, memory);
        ASSERT_TRUE(game.waitUntil([&] { return ended(game); }, 3000));
        EXPECT_EQ(game.shoutCount("_customEvent_Victory"), 1);
        EXPECT_EQ(game.shoutCount("_customEvent_Looser"), 0);
        EXPECT_EQ(game::num(game::sayToScene("Board_LevelManager", "_customBlock_GetScore")), 1 + 2 + 3 + 4);
        EXPECT_FALSE(game.traced("Error"));
    }
}

TEST(BoardPlayTest, TheSameSeedDealsTheSameCards) {
    auto deal = [](std::uint32_t seed) {
        GameDriver game(onBoard(BOARD0, seed));
        Memory memory;
        EXPECT_TRUE(watchTheShow(game, memory));
        std::vector<int> out;
        for (Actor* c : liveCards()) out.push_back(memory.of(c));
        return out;
    };
    std::vector<int> first = deal(3);
    EXPECT_EQ(first, deal(3));
    bool anotherDeal = false;
    for (std::uint32_t seed = 4; seed < 10 && !anotherDeal; ++seed) anotherDeal = deal(seed) != first;
    EXPECT_TRUE(anotherDeal) << "every seed deals the same cards";
}

TEST(BoardPlayTest, ARandomPlayerEndsEveryBoardOnce) {
    for (int level = 0; level <= 2; ++level) {
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            GameDriver game(onBoard(BOARD0 + level, seed));
            std::mt19937 pick(seed * 31 + level);
            ASSERT_TRUE(confirmIntro(game));
            // A player without memory needs hundreds of clicks (about 70 to 710 on these
            // seeds): the bound only stops a board that never ends.
            for (int clicks = 0; clicks < 3000 && !ended(game); ++clicks) {
                std::vector<Actor*> cards = cardsOnBoard();
                if (cards.empty()) {
                    game.runFor(100);
                    continue;
                }
                if (game.actorOfType(662)) {
                    // A speech bubble: the player reads it, closes it on the
                    // table, and clicks on after the double-click time.
                    game.runFor(600);
                    game.clickAt(600, 460);
                    game.runFor(500);
                    continue;
                }
                game.click(cards[std::uniform_int_distribution<std::size_t>(0, cards.size() - 1)(pick)]);
                game.runFor(std::uniform_int_distribution<int>(0, 400)(pick));
            }
            game.runFor(2000);
            EXPECT_EQ(game.shoutCount("_customEvent_Victory") + game.shoutCount("_customEvent_Looser"), 1);
            EXPECT_FALSE(game.traced("Error"));
        }
    }
}

// Board 0 shows its 8 cards 0.2 s apart for 5 s each.
TEST(BoardPlayTest, TheShowTurnsEachCardUpInItsTurnAndDownAfterTheDuration) {
    GameDriver game(withHelpSeen(onBoard(BOARD0, 5)));
    game.runFor(150);
    std::vector<Actor*> cards = liveCards();
    ASSERT_EQ(cards.size(), 8u);
    // When each card starts to turn up, and when it starts to turn down again.
    std::vector<int> up(cards.size(), -1), down(cards.size(), -1);
    std::vector<bool> wasUp(cards.size(), false);
    ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
    int start = game.nowMs();
    game.waitUntil(
        [&] {
            for (std::size_t i = 0; i < cards.size(); ++i) {
                double s = cardStatus(cards[i]);
                if (up[i] < 0 && s != FACE_DOWN) up[i] = game.nowMs() - start;
                if (s == FACE_UP) wasUp[i] = true;
                if (wasUp[i] && down[i] < 0 && s != FACE_UP) down[i] = game.nowMs() - start;
            }
            return cardsOpen();
        },
        10000);
    // Cards are shown type by type in the engine's order: the k-th shown turns up at k x 0.2 s.
    std::vector<int> sortedUp = up;
    std::sort(sortedUp.begin(), sortedUp.end());
    for (std::size_t k = 0; k < cards.size(); ++k) EXPECT_NEAR(sortedUp[k], int(k) * 200, 30) << "card " << k;
    for (std::size_t i = 0; i < cards.size(); ++i) EXPECT_NEAR(down[i] - up[i], 5000, 30) << "card " << i;
}

// A double click on the intro's OK, quick or slow: its first click starts
// the show, its second one comes before the player has seen the cards and
// skips nothing. Every card is shown face up and the phase lasts its time
// (board 0: 8 cards 0.2 s apart, 5 s each).
TEST(BoardPlayTest, ADoubleClickOnTheOkShowsEveryCard) {
    for (int gap : {100, 250, 500}) {
        SCOPED_TRACE("second click " + std::to_string(gap) + " ms after the first");
        GameDriver game(withHelpSeen(onBoard(BOARD0, 8)));
        game.runFor(150);
        ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
        const int start = game.nowMs();
        game.runFor(gap - (game.nowMs() - start));
        game.press();  // the pointer has stayed where the OK was
        game.release();
        std::set<Actor*> seenUp;
        ASSERT_TRUE(game.waitUntil(
            [&] {
                for (Actor* c : liveCards())
                    if (cardStatus(c) == FACE_UP) seenUp.insert(c);
                return cardsOpen();
            },
            10000));
        EXPECT_EQ(seenUp.size(), liveCards().size()) << "cards never shown face up";
        EXPECT_NEAR(game.nowMs() - start, 8 * 200 + 5300, 30);
    }
}

TEST(BoardPlayTest, ASkipHidesEveryCardForGoodAndNoFlipBackTurnsAPlayedCard) {
    GameDriver game(withHelpSeen(onBoard(BOARD0, 6)));
    ASSERT_TRUE(clickOk(game));
    ASSERT_TRUE(skipTheShow(game));
    ASSERT_TRUE(game.waitUntil(cardsOpen, 5000));
    game.runFor(300);  // the last card hidden ends its turn
    for (Actor* c : liveCards()) EXPECT_EQ(cardStatus(c), FACE_DOWN);
    // The player turns a card; the show's turn-backs would have fallen due meanwhile.
    Actor* played = liveCards().front();
    turn(game, played);
    EXPECT_EQ(cardStatus(played), FACE_UP);
    game.runFor(6000);
    EXPECT_EQ(cardStatus(played), FACE_UP) << "a flip-back of the show turned the player's card";
    for (Actor* c : liveCards()) {
        if (c == played) continue;
        EXPECT_EQ(cardStatus(c), FACE_DOWN) << "a card turned up again after the skip";
    }
}

}  // namespace
}  // namespace velmora::testing

// The speech bubble a card of the bubble pair shows when it is turned: it
// stands beside its card, never over it, on the screen, and over as few other
// cards as the board leaves room for. The placement is checked on the
// geometry of every board, and in play on boards of every size.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/actor/Actor.h"
#include "scripts/cards/CardBoard.h"
#include "scripts/characters/SpeechBubblePlacement.h"

namespace velmora::testing {
namespace {

using Placement = game::SpeechBubblePlacement;
using Box = Placement::Box;

constexpr double SCREEN_W = 640, SCREEN_H = 480, CARD_W = 52, CARD_H = 64;
constexpr int SPEECH_BUBBLE = 662;

bool onScreen(const Box& b) { return b.left >= 0 && b.top >= 0 && b.right <= SCREEN_W && b.bottom <= SCREEN_H; }
std::string str(const Box& b) {
    return "(" + std::to_string(int(b.left)) + ", " + std::to_string(int(b.top)) + ") - (" + std::to_string(int(b.right)) +
           ", " + std::to_string(int(b.bottom)) + ")";
}

// Every board's cards, from the level design the boards are made from.
std::vector<std::vector<Box>> boards() {
    std::ifstream in(std::string(VELMORA_SOURCE_TREE) + "/content/levels.json");
    const nlohmann::json levels = nlohmann::json::parse(in)["levels"];
    std::vector<std::vector<Box>> out;
    for (const auto& level : levels) {
        std::vector<Box> cards;
        for (const auto& c : level["cards"]) {
            const double x = c["x"], y = c["y"];
            cards.push_back({x, y, x + CARD_W, y + CARD_H});
        }
        out.push_back(cards);
    }
    return out;
}

std::vector<Placement::Card> othersThan(const std::vector<Box>& cards, std::size_t i) {
    std::vector<Placement::Card> out;
    for (std::size_t j = 0; j < cards.size(); ++j)
        if (j != i) out.push_back({cards[j], 1});
    return out;
}

TEST(SpeechBubblePlacementTest, OnEveryBoardTheBubbleLeavesItsCardFreeAndStaysOnScreen) {
    const auto all = boards();
    ASSERT_EQ(all.size(), 37u);
    for (std::size_t level = 0; level < all.size(); ++level) {
        const std::vector<Box>& cards = all[level];
        for (std::size_t i = 0; i < cards.size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(level) + ", card at " + str(cards[i]));
            const Placement::Place p = Placement::place(cards[i], othersThan(cards, i), SCREEN_W, SCREEN_H);
            EXPECT_FALSE(p.box().overlaps(cards[i])) << "the bubble at " << str(p.box()) << " covers its card";
            EXPECT_TRUE(onScreen(p.box())) << str(p.box());
            // The tail points at the card: the bubble stands right above or below it.
            EXPECT_TRUE((p.box().bottom <= cards[i].top && p.box().bottom >= cards[i].top - 2) ||
                        (p.box().top >= cards[i].bottom && p.box().top <= cards[i].bottom + 2))
                << str(p.box());
        }
    }
}

// Where the board leaves room, no other card is covered either.
TEST(SpeechBubblePlacementTest, WhereRoomAllowsTheBubbleCoversNoOtherCard) {
    const auto all = boards();
    struct Case {
        int level;
        double x, y;
        const char* where;
    };
    for (const Case& c : {Case{2, 136, 139, "top row of four, room above"}, Case{0, 310, 207, "top row of two, room above"},
                          Case{0, 136, 275, "bottom row of two, room below"}}) {
        SCOPED_TRACE(std::string("level ") + std::to_string(c.level) + ", " + c.where);
        const std::vector<Box>& cards = all[c.level];
        std::size_t i = 0;
        while (i < cards.size() && !(cards[i].left == c.x && cards[i].top == c.y)) ++i;
        ASSERT_LT(i, cards.size());
        const Placement::Place p = Placement::place(cards[i], othersThan(cards, i), SCREEN_W, SCREEN_H);
        int covered = 0;
        for (std::size_t j = 0; j < cards.size(); ++j) covered += j != i && p.box().overlaps(cards[j]);
        EXPECT_EQ(covered, 0) << "the bubble at " << str(p.box());
    }
}

// A face-up card (the first of the turn) weighs more than face-down ones.
TEST(SpeechBubblePlacementTest, TheBubbleAvoidsTheCardTheOtherHalfOfTheTurnShows) {
    const Box card{194, 207, 246, 271};
    const Box faceUpAbove{194, 139, 246, 203};
    const Box faceDownBelow1{136, 275, 188, 339}, faceDownBelow2{194, 275, 246, 339};
    const Placement::Place p =
        Placement::place(card, {{faceUpAbove, 3}, {faceDownBelow1, 1}, {faceDownBelow2, 1}}, SCREEN_W, SCREEN_H);
    EXPECT_FALSE(p.box().overlaps(faceUpAbove)) << str(p.box());
}

Box boxOf(const Actor& a) {
    const double w = a.getWidth() * a.realScaleX, h = a.getHeight() * a.realScaleY;
    return {a.getXCenter() - w / 2, a.getYCenter() - h / 2, a.getXCenter() + w / 2, a.getYCenter() + h / 2};
}

// In play: the two cards of the bubble pair turned one after the other, on a
// board of two rows, of four and of six.
TEST(SpeechBubbleTest, InPlayTheBubbleNeverCoversTheCardItSpeaksFor) {
    int turned = 0;
    for (int scene : {140, 142, 176})
        for (std::uint32_t seed : {1u, 2u}) {
            SCOPED_TRACE("scene " + std::to_string(scene) + ", seed " + std::to_string(seed));
            CardBoard board(seed, scene);
            ASSERT_TRUE(board.dealt());
            ASSERT_TRUE(board.launchAndSkipShow());
            auto pair = CardBoard::selection("_BubbleCardList").asList();
            ASSERT_TRUE(pair && pair->size() == 2);
            const std::vector<Value> speakers(pair->begin(), pair->end());
            for (const Value& v : speakers) {
                Actor* card = game::liveActor(v);
                ASSERT_NE(card, nullptr);
                // The board takes a first or a second card.
                ASSERT_TRUE(board.game.waitUntil(
                    [] {
                        const double state = CardBoard::turnState();
                        return (state == 0 || state == 1) &&
                               game::flag(game::sayToScene("Board_CardsShow", "_customBlock_CanPlay_Show")) &&
                               game::flag(game::sayToScene("Board_LevelManager", "_customBlock_CanPlayLevelManager"));
                    },
                    3000));
                // An infected card cannot be turned.
                if (!game::flag(game::say(card, "Card_Infection", "_customBlock_IsUninfected"))) continue;
                ++turned;
                ASSERT_TRUE(board.game.click(card));
                board.game.runFor(400);  // the bubble has popped open
                Actor* bubble = board.game.actorOfType(SPEECH_BUBBLE);
                ASSERT_NE(bubble, nullptr);
                const Box b = boxOf(*bubble), c = boxOf(*card);
                EXPECT_FALSE(b.overlaps(c)) << "the bubble at " << str(b) << " covers its card at " << str(c);
                EXPECT_TRUE(onScreen(b)) << str(b);
                // The player dismisses it with a click on the table.
                board.game.runFor(300);
                board.game.clickAt(600, 460);
                board.game.runFor(600);
            }
        }
    EXPECT_GE(turned, 8) << "too few bubble cards could be turned";
}

}  // namespace
}  // namespace velmora::testing

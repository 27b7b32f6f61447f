// The persons on the cards: sickness shown by their look and passed to their
// card, the sick-hint marker, and the shape and colour comparisons.
#include <gtest/gtest.h>

#include "scripts/cards/CardBoard.h"

namespace velmora::testing {
namespace {

Actor* personOfType(int type) {
    for (Actor* card : CardBoard::cards())
        if (CardBoard::characterType(card) == type) return CardBoard::character(card);
    return nullptr;
}

TEST(CardCharacterTest, SicknessShowsOnThePersonAndReachesItsCard) {
    CardBoard board;
    ASSERT_TRUE(board.dealt());
    Actor* person = personOfType(8);
    ASSERT_NE(person, nullptr);
    Actor* card = game::liveActor(game::say(person, "Character_Code", "_customBlock_GetCard"));
    ASSERT_NE(card, nullptr);
    auto tell = [&](const char* message, bool b) { game::say(person, "Character_Code", message, {Value(b)}); };
    auto showing = [&] { return game::flag(game::say(person, "Character_Code", "_customBlock_GetShowingSickQR")); };

    tell("_customBlock_SetSickHint", true);  // a healthy person has no marker to show
    EXPECT_EQ(person->getAnimation(), "Normal");
    EXPECT_FALSE(showing());

    tell("_customBlock_SetSicknessStatus", true);
    EXPECT_EQ(person->getAnimation(), "Sick");
    EXPECT_TRUE(game::flag(game::say(card, "Card_Infection", "_customBlock_IsSickButUninfected")));
    EXPECT_FALSE(game::flag(game::say(card, "Card_Infection", "_customBlock_IsHealthy")));
    tell("_customBlock_SetSickHint", true);
    EXPECT_EQ(person->getAnimation(), "SickHint");
    EXPECT_TRUE(showing());

    // Well again: the look is normal, the marker flag stays until a sick person drops it.
    tell("_customBlock_SetSicknessStatus", false);
    EXPECT_EQ(person->getAnimation(), "Normal");
    EXPECT_TRUE(showing());
    tell("_customBlock_SetSickHint", false);
    EXPECT_TRUE(showing());
    EXPECT_TRUE(game::flag(game::say(card, "Card_Infection", "_customBlock_IsHealthy")));

    // The twin of an infected card's person falls sick through its own card.
    Actor* twinCard = CardBoard::twinCard(card);
    game::say(card, "Card_Infection", "_customBlock_TwinSickStatus", {Value(true)});
    EXPECT_TRUE(game::flag(game::say(twinCard, "Card_Infection", "_customBlock_IsSick")));
    EXPECT_EQ(CardBoard::character(twinCard)->getAnimation(), "Sick");
}

TEST(CardCharacterTest, ShapesAndColoursCompareExactly) {
    CardBoard board;
    ASSERT_TRUE(board.dealt());
    // 38 and 46 share a hair style and differ in colour; 8 shares neither with 38.
    Actor* a = personOfType(38);
    Actor* b = personOfType(46);
    Actor* c = personOfType(8);
    ASSERT_TRUE(a && b && c);
    auto ask = [](Actor* x, const char* message, Actor* y) {
        return game::flag(game::say(x, "Character_Code", message, {Value::object(y)}));
    };
    EXPECT_TRUE(ask(a, "_customBlock_ShapeMatch", b));
    EXPECT_FALSE(ask(a, "_customBlock_ColorMatch", b));
    EXPECT_TRUE(ask(a, "_customBlock_ShapeOrColorMatch", b));
    EXPECT_FALSE(ask(a, "_customBlock_ShapeMatch", c));
    EXPECT_FALSE(ask(a, "_customBlock_ShapeOrColorMatch", c));
    // The twin is the same person: same shape and colour.
    Actor* twin = game::liveActor(game::say(a, "Character_Code", "_customBlock_GetTwin"));
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->typeID, 38);
    EXPECT_TRUE(ask(a, "_customBlock_ShapeMatch", twin) && ask(a, "_customBlock_ColorMatch", twin));
}

TEST(SpeechBubbleTest, TheBubblePopsOpenAndClosed) {
    CardBoard board;
    ASSERT_TRUE(board.dealt());
    Actor* bubble = Script::createRecycledActor(Script::getActorType(662), 100, 100, 0);
    ASSERT_NE(bubble, nullptr);
    board.game.step();
    EXPECT_EQ(bubble->realScaleX, 0);  // invisible from its first frame
    game::say(bubble, "Character_Bulle", "_customBlock_SetText", {Value("Hello")});
    board.game.runFor(40);
    EXPECT_EQ(bubble->realScaleX, 0);
    board.game.runFor(230);
    EXPECT_NEAR(bubble->realScaleX, 1, 1e-6);
    game::say(bubble, "Character_Bulle", "_customBlock_KillSelf");
    board.game.runFor(230);
    EXPECT_NEAR(bubble->realScaleX, 0, 1e-6);
    board.game.runFor(50);
    EXPECT_TRUE(bubble->recycled);
}

}  // namespace
}  // namespace velmora::testing

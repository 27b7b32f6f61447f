// Card hints played through the pointer: the backs' colours on boards with
// and without similarity hints (and after a pair and an infection), the
// press-and-hold that tilts the same-shape cards without turning the card,
// the sick hint of a face-up card, and a quick click that must not leave a
// hint behind to swallow the card's next click.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "scripts/cards/CardBoard.h"
#include "scripts/tokens/TokenBoard.h"

namespace velmora::testing {
namespace {

constexpr int BOARD_0 = 140;      // no similarity hints
constexpr int HINT_BOARD = 150;   // the first hint set: three shapes of three characters
constexpr int TWO_SET_BOARD = 164;  // hints on plain and blue cards

GameDriver::Options onBoard(int scene, std::uint32_t seed) {
    GameDriver::Options o;
    o.seed = seed;
    o.startScene = scene;
    // The rule pages up to the hints' count as seen: no page opens after the OK.
    o.attributes.emplace_back("MaxHelpR", Value(6.0));
    o.attributes.emplace_back("MaxHelpV", Value(4.0));
    return o;
}

// Deals, confirms the intro, skips the memorisation and waits for the cards to turn down.
bool readyToPlay(GameDriver& game) {
    if (!game.waitUntil([] { return CardBoard::turnState() == 0; }, 3000)) return false;
    Actor* ok = game.actorOfType(101);
    if (!ok || !game.click(ok)) return false;
    if (!game.waitUntil([&] { return game.actorOfType(101) == nullptr; }, 1000)) return false;
    if (!skipTheShow(game)) return false;
    if (!game.waitUntil([] { return CardBoard::canClick(); }, 10000)) return false;
    game.runFor(400);
    return true;
}

Value hint(Actor* card, const std::string& message) { return game::say(card, "Card_Hint", message); }
bool showingHint(Actor* card) { return game::flag(hint(card, "_customBlock_ShowingHint")); }
double shapeOf(Actor* card) {
    return game::num(game::say(CardBoard::character(card), "Character_Code", "_customBlock_GetShape"));
}
bool oppositeSides(Actor* a, Actor* b) {
    const std::set<std::pair<int, int>> sides = {{2, 6}, {6, 2}, {214, 216}, {216, 214}};
    return sides.count({a->typeID, b->typeID}) > 0;
}
bool infection(Actor* card, const char* question) { return game::flag(game::say(card, "Card_Infection", question)); }

// The cards a card's shape hint names, worked out from the board itself.
std::vector<Actor*> sameShapeCards(Actor* card, bool hints) {
    std::vector<Actor*> out;
    if (!hints) return out;
    for (Actor* other : CardBoard::cards())
        if (other != card && CardBoard::onBoard(other) && oppositeSides(card, other) && shapeOf(other) == shapeOf(card))
            out.push_back(other);
    return out;
}
std::string expectedBack(Actor* card, bool hints) {
    int worst = 0;
    for (Actor* other : sameShapeCards(card, hints))
        worst = std::max(worst, infection(other, "_customBlock_IsInfected") ? 3 : infection(other, "_customBlock_IsSick") ? 2 : 1);
    return std::vector<std::string>{"Verso", "Verso Vert", "Verso Jaune", "Verso Rouge"}[std::size_t(worst)];
}
std::vector<Actor*> listed(Actor* card) {
    std::vector<Actor*> out;
    Value list = game::getValue(card, "Card_Hint", "_SimilarShapeList");
    if (list.isList())
        for (const Value& v : *list.asList()) out.push_back(game::liveActor(v));
    return out;
}
void expectBacks(bool hints) {
    for (Actor* card : CardBoard::cards()) {
        if (!CardBoard::onBoard(card)) continue;
        SCOPED_TRACE("card " + std::to_string(card->getID()));
        EXPECT_EQ(card->getAnimation(), expectedBack(card, hints));
        std::vector<Actor*> want = sameShapeCards(card, hints), got = listed(card);
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
    }
}
// Quiet cards (their turns are reported at once) that a click may turn.
std::vector<Actor*> playable() {
    std::vector<Actor*> out;
    for (Actor* c : CardBoard::quietCards())
        if (CardBoard::onBoard(c) && infection(c, "_customBlock_IsUninfected")) out.push_back(c);
    return out;
}

TEST(CardHintTest, BacksShowTheWorstHealthAmongTheSameShapeCardsOfTheOtherSide) {
    for (int scene : {BOARD_0, HINT_BOARD, TWO_SET_BOARD}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        const bool hints = scene != BOARD_0;
        GameDriver game(onBoard(scene, 3));
        ASSERT_TRUE(readyToPlay(game));
        expectBacks(hints);
        if (!hints) continue;
        if (scene == TWO_SET_BOARD) {
            std::vector<Actor*> blue = CardBoard::cardsOfType(214);
            ASSERT_FALSE(blue.empty());
            std::vector<Actor*> named = listed(blue.front());
            EXPECT_FALSE(named.empty());
            for (Actor* c : named) EXPECT_EQ(c->typeID, 216) << "a blue home card names blue work cards only";
        }

        // A found pair leaves every list; an infected and a sick card colour the backs.
        auto [a, b] = CardBoard::pairAmong(playable());
        ASSERT_TRUE(a && b);
        game.click(a);
        game.runFor(350);
        game.click(b);
        ASSERT_TRUE(game.waitUntil([&] { return !CardBoard::onBoard(a) && CardBoard::canClick(); }, 3000));
        game.runFor(400);
        expectBacks(true);

        std::vector<Actor*> left = playable();
        ASSERT_GE(left.size(), 2u);
        game::setValue(left[0], "Card_Infection", "_Infected", Value(true));
        game::setValue(left[1], "Card_Infection", "_Sick", Value(true));
        game::sayToScene("Board_CardSelection", "_customBlock_DsiplayHints");
        expectBacks(true);
        int red = 0;
        for (Actor* c : CardBoard::cards()) red += c->getAnimation() == "Verso Rouge";
        EXPECT_GT(red, 0) << "the cards sharing the infected card's shape warn of it";
    }
}

TEST(CardHintTest, AHeldPressTiltsSameShapeCardsAndTheReleaseTurnsNone) {
    for (int scene : {BOARD_0, HINT_BOARD}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        const bool hints = scene == HINT_BOARD;
        GameDriver game(onBoard(scene, 4));
        ASSERT_TRUE(readyToPlay(game));
        Actor* card = playable().front();
        std::vector<Actor*> same = sameShapeCards(card, hints);
        EXPECT_EQ(same.empty(), !hints);
        const int flips = game.shoutCount("_customEvent_SoundCardFlip");

        game.moveTo(card->getXCenter(), card->getYCenter());
        game.press();
        game.runFor(250);
        EXPECT_FALSE(showingHint(card));
        game.runFor(300);
        EXPECT_EQ(showingHint(card), hints) << "a hint shows only where there is one";
        for (Actor* c : CardBoard::cards()) {
            const bool tilted = std::find(same.begin(), same.end(), c) != same.end();
            EXPECT_NEAR(c->getAngleInDegrees(), tilted ? 15 : 0, 0.5) << "card " << c->getID();
        }

        game.release();
        game.runFor(300);
        EXPECT_FALSE(showingHint(card));
        if (!hints) {
            // Nothing showed: the held press was a slow click, and it turns the card.
            EXPECT_EQ(CardBoard::faceState(card), 1) << "a slow click without a hint did nothing";
            EXPECT_EQ(game.shoutCount("_customEvent_SoundCardFlip"), flips + 1);
            continue;
        }
        EXPECT_EQ(CardBoard::faceState(card), 0) << "a held press shows the hint instead of turning the card";
        EXPECT_EQ(game.shoutCount("_customEvent_SoundCardFlip"), flips);
        for (Actor* c : same) EXPECT_NEAR(c->getAngleInDegrees(), 0, 0.5);

        // Leaving the card also ends the hint.
        game.moveTo(card->getXCenter(), card->getYCenter());
        game.press();
        game.runFor(400);
        EXPECT_TRUE(showingHint(card));
        game.moveTo(600, 460);
        game.runFor(300);
        EXPECT_FALSE(showingHint(card));
        for (Actor* c : same) EXPECT_NEAR(c->getAngleInDegrees(), 0, 0.5);
        game.release();
    }
}

// On a board without hints, a press held half a second or a second and a
// half on a face-down card and released on it turns the card with its click
// sound, as a quick click does.
TEST(CardHintTest, ASlowClickOnACardWithoutAHintTurnsIt) {
    for (int hold : {500, 1500}) {
        SCOPED_TRACE("held " + std::to_string(hold) + " ms");
        GameDriver game(onBoard(BOARD_0, 5));
        ASSERT_TRUE(readyToPlay(game));
        Actor* card = playable().front();
        const int clicks = game.shoutCount("_customEvent_SoundClick");
        game.moveTo(card->getXCenter(), card->getYCenter());
        game.press();
        game.runFor(hold);
        game.release();
        EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), clicks + 1);
        game.runFor(350);
        EXPECT_EQ(CardBoard::faceState(card), 1) << "the slow click did not turn the card";
    }
}

TEST(CardHintTest, AFaceUpSickCardTiltsTheOtherSickCardsTheOtherWay) {
    GameDriver game(onBoard(HINT_BOARD, 5));
    ASSERT_TRUE(readyToPlay(game));
    // The marker shows on the first card of a turn: the memorisation's turns
    // count until the first resolved turn.
    auto [a, b] = CardBoard::pairAmong(playable());
    ASSERT_TRUE(a && b);
    game.click(a);
    game.runFor(350);
    game.click(b);
    ASSERT_TRUE(game.waitUntil([&] { return !CardBoard::onBoard(a) && CardBoard::canClick(); }, 3000));
    std::vector<Actor*> cards = playable();
    ASSERT_GE(cards.size(), 3u);
    Actor* held = cards[0];
    Actor* other = nullptr;
    for (Actor* c : cards)
        if (c != held && CardBoard::characterType(c) != CardBoard::characterType(held)) other = c;
    ASSERT_NE(other, nullptr);
    for (Actor* sick : {held, other})
        game::say(CardBoard::character(sick), "Character_Code", "_customBlock_SetSicknessStatus", {Value(true)});
    game::sayToScene("Board_CardSelection", "_customBlock_DsiplayHints");
    EXPECT_TRUE(game::flag(hint(held, "_customBlock_HasSickHintToShow")));

    game.click(held);
    game.runFor(600);  // the press below is not the second of a double click
    ASSERT_EQ(CardBoard::faceState(held), 1);
    EXPECT_EQ(CardBoard::character(held)->getAnimation(), "SickHint") << "the first card of a turn shows its marker";

    game.press();
    game.runFor(550);
    EXPECT_NEAR(other->getAngleInDegrees(), -15, 0.5);
    for (Actor* c : CardBoard::cards()) {
        // The board's start infection makes the twins of its infected cards sick: they tilt too.
        const bool sickOnBoard = game::flag(game::say(c, "Card_Infection", "_customBlock_IsSickButUninfected"));
        if (c != other && (c == held || !sickOnBoard)) {
            EXPECT_NEAR(c->getAngleInDegrees(), 0, 0.5) << "card " << c->getID();
        }
    }
    game.release();
    game.runFor(300);
    EXPECT_NEAR(other->getAngleInDegrees(), 0, 0.5);
}

// The end-of-turn refresh can come while a card shows its face (after a pair
// that heals viruses it comes 1,250 ms late, over the next card turned up):
// the face stays, and the back takes its colour when the card turns down.
TEST(CardHintTest, RefreshKeepsAFaceUpCardsFace) {
    GameDriver game(onBoard(HINT_BOARD, 7));
    ASSERT_TRUE(readyToPlay(game));
    Actor* card = playable().front();
    std::vector<Actor*> same = sameShapeCards(card, true);
    ASSERT_FALSE(same.empty());
    auto refresh = [] { game::sayToScene("Board_CardSelection", "_customBlock_DsiplayHints"); };

    game.click(card);
    game.runFor(150);  // turning: the face has come round
    refresh();
    EXPECT_EQ(card->getAnimation(), "Recto") << "refreshed while turning up";
    game.runFor(300);
    ASSERT_EQ(CardBoard::faceState(card), 1);
    EXPECT_EQ(card->getAnimation(), "Recto");
    // A same-shape card falls ill: the refresh over the face-up card changes the colour its back will show.
    game::setValue(same.front(), "Card_Infection", "_Infected", Value(true));
    refresh();
    EXPECT_EQ(card->getAnimation(), "Recto") << "refreshed face up";
    EXPECT_TRUE(CardBoard::character(card)->drawsImage()) << "the person shows on the face";

    // As a missed turn turns it down.
    game::say(card, "Card_TurnEffect", "_customEvent_TurnToVerso");
    game.runFor(400);
    EXPECT_EQ(CardBoard::faceState(card), 0);
    EXPECT_EQ(card->getAnimation(), "Verso Rouge");
    expectBacks(true);
}

TEST(CardHintTest, AQuickClickLeavesNoHintBehindToSwallowTheCardsNextClick) {
    GameDriver game(onBoard(HINT_BOARD, 6));
    ASSERT_TRUE(readyToPlay(game));
    Actor* card = playable().front();
    const int refused = game.shoutCount("_customEvent_SoundClickFalse");
    const int flips = game.shoutCount("_customEvent_SoundCardFlip");

    // A click while the board holds the cards is refused; the pointer stays on the card.
    setManager("_CanPlayLevelManager", Value(false));
    game.click(card);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClickFalse"), refused + 1);
    game.runFor(500);
    EXPECT_FALSE(showingHint(card));
    for (Actor* c : sameShapeCards(card, true)) EXPECT_NEAR(c->getAngleInDegrees(), 0, 0.5) << "nothing tilts";

    setManager("_CanPlayLevelManager", Value(true));
    game.click(card);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundCardFlip"), flips + 1) << "the next click turns the card";
    game.runFor(400);
    EXPECT_EQ(CardBoard::faceState(card), 1);
    EXPECT_FALSE(showingHint(card));
}

// A press held on a card shows its hint; the window then loses the focus
// (the player went to another window, and let go there): the press is over,
// so is its hint, and the next click on the card turns it. Held past the
// hint's time or not.
TEST(CardHintTest, AFocusLossEndsTheHintOfTheHeldPress) {
    for (int heldMs : {600, 200}) {
        SCOPED_TRACE("held " + std::to_string(heldMs) + " ms");
        GameDriver game(onBoard(HINT_BOARD, 4));
        ASSERT_TRUE(readyToPlay(game));
        Actor* card = playable().front();
        const std::vector<Actor*> same = sameShapeCards(card, true);
        ASSERT_FALSE(same.empty());
        game.moveTo(card->getXCenter(), card->getYCenter());
        game.press();
        game.runFor(heldMs);
        EXPECT_EQ(showingHint(card), heldMs > 500);
        game.focusAway();
        game.runFor(600);
        EXPECT_FALSE(showingHint(card)) << "the hint outlived its press";
        for (Actor* c : same) EXPECT_NEAR(c->getAngleInDegrees(), 0, 0.5) << "card " << c->getID();
        EXPECT_EQ(CardBoard::faceState(card), 0) << "a focus loss is no click";
        const int flips = game.shoutCount("_customEvent_SoundCardFlip");
        game.click(card);
        EXPECT_EQ(game.shoutCount("_customEvent_SoundCardFlip"), flips + 1) << "the next click only cleared the hint";
    }
}

}  // namespace
}  // namespace velmora::testing
